// The history through the real kelvra, reached as a user reaches it: a
// capture started from the tray menu's "Capture", "Recent Captures" listing
// the captures newest first, one chosen opening in the editor, and
// "--open-last" opening the newest at the next start. Pictures kelvra makes
// at their largest open again; files that do not open say why.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/BandedPng.h"

#include "core/Capture/CaptureLimits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <iterator>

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

namespace {

// Pictures put straight into the history folder before kelvra starts, named
// as it names its captures: it adopts them by the time in their names.
class HistoryFilesEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
            GTEST_SKIP() << "for a display of one pixel per point";
        ASSERT_TRUE(QDir().mkpath(kelvra.historyDir()));
    }

    // The path of a capture taken `minutesAgo`.
    QString historyFile(int minutesAgo) const
    {
        return kelvra.historyDir() + u'/' +
               QString::number(QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60'000) + QStringLiteral(".png");
    }

    bool start(const QStringList& arguments)
    {
        return kelvra.start(arguments) && waitUntil([&] { return kelvra.dockedIcon().has_value(); });
    }

    // The history's rows in the tray menu, then `row` (0 the newest) chosen.
    bool chooseFromRecentCaptures(int row)
    {
        QStringList down;
        for (int i = 0; i < row; ++i)
            down << QStringLiteral("Down");
        return inTrayMenu(kelvra, {"Up", "Up", "Up", "Right"}, 2) &&
               (down.isEmpty() || xdotool(QStringList{"key"} + down)) && xdotool({"key", "Return"});
    }

    // A picture of gigabytes takes a sanitized build minutes to decode and
    // lay out on a busy machine.
    bool editorOpens()
    {
        return waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Editor")); }, 5 * generousWait);
    }

    bool editorCloses()
    {
        return xdotool({"key", "Escape"}) &&
               waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); });
    }

    KelvraProcess kelvra{kelvraBinary()};
};

} // namespace

// The largest picture kelvra makes, a scrolling capture of an 8K display to
// the stitcher's row limit (1.2 GB of pixels), opens again in the editor at
// the next start with --open-last; a scrolling capture of a full-HD display
// to that limit from "Recent Captures". Qt alone refuses anything over
// 128 MiB.
TEST_F(HistoryFilesEndToEnd, TheLargestCapturesOpenAgain)
{
    ASSERT_TRUE(writeBandedPng(historyFile(1), int(CaptureLimits::widestDisplayPixels),
                               int(CaptureLimits::stitchedRowLimit)));
    ASSERT_TRUE(writeBandedPng(historyFile(2), 1920, int(CaptureLimits::stitchedRowLimit)));
    ASSERT_TRUE(start({"--timing", "--open-last"}));
    EXPECT_TRUE(editorOpens()) << "--open-last";
    ASSERT_TRUE(editorCloses());
    // The screen settles once the editor's gigabytes are let go.
    stillPicture(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
    ASSERT_TRUE(chooseFromRecentCaptures(1));
    EXPECT_TRUE(editorOpens()) << "Recent Captures";
    ASSERT_TRUE(editorCloses());
    EXPECT_FALSE(kelvra.hasLine(QStringLiteral("cannot open")));
    EXPECT_EQ(kelvra.terminate(), 0);
}

// A history file that is not a picture, one cut short and one larger than
// any capture: each, chosen, says why in a toast and one log line, and
// opens no editor.
TEST_F(HistoryFilesEndToEnd, FilesThatDoNotOpenSaySoOnce)
{
    const QString garbage = historyFile(1);
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(20000, '\x17'));
    }
    const QString truncated = historyFile(2);
    ASSERT_TRUE(writeBandedPng(truncated, 800, 600, 300));
    const QString tooLarge = historyFile(3);
    ASSERT_TRUE(writeBandedPng(tooLarge, 50000, 50000, 1));

    const struct {
        QString file;
        QString reason;
    } files[] = {
        {garbage, QStringLiteral("the file is not a picture")},
        {truncated, QStringLiteral("the picture is damaged or incomplete")},
        {tooLarge, QStringLiteral("the picture is too large (50000 \u00D7 50000 pixels)")},
    };
    ASSERT_TRUE(start({"--timing", "--open-last"}));
    for (int row = 0; row < int(std::size(files)); ++row) {
        SCOPED_TRACE(files[row].reason.toStdString());
        // The newest with --open-last, then each from the menu.
        if (row > 0) {
            ASSERT_TRUE(waitUntil([&] { return !showsToast(kelvra); })) << "the last toast has gone";
            ASSERT_TRUE(chooseFromRecentCaptures(row));
        }
        const QString line = QStringLiteral("cannot open ") + files[row].file + QStringLiteral(": ") + files[row].reason;
        ASSERT_TRUE(kelvra.waitForLine(line));
        EXPECT_TRUE(waitUntil([&] { return showsToast(kelvra); }));
        EXPECT_EQ(linesHolding(kelvra, line), 1);
        EXPECT_FALSE(kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")));
    }
    EXPECT_EQ(kelvra.historyPngs().size(), 3) << "nothing of the user's is deleted";
    EXPECT_EQ(kelvra.terminate(), 0);
}
