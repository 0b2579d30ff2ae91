#pragma once

#include <QString>

#include <cstdint>

namespace kelvra {

// Why a shortcut could not become one of the program's global shortcuts. The
// description is shown under the shortcut recorder as it stands.
class HotkeyError {
public:
    enum class Kind { invalidCombination, duplicate, registrationFailed };

    static HotkeyError invalidCombination() { return HotkeyError(Kind::invalidCombination, 0); }
    static HotkeyError duplicate() { return HotkeyError(Kind::duplicate, 0); }
    // The shortcut service refused with this status.
    static HotkeyError registrationFailed(std::int32_t status) { return HotkeyError(Kind::registrationFailed, status); }

    Kind kind() const { return m_kind; }
    // The service's status for registrationFailed, else 0.
    std::int32_t status() const { return m_status; }
    QString errorDescription() const;

    friend bool operator==(const HotkeyError&, const HotkeyError&) = default;

private:
    HotkeyError(Kind kind, std::int32_t status) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    std::int32_t m_status;
};

} // namespace kelvra
