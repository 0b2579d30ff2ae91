/*
 * Checks the table that ties each key code to an X keysym and a Qt key, together with the modifier
 * conversions between Carbon, X and Qt. Each entry is taken through the lookups in both
 * directions, first as a bare key and then inside a hotkey, which works only while the identifiers
 * on each side are unique. Further tests cover variant keysyms and Qt keys that lead to an
 * existing entry, and the empty results for keys the table lacks.
 */
#include "core/Settings/KeyTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvra;

TEST(KeyTable, EveryKeyRoundTrips)
{
    ASSERT_EQ(KeyTable::keys().size(), 95u);
    std::set<std::uint32_t> codes;
    std::set<std::uint32_t> keysyms;
    // The Qt key alone is ambiguous: codes 65 and 47 are both Qt::Key_Period, so the keypad flag
    // has to be part of the identity.
    std::set<std::pair<int, bool>> qtKeys;
    for (const KeyTable::Key& key : KeyTable::keys()) {
        SCOPED_TRACE(key.keyCode);
        // insert reports in second whether the value was new, so a duplicate fails at the later of
        // the two entries, whose code the trace prints.
        EXPECT_TRUE(codes.insert(key.keyCode).second);
        EXPECT_TRUE(keysyms.insert(key.keysym).second);
        EXPECT_TRUE(qtKeys.insert({key.qtKey, key.keypad}).second);
        // This compares addresses, so find must return the table's own entry rather than a copy of
        // it.
        EXPECT_EQ(KeyTable::find(key.keyCode), &key);

        EXPECT_EQ(KeyTable::keysym(key.keyCode), key.keysym);
        EXPECT_EQ(KeyTable::keyCodeForKeysym(key.keysym), key.keyCode);
        const auto qt = KeyTable::qtKey(key.keyCode);
        // The lines below dereference qt, so an empty optional has to end the test here, and the
        // remaining keys then go unchecked.
        ASSERT_TRUE(qt);
        EXPECT_EQ(qt->key(), Qt::Key(key.qtKey));
        EXPECT_EQ(qt->keyboardModifiers().testFlag(Qt::KeypadModifier), key.keypad);
        EXPECT_EQ(KeyTable::keyCodeForQtKey(*qt), key.keyCode);

        const HotkeySpec spec{key.keyCode, CarbonModifiers::command | CarbonModifiers::option};
        const auto combination = KeyTable::toQt(spec);
        ASSERT_TRUE(combination);
        EXPECT_EQ(KeyTable::fromQt(*combination), spec);
    }
}

TEST(KeyTable, ModifiersFollowQtsConvention)
{
    // ⌘ = Ctrl, ⌃ = Super (Meta), ⌥ = Alt, ⇧ = Shift.
    struct Case {
        std::uint32_t carbon;
        std::uint16_t x;
        Qt::KeyboardModifier qt;
    };
    const Case cases[] = {
        {CarbonModifiers::command, KeyTable::xControlMask, Qt::ControlModifier},
        {CarbonModifiers::control, KeyTable::xMod4Mask, Qt::MetaModifier},
        {CarbonModifiers::option, KeyTable::xMod1Mask, Qt::AltModifier},
        {CarbonModifiers::shift, KeyTable::xShiftMask, Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTable::xModifiers(c.carbon), c.x);
        EXPECT_EQ(KeyTable::carbonModifiersFromX(c.x), c.carbon);
        EXPECT_EQ(KeyTable::qtModifiers(c.carbon), Qt::KeyboardModifiers(c.qt));
        EXPECT_EQ(KeyTable::carbonModifiersFromQt(c.qt), c.carbon);
    }
    // Every combination of the four round-trips.
    for (std::uint32_t bits = 0; bits < 16; ++bits) {
        // Each bit of the counter switches one modifier, so 0 to 15 gives all 16 subsets: bits = 5
        // is command | option, or 0x100 | 0x800 = 0x900.
        const std::uint32_t carbon = (bits & 1 ? CarbonModifiers::command : 0) |
                                     (bits & 2 ? CarbonModifiers::shift : 0) |
                                     (bits & 4 ? CarbonModifiers::option : 0) |
                                     (bits & 8 ? CarbonModifiers::control : 0);
        EXPECT_EQ(KeyTable::carbonModifiersFromX(KeyTable::xModifiers(carbon)), carbon);
        EXPECT_EQ(KeyTable::carbonModifiersFromQt(KeyTable::qtModifiers(carbon)), carbon);
    }
    // Caps Lock and Num Lock are not shortcut modifiers; unknown bits vanish.
    EXPECT_EQ(KeyTable::carbonModifiersFromX(KeyTable::xLockMask | KeyTable::xMod2Mask | KeyTable::xControlMask),
              CarbonModifiers::command);
    EXPECT_EQ(KeyTable::xModifiers(0x80 | CarbonModifiers::shift), KeyTable::xShiftMask);
    // Qt carries the keypad flag among the modifiers, but here it belongs to the key, so it yields
    // no Carbon bit. toQt sets it again from the key code, as code 76 shows in the next test.
    EXPECT_EQ(KeyTable::carbonModifiersFromQt(Qt::KeypadModifier | Qt::AltModifier), CarbonModifiers::option);
}

