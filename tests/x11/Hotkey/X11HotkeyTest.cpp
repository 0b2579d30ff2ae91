// Global shortcuts against a real X server: keys are typed with xdotool
// (XTest, so the server treats them as the keyboard's), and "another
// program" is a second X connection of this test.
#include "app/Hotkey/HotkeyManager.h"
#include "platform/Hotkey/X11HotkeyBackend.h"
#include "core/Settings/KeyTable.h"

#include "tests/support/WaitUntil.h"
#include "tests/x11/Support/OtherClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace kelvra;
using kelvra::test::OtherClient;
using Slot = HotkeyManager::Slot;

namespace {

constexpr std::uint32_t command = CarbonModifiers::command;
constexpr std::uint32_t option = CarbonModifiers::option;

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }
bool xmodmap(const QString& expression)
{
    return QProcess::execute(QStringLiteral("xmodmap"), {QStringLiteral("-e"), expression}) == 0;
}

// Runs the event loop until the condition holds or a minute passes.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > test::generousWait)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for a while, for events that may still come in.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

std::unique_ptr<HotkeyManager> x11Manager()
{
    return std::make_unique<HotkeyManager>(std::make_unique<X11HotkeyBackend>());
}

// Turns Caps Lock and Num Lock off again and puts Num Lock back on Mod2,
// whatever the test did, so later tests find the keyboard as it was.
class KeyboardRestorer {
public:
    explicit KeyboardRestorer(OtherClient& client) : m_client(client) {}
    ~KeyboardRestorer()
    {
        xmodmap(QStringLiteral("clear mod3"));
        xmodmap(QStringLiteral("add mod2 = Num_Lock"));
        setLocks(false, false);
    }

    void setLocks(bool caps, bool num)
    {
        const std::uint16_t state = m_client.modifierState();
        if (((state & KeyTable::xLockMask) != 0) != caps)
            xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        if (((state & numLockMask()) != 0) != num)
            xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    }

    bool numLockOnMod3 = false;
    std::uint16_t numLockMask() const { return numLockOnMod3 ? 1 << 5 : KeyTable::xMod2Mask; }

private:
    OtherClient& m_client;
};

} // namespace

// One test, because typing from two tests at once would mix their keys.
TEST(X11Hotkey, CaptureShortcutArrivesOncePerPressWhateverTheLocks)
{
    OtherClient client;
    ASSERT_TRUE(client.connected());
    KeyboardRestorer keyboard(client);
    auto manager = x11Manager();
    std::vector<Slot> triggered;
    manager->onTrigger = [&](Slot slot) { triggered.push_back(slot); };

    struct Case {
        const char* name;
        bool caps, num, numLockOnMod3;
    };
    const Case cases[] = {
        {"no lock", false, false, false},
        {"Caps Lock", true, false, false},
        {"Num Lock", false, true, false},
        {"both locks", true, true, false},
        // Which modifier Num Lock sets is the server's choice.
        {"Num Lock on Mod3", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.numLockOnMod3) {
            ASSERT_TRUE(xmodmap(QStringLiteral("remove mod2 = Num_Lock")));
            ASSERT_TRUE(xmodmap(QStringLiteral("add mod3 = Num_Lock")));
            keyboard.numLockOnMod3 = true;
        }
        // Registered anew for each case: the lock bits are read when grabbing.
        ASSERT_EQ(manager->registerSpec(HotkeySpec::defaultSpec(), Slot::capture), std::nullopt);
        keyboard.setLocks(c.caps, c.num);
        const std::uint16_t state = client.modifierState();
        ASSERT_EQ((state & KeyTable::xLockMask) != 0, c.caps);
        ASSERT_EQ((state & keyboard.numLockMask()) != 0, c.num);

        triggered.clear();
        // A combination nobody registered goes by; then the shortcut, once.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+x")}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+x")}));
        ASSERT_TRUE(waitFor([&] { return !triggered.empty(); }));
        EXPECT_EQ(triggered, std::vector{Slot::capture});
        keyboard.setLocks(false, false);
    }
    // The key releases triggered nothing more.
    settle(200);
    EXPECT_EQ(triggered, std::vector{Slot::capture});

    // Held past the key repeat delay (660 ms on Xvfb), the shortcut repeats
    // on the server; it still counts as one press.
    triggered.clear();
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+shift+x")}));
    settle(1200);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+shift+x")}));
    settle(200);
    EXPECT_EQ(triggered, std::vector{Slot::capture});
}

TEST(X11Hotkey, CombinationHeldByAnotherClientIsAlreadyUsedByAnotherApp)
{
    const HotkeySpec spec{98, command | option}; // ⌥⌘F7, Ctrl+Alt+F7 here
    auto manager = x11Manager();
    {
        OtherClient other;
        ASSERT_TRUE(other.grab(spec));

        const auto error = manager->registerSpec(spec, Slot::capture);

        ASSERT_TRUE(error);
        EXPECT_EQ(*error, HotkeyError::registrationFailed(-9878));
        EXPECT_EQ(error->errorDescription(), "This shortcut is already used by another app.");
        EXPECT_EQ(manager->spec(Slot::capture), std::nullopt);
    }
    {
        // The other client holds only the Caps Lock form: the forms that were
        // granted to us before the refusal are given back.
        OtherClient other;
        ASSERT_TRUE(other.grab(spec, KeyTable::xLockMask));
        ASSERT_TRUE(manager->registerSpec(spec, Slot::capture));
        EXPECT_TRUE(other.grab(spec));
    }
    // With the other program gone the combination is free.
    EXPECT_EQ(manager->registerSpec(spec, Slot::capture), std::nullopt);
}

TEST(X11Hotkey, UnregisteringReleasesTheGrab)
{
    const HotkeySpec textSpec{97, command | option}; // ⌥⌘F6
    const HotkeySpec escape{53, 0};                  // a temporary plain key
    // Not the Num Lock forms: another test may move Num Lock to another
    // modifier meanwhile. Those forms go the same way.
    const std::uint16_t locks[] = {0, KeyTable::xLockMask};
    auto manager = x11Manager();
    ASSERT_EQ(manager->registerSpec(textSpec, Slot::text), std::nullopt);
    {
        OtherClient other;
        for (const std::uint16_t lock : locks)
            EXPECT_FALSE(other.grab(textSpec, lock)) << lock;
    }
    manager->unregister(Slot::text);
    {
        OtherClient other;
        for (const std::uint16_t lock : locks)
            EXPECT_TRUE(other.grab(textSpec, lock)) << lock;
    }

    // Temporary shortcuts, and whatever is left when the manager goes.
    manager->setTransient({{escape, [] {}}});
    ASSERT_EQ(manager->registerSpec(textSpec, Slot::text), std::nullopt);
    {
        OtherClient other;
        EXPECT_FALSE(other.grab(escape));
    }
    manager->clearTransient();
    {
        OtherClient other;
        EXPECT_TRUE(other.grab(escape));
        EXPECT_FALSE(other.grab(textSpec));
    }
    manager.reset();
    OtherClient other;
    EXPECT_TRUE(other.grab(textSpec));
}
