// The real kelvra started with its developer options: a capture that takes
// itself, a window outline written to a file, and the test image sent to
// the first target named.
#include "tests/e2e/EndToEndSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Starts from the quiet settings and overrides only what a test needs. Without a directory the
// save folder key is left as quietSettings has it. Tests that save pass the scratch folder,
// because savedFile watches that folder for the result.
QJsonObject settingsWithAction(const QString& action, const QString& saveDirectory = {})
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = action;
    if (!saveDirectory.isEmpty())
        settings[QStringLiteral("export.saveDirectory")] = saveDirectory;
    return settings;
}

// The one file saved into the folder, once there.
std::optional<QString> savedFile(const QString& folder)
{
    QStringList saved;
    // The listing is assigned inside the condition, so the checks below look at the very list that
    // ended the wait and not at a later reading of the folder.
    if (!waitUntil([&] { return !(saved = QDir(folder).entryList(QDir::Files)).isEmpty(); }))
        return std::nullopt;
    // Two files are as much a failure as none: either way the caller gets no name and its
    // assertion stops the test.
    if (saved.size() != 1)
        return std::nullopt;
    return QDir(folder).filePath(saved.front());
}

// "--capture --capture-auto": the middle half of the screen, saved; the
// file's points are its pixels over the scale.
void expectAnAutomaticSave(double scale)
{
    const QSize screen = screenPixels().size();
    KelvraProcess kelvra(kelvraBinary());
    // Written before the start, so that this run already has the action and the folder.
    kelvra.writeSettings(settingsWithAction(QStringLiteral("saveToFile"), kelvra.scratchDir()));
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-auto"}));
    const std::optional<QString> file = savedFile(kelvra.scratchDir());
    ASSERT_TRUE(file);
    EXPECT_TRUE(isDefaultFileName(QFileInfo(*file).fileName())) << file->toStdString();
    QFile png(*file);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The bytes are read once and serve both checks, the pixel size here and the point size
    // further down.
    const QByteArray bytes = png.readAll();
    const QSize pixels = QImage::fromData(bytes, "png").size();
    EXPECT_EQ(pixels, screen / 2);
    const QSizeF points = pointSizeOfEncodedImage(bytes);
    // A screen 2560 pixels wide at scale 2 gives a file of 1280 pixels and 640 points. The
    // tolerance is needed because PNG keeps its resolution in whole pixels per metre: 72 dots per
    // inch is 2834.6, stored as 2835, so 1280 pixels read back as about 1279.8 points.
    EXPECT_NEAR(points.width(), pixels.width() / scale, 0.5) << "72 × scale dots per inch";
    EXPECT_NEAR(points.height(), pixels.height() / scale, 0.5);
    // The history is waited for separately, since the saved file's appearance does not say that
    // the index already has its entry.
    ASSERT_TRUE(waitUntil([&] { return kelvra.historyIndex().size() == 1; }));
    EXPECT_EQ(kelvra.historyPngs().size(), 1);
    EXPECT_EQ(kelvra.terminate(), 0);
}

} // namespace

TEST(DeveloperOptionsEndToEnd, AnAutomaticCaptureSavesOrCopiesTheMiddleOfTheScreen)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    // A fatal assertion in the helper leaves only the helper, so the clipboard half below runs
    // even after a failed save.
    expectAnAutomaticSave(1);

    // "--capture-large", copied: 94 % of each side, each edge rounded to the
    // nearest whole pixel as every capture's are, on the clipboard as
    // another program reads it.
    KelvraProcess kelvra(kelvraBinary(), settingsWithAction(QStringLiteral("copyToClipboard")));
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-auto", "--capture-large"}));
    QStringList targets;
    ASSERT_TRUE(waitUntil([&] {
        targets = QString::fromUtf8(xclipRead(QStringLiteral("TARGETS"))).split(u'\n', Qt::SkipEmptyParts);
        return targets.contains(QStringLiteral("image/png"));
    }));
    EXPECT_TRUE(targets.contains(QStringLiteral("image/tiff"))) << targets.join(' ').toStdString();
    const QSize screen = screenPixels().size();
    // The two edges are rounded separately and then subtracted, which can differ from rounding 94
    // % of the side. For a width of 1280 the edges are 1241.6 and 38.4, rounded to 1242 and 38, so
    // 1204 pixels, where 0.94 × 1280 = 1203.2 would give 1203.
    const QSize expected(int(std::lround(screen.width() * 0.97)) - int(std::lround(screen.width() * 0.03)),
                         int(std::lround(screen.height() * 0.97)) - int(std::lround(screen.height() * 0.03)));
    // Read before kelvra is terminated: under X11 the clipboard's contents are served by the
    // program that owns them.
    EXPECT_EQ(QImage::fromData(xclipRead(QStringLiteral("image/png")), "png").size(), expected);
    EXPECT_EQ(kelvra.terminate(), 0);
}