TEST(KeyTable, DefaultShortcutIsCtrlShiftX)
{
    const auto combination = KeyTable::toQt(HotkeySpec::defaultSpec());
    ASSERT_TRUE(combination);
    EXPECT_EQ(*combination, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_X));
    // The keysym given for a key is the unshifted one, even though the default shortcut holds
    // Shift; modifiers are converted separately.
    EXPECT_EQ(KeyTable::keysym(7), 0x78u); // XK_x
    EXPECT_EQ(KeyTable::xModifiers(HotkeySpec::defaultSpec().modifiers), KeyTable::xControlMask | KeyTable::xShiftMask);
    // Keypad keys travel with Qt's keypad flag.
    EXPECT_EQ(KeyTable::toQt(HotkeySpec{76, CarbonModifiers::control}),
              QKeyCombination(Qt::MetaModifier | Qt::KeypadModifier, Qt::Key_Enter));
}

TEST(KeyTable, ShiftedAndKeypadVariantsNameTheSameKey)
{
    EXPECT_EQ(KeyTable::keyCodeForKeysym(0x58), 7u);    // XK_X, as reported with Shift held
    EXPECT_EQ(KeyTable::keyCodeForKeysym(0xfe20), 48u); // XK_ISO_Left_Tab: Shift+Tab
    EXPECT_EQ(KeyTable::fromQt(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)),
              (HotkeySpec{48, CarbonModifiers::shift}));
    // Keypad Home (Num Lock off) is Home; a main-row period is not the
    // keypad's.
    EXPECT_EQ(KeyTable::keyCodeForQtKey(QKeyCombination(Qt::KeypadModifier, Qt::Key_Home)), 115u);
    // The period has two entries, so the keypad flag must decide between them: 65 with it, 47
    // without.
    EXPECT_EQ(KeyTable::keyCodeForQtKey(QKeyCombination(Qt::KeypadModifier, Qt::Key_Period)), 65u);
    EXPECT_EQ(KeyTable::keyCodeForQtKey(QKeyCombination(Qt::Key_Period)), 47u);
    // Keys outside the table.
    EXPECT_FALSE(KeyTable::keyCodeForKeysym(0xff63)); // XK_Insert
    EXPECT_FALSE(KeyTable::keyCodeForQtKey(QKeyCombination(Qt::Key_Insert)));
    EXPECT_FALSE(KeyTable::keyCodeForQtKey(QKeyCombination(Qt::Key_Enter))); // Enter comes from the keypad
    EXPECT_FALSE(KeyTable::fromQt(QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)));
    // For code 10, which has no entry, the conversions return an empty optional and find returns a
    // null pointer, so callers must test the result before using it.
    EXPECT_FALSE(KeyTable::toQt(HotkeySpec{10, CarbonModifiers::command}));
    EXPECT_FALSE(KeyTable::keysym(10));
    EXPECT_EQ(KeyTable::find(10), nullptr);
}
