#pragma once

#include "platform/Keys/KeyboardMap.h"

#include <map>

namespace kelvra {

// A keyboard with the keys a test gives it: scan code to keysym. Unknown
// scan codes type nothing, as on a server without that key.
class FakeKeyboardMap final : public KeyboardMap {
public:
    explicit FakeKeyboardMap(std::map<std::uint32_t, std::uint32_t> keys) : m_keys(std::move(keys)) {}

    std::optional<std::uint32_t> keysym(std::uint32_t scanCode) const override
    {
        const auto found = m_keys.find(scanCode);
        return found == m_keys.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::uint32_t, std::uint32_t> m_keys;
};

} // namespace kelvra
