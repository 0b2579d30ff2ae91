#pragma once

#include "app/Editor/CanvasView.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/EditorWindow.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Editor/Export/SavePanel.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/FakeTextEngines.h"
#include "tests/app/Editor/EditorFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>
#include <optional>
#include <vector>

namespace kelvra::test {

// A save panel that answers at once with a prepared path (none: cancel).
class AnsweringSavePanel final : public SavePanel {
public:
    std::optional<QString> answer;
    std::vector<SavePanelRequest> requests;

    void run(const SavePanelRequest& request, QWidget*, Completion done) override
    {
        requests.push_back(request);
        done(answer);
    }
};

// Editors over a 1440 × 900 screen whose visible frame leaves 25 points at
// the top, with a recording pasteboard, fake text engines, an answering
// save panel and recorded closing messages; on a fake clock, nothing shown.
class EditorWindowFixture : public EditorFixture {
protected:
    struct Toast {
        QString text;
        Lucide icon;
    };

    ~EditorWindowFixture() override
    {
        editor.reset();
        clock.advance(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EditorServices services()
    {
        EditorServices made;
        made.pasteboard = pasteboard;
        made.text = std::make_shared<TextRecognizer>(std::make_shared<TextEnginePool>(engines.factory(), 1),
                                                     *pasteboard);
        made.savePanel = savePanel;
        made.screenPicture = [](const Screen&) { return QImage(); };
        made.toast = [this](const QString& text, Lucide icon, const Screen&) { toasts.push_back({text, icon}); };
        return made;
    }

    EditorWindowController& openEditor(const QImage& image, double scale = 1, std::optional<Rect> selection = {},
                                       std::optional<ShapeMask> shape = {})
    {
        editor = EditorWindowController::create(image, scale, screen, *settings, selection, {}, std::move(shape),
                                                services());
        return *editor;
    }

    // Lets the layout follow what changed (it runs a turn later).
    static void settle() { QCoreApplication::processEvents(); }

    static QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
                           bool autorepeat = false)
    {
        return QKeyEvent(QEvent::KeyPress, key, modifiers, text, autorepeat);
    }

    Screen screen{std::nullopt, Rect(0, 0, 1440, 900), 1, nullptr, Rect(0, 0, 1440, 875)};
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<AnsweringSavePanel> savePanel = std::make_shared<AnsweringSavePanel>();
    FakeTextEngines engines;
    std::vector<Toast> toasts;
    std::unique_ptr<EditorWindowController> editor;
};

} // namespace kelvra::test
