#pragma once

#include "platform/Capture/ScreenCaptureAccess.h"

namespace kelvra {

// Screen access for tests: granted or refused as scripted; request() can
// grant it (as a user answering the system's prompt would) and is counted.
class FakeScreenCaptureAccess final : public ScreenCaptureAccess {
public:
    bool granted = true;
    // Why it is refused while not granted.
    Refusal cause = Refusal::serverRefuses;
    // What the user answers when asked: request() sets `granted` to it.
    bool grantsWhenAsked = false;

    int requestCount() const { return m_requestCount; }

    bool preflight() override { return granted; }
    Refusal refusal() override { return granted ? Refusal::none : cause; }
    bool request() override
    {
        ++m_requestCount;
        granted = granted || grantsWhenAsked;
        return granted;
    }

private:
    int m_requestCount = 0;
};

} // namespace kelvra
