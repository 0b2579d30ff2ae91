/*
 * Translates shortcut keys and modifiers between stored codes, X numbers and Qt values by
 * searching two constant tables, one of keys and one of modifiers. Key lookups scan the key table
 * from the start and return nothing when no row fits; modifier lookups go through translated,
 * which is told the source and target columns. toQt and fromQt join the two halves: the key
 * decides whether there is a result at all, and the modifiers follow. The tables never change, so
 * calls need no order and returned pointers stay valid.
 */
#include "core/Settings/KeyTable.h"

#include <algorithm>
#include <array>

namespace kelvra {

namespace {

using Key = KeyTable::Key;

// Letters, digits and punctuation are named and placed as on the US layout;
// keypad keys carry the names of the main keys they resemble. Every name is
// the one Qt writes for the key on this desktop ("Esc", "PgUp").
constexpr std::array<Key, 95> table{{
    {0, "A", 0x61, Qt::Key_A, false},
    {1, "S", 0x73, Qt::Key_S, false},
    {2, "D", 0x64, Qt::Key_D, false},
    {3, "F", 0x66, Qt::Key_F, false},
    {4, "H", 0x68, Qt::Key_H, false},
    {5, "G", 0x67, Qt::Key_G, false},
    {6, "Z", 0x7a, Qt::Key_Z, false},
    {7, "X", 0x78, Qt::Key_X, false},
    {8, "C", 0x63, Qt::Key_C, false},
    {9, "V", 0x76, Qt::Key_V, false},
    {11, "B", 0x62, Qt::Key_B, false},
    {12, "Q", 0x71, Qt::Key_Q, false},
    {13, "W", 0x77, Qt::Key_W, false},
    {14, "E", 0x65, Qt::Key_E, false},
    {15, "R", 0x72, Qt::Key_R, false},
    {16, "Y", 0x79, Qt::Key_Y, false},
    {17, "T", 0x74, Qt::Key_T, false},
    {18, "1", 0x31, Qt::Key_1, false},
    {19, "2", 0x32, Qt::Key_2, false},
    {20, "3", 0x33, Qt::Key_3, false},
    {21, "4", 0x34, Qt::Key_4, false},
    {22, "6", 0x36, Qt::Key_6, false},
    {23, "5", 0x35, Qt::Key_5, false},
    {24, "=", 0x3d, Qt::Key_Equal, false},
    {25, "9", 0x39, Qt::Key_9, false},
    {26, "7", 0x37, Qt::Key_7, false},
    {27, "-", 0x2d, Qt::Key_Minus, false},
    {28, "8", 0x38, Qt::Key_8, false},
    {29, "0", 0x30, Qt::Key_0, false},
    {30, "]", 0x5d, Qt::Key_BracketRight, false},
    {31, "O", 0x6f, Qt::Key_O, false},
    {32, "U", 0x75, Qt::Key_U, false},
    {33, "[", 0x5b, Qt::Key_BracketLeft, false},
    {34, "I", 0x69, Qt::Key_I, false},
    {35, "P", 0x70, Qt::Key_P, false},
    {36, "Return", 0xff0d, Qt::Key_Return, false},
    {37, "L", 0x6c, Qt::Key_L, false},
    {38, "J", 0x6a, Qt::Key_J, false},
    {39, "'", 0x27, Qt::Key_Apostrophe, false},
    {40, "K", 0x6b, Qt::Key_K, false},
    {41, ";", 0x3b, Qt::Key_Semicolon, false},
    {42, "\\", 0x5c, Qt::Key_Backslash, false},
    {43, ",", 0x2c, Qt::Key_Comma, false},
    {44, "/", 0x2f, Qt::Key_Slash, false},
    {45, "N", 0x6e, Qt::Key_N, false},
    {46, "M", 0x6d, Qt::Key_M, false},
    {47, ".", 0x2e, Qt::Key_Period, false},
    {48, "Tab", 0xff09, Qt::Key_Tab, false},
    {49, "Space", 0x20, Qt::Key_Space, false},
    {50, "`", 0x60, Qt::Key_QuoteLeft, false},
    {51, "Backspace", 0xff08, Qt::Key_Backspace, false},
    {53, "Esc", 0xff1b, Qt::Key_Escape, false},
    {65, ".", 0xffae, Qt::Key_Period, true},
    {67, "*", 0xffaa, Qt::Key_Asterisk, true},
    {69, "+", 0xffab, Qt::Key_Plus, true},
    {71, "Clear", 0xff0b, Qt::Key_Clear, false}, // keypad Clear
    {75, "/", 0xffaf, Qt::Key_Slash, true},
    {76, "Enter", 0xff8d, Qt::Key_Enter, true},
    {78, "-", 0xffad, Qt::Key_Minus, true},
    {81, "=", 0xffbd, Qt::Key_Equal, true},
    {82, "0", 0xffb0, Qt::Key_0, true},
    {83, "1", 0xffb1, Qt::Key_1, true},
    {84, "2", 0xffb2, Qt::Key_2, true},
    {85, "3", 0xffb3, Qt::Key_3, true},
    {86, "4", 0xffb4, Qt::Key_4, true},
    {87, "5", 0xffb5, Qt::Key_5, true},
    {88, "6", 0xffb6, Qt::Key_6, true},
    {89, "7", 0xffb7, Qt::Key_7, true},
    {91, "8", 0xffb8, Qt::Key_8, true},
    {92, "9", 0xffb9, Qt::Key_9, true},
    {96, "F5", 0xffc2, Qt::Key_F5, false},
    {97, "F6", 0xffc3, Qt::Key_F6, false},
    {98, "F7", 0xffc4, Qt::Key_F7, false},
    {99, "F3", 0xffc0, Qt::Key_F3, false},
    {100, "F8", 0xffc5, Qt::Key_F8, false},
    {101, "F9", 0xffc6, Qt::Key_F9, false},
    {103, "F11", 0xffc8, Qt::Key_F11, false},
    {105, "F13", 0xffca, Qt::Key_F13, false},
    {107, "F14", 0xffcb, Qt::Key_F14, false},
    {109, "F10", 0xffc7, Qt::Key_F10, false},
    {111, "F12", 0xffc9, Qt::Key_F12, false},
    {113, "F15", 0xffcc, Qt::Key_F15, false},
    {114, "Help", 0xff6a, Qt::Key_Help, false},
    {115, "Home", 0xff50, Qt::Key_Home, false},
    {116, "PgUp", 0xff55, Qt::Key_PageUp, false},
    {117, "Del", 0xffff, Qt::Key_Delete, false}, // forward Delete
    {118, "F4", 0xffc1, Qt::Key_F4, false},
    {119, "End", 0xff57, Qt::Key_End, false},
    {120, "F2", 0xffbf, Qt::Key_F2, false},
    {121, "PgDown", 0xff56, Qt::Key_PageDown, false},
    {122, "F1", 0xffbe, Qt::Key_F1, false},
    {123, "Left", 0xff51, Qt::Key_Left, false},
    {124, "Right", 0xff53, Qt::Key_Right, false},
    {125, "Down", 0xff54, Qt::Key_Down, false},
    {126, "Up", 0xff52, Qt::Key_Up, false},
}};

constexpr std::uint32_t keysymISOLeftTab = 0xfe20; // what X reports for Shift+Tab

// One modifier in the three numberings. translated picks two of these members by pointer, so both
// directions of a conversion read the same row.
struct ModifierPair {
    std::uint32_t carbon;
    std::uint16_t x;
    Qt::KeyboardModifiers qt;
};

// A bit without a row here is lost in conversion. xMod2Mask has none, so X bits 0x15 (Shift,
// Control, Num Lock) give the same stored 0x300 as 0x05.
constexpr std::array<ModifierPair, 4> modifierPairs{{
    {CarbonModifiers::command, KeyTable::xControlMask, Qt::ControlModifier},
    {CarbonModifiers::control, KeyTable::xMod4Mask, Qt::MetaModifier},
    {CarbonModifiers::option, KeyTable::xMod1Mask, Qt::AltModifier},
    {CarbonModifiers::shift, KeyTable::xShiftMask, Qt::ShiftModifier},
}};

// The modifiers of one numbering that are set in bits, in another; bits
// without a counterpart are dropped.
template <typename From, typename To>
To translated(From bits, From ModifierPair::*from, To ModifierPair::*to)
{
    // Starts with no bits and adds the target bits of each matching row: stored 0x300 matches the
    // command and shift rows and gives X 0x04 | 0x01 = 0x05.
    To result{};
    for (const ModifierPair& pair : modifierPairs)
        if ((bits & pair.*from) == pair.*from)
            result |= pair.*to;
    return result;
}

// Gives the key code of the first row that fits, so a predicate that fits several rows depends on
// table order.
template <typename Predicate>
std::optional<std::uint32_t> keyCodeWhere(Predicate predicate)
{
    const auto found = std::find_if(table.begin(), table.end(), predicate);
    if (found == table.end())
        return std::nullopt;
    return found->keyCode;
}

} // namespace

std::span<const KeyTable::Key> KeyTable::keys() { return table; }

const KeyTable::Key* KeyTable::find(std::uint32_t keyCode)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const Key& key) { return key.keyCode == keyCode; });
    // The pointer leads into the constant table, so callers may keep it; null means the code is
    // not listed, as with 10.
    return found == table.end() ? nullptr : &*found;
}