// On the private display of two pixels per point (e2e.ScaleTwo).
TEST(ScaleTwoEndToEnd, AnAutomaticCaptureKeepsEveryDevicePixel)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2)
        GTEST_SKIP() << "for a display of two pixels per point";
    expectAnAutomaticSave(2);
}

// Two runs of one process object share a scratch folder. Each run has its own file name, so the
// check for a missing file and the check for a written one cannot be confused.
TEST(DeveloperOptionsEndToEnd, AWindowOutlineIsWrittenOnlyWithTheSettingsWindow)
{
    KelvraProcess kelvra(kelvraBinary());
    const QString alone = QDir(kelvra.scratchDir()).filePath(QStringLiteral("alone.png"));
    ASSERT_TRUE(kelvra.start({"--debug-window-mask", alone, "--timing"}));
    // Longer than the outline's delay with the settings window.
    EXPECT_TRUE(staysFalseFor(2'500, [&] { return kelvra.hasLine(QStringLiteral("mask")); }))
        << "without the settings window, nothing";
    EXPECT_FALSE(QFile::exists(alone));
    // Fatal, because the same object is started again below and the first run has to be over by
    // then.
    ASSERT_EQ(kelvra.terminate(), 0);

    const QString mask = QDir(kelvra.scratchDir()).filePath(QStringLiteral("mask.png"));
    ASSERT_TRUE(kelvra.start({"--settings", "--debug-window-mask", mask, "--timing"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("mask ")));
    // Anchored at the start, so a line that merely mentions a mask further on is not counted as
    // the outline's report.
    const QStringList lines = kelvra.lines().filter(QRegularExpression(QStringLiteral("^mask ")));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // The image's size must be whole pixels, while the window's may have a fraction: "mask 801x600
    // window 400.5x300 opaque false radii " matches. What follows the radii is left open.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mask \\d+x\\d+ window \\S+x\\S+ opaque (true|false) radii "))
                    .match(lines.front())
                    .hasMatch())
        << lines.front().toStdString();
    QImageReader written(mask);
    EXPECT_EQ(written.format(), QByteArray("png"));
    EXPECT_FALSE(written.size().isEmpty());
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(DeveloperOptionsEndToEnd, TheTestImageGoesOnlyToTheFirstTargetNamed)
{
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--debug-synthetic", "--debug-pin", "--debug-shape", "--timing"}));
    // The pin: 800 × 500 points in the middle of the screen.
    const QSize screen = screenPixels().size();
    // On a screen of 1280 × 800 this is the rectangle at (240, 150). The comparison below is
    // exact, so a pin shifted by one pixel does not count.
    const QRect pinned(QPoint(screen.width() / 2 - 400, screen.height() / 2 - 250), QSize(800, 500));
    ASSERT_TRUE(waitUntil([&] {
        const auto windows = kelvra.viewableWindows();
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.geometry == pinned; });
    })) << "pinned";
    // Watched only once the pin is up, so that a slow start is not mistaken for an editor that
    // stays away.
    EXPECT_TRUE(staysFalseFor(500, [&] { return kelvra.hasLine(QStringLiteral("editor open")); })) << "no editor";
    EXPECT_FALSE(kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")));
    EXPECT_EQ(kelvra.terminate(), 0);
}

namespace {

// "--capture --capture-synthetic window", saved: the fake window in its
// outline, 760 × 480 points at the display's scale.
void expectTheSyntheticWindowSaved(int scale)
{
    KelvraProcess kelvra(kelvraBinary());
    kelvra.writeSettings(settingsWithAction(QStringLiteral("saveToFile"), kelvra.scratchDir()));
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-synthetic", "window"}));
    const std::optional<QString> file = savedFile(kelvra.scratchDir());
    ASSERT_TRUE(file);
    const QImage image = QImage(*file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(760, 480) * scale);
    const int last = image.width() - 1, bottom = image.height() - 1;
    // The fifth point lies 3 points in from the top left corner on both axes. A square corner, or
    // a circular one of less than about 10 points' radius, would cover it, so this tells a rounded
    // outline from four merely cleared corner pixels.
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, bottom), QPoint(last, bottom),
                                QPoint(3 * scale, 3 * scale)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y() << " outside the outline";
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2 + 40 * scale);
    // The comparison includes alpha, so the middle must be opaque as well as grey; 0.96 comes to
    // 245 in each channel.
    EXPECT_EQ(middle.rgba(), QColor::fromRgbF(0.96, 0.96, 0.96).rgba()) << "the window's grey";
    EXPECT_EQ(kelvra.terminate(), 0);
}

} // namespace

