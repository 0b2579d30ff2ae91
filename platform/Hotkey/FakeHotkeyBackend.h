#pragma once

#include "platform/Hotkey/HotkeyBackend.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelvra {

// A shortcut service that only remembers: for tests, and nothing else.
// Registrations succeed unless a combination was refused beforehand; presses
// are made by the test.
class FakeHotkeyBackend final : public HotkeyBackend {
public:
    struct Registered {
        HotkeyRef ref;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        HotkeyIdentity identity;
    };

    // Every later registration of the combination fails with the status.
    void refuse(std::uint32_t keyCode, std::uint32_t modifiers, std::int32_t status)
    {
        m_refusals.push_back({keyCode, modifiers, status});
    }

    // Hands a press to the installed handler, as the desktop would.
    void press(HotkeyIdentity identity) const
    {
        if (m_handler)
            m_handler(identity);
    }

    bool handlerInstalled() const { return static_cast<bool>(m_handler); }
    int handlerInstallCount() const { return m_handlerInstallCount; }
    // The shortcuts registered now, in the order they were registered.
    const std::vector<Registered>& registered() const { return m_registered; }

    void installHandler(Handler handler) override
    {
        m_handler = std::move(handler);
        ++m_handlerInstallCount;
    }

    HotkeyRegistration registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyIdentity identity) override
    {
        for (const Refusal& refusal : m_refusals)
            if (refusal.keyCode == keyCode && refusal.modifiers == modifiers)
                return {refusal.status, std::nullopt};
        const HotkeyRef ref = ++m_lastRef;
        m_registered.push_back({ref, keyCode, modifiers, identity});
        return {HotkeyStatus::ok, ref};
    }

    void unregisterHotkey(HotkeyRef ref) override
    {
        std::erase_if(m_registered, [&](const Registered& entry) { return entry.ref == ref; });
    }

private:
    struct Refusal {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::int32_t status;
    };

    Handler m_handler;
    int m_handlerInstallCount = 0;
    std::vector<Refusal> m_refusals;
    std::vector<Registered> m_registered;
    HotkeyRef m_lastRef = 0;
};

} // namespace kelvra
