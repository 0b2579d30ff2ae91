// Pinned images on a real display with a window manager, driven with
// xdotool: focus and border, moving, closing, copying for another program,
// letting clicks through, and the rounded outline without a compositor.
#include "app/Pin/PinPanelManager.h"
#include "app/Pin/PinPanel.h"
#include "app/Settings/SettingsStore.h"
#include "core/Capture/ShapeMask.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Screen/Screen.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include "tests/support/FakeSavePanel.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QColor pictureColor(40, 120, 200);

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(pictureColor);
    return image;
}

// A normal window of another kind that counts the presses it gets.
class PressCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class PinX11 : public testing::Test {
protected:
    PinX11() { settings.setSaveDirectory(QDir::tempPath()); }

    PinPanel& pinAt(const QImage& image, double scale, const Rect& frame)
    {
        PinPanel* pin = manager.pin(image, scale, frame);
        EXPECT_NE(pin, nullptr);
        EXPECT_TRUE(waitUntilShown(*pin));
        return *pin;
    }

    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    ClipboardPasteboard pasteboard;
    FakeSavePanel savePanel;
    PinPanelManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                      [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}}};
};

} // namespace

TEST_F(PinX11, APinLiesOverItsFrameFocusedWithTheAccentBorderUntilAnotherWindowIsActive)
{
    // 800 × 500 points centred on the 1920 × 1080 screen: (560, 290) from
    // the top, so y = 1080 − 290 − 500 = 290 in global points too.
    PinPanel& pin = pinAt(picture(800, 500), 1, Rect(560, 290, 800, 500));
    EXPECT_EQ(xGeometry(pin), QRect(560, 290, 800, 500));
    EXPECT_TRUE(xprop(pin).contains("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == pin.winId(); })) << "the pin takes the focus when made";
    ASSERT_TRUE(waitUntil([&] { return pin.showsActive(); }));
    EXPECT_TRUE(waitUntil([&] { return near(rootGrab().pixelColor(560, 290 + 250), QColor(255, 90, 31)); }))
        << "the accent border";

    QWidget other;
    other.setWindowTitle(QStringLiteral("Kelvra other window"));
    other.setGeometry(100, 100, 200, 150);
    other.show();
    ASSERT_TRUE(waitUntilShown(other));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(other.winId())}));
    ASSERT_TRUE(waitUntil([&] { return !pin.showsActive(); }));
    // Black at 25 % over the picture.
    const QColor dimmed(30, 90, 150);
    EXPECT_TRUE(waitUntil([&] { return near(rootGrab().pixelColor(560, 290 + 250), dimmed, 3); }))
        << rootGrab().pixelColor(560, 540).name().toStdString();

    // A click makes it active again.
    ASSERT_TRUE(xdotool({"mousemove", "900", "500", "click", "1"}));
    EXPECT_TRUE(waitUntil([&] { return pin.showsActive() && focusedWindow() == pin.winId(); }));
}

TEST_F(PinX11, ADragMovesThePinAndADoubleClickClosesIt)
{
    PinPanel& pin = pinAt(picture(400, 300), 1, Rect(300, 400, 400, 300));
    const QRect start = xGeometry(pin);
    // The window manager moves it from the first movement on.
    ASSERT_TRUE(xdotool({"mousemove", "450", "550", "mousedown", "1", "sleep", "0.2", "mousemove", "451",
                                     "551", "sleep", "0.2", "mousemove", "500", "580", "sleep", "0.1", "mousemove",
                                     "550", "610", "sleep", "0.1", "mouseup", "1"}));
    EXPECT_TRUE(waitUntil([&] { return xGeometry(pin) == start.translated(99, 59); }))
        << "now at " << xGeometry(pin).x() << "," << xGeometry(pin).y();
    EXPECT_EQ(pin.frame().size, (Size{400, 300}));

    const QPointer<PinPanel> held(&pin);
    ASSERT_TRUE(xdotool({"sleep", "0.5", "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(waitUntil([&] { return manager.pins().empty(); }));
    EXPECT_TRUE(waitUntil([&] { return held.isNull() || !held->isVisible(); }));
}

TEST_F(PinX11, CtrlCPutsThePicturesPixelsOnTheClipboardForAnotherProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    PinPanel& pin = pinAt(picture(1600, 1000), 2, Rect(560, 290, 800, 500));
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == pin.winId(); }));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QByteArray png;
    ASSERT_TRUE(waitUntil([&] { return !(png = xclipRead(QStringLiteral("image/png"))).isEmpty(); }));
    EXPECT_EQ(QImage::fromData(png, "png").size(), QSize(1600, 1000));
}

