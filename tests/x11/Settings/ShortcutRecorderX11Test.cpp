// Real keys into a recorder window: xdotool types through XTest, so the
// events come from the X server with their keycodes, as the keyboard's do.
#include "app/Settings/ShortcutRecorder.h"
#include "platform/Keys/X11KeyboardMap.h"

#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <vector>

using namespace kelvra;

// Records three combinations one after another in the same field, and checks for each the stored
// key code and modifiers, the text shown, and that the recording has ended.
TEST(ShortcutRecorderX11, RecordsRealKeysByTheirKeycodes)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    auto* recorder = new ShortcutRecorder(std::make_shared<X11KeyboardMap>(), &window);
    layout->addWidget(recorder);
    // One entry for each call of the change callback; an empty optional is kept as well, so an
    // unexpected clearing would be counted.
    std::vector<std::optional<HotkeySpec>> written;
    int beeps = 0;
    recorder->setOnChange([&](std::optional<HotkeySpec> spec) { written.push_back(spec); });
    recorder->setBeep([&] { ++beeps; });
    window.show();
    ASSERT_TRUE(test::waitUntilShown(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::generousWait));

    struct Case {
        const char* keys;
        HotkeySpec expected;
        const char* shown;
    };
    // In the expected values Ctrl stands as command and Alt as option.
    const Case cases[] = {
        // Qt calls the key "!"; its keycode names the 1 key.
        {"ctrl+shift+1", {18, CarbonModifiers::command | CarbonModifiers::shift}, "Ctrl+Shift+1"},
        {"ctrl+alt+k", {40, CarbonModifiers::command | CarbonModifiers::option}, "Ctrl+Alt+K"},
        // Keypad 1 with Num Lock off: still the keypad's 1.
        {"ctrl+KP_End", {83, CarbonModifiers::command}, "Ctrl+Num+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Emptied for each case, so that the wait below cannot be met by the previous shortcut.
        written.clear();
        const QPoint centre = recorder->mapToGlobal(recorder->rect().center());
        ASSERT_TRUE(test::xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                                   QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")}));
        // Keys sent before the field records would not be taken as a shortcut.
        ASSERT_TRUE(test::waitUntil([&] { return recorder->isRecording(); }));

        ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QString::fromLatin1(c.keys)}));
        ASSERT_TRUE(test::waitUntil([&] { return !written.empty(); }));
        // xdotool presses the modifiers as keys of their own before the last one. Exactly one
        // entry means that those presses stored nothing.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.front(), c.expected);
        EXPECT_EQ(written.front()->displayString(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(recorder->isRecording());
    }
    EXPECT_EQ(beeps, 0) << "the modifiers pressed on their own made no sound";
}
