#pragma once

#include "platform/Capture/WindowShapeService.h"
#include "platform/Support/MainThread.h"

#include <map>
#include <utility>
#include <vector>

namespace kelvra {

// Window outlines for tests: the scripted mask of each window (none for a
// window without one), answered later on the main thread as the real service
// answers, with every request kept.
class FakeWindowShapeService final : public WindowShapeService {
public:
    std::map<std::int64_t, WindowOutline> outlines;

    // The windows and scales asked for, in order.
    const std::vector<std::pair<std::int64_t, double>>& requests() const { return m_requests; }

    void mask(std::int64_t windowID, double scale, QObject* receiver, Completion completion) override
    {
        m_requests.emplace_back(windowID, scale);
        std::optional<WindowOutline> outline;
        if (const auto found = outlines.find(windowID); found != outlines.end())
            outline = found->second;
        runOnMainThread(receiver,
                        [completion = std::move(completion), outline = std::move(outline)] { completion(outline); });
    }

private:
    std::vector<std::pair<std::int64_t, double>> m_requests;
};

} // namespace kelvra
