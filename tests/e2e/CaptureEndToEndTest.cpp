// The real kelvra under the test display's window manager and tray host,
// driven as a user drives it: the capture shortcut, a drag on the overlay,
// Escape; the clipboard, the saved file and the history read as other
// programs read them.
#include "tests/e2e/EndToEndSupport.h"

#include "app/Hotkey/HotkeyManager.h"
#include "platform/Hotkey/X11HotkeyBackend.h"

#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);

// The settings of a user who copies each capture (the default opens the
// editor).
QJsonObject copySettings()
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("copyToClipboard");
    return settings;
}

class CaptureEndToEnd : public KelvraEndToEnd {
protected:
    CaptureEndToEnd() : KelvraEndToEnd(copySettings()) {}

    bool noOverlayLeft()
    {
        return waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; });
    }
};

// A window with the frame the window manager draws round it
// (_NET_FRAME_EXTENTS: left, right, top, bottom), in root pixels.
QRect framed(const QWidget& window)
{
    const QString extents = KelvraProcess::tool(
        QStringLiteral("xprop"), {"-id", QString::number(window.winId()), "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch sides =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!sides.hasMatch())
        return window.geometry();
    return window.geometry().adjusted(-sides.captured(1).toInt(), -sides.captured(3).toInt(), sides.captured(2).toInt(),
                                      sides.captured(4).toInt());
}

} // namespace

TEST_F(CaptureEndToEnd, CopySaveAndEscape)
{
    // Copy: the dragged area reaches another program's clipboard read
    // pixel for pixel, the history keeps it, and the fixture has the focus
    // again.
    const QImage before = screenPixels();
    startCapture();
    ASSERT_TRUE(drag(dragFrom, dragTo));
    QStringList targets;
    ASSERT_TRUE(waitUntil([&] {
        targets = QString::fromUtf8(xclipRead(QStringLiteral("TARGETS"))).split(u'\n', Qt::SkipEmptyParts);
        return targets.contains(QStringLiteral("image/png"));
    }));
    EXPECT_TRUE(targets.contains(QStringLiteral("image/tiff"))) << targets.join(' ').toStdString();
    const QImage copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
    ASSERT_EQ(copied.size(), QSize(400, 300));
    EXPECT_EQ(differingPixels(copied, before.copy(QRect(dragFrom, QSize(400, 300)))), 0);
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 1; }));
    EXPECT_EQ(kelvra.historyPngs().size(), 1);
    EXPECT_EQ(kelvra.historyIndex()[0].toObject()[QStringLiteral("scale")].toDouble(), 1);
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == fixture.winId(); })) << "the fixture is active again";
    EXPECT_TRUE(noOverlayLeft());
    ASSERT_EQ(kelvra.terminate(), 0);

    // Save, into a folder of the test's: a file by the default name.
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
    kelvra.writeSettings(settings);
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(fixture.showActive());
    startCapture();
    ASSERT_TRUE(drag(dragFrom, dragTo));
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = QDir(kelvra.scratchDir()).entryList(QDir::Files);
        return !saved.isEmpty();
    }));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(isDefaultFileName(saved.front())) << saved.front().toStdString();
    EXPECT_EQ(QImageReader(QDir(kelvra.scratchDir()).filePath(saved.front())).size(), QSize(400, 300));
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 2; })) << "the same history lists two";

    // The shortcut, then Escape: nothing kept.
    startCapture();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(noOverlayLeft());
    EXPECT_TRUE(staysFalseFor(300, [&] { return savedFiles(kelvra) != 1 || kelvra.historyIndex().size() != 2; }))
        << "no late write";
    EXPECT_EQ(kelvra.historyPngs().size(), 2);
}

TEST_F(CaptureEndToEnd, EscapeKeepsNothing)
{
    startCapture();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(noOverlayLeft());
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == fixture.winId(); })) << "the fixture is active again";
    EXPECT_TRUE(staysFalseFor(300, [&] { return !kelvra.historyIndex().isEmpty(); })) << "no late write";
    EXPECT_TRUE(kelvra.historyPngs().isEmpty());
}

TEST_F(CaptureEndToEnd, AClickReturnOrKeypadEnterCapturesTheWindowUnderThePointer)
{
    const QRect window = framed(fixture);
    const QImage before = screenPixels().copy(window);
    for (const QStringList& gesture : {QStringList{"click", "1"}, QStringList{"key", "Return"},
                                       QStringList{"key", "KP_Enter"}}) {
        SCOPED_TRACE(gesture.join(' ').toStdString());
        // The clipboard this test's own until kelvra copies.
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
        startCapture();
        // The pointer moved onto the window, so that the overlay outlines it.
        const QPoint inside = fixture.geometry().center();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(inside.x() - 5), QString::number(inside.y()), "mousemove",
                             QString::number(inside.x()), QString::number(inside.y()), "sleep", "0.15"}));
        ASSERT_TRUE(xdotool(gesture));
        QImage copied;
        ASSERT_TRUE(waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
        EXPECT_EQ(copied.size(), window.size());
        EXPECT_EQ(differingPixels(copied, before), 0) << "the window with its frame, pixel for pixel";
        EXPECT_TRUE(noOverlayLeft());
        ASSERT_TRUE(fixture.showActive());
    }
    EXPECT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 3; }));
}