// Key code 0 is a real key (A), so callers of the code lookups must test the optional and not the
// number.
std::optional<std::uint32_t> KeyTable::keysym(std::uint32_t keyCode)
{
    const Key* key = find(keyCode);
    return key ? std::optional(key->keysym) : std::nullopt;
}

std::optional<std::uint32_t> KeyTable::keyCodeForKeysym(std::uint32_t keysym)
{
    // 0x41 (A) plus 0x20 becomes 0x61, the keysym the table holds, and finds key code 0. Without
    // this step an upper-case letter would find nothing.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    // The table has one Tab row, under 0xff09, so the other keysym is changed to that before the
    // search and gives 48.
    if (keysym == keysymISOLeftTab)
        keysym = 0xff09;
    return keyCodeWhere([&](const Key& key) { return key.keysym == keysym; });
}

std::optional<QKeyCombination> KeyTable::qtKey(std::uint32_t keyCode)
{
    const Key* key = find(keyCode);
    if (!key)
        return std::nullopt;
    // The keypad flag keeps the two 5 keys apart, as codes 23 and 87 share Qt::Key_5.
    return QKeyCombination(key->keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(key->qtKey));
}

std::optional<std::uint32_t> KeyTable::keyCodeForQtKey(QKeyCombination combination)
{
    int qtKey = combination.key();
    // Backtab has no row of its own. Shift itself stays in the modifiers, where fromQt translates
    // it.
    if (qtKey == Qt::Key_Backtab)
        qtKey = Qt::Key_Tab;
    const bool keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier);
    // The match that includes the keypad flag comes first, so Qt::Key_5 gives 87 with the flag and
    // 23 without it.
    if (const auto exact = keyCodeWhere([&](const Key& key) { return key.qtKey == qtKey && key.keypad == keypad; }))
        return exact;
    // The fallback runs one way: a keypad Home gives 115, but a plain Qt::Key_Asterisk gives none,
    // since its one row is a keypad key.
    if (keypad)
        return keyCodeWhere([&](const Key& key) { return key.qtKey == qtKey && !key.keypad; });
    return std::nullopt;
}

