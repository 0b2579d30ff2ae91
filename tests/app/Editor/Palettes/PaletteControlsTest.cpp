/*
 * Checks the palettes' small controls, such as pills, icon buttons, the slider, swatches and the
 * shared colour dialog, by sending them pointer events and reading back sizes, colours and pixels.
 * Pickers, toggles and the property slider reach their value through a Binding of a getter and a
 * setter, so each test keeps the value in a local variable and sees every write. Controls that
 * need a window are placed on a dark surface that is shown first. The fills are translucent, so
 * expected screen colours are worked out by blending them over that surface.
 */
#include "app/Editor/Palettes/ColorPanelBridge.h"
#include "app/Editor/Palettes/IconButton.h"
#include "app/Editor/Palettes/Palette.h"
#include "app/Editor/Palettes/PillButton.h"
#include "app/Editor/Palettes/PillPicker.h"
#include "app/Editor/Palettes/PropertySlider.h"
#include "app/Editor/Palettes/Swatch.h"

#include "tests/support/PointerEvents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace kelvra;

namespace {

// A dark palette surface holding the controls under test, shown.
class Surface : public QWidget {
public:
    Surface()
    {
        // Makes Qt paint the window colour behind the controls, which gives the translucent fills
        // a known base of 31, 31, 31.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(31, 31, 31));
        setPalette(palette);
        row = new QHBoxLayout(this);
    }
    template <class W>
    W* add(W* widget)
    {
        // Adding to an installed layout makes the surface the widget's parent, so the surface
        // deletes it and tests must not.
        row->addWidget(widget);
        return widget;
    }
    void showAndWait()
    {
        show();
        // A failed assertion leaves only this function, so the test is marked as failed but its
        // next lines still run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    QHBoxLayout* row;
};

// The control with this accessible name.
template <class W = QWidget>
W* named(QWidget& root, const QString& name)
{
    // The search covers all descendants but not the root itself. The first match wins, and null
    // means there is none, so callers check before using it.
    for (W* widget : root.findChildren<W*>())
        if (widget->accessibleName() == name)
            return widget;
    return nullptr;
}

void hover(QWidget* widget) { test::sendEnter(*widget); }
void unhover(QWidget* widget) { test::sendLeave(*widget); }

// The colour `fill` puts over the dark surface.
QColor over(const QColor& fill, const QColor& base = QColor(31, 31, 31))
{
    // Ordinary alpha blending per channel. White at alpha 0.14 over 31 gives 255 × 0.14 + 31 ×
    // 0.86 = 62.36, so 62.
    const double a = fill.alphaF();
    return QColor(int(std::lround(fill.red() * a + base.red() * (1 - a))),
                  int(std::lround(fill.green() * a + base.green() * (1 - a))),
                  int(std::lround(fill.blue() * a + base.blue() * (1 - a))));
}

// Leaves room for rounding in 8-bit blending. Alpha is not compared.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

enum class Mode { pixelate, blur };

} // namespace

TEST(PillPicker, ATapWritesTheOptionEvenWhenItIsChosen)
{
    Surface surface;
    Mode mode = Mode::blur;
    std::vector<Mode> writes;
    // The setter also records each write, so a tap that leaves the value unchanged can still be
    // seen.
    auto* picker = surface.add(new PillPicker<Mode>(
        Binding<Mode>{[&] { return mode; }, [&](Mode m) { mode = m, writes.push_back(m); }},
        {{Mode::pixelate, QStringLiteral("Pixelate")}, {Mode::blur, QStringLiteral("Blur")}}, false));
    surface.showAndWait();
    auto* pixelate = named<QAbstractButton>(surface, "Pixelate");
    auto* blur = named<QAbstractButton>(surface, "Blur");
    // Stops here if a pill was not found, since the pointers are used directly below.
    ASSERT_TRUE(pixelate && blur);
    EXPECT_FALSE(pixelate->isChecked());
    EXPECT_TRUE(blur->isChecked());
    QTest::mouseClick(pixelate, Qt::LeftButton);
    EXPECT_EQ(mode, Mode::pixelate);
    EXPECT_TRUE(pixelate->isChecked());
    EXPECT_FALSE(blur->isChecked());
    // The pill is already chosen, yet the tap writes again, which gives the second entry in the
    // list.
    QTest::mouseClick(pixelate, Qt::LeftButton);
    EXPECT_EQ(writes, (std::vector<Mode>{Mode::pixelate, Mode::pixelate}));
    // A value none of the options has: no pill chosen; a tap chooses one.
    mode = Mode(7);
    // The variable was changed directly, not through the picker, so refresh() is called to read
    // the binding again. Having no chosen option is shown as index -1.
    picker->refresh();
    EXPECT_EQ(picker->chosenIndex(), -1);
    EXPECT_FALSE(pixelate->isChecked() || blur->isChecked());
    QTest::mouseClick(blur, Qt::LeftButton);
    EXPECT_EQ(mode, Mode::blur);
    // Sizes: 18-high pills, 2 apart, 2 of track around.
    EXPECT_EQ(pixelate->height(), 18);
    // The height is the pill's 18 plus 2 of track above and 2 below.
    EXPECT_EQ(picker->height(), 22);
    EXPECT_EQ(blur->x() - (pixelate->x() + pixelate->width()), 2);
}

TEST(PillPicker, ALongTitleWidensItsPillAndLargePillsAreTaller)
{
    Mode mode = Mode::blur;
    const Binding<Mode> binding{[&] { return mode; }, [&](Mode m) { mode = m; }};
    PillPicker<Mode> shortTitles(binding, {{Mode::pixelate, "Px"}, {Mode::blur, "Blur"}}, false);
    PillPicker<Mode> longTitles(binding, {{Mode::pixelate, "A much longer pixelate title"}, {Mode::blur, "Blur"}},
                                false);
    // Widths are settled on construction, so these pickers can be measured without being shown.
    EXPECT_GT(longTitles.pill(0)->width(), shortTitles.pill(0)->width() + 100);
    // The same title gives the same width, however long its neighbour is.
    EXPECT_EQ(longTitles.pill(1)->width(), shortTitles.pill(1)->width());
    PillPicker<Mode> large(binding, {{Mode::pixelate, "Px"}, {Mode::blur, "Blur"}}, true);
    EXPECT_EQ(large.pill(0)->height(), 24);
    EXPECT_GT(large.pill(0)->width(), shortTitles.pill(0)->width());
}

TEST(IconPillPicker, IconPillsWithTheirOwnHelp)
{
    Mode mode = Mode::pixelate;
    IconPillPicker<Mode> picker(Binding<Mode>{[&] { return mode; }, [&](Mode m) { mode = m; }},
                                {{Mode::pixelate, Lucide::grid2x2, QStringLiteral("Pixelate")},
                                 {Mode::blur, Lucide::contrast, QStringLiteral("Blur")}},
                                {QStringLiteral("M")});
    EXPECT_EQ(picker.pill(0)->size(), QSize(28, 18));
    // The pill shows only an icon, so its title serves as the accessible name.
    EXPECT_EQ(picker.pill(1)->accessibleName(), "Blur");
    // QTest hands the click to the widget itself, so the picker need not be on screen.
    QTest::mouseClick(picker.pill(1), Qt::LeftButton);
    EXPECT_EQ(mode, Mode::blur);
}

TEST(PillToggle, TappedTwiceItRestoresTheValue)
{
    Surface surface;
    bool on = false;
    int writes = 0;
    surface.add(
        new PillToggle(QStringLiteral("Shadow"), Binding<bool>{[&] { return on; }, [&](bool v) { on = v, ++writes; }}));
    surface.showAndWait();
    auto* toggle = named<QAbstractButton>(surface, "Shadow");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->height(), 22);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(on);
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(on);
    // Each tap writes the opposite of the current value, so two taps make two writes and end where
    // they began.
    EXPECT_EQ(writes, 2);
}

