// The toast and the tooltip on a real display, driven with xdotool.
#include "app/Support/HUDToast.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Tooltip.h"
#include "app/Support/TooltipCenter.h"
#include "app/Support/TooltipWindow.h"
#include "platform/Screen/Screen.h"

#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A light palette for the whole program while it lives: dark window text,
// the case where the toast's system-coloured text would vanish on its dark
// capsule.
class LightPalette {
public:
    // The palette in force is copied before anything is set, because the destructor has nothing
    // else to go back to.
    LightPalette() : m_original(QApplication::palette())
    {
        // Starting from a copy keeps the roles not named here as they were, so only the window
        // background and the three text roles differ.
        QPalette light = m_original;
        light.setColor(QPalette::Window, QColor(240, 240, 240));
        light.setColor(QPalette::WindowText, Qt::black);
        light.setColor(QPalette::Text, Qt::black);
        light.setColor(QPalette::ButtonText, Qt::black);
        QApplication::setPalette(light);
    }
    // The palette belongs to the whole application, so without this a later test in the same
    // process would run with the light one.
    ~LightPalette() { QApplication::setPalette(m_original); }

private:
    QPalette m_original;
};

// The brightest grey in a part of the screen.
int brightest(const QImage& grab, const QRect& area)
{
    // An area wholly outside the grab gives an empty intersection, so neither loop runs and the
    // result is 0, which fails a check for light letters instead of reading outside the image.
    int most = 0;
    const QRect inside = area.intersected(grab.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, qGray(grab.pixel(x, y)));
    return most;
}

// Mapping the widget's own origin works for a child such as a label or a button as well as for a
// window; geometry() of a child would be relative to its parent.
QRect globalGeometry(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

// Returns void because ASSERT_TRUE needs that. A failure here leaves only this helper, and the
// calling test goes on with its next line.
void clickAt(QPoint global)
{
    ASSERT_TRUE(xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"}));
}

void waitForToastShown()
{
    // Checked first because the next line dereferences the pointer.
    ASSERT_TRUE(HUDToast::current());
    ASSERT_TRUE(waitUntilShown(*HUDToast::current()));
}

} // namespace

TEST(ToastX11, LightTextOnTheCapsuleWithALightPalette)
{
    const LightPalette light;
    FakeClock clock;
    // A missing capsule would show this backdrop's grey of 235, far from the limit of 60 below.
    // The backdrop would pass the check for light letters by itself, so that check means something
    // only together with the one for the dark capsule.
    const auto backdrop = backdropWindow(QColor(235, 235, 235), QRect(0, 0, 1920, 1080));
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    waitForToastShown();
    QWidget* panel = HUDToast::current();
    auto* text = panel->findChild<QLabel*>(QStringLiteral("HUDToastText"));
    ASSERT_TRUE(text);
    const QImage grab = rootGrab();
    // The capsule is dark, the letters on it light.
    const QRect capsule = globalGeometry(*panel).adjusted(10, 10, -10, -10);
    // The inset of 10 leaves out the margin around the capsule, and 8 further in at half height
    // lies near its left end. With the panel's left at 800 the pixel read is at x = 818.
    EXPECT_LT(qGray(grab.pixel(capsule.left() + 8, capsule.center().y())), 60);
    // The brightest pixel of the label is taken because the place of each stroke depends on the
    // font.
    EXPECT_GT(brightest(grab, globalGeometry(*text)), 180);
    // Centred, its bottom edge 60 points above the bottom of the visible
    // frame.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(globalGeometry(*panel).center().x(), available.center().x(), 1);
    // QRect::bottom() is the last row inside, so 1 is added to get the edge. In a visible frame of
    // rows 0 to 1079 the edge is 1080 and the toast's must be 1020.
    EXPECT_EQ(globalGeometry(*panel).bottom() + 1, available.bottom() + 1 - 60);
    clock.advance(5);
}

TEST(ToastX11, AClickPassesThroughAToastWithoutAButton)
{
    FakeClock clock;
    QPushButton beneath(QStringLiteral("Beneath"));
    beneath.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The button fills the whole display area, so it lies beneath the toast wherever that is
    // placed.
    beneath.setGeometry(QRect(0, 0, 1920, 1080));
    beneath.show();
    ASSERT_TRUE(waitUntilShown(beneath));
    int clicks = 0;
    QObject::connect(&beneath, &QPushButton::clicked, [&] { ++clicks; });
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck, std::nullopt, 30);
    waitForToastShown();
    clickAt(globalGeometry(*HUDToast::current()).center());
    EXPECT_TRUE(waitUntil([&] { return clicks == 1; }));
    // One more than the 30 given to show(), so the toast's time is over before the test ends.
    clock.advance(31);
}

TEST(ToastX11, ItsButtonActsAndTheFocusStaysWhereItWas)
{
    FakeClock clock;
    QWidget holder;
    holder.setWindowTitle(QStringLiteral("Kelvra focus holder"));
    holder.setGeometry(200, 200, 400, 300);
    holder.show();
    holder.activateWindow();
    ASSERT_TRUE(waitUntilShown(holder));
    // The focus must really have arrived before the toast appears, or the last check would compare
    // with a state that never held.
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == holder.winId(); }));
    int runs = 0;
    HUDToast::show(QStringLiteral("Pinned image passes clicks through"), Lucide::pin, std::nullopt, 2.4,
                   HUDToast::Action{QStringLiteral("Turn Off"), [&] { ++runs; }});
    waitForToastShown();
    auto* button = HUDToast::current()->findChild<QPushButton*>(QStringLiteral("HUDToastButton"));
    ASSERT_TRUE(button);
    clickAt(globalGeometry(*button).center());
    EXPECT_TRUE(waitUntil([&] { return runs == 1; }));
    // The fake clock has not moved since the toast was shown, so it is the click that ended it and
    // not its time running out.
    EXPECT_EQ(HUDToast::current(), nullptr);
    EXPECT_TRUE(staysFalseFor(100, [&] { return focusedWindow() != holder.winId(); }));
}