std::uint16_t KeyTable::xModifiers(std::uint32_t carbonModifiers)
{
    return translated(carbonModifiers, &ModifierPair::carbon, &ModifierPair::x);
}

std::uint32_t KeyTable::carbonModifiersFromX(std::uint16_t xModifiers)
{
    return translated(xModifiers, &ModifierPair::x, &ModifierPair::carbon);
}

Qt::KeyboardModifiers KeyTable::qtModifiers(std::uint32_t carbonModifiers)
{
    return translated(carbonModifiers, &ModifierPair::carbon, &ModifierPair::qt);
}

std::uint32_t KeyTable::carbonModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    // Qt::KeypadModifier has no pair and drops out here; fromQt keeps it through the key code
    // instead.
    return translated(modifiers, &ModifierPair::qt, &ModifierPair::carbon);
}

std::optional<QKeyCombination> KeyTable::toQt(const HotkeySpec& spec)
{
    const auto key = qtKey(spec.keyCode);
    if (!key)
        return std::nullopt;
    // Flags from the key and from the shortcut are joined: code 87 with command gives
    // KeypadModifier | ControlModifier and Key_5, which fromQt turns back into 87 and 0x100.
    return QKeyCombination(key->keyboardModifiers() | qtModifiers(spec.modifiers), key->key());
}

std::optional<HotkeySpec> KeyTable::fromQt(QKeyCombination combination)
{
    const auto keyCode = keyCodeForQtKey(combination);
    if (!keyCode)
        return std::nullopt;
    // Validity is not tested here: X with Shift alone gives {7, 0x200}, for which isValid is
    // false.
    return HotkeySpec{*keyCode, carbonModifiersFromQt(combination.keyboardModifiers())};
}

} // namespace kelvra