TEST(IconButton, SelectedHoveredAndDisabledFills)
{
    Surface surface;
    int actions = 0;
    auto* button = surface.add(
        new IconButton(Lucide::square, QStringLiteral("Rectangle"), {QStringLiteral("R")}, [&] { ++actions; }));
    surface.showAndWait();
    ASSERT_EQ(named<IconButton>(surface, "Rectangle"), button);
    EXPECT_EQ(button->size(), QSize(30, 28));
    const QPoint fillProbe(4, 14); // on the capsule, clear of the icon
    // grab() paints the button anew into an image, so the reading shows its present state without
    // waiting for a repaint on screen.
    const auto fillOnScreen = [&] { return button->grab().toImage().pixelColor(fillProbe); };

    // At rest the button has no fill of its own, so the bare surface shows through.
    EXPECT_TRUE(near(fillOnScreen(), QColor(31, 31, 31)));
    hover(button);
    EXPECT_TRUE(near(fillOnScreen(), over(Palette::hover())));
    button->setSelected(true);
    // The pointer is still over the button here, so this shows that the selected fill wins over
    // the hover fill.
    EXPECT_TRUE(near(fillOnScreen(), over(Palette::selected())));
    EXPECT_EQ(button->fillColor(), Palette::selected()); // still selected while hovered
    unhover(button);
    EXPECT_EQ(button->fillColor(), Palette::selected());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(button->isChecked()); // a click never flips "selected"

    // Disabled: no hover fill, the muted icon whatever the tint, no action.
    button->setSelected(false);
    // A strong red makes it obvious if the tint still shows once the button is disabled.
    button->setTint(QColor(255, 0, 0));
    EXPECT_EQ(button->iconColor(), QColor(255, 0, 0));
    button->setEnabled(false);
    hover(button);
    EXPECT_TRUE(near(fillOnScreen(), QColor(31, 31, 31)));
    EXPECT_EQ(button->iconColor(), Palette::iconMuted());
    const QImage icon = button->grab().toImage();
    // Every pixel is checked, because the icon's strokes cover only a few. Red and green are equal
    // in a grey, while a red tint would push them apart.
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            EXPECT_LE(std::abs(c.red() - c.green()), 1) << x << "," << y; // grey, never red
        }
    QTest::mouseClick(button, Qt::LeftButton);
    // Still the one action from the click made while the button was enabled.
    EXPECT_EQ(actions, 1);
    // A click must not take the keyboard focus away from where it was.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

