#pragma once

#include "app/Editor/EditorController.h"

#include <string>
#include <vector>

namespace kelvra {

// Editors for tests: each records its request and what it was asked; the
// test closes one as its user would, from inside a call on the editor that
// goes on using it after onClose returns (so an editor released too early
// shows under the address sanitizer). `onEvent` hears "editor present",
// "editor front" and "editor close".
class RecordingEditors final {
public:
    class Editor final : public EditorController {
    public:
        Editor(RecordingEditors& owner, EditorRequest request) : request(std::move(request)), m_owner(&owner) {}
        ~Editor() override
        {
            std::erase(m_owner->live, this);
        }

        EditorRequest request;
        int presentCount = 0;
        int frontCount = 0;
        int closeCount = 0;
        std::optional<QString> feedback;

        void present() override
        {
            ++presentCount;
            tell("editor present");
        }
        void bringToFront() override
        {
            ++frontCount;
            tell("editor front");
        }
        void close(const std::optional<QString>& message, Lucide) override
        {
            ++closeCount;
            if (m_closed)
                return;
            m_closed = true;
            feedback = message;
            if (const auto closed = onClose)
                closed();
            tell("editor close");
        }
        bool isClosed() const { return m_closed; }

        // The user closes the window.
        void userCloses() { close(std::nullopt, Lucide::check); }

    private:
        void tell(const std::string& event) const
        {
            if (m_owner->onEvent)
                m_owner->onEvent(event);
        }

        RecordingEditors* m_owner;
        bool m_closed = false;
    };

    std::function<void(const std::string&)> onEvent;
    // The editors that exist now, oldest first.
    std::vector<Editor*> live;
    int madeCount = 0;

    EditorFactory factory()
    {
        return [this](EditorRequest request, SettingsStore&) {
            auto editor = std::make_unique<Editor>(*this, std::move(request));
            live.push_back(editor.get());
            ++madeCount;
            return editor;
        };
    }
    Editor* newest() const { return live.empty() ? nullptr : live.back(); }
};

} // namespace kelvra