namespace {

// Whether the overlay's vertical crosshair line runs down column x: along a
// stretch of the desktop above everything else it differs from the frozen
// picture beside it, one colour all the way.
bool crosshairAt(const QImage& screen, int x)
{
    const QRgb line = screen.pixel(x, 10);
    for (int y = 10; y < 100; ++y)
        if (screen.pixel(x, y) != line || screen.pixel(x + 20, y) == line)
            return false;
    return true;
}

} // namespace

// The pointer jumps once while the overlay is being mapped, and not again:
// X may send the new window no motion for it, and the crosshair and loupe
// stayed where the pointer had been.
TEST_F(CaptureEndToEnd, TheCrosshairFollowsAJumpMadeWhileTheOverlayMaps)
{
    const QPoint landing(screenSize().width() * 3 / 4, screenSize().height() * 3 / 4);
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(xdotool({"mousemove", "300", "300"}));
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(landing.x()), QString::number(landing.y())}));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); }));
        EXPECT_TRUE(waitUntil([&] { return crosshairAt(screenPixels(), landing.x()); }))
            << "the crosshair runs where the pointer landed";
        EXPECT_FALSE(crosshairAt(screenPixels(), 300)) << "and no longer where it was";
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(noOverlayLeft());
    }
}

TEST_F(CaptureEndToEnd, ARightClickOnTheTrayIconOpensItsMenuTooWhoseCaptureStartsACapture)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
    // One menu, not one for each button; "Capture" is its first row.
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(inTrayMenu(kelvra, {"Down", "Return"}, 0, "3"));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenSize()); }));
    ASSERT_TRUE(drag(dragFrom, dragTo));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    EXPECT_EQ(copied.size(), QSize(400, 300));
    EXPECT_TRUE(noOverlayLeft());
}

TEST(LifecycleEndToEnd, SecondLaunchQuitSignalsAndAKilledInstance)
{
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start());
    std::optional<QRect> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = kelvra.dockedIcon()).has_value(); }));

    // A second launch hands over and ends; the first shows its settings.
    EXPECT_EQ(kelvra.runSecondInstance(), 0);
    EXPECT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("General")); }))
        << "the settings window, on its first tab";

    // "Quit Kelvra" from the tray menu: the last row.
    ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Return"}, 0)) << "the menu opens";
    EXPECT_EQ(kelvra.waitForExit(), 0);
    {
        HotkeyManager helper(std::make_unique<X11HotkeyBackend>());
        EXPECT_FALSE(helper.registerSpec(HotkeySpec::defaultSpec(), HotkeyManager::Slot::capture))
            << "the shortcut is free again";
    }

    // SIGTERM.
    ASSERT_TRUE(kelvra.start());
    EXPECT_EQ(kelvra.terminate(), 0);
    {
        HotkeyManager helper(std::make_unique<X11HotkeyBackend>());
        EXPECT_FALSE(helper.registerSpec(HotkeySpec::defaultSpec(), HotkeyManager::Slot::capture));
    }

    // Killed: its socket is left behind, and the next start takes it over.
    ASSERT_TRUE(kelvra.start());
    kelvra.kill();
    ASSERT_TRUE(kelvra.start()) << "a new start after kill -9";
    EXPECT_EQ(kelvra.terminate(), 0);
}

// On a private 2560 × 1600 display at two pixels per point (scripts/test
// runs it so: e2e.ScaleTwo); skipped elsewhere.
TEST(ScaleTwoEndToEnd, ADragOverDevicePixelsKeepsThemAll)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2)
        GTEST_SKIP() << "for a display of two pixels per point";
    KelvraProcess kelvra(kelvraBinary(), copySettings());
    ASSERT_TRUE(kelvra.start());
    FixtureWindow fixture(QRect(100, 60, 700, 450)); // points
    ASSERT_TRUE(fixture.showActive());
    const QImage before = screenPixels();
    const QSize screen = before.size();
    const qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), generousWait, from));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screen); }));
    ASSERT_TRUE(drag(QPoint(300, 200), QPoint(1100, 800)));
    QByteArray png;
    ASSERT_TRUE(waitUntil([&] {
        png = xclipRead(QStringLiteral("image/png"));
        return !png.isEmpty();
    }));
    const QImage copied = QImage::fromData(png, "png");
    ASSERT_EQ(copied.size(), QSize(800, 600));
    EXPECT_EQ(pointSizeOfEncodedImage(png).toSize(), QSize(400, 300));
    EXPECT_EQ(differingPixels(copied, before.copy(QRect(300, 200, 800, 600))), 0);
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 1; }));
    EXPECT_EQ(kelvra.historyIndex()[0].toObject()[QStringLiteral("scale")].toDouble(), 2);
    EXPECT_EQ(kelvra.terminate(), 0);
}