// A capsule filled in bands shows the same pixels as filled in one go: no
// row blended twice or left out, at whole and fractional pixel ratios,
// moved by whole and fractional points, under a clip of its own.
TEST(PaletteControl, AFilledCapsuleIsTheShapeFilledInOneGo)
{
    // One drawing to compare: the capsule's rectangle in points, the pixel ratio of the image, a
    // shift applied before painting, and an optional clip.
    struct Case {
        QRectF rect;
        qreal ratio;
        QPointF moved;
        std::optional<QRect> clip;
    };
    // Half points, a ratio of 1.5 and fractional shifts make the capsule's edges fall between
    // pixel rows, where bands could overlap or leave a gap.
    const Case cases[] = {
        {QRectF(0, 0, 30, 28), 1, {}, {}},
        {QRectF(0, 0, 30, 28), 2, {}, {}},
        {QRectF(0, 0, 30, 28), 3, QPointF(7, 3), {}},
        {QRectF(0, 0, 30, 28), 1.5, {}, {}},
        {QRectF(0, 0, 30, 28), 1, QPointF(0.5, 0.25), {}},
        {QRectF(2, 3, 120, 40), 1, {}, {}},
        {QRectF(2, 3, 120, 40), 2, QPointF(5, 9), QRect(10, 10, 60, 20)},
        {QRectF(0.5, 0.5, 26, 17.5), 2, {}, {}},
        {QRectF(0, 0, 30, 12), 1, {}, {}},
    };
    // The fill must be translucent to reveal a row painted twice: over 31 one pass gives about 62
    // and two give about 89. With an opaque fill both would look the same.
    const QColor fill = QColor::fromRgbF(1, 1, 1, 0.14);
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.rect.width() << "x" << row.rect.height() << " at " << row.ratio);
        const auto filled = [&](bool banded) {
            // The image is sized in pixels, for example 240 × 105 at ratio 1.5. Setting the ratio
            // on it lets the painter work in points.
            QImage image(QSize(160, 70) * row.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(row.ratio);
            image.fill(QColor(31, 31, 31));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(row.moved);
            // The clip is set after the translation, so it moves with the shape: (10, 10) shifted
            // by (5, 9) lands at (15, 19).
            if (row.clip)
                painter.setClipRect(*row.clip);
            if (banded)
                PaletteControl::fillCapsule(painter, row.rect, fill);
            else
                painter.fillPath(PaletteControl::capsule(row.rect), fill);
            return image;
        };
        // Compared exactly, without a tolerance, since even a small difference would show where
        // the bands meet.
        EXPECT_EQ(filled(true), filled(false));
    }
}

