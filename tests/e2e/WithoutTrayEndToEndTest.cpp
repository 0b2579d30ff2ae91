// Kelvra on a desktop without a tray host (ctest's e2e.WithoutTray starts
// its display with scripts/lib/on-private-display --without-tray): the icon
// and its menu are nowhere to be seen, so kelvra says so once, in a toast and
// a log line, and its shortcut still starts a capture.
#include "tests/e2e/EndToEndSupport.h"

using namespace kelvra;
using namespace kelvra::test;

TEST(WithoutTray, KelvraSaysThereIsNoTrayOnceAndItsShortcutStillCaptures)
{
    if (!KelvraProcess::tool(QStringLiteral("xdotool"), {"search", "--classname", "trayer"}).trimmed().isEmpty())
        GTEST_SKIP() << "for a desktop without a tray host";
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
    ASSERT_TRUE(fixture.showActive());
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start());
    const QString said = QStringLiteral("no system tray to show the icon in; the capture shortcut ");
    ASSERT_TRUE(kelvra.waitForLine(said));
    EXPECT_TRUE(waitUntil([&] { return showsToast(kelvra); }));

    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(QGuiApplication::primaryScreen()->geometry().size()); }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(QGuiApplication::primaryScreen()->geometry().size()) == 0; }));
    EXPECT_EQ(linesHolding(kelvra, said), 1);
    EXPECT_EQ(kelvra.terminate(), 0);
}
