/*
 * Pins down how a hotkey, a key code plus Carbon modifier bits, is validated, compared, shown and
 * turned into text and back. Display strings are checked against fixed examples and against Qt's
 * native text for each key in KeyTable, while portable text is checked by a round trip through
 * fromPortableText. A code such as 200, which the table lacks, still has a display name made from
 * its number but no portable text.
 */
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/KeyTable.h"

#include <QKeySequence>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
constexpr std::uint32_t command = CarbonModifiers::command;
constexpr std::uint32_t shift = CarbonModifiers::shift;
constexpr std::uint32_t option = CarbonModifiers::option;
constexpr std::uint32_t control = CarbonModifiers::control;
} // namespace

TEST(HotkeySpec, ModifierBits)
{
    EXPECT_EQ(command, 0x100u);
    EXPECT_EQ(shift, 0x200u);
    EXPECT_EQ(option, 0x800u);
    EXPECT_EQ(control, 0x1000u);
    const HotkeySpec all{0, command | shift | option | control};
    EXPECT_TRUE(all.hasCommand() && all.hasShift() && all.hasOption() && all.hasControl());
    // 0x80 lies outside the four masks, so none of the queries may answer to it.
    const HotkeySpec none{0, 0x80};
    EXPECT_FALSE(none.hasCommand() || none.hasShift() || none.hasOption() || none.hasControl());
}

TEST(HotkeySpec, ValidOnlyWithCommandOptionOrControl)
{
    struct Case {
        std::uint32_t modifiers;
        bool valid;
    };
    // The last case sets every bit except the three that qualify, so it shows that neither shift
    // nor unknown bits can make a spec valid.
    for (const Case c : {Case{command | shift, true}, Case{command, true}, Case{option, true}, Case{control, true},
                         Case{shift, false}, Case{0, false}, Case{0x80, false}, Case{0x80 | shift, false},
                         Case{0xFFFFFFFFu & ~(command | option | control), false}})
        EXPECT_EQ((HotkeySpec{7, c.modifiers}).isValid(), c.valid) << std::hex << c.modifiers;
}