TEST(PillButton, SizesTextAndHover)
{
    Surface surface;
    int clicks = 0;
    // The second argument chooses the large form, which is taller and has bigger text. Both
    // buttons share one click counter.
    auto* normal = surface.add(new PillButton(QStringLiteral("Reset"), false, [&] { ++clicks; }));
    auto* large = surface.add(new PillButton(QStringLiteral("Reset"), true, [&] { ++clicks; }));
    surface.showAndWait();
    EXPECT_EQ(normal->height(), 22);
    EXPECT_EQ(normal->textSize(), 11);
    EXPECT_EQ(large->height(), 28);
    EXPECT_EQ(large->textSize(), 12);
    EXPECT_GT(large->width(), normal->width());
    EXPECT_EQ(normal->fillColor(), Palette::track());
    hover(normal);
    EXPECT_EQ(normal->fillColor(), Palette::hover());
    normal->setEnabled(false);
    // The pointer has not left, but disabling alone brings back the resting fill.
    EXPECT_EQ(normal->fillColor(), Palette::track());
    QTest::mouseClick(normal, Qt::LeftButton);
    QTest::mouseClick(large, Qt::LeftButton);
    // Only the large button counts, as the other one was disabled before its click.
    EXPECT_EQ(clicks, 1);
}

TEST(PropertySlider, DragsClampEditingIsReportedAndEachValueRepaintsOnce)
{
    Surface surface;
    double width = 3;
    // Both kinds of event go into one list, so their order can be checked as well as their number.
    std::vector<std::pair<char, double>> events; // 'e' editing, 'v' value
    auto* row = surface.add(new PropertySlider(nullptr,
                                               Binding<double>{[&] { return width; },
                                                               [&](double v) {
                                                                   width = v, events.push_back({'v', v});
                                                               }},
                                               1, 20, QStringLiteral("3 pt"), 36, [&](bool editing) {
                                                   events.push_back({'e', editing ? 1.0 : 0.0});
                                               }));
    surface.showAndWait();
    SlimSliderView& slider = row->slider();
    EXPECT_EQ(slider.size(), QSize(92, 22));

    int paints = 0;
    // Counts the paint events sent to the slider. It returns false so that the slider still
    // receives them and paints as usual.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    slider.installEventFilter(&counter);
    // Repaints are queued and not done on the spot, so the event loop has to run before they can
    // be counted.
    const auto settle = [] { QCoreApplication::processEvents(); };

    // The press alone starts the tracking and already writes a value, with the start of editing
    // reported before it.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(46, 11));
    settle();
    EXPECT_TRUE(slider.isTracking());
    // Must stop the test if it fails, since the next lines index both entries.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], (std::pair<char, double>{'e', 1.0}));
    EXPECT_EQ(events[1].first, 'v');
    // Held: the knob is 14 points across.
    const QImage held = slider.grab().toImage();
    // Bright pixels in the column through the knob's centre give its height. The limit is 13 and
    // not 14, as smoothed edge rows may fall below the threshold.
    const int knobX = int(std::lround(slider.knobX()));
    int white = 0;
    for (int y = 0; y < held.height(); ++y)
        white += qGray(held.pixel(knobX, y)) > 200;
    EXPECT_GE(white, 13);

    // The counter is cleared before each move, so exactly one repaint is expected per new value.
    for (const int x : {60, 70, 80}) {
        paints = 0;
        QTest::mouseMove(&slider, QPoint(x, 11));
        settle();
        EXPECT_EQ(paints, 1) << "at " << x;
    }
    // Far past either end of the 92-point slider the value stops at the bounds, 20 and then 1.
    QTest::mouseMove(&slider, QPoint(500, 11));
    settle();
    EXPECT_DOUBLE_EQ(width, 20);
    QTest::mouseMove(&slider, QPoint(-300, 11));
    settle();
    EXPECT_DOUBLE_EQ(width, 1);
    // The same value again changes nothing on screen.
    paints = 0;
    // This position also clamps to 1, the value already set, so no repaint may follow.
    QTest::mouseMove(&slider, QPoint(-200, 11));
    settle();
    EXPECT_EQ(paints, 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-200, 11));
    settle();
    EXPECT_FALSE(slider.isTracking());
    EXPECT_EQ(events.back(), (std::pair<char, double>{'e', 0.0}));
    // The whole drag is one editing session: it starts once, whatever the number of moves, and the
    // release ends it.
    EXPECT_EQ(std::count(events.begin(), events.end(), std::pair<char, double>{'e', 1.0}), 1);
    // At rest: 12 across again.
    const QImage resting = slider.grab().toImage();
    white = 0;
    for (int y = 0; y < resting.height(); ++y)
        white += qGray(resting.pixel(int(std::lround(slider.knobX())), y)) > 200;
    EXPECT_LE(white, 12);
}

