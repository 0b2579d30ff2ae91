/*
 * Turns a HotkeyError into the sentence the user reads, picked by its kind and, for a refusal by
 * the shortcut service, by its status.
 */
#include "app/Hotkey/HotkeyError.h"

#include "platform/Hotkey/HotkeyBackend.h"

namespace kelvra {

QString HotkeyError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidCombination:
        return QStringLiteral("Use at least one of Ctrl, Alt or Meta.");
    case Kind::duplicate:
        return QStringLiteral("Already used by another Kelvra shortcut.");
    case Kind::registrationFailed:
        if (m_status == HotkeyStatus::alreadyTaken)
            return QStringLiteral("This shortcut is already used by another app.");
        // QString::number ignores the locale: "-25" everywhere.
        return QStringLiteral("Could not register shortcut (error %1).").arg(QString::number(m_status));
    }
    // Each case above returns, so this is reached only with a value outside the enumeration.
    return {};
}

} // namespace kelvra
