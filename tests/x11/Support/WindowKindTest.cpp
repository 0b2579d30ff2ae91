// The window kinds as the X server and the window manager see them.
#include "app/Support/CapsuleSurface.h"
#include "platform/Screen/Screen.h"
#include "platform/Window/WindowKind.h"

#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A window of a kind that paints a capsule 200 × 40 with 20 points of room
// around it for the shadow.
class CapsuleWindow final : public QWidget {
public:
    static constexpr QRectF capsule{20, 20, 200, 40};

    explicit CapsuleWindow(WindowKind kind, ClickHandling clicks = ClickHandling::passesThrough)
    {
        applyWindowKind(*this, kind, clicks);
        setGeometry(300, 300, 240, 80);
    }

    void showShaped()
    {
        shapeToSurface(*this, CapsuleSurface::path(capsule));
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CapsuleSurface::paint(painter, capsule);
    }
};

// A normal window that has the focus, as another application's would.
std::unique_ptr<QWidget> focusedNormalWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Kelvra focus holder"));
    window->setGeometry(100, 100, 300, 200);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(waitUntilShown(*window));
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == window->winId(); }));
    return window;
}

} // namespace

TEST(WindowKind, EachKindHasItsXProperties)
{
    QWidget overlay;
    applyWindowKind(overlay, WindowKind::shieldingOverlay);
    overlay.setGeometry(0, 0, 400, 300);
    overlay.show();
    ASSERT_TRUE(waitUntilShown(overlay));
    EXPECT_TRUE(xwininfo(overlay).contains("Override Redirect State: yes"));

    CapsuleWindow toast(WindowKind::toast);
    toast.show();
    ASSERT_TRUE(waitUntilShown(toast));
    EXPECT_TRUE(xwininfo(toast).contains("Override Redirect State: yes"));
    const QString toastProperties = xprop(toast);
    EXPECT_TRUE(toastProperties.contains("_NET_WM_WINDOW_TYPE_TOOLTIP")) << toastProperties.toStdString();
    EXPECT_TRUE(toastProperties.contains("Client accepts input or input focus: False"))
        << toastProperties.toStdString();

    CapsuleWindow panel(WindowKind::panel);
    panel.show();
    ASSERT_TRUE(waitUntilShown(panel));
    EXPECT_TRUE(xwininfo(panel).contains("Override Redirect State: no"));
    const QString panelProperties = xprop(panel);
    // On every desktop: openbox keeps that as the desktop number and leaves
    // the sticky state out.
    for (const char* expected :
         {"_NET_WM_DESKTOP(CARDINAL) = 4294967295", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
          "_NET_WM_STATE_ABOVE", "_NET_WM_WINDOW_TYPE_UTILITY", "Client accepts input or input focus: False"})
        EXPECT_TRUE(panelProperties.contains(expected)) << expected << "\n" << panelProperties.toStdString();
    // Shown again after hiding (the window manager drops the states of a
    // withdrawn window), it has them again.
    panel.hide();
    QCoreApplication::processEvents();
    panel.show();
    ASSERT_TRUE(waitUntilShown(panel));
    EXPECT_TRUE(waitUntil([&] { return xprop(panel).contains("_NET_WM_STATE_SKIP_TASKBAR"); }));
}

TEST(WindowKind, ToastsAndPanelsLeaveTheFocusWhereItWas)
{
    const auto holder = focusedNormalWindow();
    CapsuleWindow toast(WindowKind::toast, ClickHandling::takesClicks);
    toast.show();
    ASSERT_TRUE(waitUntilShown(toast));
    CapsuleWindow panel(WindowKind::panel);
    panel.move(300, 500);
    panel.show();
    ASSERT_TRUE(waitUntilShown(panel));
    EXPECT_TRUE(staysFalseFor(100, [&] { return focusedWindow() != holder->winId(); }));
}

TEST(WindowKind, TheOverlayTakesTheKeyboardItself)
{
    const auto holder = focusedNormalWindow();
    QWidget overlay;
    applyWindowKind(overlay, WindowKind::shieldingOverlay);
    overlay.setGeometry(0, 0, 500, 400);
    overlay.show();
    ASSERT_TRUE(waitUntilShown(overlay));
    takeKeyboardFocus(overlay);
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == overlay.winId(); }));
}

TEST(WindowKind, WithoutACompositorACapsuleIsCutToItsShapeWithOneItIsBlended)
{
    const QColor desktop(40, 120, 200);
    const auto background = backdropWindow(desktop, QRect(250, 250, 400, 200));
    ASSERT_FALSE(compositorRunning());
    // The corner of the window's rectangle beside the capsule's round end,
    // in root pixels (the window's top left is at 300, 300).
    const QPoint corner(300 + 22, 300 + 22);
    const QPoint belowCapsule(300 + 120, 300 + 66);
    {
        CapsuleWindow window(WindowKind::toast);
        window.showShaped();
        ASSERT_TRUE(waitUntilShown(window));
        const QImage grab = rootGrab();
        EXPECT_EQ(grab.pixelColor(corner), desktop);
        EXPECT_EQ(grab.pixelColor(belowCapsule), desktop); // the shadow is cut away
        EXPECT_TRUE(near(grab.pixelColor(300 + 120, 300 + 40), QColor(31, 31, 31), 6));
    }
    const Compositor compositor;
    ASSERT_TRUE(compositor.started());
    EXPECT_TRUE(compositorRunning());
    {
        CapsuleWindow window(WindowKind::toast);
        window.showShaped();
        ASSERT_TRUE(waitUntilShown(window));
        ASSERT_TRUE(waitUntil([&] { return rootGrab().pixelColor(300 + 120, 300 + 40) != desktop; }));
        // Once the compositor has blended the shadow in.
        QImage grab;
        waitUntil([&] { return (grab = rootGrab()).pixelColor(belowCapsule).blue() < desktop.blue() - 10; });
        // The shadow darkens the desktop around the capsule: neither the
        // plain desktop nor the black of unblended transparency.
        const QColor shadowed = grab.pixelColor(belowCapsule);
        EXPECT_LT(shadowed.blue(), desktop.blue() - 10);
        EXPECT_GT(shadowed.blue(), 60);
        EXPECT_GT(shadowed.blue(), shadowed.red() + 40); // still the blue desktop
        const QColor cornerColor = grab.pixelColor(corner);
        EXPECT_GT(cornerColor.blue(), 60);
        EXPECT_LT(cornerColor.blue(), desktop.blue());
        // Far from the capsule the desktop is untouched.
        EXPECT_TRUE(near(grab.pixelColor(300 + 120, 300 + 140), desktop));
    }
}

TEST(TwoMonitors, ScreensListBothWithTheirVisibleFrames)
{
    const std::vector<Screen> screens = Screen::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, Rect(0, 0, 1920, 1080));
    // Global points, y up from the primary's bottom: the right monitor is
    // 1024 high and top-aligned, so it starts 56 points above the bottom.
    EXPECT_EQ(screens[1].frame, Rect(1920, 56, 1280, 1024));
    for (const Screen& screen : screens) {
        EXPECT_FALSE(screen.visibleFrame.isNull());
        EXPECT_EQ(screen.visibleFrame.intersection(screen.frame), screen.visibleFrame);
    }
    const std::optional<Screen> main = Screen::main();
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->frame, screens[0].frame);
    EXPECT_EQ(Screen::of(screens[1].qtScreen)->visibleFrame, screens[1].visibleFrame);
}