TEST(SlimSliderView, EqualBoundsNarrowViewsAndValuesThatAreNoNumbers)
{
    SlimSliderView slider;
    slider.resize(92, 22);
    // Equal bounds leave no span to divide by, so each position must give the one possible value.
    slider.setRange(5, 5);
    for (const double x : {-10.0, 0.0, 40.0, 200.0})
        EXPECT_EQ(slider.valueAt(x), 5);
    slider.setValue(5);
    // The resting knob is 12 across, so its centre can go no further left than 6. At width 92 the
    // rightmost centre is 92 - 6 = 86.
    EXPECT_EQ(slider.knobX(), 6);
    slider.setRange(0, 10);
    // A value that is not a number puts the knob at the lower end, as does one below the range.
    slider.setValue(std::nan(""));
    EXPECT_EQ(slider.knobX(), 6);
    slider.setValue(-3);
    EXPECT_EQ(slider.knobX(), 6);
    slider.setValue(10);
    EXPECT_EQ(slider.knobX(), 86);
    // 13 points wide or less: the pointer's offset is the fraction itself.
    slider.resize(13, 22);
    // The offset is measured from 6: 6.5 gives 0.5 and so 5, 7 gives 1 and so 10, and 3 would be
    // negative and is clamped to 0.
    EXPECT_DOUBLE_EQ(slider.valueAt(6.5), 5);
    EXPECT_DOUBLE_EQ(slider.valueAt(7), 10);
    EXPECT_DOUBLE_EQ(slider.valueAt(3), 0);
}