TEST(DeveloperOptionsEndToEnd, TheSyntheticWindowPoseCapturesTheWindowInItsOutline)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    expectTheSyntheticWindowSaved(1);
}

TEST(ScaleTwoEndToEnd, TheSyntheticWindowPoseCapturesEveryDevicePixel)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 2)
        GTEST_SKIP() << "for a display of two pixels per point";
    expectTheSyntheticWindowSaved(2);
}

// On a private display of two monitors (e2e.TwoMonitors), else on the
// shared one.
TEST(TwoMonitorsEndToEnd, TheScrollPoseHandsItsAreaOverAndOnlyTheFirstDisplayIsCovered)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    KelvraProcess kelvra(kelvraBinary());
    const QString out = QDir(kelvra.scratchDir()).filePath(QStringLiteral("scroll.png"));
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-synthetic", "scroll", "--debug-scroll-out", out}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented")));
    if (screens.size() > 1) {
        const QSize first = screens[0]->geometry().size(), second = screens[1]->geometry().size();
        EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(first) == 1; }));
        // Overlays are counted by size, not by position. With two displays of equal size the one
        // over the first is counted here too, hence 1 instead of 0.
        EXPECT_EQ(kelvra.overlaysCovering(second), first == second ? 1 : 0) << "none over the second display";
    }
    // The area (340, 200, 520, 360) scrolls by itself and is written out:
    // many passes, each a grab and a stitch, slow in a sanitized build.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(out) && QImageReader(out).size().isValid(); }, 2 * generousWait));
    // Stitching adds rows and never columns, so the width is exact while the height has only a
    // lower bound, the 360 of a single frame.
    EXPECT_EQ(QImageReader(out).size().width(), 520);
    EXPECT_GE(QImageReader(out).size().height(), 360) << "stitched frames";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(DeveloperOptionsEndToEnd, AnUnknownPoseOnlyHovers)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    kelvra.writeSettings(settingsWithAction(QStringLiteral("saveToFile"), kelvra.scratchDir()));
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-synthetic", "no-such-pose"}));
    // The quiet time below has to begin with the capture already up; otherwise a slow start alone
    // would pass for nothing saved.
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented")));
    // Longer than a pose's delay, and the delay of the window pose's capture.
    EXPECT_TRUE(staysFalseFor(1'500, [&] { return savedFiles(kelvra) > 0; })) << "nothing saved";
    // Together with the empty folder this shows that the capture is still waiting, neither
    // finished nor cancelled.
    EXPECT_EQ(kelvra.overlaysCovering(screenPixels().size()), 1) << "still capturing";
    EXPECT_TRUE(kelvra.historyIndex().isEmpty());
    EXPECT_EQ(kelvra.terminate(), 0);
}
