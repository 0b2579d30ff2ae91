#pragma once

#include "app/Editor/Export/SavePanel.h"

#include <optional>
#include <vector>

namespace kelvra::test {

// A save panel that answers at once with a prepared path (none: cancel) and
// notes what it was asked.
class FakeSavePanel final : public SavePanel {
public:
    explicit FakeSavePanel(std::optional<QString> answer = std::nullopt) : m_answer(std::move(answer)) {}
    void answer(std::optional<QString> path) { m_answer = std::move(path); }
    void run(const SavePanelRequest& request, QWidget*, Completion done) override
    {
        requests.push_back(request);
        done(m_answer);
    }
    std::vector<SavePanelRequest> requests;

private:
    std::optional<QString> m_answer;
};

} // namespace kelvra::test