TEST(Swatch, ClicksOnlyInsideItsCircleAndSelectedOnesDoNotGrow)
{
    Surface surface;
    int clicks = 0;
    auto* swatch = surface.add(new Swatch(QColor(255, 90, 31), QStringLiteral("Orange"), [&] { ++clicks; }));
    surface.showAndWait();
    ASSERT_EQ(named<Swatch>(surface, "Orange"), swatch);
    EXPECT_EQ(swatch->size(), QSize(22, 22));
    // The corner point is inside the square widget but about 14 from its centre, beyond the
    // circle's radius of 11.
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(11, 11));
    EXPECT_EQ(clicks, 1);

    hover(swatch);
    // The fill changes size over time, so the test waits for the final inset instead of reading it
    // straight after the event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return swatch->fillInset() == Swatch::hoveredInset; }, test::generousWait));
    unhover(swatch);
    EXPECT_TRUE(QTest::qWaitFor([&] { return swatch->fillInset() == Swatch::restingInset; }, test::generousWait));
    swatch->setSelected(true);
    hover(swatch);
    // To show that nothing happens, the inset has to be watched for a while. A single reading
    // could come before a change had begun.
    EXPECT_TRUE(test::staysFalseFor(150, [&] { return swatch->fillInset() != Swatch::restingInset; }))
        << "a chosen swatch stays as it is";
}

TEST(Swatch, TheDotAndTheIconDrawOverTheFillTheIconInFront)
{
    Swatch swatch(QColor(255, 0, 0), QStringLiteral("Red"), {});
    swatch.setCenter(QColor(0, 200, 0));
    swatch.setIcon(Lucide::x);
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(31, 31, 31));
    // Only DrawChildren is passed, so no window background is painted and the dark fill of the
    // image stays around the circle.
    swatch.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(near(image.pixelColor(11, 5), QColor(255, 0, 0), 4)); // the fill
    EXPECT_TRUE(near(image.pixelColor(11, 8), QColor(0, 200, 0), 4)); // the dot, off the icon's strokes
    // Where the X's strokes cross, the muted icon covers the dot.
    const QColor crossing = image.pixelColor(11, 11);
    // The red fill and the green dot both have no blue, so a clear share of red and blue together
    // must come from the icon.
    EXPECT_GT(crossing.red(), 60);
    EXPECT_GT(crossing.blue(), 60);
}

TEST(ColorPanelBridge, OnlyTheLatestPickHearsAndThereIsNoAlpha)
{
    // The bridge is one shared object that outlives this test, while the callbacks below refer to
    // local vectors. The pick must be closed before those go away.
    ColorPanelBridge& bridge = ColorPanelBridge::shared();
    std::vector<QColor> first, second;
    bridge.show(QColor(10, 20, 30), nullptr, [&](const QColor& c) { first.push_back(c); });
    ASSERT_TRUE(bridge.dialog());
    EXPECT_FALSE(bridge.dialog()->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_TRUE(bridge.dialog()->testOption(QColorDialog::DontUseNativeDialog));
    EXPECT_EQ(bridge.dialog()->currentColor(), QColor(10, 20, 30));
    EXPECT_TRUE(first.empty()); // the start colour is no pick
    bridge.dialog()->setCurrentColor(QColor(200, 0, 0));
    // This second show() takes over the open dialog. Its start colour reaches neither callback,
    // and later changes go to the new one only.
    bridge.show(QColor(0, 0, 200), nullptr, [&](const QColor& c) { second.push_back(c); });
    bridge.dialog()->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(first, (std::vector<QColor>{QColor(200, 0, 0)}));
    EXPECT_EQ(second, (std::vector<QColor>{QColor(0, 255, 0)}));
    bridge.close();
    EXPECT_FALSE(bridge.dialog()->isVisible());
    // After close() the dialog still exists and can change colour, but nobody is told, so the
    // second list keeps its single entry.
    bridge.dialog()->setCurrentColor(QColor(1, 2, 3));
    EXPECT_EQ(second.size(), 1u);
}
