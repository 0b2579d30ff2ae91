/*
 * Checks a stored shortcut and turns it into text and back. The text for display is put together
 * here from the modifier bits and the name map, while the portable form passes through KeyTable's
 * Qt combination in both directions, so it exists just for keys in the table.
 */
#include "core/Settings/HotkeySpec.h"

#include "core/Settings/KeyTable.h"

#include <QKeySequence>

namespace kelvra {

bool HotkeySpec::isValid() const
{
    // 0x300 (Ctrl+Shift) passes through its 0x100 bit, while 0x200 alone fails; the key code is
    // not looked at.
    return (modifiers & (CarbonModifiers::command | CarbonModifiers::option | CarbonModifiers::control)) != 0;
}

QString HotkeySpec::displayString() const
{
    // Qt's own words and order, so that a shortcut reads the same here as in
    // every menu Qt draws; composed by hand because a key outside the table
    // has no Qt key to hand to QKeySequence.
    QString text;
    if (hasControl())
        text += QStringLiteral("Meta+");
    if (hasCommand())
        text += QStringLiteral("Ctrl+");
    if (hasOption())
        text += QStringLiteral("Alt+");
    if (hasShift())
        text += QStringLiteral("Shift+");
    // Null for an unlisted key, so 200 with Ctrl reads "Ctrl+Key200", while keypad key 87 reads
    // "Ctrl+Num+5".
    const KeyTable::Key* key = KeyTable::find(keyCode);
    if (key && key->keypad)
        text += QStringLiteral("Num+");
    return text + keyName(keyCode);
}

std::optional<QString> HotkeySpec::portableText() const
{
    const std::optional<QKeyCombination> combination = KeyTable::toQt(*this);
    if (!combination)
        return std::nullopt;
    return QKeySequence(*combination).toString(QKeySequence::PortableText);
}

std::optional<HotkeySpec> HotkeySpec::fromPortableText(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // An empty text has count 0 and "Ctrl+K, Ctrl+C" has 2, so the element is read just when there
    // is exactly one.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return KeyTable::fromQt(sequence[0]);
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
    // Built once, on the first call, so the returned reference stays valid.
    static const std::map<std::uint32_t, QString> names = [] {
        std::map<std::uint32_t, QString> built;
        for (const KeyTable::Key& key : KeyTable::keys())
            built.emplace(key.keyCode, QString::fromUtf8(key.name));
        return built;
    }();
    return names;
}

} // namespace kelvra
