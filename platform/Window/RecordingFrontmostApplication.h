#pragma once

#include "platform/Window/FrontmostApplication.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

// The application in front for tests: a scripted one, and a record of what
// was brought back and of this program stepping aside. `onEvent`, when set,
// hears "activate <pid>" and "hide" as they happen, so a test can order them
// against other events.
class RecordingFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<RunningApplication> front;
    std::vector<RunningApplication> activated;
    int hideCount = 0;
    std::int64_t pid = QCoreApplication::applicationPid();
    std::function<void(const std::string&)> onEvent;

    std::optional<RunningApplication> current() override { return front; }
    void activate(const RunningApplication& application) override
    {
        activated.push_back(application);
        front = application;
        tell("activate " + std::to_string(application.pid));
    }
    void hideOwnApplication() override
    {
        ++hideCount;
        tell("hide");
    }
    std::int64_t ownPid() const override { return pid; }

private:
    void tell(const std::string& event) const
    {
        if (onEvent)
            onEvent(event);
    }
};

} // namespace kelvra
