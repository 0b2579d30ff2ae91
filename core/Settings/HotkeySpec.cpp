#include "core/Settings/HotkeySpec.h"

#include "core/Settings/KeyTable.h"

namespace kelvra {

bool HotkeySpec::isValid() const
{
    return (modifiers & (CarbonModifiers::command | CarbonModifiers::option | CarbonModifiers::control)) != 0;
}

QString HotkeySpec::displayString() const
{
    QString text;
    if (hasControl())
        text += QChar(0x2303); // ⌃
    if (hasOption())
        text += QChar(0x2325); // ⌥
    if (hasShift())
        text += QChar(0x21E7); // ⇧
    if (hasCommand())
        text += QChar(0x2318); // ⌘
    return text + keyName(keyCode);
}

QString HotkeySpec::keyName(std::uint32_t keyCode)
{
    const auto& names = keyNames();
    const auto found = names.find(keyCode);
    if (found != names.end())
        return found->second;
    return QStringLiteral("Key") + QString::number(keyCode);
}

const std::map<std::uint32_t, QString>& HotkeySpec::keyNames()
{
    static const std::map<std::uint32_t, QString> names = [] {
        std::map<std::uint32_t, QString> built;
        for (const KeyTable::Key& key : KeyTable::keys())
            built.emplace(key.keyCode, QString::fromUtf8(key.name));
        return built;
    }();
    return names;
}

} // namespace kelvra
