#pragma once

#include "platform/Login/LoginItem.h"

#include <vector>

namespace kelvra {

// A login item for tests: records every switch it is asked for, and fails
// them while `failure` holds a reason (the status then stays as it was).
class RecordingLoginItem final : public LoginItem {
public:
    bool enabled = false;
    QString failure;
    std::vector<bool> requests;

    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override
    {
        requests.push_back(on);
        if (!failure.isEmpty())
            throw LoginItemError(failure);
        enabled = on;
    }
};

} // namespace kelvra
