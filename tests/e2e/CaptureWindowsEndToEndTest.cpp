// The windows a capture floats in, through the real kelvra: a capture pinned
// over where it was taken, and one shown as a thumbnail card whose Ctrl+C
// works while the pointer is on it.
#include "tests/e2e/EndToEndSupport.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);

QJsonObject settingsAfterCapture(const QString& action)
{
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = action;
    settings[QStringLiteral("thumbnail.timeout")] = 0;
    return settings;
}

class CaptureWindowsEndToEnd : public testing::Test {
protected:
    void start(const QString& afterCapture)
    {
        kelvra.writeSettings(settingsAfterCapture(afterCapture));
        ASSERT_TRUE(kelvra.start());
        ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
        ASSERT_TRUE(fixture.showActive());
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 1; }));
        ASSERT_TRUE(drag(dragFrom, dragTo));
    }

    std::optional<KelvraProcess::Window> windowNamed(const QString& name) const
    {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == name)
                return window;
        return std::nullopt;
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    KelvraProcess kelvra{kelvraBinary()};
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
};

} // namespace

TEST_F(CaptureWindowsEndToEnd, APinnedCaptureLiesOverItsAreaWithTheAccentBorderAndADoubleClickClosesIt)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    start(QStringLiteral("pinToScreen"));
    std::optional<KelvraProcess::Window> pin;
    ASSERT_TRUE(waitUntil([&] { return (pin = windowNamed(QStringLiteral("Kelvra Pin"))).has_value(); }));
    EXPECT_EQ(pin->geometry, QRect(dragFrom, QSize(400, 300)));
    // The pin has the focus: its border is the accent.
    EXPECT_TRUE(waitUntil([&] { return screenPixels().pixelColor(dragFrom.x(), dragFrom.y() + 150) == QColor(255, 90, 31); }));

    ASSERT_TRUE(xdotool({"mousemove", "500", "350", "sleep", "0.3", "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Kelvra Pin")); }));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST_F(CaptureWindowsEndToEnd, AThumbnailCardAtTheBottomRightCopiesWithCtrlCWhileThePointerIsOnIt)
{
    if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
        GTEST_SKIP() << "for a display of one pixel per point";
    start(QStringLiteral("showThumbnail"));
    std::optional<KelvraProcess::Window> card;
    ASSERT_TRUE(waitUntil([&] { return (card = windowNamed(QStringLiteral("Kelvra Thumbnail"))).has_value(); }));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // 400 × 300 points fit 220 × 150 as 200 × 150, 16 points in from the
    // visible frame's bottom right.
    EXPECT_TRUE(waitUntil([&] {
        card = windowNamed(QStringLiteral("Kelvra Thumbnail"));
        return card && card->geometry == QRect(visible.right() + 1 - 16 - 200, visible.bottom() + 1 - 16 - 150, 200, 150);
    }));

    const QPoint centre = card->geometry.center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "sleep", "0.5", "key",
                         "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
        return !copied.isNull();
    }));
    EXPECT_EQ(copied.size(), QSize(400, 300));
    EXPECT_TRUE(waitUntil([&] { return !windowNamed(QStringLiteral("Kelvra Thumbnail")); })) << "copied, then closed";
    EXPECT_EQ(kelvra.terminate(), 0);
}
