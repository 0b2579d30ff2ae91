#pragma once

#include "platform/Login/LoginItem.h"

#include <memory>

namespace kelvra {

// The "Launch at login" switch of the welcome window and the General pane,
// over the login item of the desktop.
class LaunchAtLogin final {
public:
    explicit LaunchAtLogin(std::shared_ptr<LoginItem> item) : m_item(std::move(item)) {}

    // Whether the program starts at login now.
    bool isEnabled() const { return m_item->isEnabled(); }
    // Switches it; throws LoginItemError with the reason when that fails.
    void set(bool on) { m_item->setEnabled(on); }

private:
    std::shared_ptr<LoginItem> m_item;
};

} // namespace kelvra
