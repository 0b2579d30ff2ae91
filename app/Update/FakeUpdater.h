#pragma once

#include "app/Update/Updater.h"

namespace kelvra {

// An updater for tests: it records what it is asked, keeps its automatic
// flag where a test can change it behind the controller's back, and hands
// out the delegate so a test can play the updater's part.
class FakeUpdater final : public Updater {
public:
    explicit FakeUpdater(bool checksAutomatically = true) : automatic(checksAutomatically) {}

    void start(UserDriverDelegate& d) override
    {
        delegate = &d;
        ++starts;
    }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        automatic = on;
        ++automaticWrites;
    }
    void checkForUpdates() override { ++userChecks; }

    UserDriverDelegate* delegate = nullptr;
    bool automatic = true;
    int starts = 0;
    int automaticWrites = 0;
    int userChecks = 0;
};

} // namespace kelvra
