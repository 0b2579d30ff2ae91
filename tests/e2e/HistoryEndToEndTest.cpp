// The history through the real kelvra, reached as a user reaches it: a
// capture started from the tray menu's "Capture", "Recent Captures" listing
// the captures newest first, one chosen opening in the editor, and
// "--open-last" opening the newest at the next start.
#include "tests/e2e/EndToEndSupport.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class HistoryEndToEnd : public KelvraEndToEnd {
protected:
    // Captures saved into a folder of the test's, so that the clipboard
    // holds only what the editor copies.
    void SetUp() override
    {
        QJsonObject settings = settingsAfterCapture(QStringLiteral("saveToFile"));
        settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
        kelvra.writeSettings(settings);
        KelvraEndToEnd::SetUp();
    }

    // The editor up, then Ctrl+C: the size of what it copied.
    QSize copiedFromEditor()
    {
        if (!waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Editor")); }))
            return {};
        xdotool({"key", "ctrl+c"});
        QImage copied;
        waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); });
        return copied.size();
    }
};

} // namespace

TEST_F(HistoryEndToEnd, CapturesFromTheTrayMenuAreListedAndReopenedInTheEditor)
{
    // "Capture", the menu's first row, starts a capture like the shortcut.
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(inTrayMenu(kelvra, {"Down", "Return"}, 0));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); })) << "the overlay is up";
    ASSERT_TRUE(drag(QPoint(300, 200), QPoint(620, 400)));
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 1; }));
    ASSERT_TRUE(fixture.showActive());
    startCapture();
    ASSERT_TRUE(drag(QPoint(400, 300), QPoint(600, 400)));
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 2; }));

    // "Recent Captures", third from the bottom (Up wraps round from the row
    // the menu may remember), its first row: the newer capture.
    ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Up", "Right"}, 2)) << "the submenu opens";
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_EQ(copiedFromEditor(), QSize(200, 100));

    // The next start with --open-last opens the newest again.
    ASSERT_EQ(kelvra.terminate(), 0);
    ASSERT_TRUE(kelvra.start({"--timing", "--open-last"}));
    EXPECT_EQ(copiedFromEditor(), QSize(200, 100));
    EXPECT_EQ(kelvra.historyIndex().size(), 2) << "reopening adds no capture";
    EXPECT_EQ(kelvra.terminate(), 0);
}