TEST(HotkeySpec, DisplayStrings)
{
    struct Case {
        HotkeySpec spec;
        const char* text;
    };
    // Modifiers come out in the order Meta, Ctrl, Alt, Shift, with Carbon's command shown as Ctrl
    // and its control as Meta. Code 0 is the letter A, not a missing key, and a code without a
    // name falls back to its number, as 10 gives Key10.
    const Case cases[] = {
        {HotkeySpec::defaultSpec(), "Ctrl+Shift+X"},
        {{99, command | option}, "Ctrl+Alt+F3"},
        {{10, command}, "Ctrl+Key10"},
        {{49, control | option | shift | command}, "Meta+Ctrl+Alt+Shift+Space"},
        {{49, command | shift | option | control}, "Meta+Ctrl+Alt+Shift+Space"}, // order never follows the bits
        {{0, 0}, "A"},
        {{7, command | 0x80}, "Ctrl+X"}, // unknown bits are not shown
        {{36, control}, "Meta+Return"},
        {{51, command}, "Ctrl+Backspace"},
        {{53, 0}, "Esc"},
        {{76, command}, "Ctrl+Num+Enter"},
        {{200, shift}, "Shift+Key200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.spec.displayString(), QString::fromUtf8(c.text)) << c.text;
}

// Every key the table knows is shown exactly as Qt shows the same
// combination, so the tray, the recorder and Qt's own menus agree.
TEST(HotkeySpec, DisplayStringIsQtsNativeText)
{
    for (const KeyTable::Key& key : KeyTable::keys()) {
        for (const std::uint32_t modifiers : {0u, command | shift, control | option}) {
            const HotkeySpec spec{key.keyCode, modifiers};
            // toQt returns an optional; dereferencing it unchecked relies on the key coming from
            // the table itself.
            const QKeySequence qt(*KeyTable::toQt(spec));
            EXPECT_EQ(spec.displayString(), qt.toString(QKeySequence::NativeText)) << key.keyCode;
        }
    }
}

TEST(HotkeySpec, PortableTextRoundTrips)
{
    EXPECT_EQ(HotkeySpec::defaultSpec().portableText(), QStringLiteral("Ctrl+Shift+X"));
    EXPECT_EQ(HotkeySpec({200, command}).portableText(), std::nullopt); // no key can be named
    for (const KeyTable::Key& key : KeyTable::keys()) {
        // With all four modifiers set, losing any one of them on the way through the text breaks
        // the round trip.
        const HotkeySpec spec{key.keyCode, command | option | shift | control};
        EXPECT_EQ(HotkeySpec::fromPortableText(*spec.portableText()), spec) << spec.portableText()->toStdString();
    }
    // Hand-written texts: Qt's reading, white space around ignored.
    EXPECT_EQ(HotkeySpec::fromPortableText(QStringLiteral(" ctrl+alt+t ")), (HotkeySpec{17, command | option}));
    EXPECT_EQ(HotkeySpec::fromPortableText(QStringLiteral("Meta+F5")), (HotkeySpec{96, control}));
    // Among the refused texts are a misspelt modifier, a sequence of two shortcuts where a spec
    // holds one, a function key beyond F15, and Mac symbols in place of the portable names.
    for (const char* bad : {"", "Ctrl+Shft+X", "Ctrl+X, Ctrl+C", "Ctrl+F35", "⇧⌘X"})
        EXPECT_EQ(HotkeySpec::fromPortableText(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(HotkeySpec, DefaultAndEquality)
{
    // 0x300 is command (0x100) plus shift (0x200), and key code 7 is X.
    EXPECT_EQ(HotkeySpec::defaultSpec(), (HotkeySpec{7, 0x300}));
    EXPECT_TRUE(HotkeySpec::defaultSpec().isValid());
    // The keypad's period is a key of its own, and says so.
    const HotkeySpec keypad{65, command};
    const HotkeySpec period{47, command};
    // keyName gives a bare "." for code 65, so the Num+ part belongs to the display string and not
    // to the key's name.
    EXPECT_EQ(keypad.displayString(), QStringLiteral("Ctrl+Num+."));
    EXPECT_EQ(period.displayString(), QStringLiteral("Ctrl+."));
    EXPECT_NE(keypad, period);
    // Unknown bits take part in equality.
    EXPECT_NE((HotkeySpec{7, 0x300}), (HotkeySpec{7, 0x380}));
}

TEST(HotkeySpec, KeyNames)
{
    // KeyTable::keys() is expected to have the same size, so the two counts have to change
    // together.
    EXPECT_EQ(HotkeySpec::keyNames().size(), 95u);
    struct Case {
        std::uint32_t keyCode;
        const char* name;
    };
    // A name alone does not identify a key: the keypad codes 82 and 89 are plainly "0" and "7"
    // here, just like digits of the main row.
    const Case named[] = {
        {0, "A"},   {7, "X"},   {22, "6"},     {23, "5"},     {42, "\\"}, {50, "`"},  {39, "'"},
        {36, "Return"}, {48, "Tab"},  {49, "Space"}, {51, "Backspace"}, {53, "Esc"},   {65, "."},
        {67, "*"},      {69, "+"},    {71, "Clear"}, {75, "/"},         {76, "Enter"}, {78, "-"},
        {81, "="},      {82, "0"},    {89, "7"},     {91, "8"},         {92, "9"},     {114, "Help"},
        {115, "Home"},  {116, "PgUp"}, {117, "Del"}, {119, "End"},      {121, "PgDown"}, {123, "Left"},
        {124, "Right"}, {125, "Down"}, {126, "Up"},
    };
    for (const Case& c : named)
        EXPECT_EQ(HotkeySpec::keyName(c.keyCode), QString::fromUtf8(c.name)) << c.keyCode;
    // F1 to F15 at their scattered codes.
    const std::uint32_t functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};
    // i counts from 0 and the names from 1, so functionKeys[0], code 122, must be F1 and
    // functionKeys[4], code 96, must be F5.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(HotkeySpec::keyName(functionKeys[i]), QStringLiteral("F%1").arg(i + 1));
    // These codes fall between or beyond the named ones. The largest 32-bit value shows that the
    // number is written unsigned; as a signed int it would read Key-1.
    for (std::uint32_t unnamed : {10u, 52u, 54u, 64u,  66u,  68u,  70u,  72u,  74u,  77u,  79u,        80u,
                                  90u, 93u, 95u, 102u, 104u, 106u, 108u, 110u, 112u, 127u, 4294967295u})
        EXPECT_EQ(HotkeySpec::keyName(unnamed), QStringLiteral("Key") + QString::number(unnamed));
}