TEST_F(PinX11, AClickThroughPinLetsClicksReachTheWindowBeneath)
{
    PressCounter beneath;
    beneath.setGeometry(200, 200, 600, 400);
    beneath.show();
    ASSERT_TRUE(waitUntilShown(beneath));
    PinPanel& pin = pinAt(picture(300, 200), 1, Rect(300, 1080 - 300 - 200, 300, 200));
    ASSERT_TRUE(xdotool({"mousemove", "450", "400", "click", "1"}));
    EXPECT_TRUE(staysFalseFor(150, [&] { return beneath.presses > 0; })) << "the pin takes the click";

    pin.setClickThrough(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(xdotool({"mousemove", "451", "401", "click", "1"}));
    EXPECT_TRUE(waitUntil([&] { return beneath.presses == 1; }));
    pin.setClickThrough(false);
    EXPECT_TRUE(pin.isVisible());
}

TEST_F(PinX11, WithoutACompositorARoundedPinIsCutToItsOutline)
{
    ASSERT_FALSE(compositorRunning());
    const QColor desktop(240, 200, 40);
    const auto backdrop = backdropWindow(desktop, QRect(250, 250, 500, 400));
    // A window capture with rounded corners of 24 pixels.
    QImage rounded = picture(400, 300);
    {
        QPainter painter(&rounded);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, ShapeMask::roundedRect(400, 300, 24)->makeAlphaImage());
    }
    PinPanel& pin = pinAt(rounded, 1, Rect(300, 1080 - 300 - 300, 400, 300));
    // Shown once its picture is on the screen; its outline may follow.
    ASSERT_TRUE(waitUntil([&] { return rootGrab().pixelColor(500, 450) == pictureColor; }));
    QImage grab;
    waitUntil([&] { return (grab = rootGrab()).pixelColor(301, 301) == desktop; });
    EXPECT_EQ(grab.pixelColor(301, 301), desktop) << "the corner shows what lies beneath";
    EXPECT_EQ(grab.pixelColor(500, 450), pictureColor);
    EXPECT_TRUE(pin.mask().contains(QPoint(200, 150)));
}

// Qt keeps a second screen's top-left corner in pixels and scales only its
// size, so at two pixels per point a frame given through the wrong screen
// would put the pin on the first monitor or off the display.
TEST(TwoMonitors, APinOfTheSecondScreenLiesOverItsFrameOnItsMonitorAtEveryScale)
{
    const std::vector<Screen> screens = Screen::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    if (!runsAtScaleTwo())
        runThisTestAtScaleTwo("TwoMonitors.APinOfTheSecondScreenLiesOverItsFrameOnItsMonitorAtEveryScale");
    SettingsStore settings{std::make_unique<MemoryUserDefaults>()};
    ClipboardPasteboard pasteboard;
    FakeSavePanel savePanel;
    PinPanelManager manager{CaptureOutputs{settings, pasteboard, savePanel,
                                      [](const QString&, Lucide, const std::optional<Screen>&, double) {}, {}}};
    // 400 × 250 points, 100 points in from the second screen's top left.
    const Screen& second = screens[1];
    PinPanel* pin = manager.pin(picture(800, 500), 2,
                                Rect(second.frame.minX() + 100, second.frame.maxY() - 100 - 250, 400, 250));
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(waitUntilShown(*pin));

    const QScreen& right = *second.qtScreen;
    const QRect monitor = rootPixels(right, right.geometry());
    const double scale = right.devicePixelRatio();
    const QRect expected(monitor.x() + int(std::lround(100 * scale)), monitor.y() + int(std::lround(100 * scale)),
                         int(std::lround(400 * scale)), int(std::lround(250 * scale)));
    QRect shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = xGeometry(*pin);
        return shown == expected;
    })) << "pin at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << ", scale "
        << scale;
    // The pin took the focus; the tests after this one expect no window of
    // this process to hold it.
    manager.closeAll();
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::focusWindow() == nullptr; }));
}