TEST(ToastX11, AToastShowsAboveAFullScreenWindow)
{
    FakeClock clock;
    QWidget full;
    fillWithColor(full, QColor(0, 160, 0));
    full.showFullScreen();
    ASSERT_TRUE(waitUntilShown(full));
    // The green must be on the screen before the toast comes. Its qGray is 160 * 16 / 32 = 80, so
    // the limit of 60 below still tells the capsule from the window.
    ASSERT_TRUE(waitUntil([&] { return rootGrab().pixelColor(960, 1000) == QColor(0, 160, 0); }));
    HUDToast::show(QStringLiteral("Saved"), Lucide::circleCheck);
    waitForToastShown();
    const QRect capsule = globalGeometry(*HUDToast::current()).adjusted(10, 10, -10, -10);
    EXPECT_TRUE(waitUntil([&] { return qGray(rootGrab().pixel(capsule.left() + 8, capsule.center().y())) < 60; }));
    clock.advance(5);
}

TEST(ToastX11, WithACompositorItsShadowIsBlended)
{
    FakeClock clock;
    const QColor desktop(40, 120, 200);
    const auto backdrop = backdropWindow(desktop, QRect(0, 0, 1920, 1080));
    const Compositor compositor;
    ASSERT_TRUE(compositor.started());
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    waitForToastShown();
    const QRect panel = globalGeometry(*HUDToast::current());
    // Read just below the capsule once it has faded in (on the real clock)
    // far enough for its shadow to show.
    const QPoint belowCapsule(panel.center().x(), panel.bottom() - 5);
    QColor shadowed;
    // The predicate stores each reading, so the checks below judge the very pixel that ended the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return (shadowed = rootGrab().pixelColor(belowCapsule)).blue() < desktop.blue() - 10; }));
    EXPECT_LT(shadowed.blue(), desktop.blue() - 10);
    // Rules out plain black, where 0 is not above 0 + 40. A black shadow at half strength over the
    // desktop would give blue 100 and red 20, which passes.
    EXPECT_GT(shadowed.blue(), shadowed.red() + 40);
    clock.advance(5);
}

TEST(TooltipX11, ATooltipShowsLightTextOnItsBodyUnderThePointer)
{
    const LightPalette light;
    FakeClock clock;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kelvra palette"));
    auto* row = new QHBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Rectangle"));
    row->addWidget(button);
    tooltip(*button, QStringLiteral("Rectangle"), {QStringLiteral("R")});
    window.setGeometry(600, 400, 300, 80);
    window.show();
    ASSERT_TRUE(waitUntilShown(window));
    const QPoint centre = globalGeometry(*button).center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(waitUntil([&] { return TooltipCenter::shared().current() != nullptr; }));
    // The hover comes through the X server in real time but the tooltip's delay runs on the fake
    // clock, so time is moved only once the control is current.
    clock.advance(0.5);
    TooltipWindow& tip = TooltipCenter::shared().window();
    ASSERT_TRUE(waitUntilShown(tip));
    const QRect body = globalGeometry(tip).adjusted(12, 12, -12, -12);
    // Once drawn: dark where the body is.
    QImage grab;
    // The result is not checked here: after a timeout grab still holds the last picture, and the
    // expectations below report what is wrong with it.
    waitUntil([&] { return qGray((grab = rootGrab()).pixel(body.left() + 4, body.center().y())) < 60; });
    // Below the control, dark, with light letters.
    EXPECT_GE(body.top(), globalGeometry(*button).bottom());
    EXPECT_LT(qGray(grab.pixel(body.left() + 4, body.center().y())), 60);
    EXPECT_GT(brightest(grab, body.adjusted(8, 4, -8, -4)), 180);
    // The centre is shared by the whole process, so its tooltip is taken down before the button it
    // belongs to is destroyed.
    TooltipCenter::shared().dismiss();
    clock.advance(1);
}

TEST(TwoMonitors, AToastForTheSecondScreenCentresOnItsVisibleFrame)
{
    const std::vector<Screen> screens = Screen::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two-monitor display (ctest runs this again on one)";
    if (!runsAtScaleTwo())
        runThisTestAtScaleTwo("TwoMonitors.AToastForTheSecondScreenCentresOnItsVisibleFrame");
    FakeClock clock;
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck, screens[1]);
    waitForToastShown();
    const QRect panel = globalGeometry(*HUDToast::current());
    const QRect available = screens[1].qtScreen->availableGeometry();
    EXPECT_TRUE(available.contains(panel));
    EXPECT_NEAR(panel.center().x(), available.center().x(), 1);
    EXPECT_EQ(panel.bottom() + 1, available.bottom() + 1 - 60);
    // And the X server shows it there: on the second monitor, not where the
    // same coordinates would lie at the first screen's scale.
    const QScreen& right = *screens[1].qtScreen;
    // X reports root pixels, so the Qt rectangle is converted first. At scale 2 with the screen's
    // corner at x = 1920, a panel at x = 2020 must be found at 1920 + 100 * 2 = 2120.
    EXPECT_TRUE(waitUntil([&] { return xGeometry(*HUDToast::current()) == rootPixels(right, panel); }));
    EXPECT_TRUE(rootPixels(right, right.geometry()).contains(xGeometry(*HUDToast::current())));
    clock.advance(5);
}
