/*
 * Checks the panel and the frame drawn around a region while it is captured by scrolling: where
 * the panel goes, what it says, how its buttons look and act, and which pixels the frame may
 * cover. The view tests change a ScrollCaptureModel and then ask the panel for its text, colour
 * and geometry, or render it into an image. The last test starts a whole ScreenScrollCapture with
 * a source factory that yields nothing, so it covers the windows and the grabbed rectangle but no
 * frames. Rectangles for panel placement count y upwards, while widget geometry counts it
 * downwards.
 */
#include "app/Scroll/ScrollFrameDrawing.h"
#include "app/Scroll/ScrollPanelButton.h"
#include "app/Scroll/ScrollPanelView.h"

#include "app/Scroll/ScreenScrollCapture.h"
#include "app/Support/Theme.h"
#include "tests/app/Scroll/ScrollTestSupport.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLocale>
#include <QPainter>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;
using Phase = ScrollCaptureModel::Phase;

namespace {

// The Qt default locale for one scope.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    // A default-constructed QLocale is a copy of the current default. Members are initialised
    // before the constructor's body runs, so this holds the old locale by the time the new one is
    // set.
    QLocale m_previous;
};

// A widget drawn over black, one pixel per point.
QImage renderedOverBlack(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // An opaque black ground turns the strength of a translucent light fill into brightness that
    // can be compared.
    image.fill(Qt::black);
    QPainter painter(&image);
    // DrawChildren alone leaves out the widget's own window background, which would otherwise mix
    // into the probed pixels.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is.
void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

TEST(ScrollPanelView, PlacesThePanelBelowAboveOrInsideTheRegionWithinTheVisibleArea)
{
    // Global points, y up: a 1000 × 800 screen whose visible area leaves 20
    // points at the bottom (a dock) and 30 at the top.
    const Rect visible(0, 20, 1000, 750);
    struct Case {
        const char* what;
        Rect region;
        Rect visibleFrame;
        double x;
        double y;
    };
    // The panel is 460 × 60 and keeps 10 points from the region and 4 from the edge of the visible
    // area. A region at y 94 puts it at 94 - 10 - 60 = 24, exactly 4 above the visible bottom at
    // 20. At 93 it would be at 23, so it goes above instead, to 93 + 300 + 10 = 403. With no room
    // on either side it sits 10 above the region's bottom: 20 + 10 = 30.
    const Case cases[] = {
        {"bottom 74 above the visible bottom: below", Rect(300, 94, 400, 300), visible, 270, 24},
        {"bottom 73 above it: above", Rect(300, 93, 400, 300), visible, 270, 403},
        {"reaching the bottom: above", Rect(300, 20, 400, 300), visible, 270, 330},
        {"the full visible height: inside", Rect(300, 20, 400, 750), visible, 270, 30},
        {"at the left edge, narrower than the panel", Rect(0, 300, 100, 100), visible, 4, 230},
        {"at the right edge", Rect(900, 300, 100, 100), visible, 536, 230},
        {"narrow in the middle: centred", Rect(450, 300, 100, 100), visible, 270, 230},
        {"halves round away from zero", Rect(300.5, 300.25, 400, 100), visible, 271, 230},
        {"a second screen to the right", Rect(1100, 300, 100, 100), Rect(1000, 0, 1280, 1024), 1004, 230},
        {"a second screen to the left, below zero", Rect(-1280, 300, 100, 100), Rect(-1280, 0, 1280, 1024), -1276,
         230},
    };
    for (const Case& c : cases) {
        // Horizontally the panel is centred on the region and then kept on the screen. A centre at
        // 500 gives 500 - 230 = 270. A centre at 50 would give -180 and becomes 4; a centre at 950
        // would give 720 and becomes 1000 - 460 - 4 = 536.
        const Rect frame = ScrollPanelView::frame(c.region, c.visibleFrame);
        EXPECT_EQ(frame, Rect(c.x, c.y, 460, 60)) << c.what;
    }
}

TEST(ScrollPanelView, StatusTextsInTheDefaultLocaleAndTheirColour)
{
    ScrollCaptureModel model;
    ScrollPanelView panel(model, nullptr);
    {
        const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(panel.statusText(), QStringLiteral("Scroll down to capture"));
        model.setPhase(Phase::growing);
        model.setHeight(12345);
        EXPECT_EQ(panel.statusText(), QStringLiteral("12,345 pt"));
        model.setHeight(40000);
        EXPECT_EQ(panel.statusText(), QStringLiteral("40,000 pt"));
    }
    {
        const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        // The model has not changed since the last check, so the text has to be formatted with the
        // locale in force at the time of the call.
        EXPECT_EQ(panel.statusText(), QStringLiteral("40.000 pt"));
    }
    EXPECT_EQ(panel.statusColor(), Theme::Dark::secondaryLabel());
    // Losing the place is the one phase here that asks the user to act, and the one shown in the
    // primary label colour.
    model.setPhase(Phase::lost);
    EXPECT_EQ(panel.statusText(), QStringLiteral("Too fast: scroll back a little"));
    EXPECT_EQ(panel.statusColor(), Theme::Dark::label());
    model.setPhase(Phase::full);
    EXPECT_EQ(panel.statusText(), QStringLiteral("Maximum length reached"));
    EXPECT_EQ(panel.statusColor(), Theme::Dark::secondaryLabel());
    model.setPhase(Phase::waiting);
    EXPECT_EQ(panel.statusColor(), Theme::Dark::secondaryLabel());
}

TEST(ScrollPanelView, EveryStatusFitsOnOneLineInsideThePanel)
{
    // Fixes the digit grouping, so the measured width does not depend on the machine's locale.
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    ScrollCaptureModel model;
    ScrollPanelView panel(model, nullptr);
    const QRectF bounds(0, 0, ScrollPanelView::panelWidth, ScrollPanelView::panelHeight);
    const auto fits = [&](const char* what) {
        // Read afresh on each call, since the statuses differ in length and the capsule has to fit
        // the present one.
        const QRectF capsule = panel.capsule();
        EXPECT_TRUE(bounds.contains(capsule)) << what;
        EXPECT_EQ(capsule.height(), ScrollPanelView::rowHeight) << what;
        // Half a point of tolerance leaves room for positions rounded to whole points.
        EXPECT_NEAR(capsule.center().x(), bounds.center().x(), 0.5) << what;
        for (const ScrollPanelButton* button : {&panel.cancelButton(), &panel.doneButton()}) {
            EXPECT_TRUE(capsule.contains(QRectF(button->geometry()))) << what;
            EXPECT_EQ(button->height(), ScrollPanelButton::buttonHeight);
        }
        EXPECT_LT(panel.cancelButton().geometry().right(), panel.doneButton().geometry().left()) << what;
    };
    fits("waiting");
    model.setPhase(Phase::growing);
    model.setHeight(40000);
    fits("the longest height");
    model.setPhase(Phase::lost);
    fits("lost");
    model.setPhase(Phase::full);
    fits("full");
}

TEST(ScrollPanelView, DoneIsAlwaysInTheStrongerFillCancelOnlyWhileHovered)
{
    ScrollCaptureModel model;
    ScrollPanelView panel(model, nullptr);
    // A pixel of each button's capsule left of its title.
    const auto fillAt = [&](const ScrollPanelButton& button) {
        const QImage image = renderedOverBlack(panel);
        const QPoint probe = button.geometry().topLeft() + QPoint(7, ScrollPanelButton::buttonHeight / 2);
        // One channel is enough: over black, a stronger light fill gives a higher red value.
        return qRed(image.pixel(probe));
    };
    const int doneAtRest = fillAt(panel.doneButton());
    const int cancelAtRest = fillAt(panel.cancelButton());
    // The margin of 5 levels keeps a mere rounding difference from passing as a stronger fill.
    EXPECT_GT(doneAtRest, cancelAtRest + 5);

    hover(panel.cancelButton(), true);
    EXPECT_TRUE(panel.cancelButton().isHovering());
    // Hovering has to give exactly the fill that Done has at rest, not just a brighter one.
    EXPECT_EQ(fillAt(panel.cancelButton()), doneAtRest);
    hover(panel.cancelButton(), false);
    EXPECT_EQ(fillAt(panel.cancelButton()), cancelAtRest);

    hover(panel.doneButton(), true);
    EXPECT_EQ(fillAt(panel.doneButton()), doneAtRest);
    hover(panel.doneButton(), false);
    EXPECT_EQ(fillAt(panel.doneButton()), doneAtRest);
}

TEST(ScrollPanelView, ButtonsRunTheModelsActionsAndAreNamedByTheirTitles)
{
    ScrollCaptureModel model;
    int cancels = 0;
    int dones = 0;
    model.cancel = [&] { ++cancels; };
    model.done = [&] { ++dones; };
    ScrollPanelView panel(model, nullptr);
    EXPECT_EQ(panel.cancelButton().accessibleName(), QStringLiteral("Cancel"));
    EXPECT_EQ(panel.doneButton().accessibleName(), QStringLiteral("Done"));
    // A click on a button must not take the keyboard focus away from where it was.
    EXPECT_EQ(panel.cancelButton().focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&panel.cancelButton(), Qt::LeftButton, {}, panel.cancelButton().rect().center());
    EXPECT_EQ(cancels, 1);
    QTest::mouseClick(&panel.doneButton(), Qt::LeftButton, {}, panel.doneButton().rect().center());
    EXPECT_EQ(dones, 1);
    // The capsule's rounded corner is not part of the button.
    QTest::mouseClick(&panel.doneButton(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(dones, 1);
}

TEST(ScrollFrameDrawing, TheShapeNeverCoversAPixelTheFramesRead)
{
    struct Case {
        const char* what;
        Rect region;
        Rect grabbed;
        double scale;
        QRect hole;
    };
    // The hole is the grabbed rectangle in pixels, with its origin and size rounded. At scale 2, x
    // 100.25 becomes 200.5 and then 201, and the height 300.25 becomes 600.5 and then 601. In the
    // last case the grabbed part is shorter than the region, and the hole follows the grabbed
    // part.
    const Case cases[] = {
        {"whole points", Rect(100, 50, 300, 200), Rect(100, 50, 300, 200), 1, QRect(100, 50, 300, 200)},
        {"halves at scale 2", Rect(100.25, 50.25, 400, 300.25), Rect(100.25, 50.25, 400, 300.25), 2,
         QRect(201, 101, 800, 601)},
        {"the band above an inside panel", Rect(100, 0, 400, 600), Rect(100, 0, 400, 530), 1, QRect(100, 0, 400, 530)},
    };
    const QSize pixels(2000, 1600);
    for (const Case& c : cases) {
        const QRegion dimmed = ScrollFrameDrawing::shape(c.region, c.grabbed, c.scale, pixels, true);
        // With dimming on, the shape is the whole display except the hole, so neither a gap nor an
        // overlap at its edge can pass.
        EXPECT_EQ(dimmed, QRegion(QRect(QPoint(0, 0), pixels)) - c.hole) << c.what;
        const QRegion ring = ScrollFrameDrawing::shape(c.region, c.grabbed, c.scale, pixels, false);
        EXPECT_TRUE((ring & c.hole).isEmpty()) << c.what;
        // The ring's width is in points. Rounding up gives the furthest pixel it may reach, and
        // the last check looks one pixel beyond that.
        const int reach = int(std::ceil(ScrollFrameDrawing::ringWidth * c.scale));
        // The outline's pixels just outside the region are kept.
        EXPECT_TRUE(ring.contains(QPoint(c.hole.left() - 1, c.hole.top() + 1))) << c.what;
        EXPECT_FALSE(ring.contains(QPoint(c.hole.left() - reach - 1, c.hole.top() + 1))) << c.what;
    }
}

TEST(ScreenScrollCapture, ShowsFrameAndPanelAndReadsAboveAPanelInsideTheRegion)
{
    FakeClock clock;
    // The display is 1000 × 800 points with nothing kept aside.
    const auto make = [](const Rect& rect) {
        return std::make_unique<ScreenScrollCapture>(
            rect, testSnapshot(1), [](std::uint32_t, const Rect&, double) { return nullptr; });
    };
    auto below = make(Rect(300, 100, 400, 300));
    below->start();
    // The region's lower edge is at 400 counted from the top, which is 800 - 400 = 400 from the
    // bottom as well. The panel therefore starts at 400 - 10 - 60 = 330, counted upwards.
    EXPECT_EQ(below->panelFrame(), Rect(270, 330, 460, 60));
    ASSERT_NE(below->frameWindow(), nullptr);
    ASSERT_NE(below->panel(), nullptr);
    EXPECT_TRUE(below->frameWindow()->isVisible());
    EXPECT_TRUE(below->panel()->isVisible());
    EXPECT_EQ(below->grabbedRect(), Rect(300, 100, 400, 300));
    // The same place counted from the top: 800 - 330 - 60 = 410, 10 points under the region.
    EXPECT_EQ(below->panel()->geometry(), QRect(270, 410, 460, 60));
    below->cancel();
    // Cancelling drops both windows at once, so pointers taken from these accessors must not be
    // kept across it.
    EXPECT_EQ(below->frameWindow(), nullptr);
    EXPECT_EQ(below->panel(), nullptr);

    // A region as tall as the display: the panel sits inside, 10 points
    // above its bottom, and frames stop at the panel's top.
    auto inside = make(Rect(300, 0, 400, 800));
    inside->start();
    EXPECT_EQ(inside->panelFrame(), Rect(270, 10, 460, 60));
    // The panel's top lies 10 + 60 = 70 points above the bottom, which leaves 800 - 70 = 730 to
    // read and keeps the panel out of the frames.
    EXPECT_EQ(inside->grabbedRect(), Rect(300, 0, 400, 730));
    inside->cancel();
}
