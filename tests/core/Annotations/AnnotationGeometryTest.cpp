/*
 * Pins down the geometry of annotations for each kind: hit tests, bounds, selection frames,
 * handles, moving and resizing. Builders make shapes with round coordinates and fixed stroke
 * widths, so that the expected numbers can be worked out by hand. Most tests run through a table
 * of cases and name the failing one in the trace. The resize table also carries a check for each
 * case, as what must hold after a drag differs between boxes, lines, strokes, texts and counters.
 * Moving and resizing return new annotations and keep the id.
 */
#include "core/Annotations/Annotation.h"
#include "core/Geometry/Geometry.h"
#include "core/Text/TextLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Sets stroke width, font size and, on request, an opaque fill on top of the default style, so
// expected values do not hang on the default width or font size.
AnnotationStyle styled(double strokeWidth, bool filled = false, double fontSize = 18)
{
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeWidth = strokeWidth;
    style.fontSize = fontSize;
    if (filled)
        style.fillColor = RGBA8{0, 0, 255, 255};
    return style;
}

// Fresh on every call, so two annotations built alike do not compare equal; tests that need
// equality reuse the same object.
QUuid newId() { return QUuid::createUuid(); }

Annotation rect(Rect r, double width = 3, bool filled = false)
{
    return Annotation::rect(RectShape{newId(), r, styled(width, filled), 0});
}
Annotation ellipse(Rect r, double width = 3, bool filled = false)
{
    return Annotation::ellipse(RectShape{newId(), r, styled(width, filled), 0});
}
Annotation line(Point a, Point b, double width = 3)
{
    return Annotation::line(LineShape{newId(), a, b, styled(width)});
}
Annotation arrow(Point a, Point b, double width = 3)
{
    return Annotation::arrow(LineShape{newId(), a, b, styled(width)});
}
Annotation pen(QList<Point> points, double width = 3)
{
    return Annotation::pen(PathShape{newId(), std::move(points), styled(width)});
}
Annotation highlighter(QList<Point> points, double width = 3)
{
    return Annotation::highlighter(PathShape{newId(), std::move(points), styled(width)});
}
// The box size is taken as given and need not fit the string, which keeps the numbers simple in
// tests that never measure the text again.
Annotation text(Point origin, Size size, const QString& string = QStringLiteral("Hi"), double fontSize = 18)
{
    return Annotation::text(TextShape{newId(), origin, string, styled(3, false, fontSize), size});
}
// A text whose box is what the layout measures, as the editor stores it.
Annotation measuredText(Point origin, const QString& string, double fontSize)
{
    return text(origin, TextLayout::measure(string, fontSize), string, fontSize);
}
Annotation counter(Point center, double fontSize = 18)
{
    return Annotation::counter(CounterShape{newId(), center, 1, styled(3, false, fontSize)});
}
Annotation mosaic(Rect r) { return Annotation::mosaic(MosaicShape{newId(), r, MosaicMode::pixelate, 10}); }
Annotation measureRect(Rect r) { return Annotation::measure(PinnedMeasurement::rect(newId(), r, 1, 1)); }
// Two crossing rays: a horizontal one at y 50, 100 long, and a vertical one at x 40, 80 long.
// Together they span (0, 0) to (100, 80).
Annotation measureRays()
{
    return Annotation::measure(PinnedMeasurement::rays(newId(), Rect(0, 50, 100, 1), Rect(40, 0, 1, 80), 100, 80));
}

// One annotation of every kind, in kind order.
std::vector<Annotation> oneOfEachKind()
{
    return {rect(Rect(10, 10, 40, 20)),       ellipse(Rect(10, 10, 40, 20)),
            line({0, 0}, {30, 40}),           arrow({0, 0}, {30, 40}),
            pen({{0, 0}, {10, 20}, {30, 5}}), highlighter({{0, 0}, {10, 20}}),
            text({5, 5}, {40, 30}),           counter({100, 100}),
            mosaic(Rect(0, 0, 50, 50)),       measureRect(Rect(0, 0, 100, 50))};
}

struct HitCase {
    std::string name;
    Annotation annotation;
    Point point;
    // How far from the shape a point may lie and still hit. How it combines with the stroke width
    // or the edge depends on the kind.
    double tolerance;
    bool hits;
};

} // namespace

TEST(AnnotationGeometry, HitTestPerKind)
{
    // An outline reaches as far as the stroke width or the tolerance, whichever is larger, not
    // their sum: with width 3, a point 3 away hits at tolerance 0, and at tolerance 6 a point 5.9
    // away hits but one 6.1 away does not.
    const Annotation outline = rect(Rect(0, 0, 100, 100), 3);
    const Annotation filledBox = rect(Rect(0, 0, 100, 100), 3, true);
    // Its right end is at (100, 25). At tolerance 4 a point 4 further out hits and one 5 further
    // out misses, so the width adds nothing to the tolerance.
    const Annotation ring = ellipse(Rect(0, 0, 100, 50), 2);
    const Annotation disc = ellipse(Rect(0, 0, 100, 50), 2, true);
    // Lines count half the width: 4 wide reaches 2 to either side at tolerance 0. Past an end, the
    // distance to the end point counts.
    const Annotation flat = line({0, 0}, {100, 0}, 4);
    // A stroke of a single point has no segment to measure against, so the distance to the point
    // itself decides.
    const Annotation dot = pen({{10, 10}}, 2);
    const Annotation stroke = pen({{0, 0}, {100, 0}}, 3);
    // Two segments with a corner at (10, 0). (5, 5) is inside the bounds but 5 away from both, so
    // it must miss at tolerance 1.
    const Annotation bent = pen({{0, 0}, {10, 0}, {10, 10}}, 2);
    // The box runs from (10, 10) to (50, 30) and grows by the tolerance. At 2 it starts at 8,
    // which still hits, and ends at 52, which no longer does: the max edge is excluded.
    const Annotation label = text({10, 10}, {40, 20});
    // Here the tolerance does add up: 14.4 plus 2 reaches 16.4, so 16 to the right of the centre
    // hits and 16.5 misses.
    const Annotation badge = counter({100, 100}); // radius 14.4
    // A mosaic ignores the tolerance and leaves out its max edge: (0, 0) hits, while (50, 50) and
    // (-1, 10) miss even at 10.
    const Annotation blur = mosaic(Rect(0, 0, 50, 50));
    // Only the outline of a measured rectangle can be hit; its middle is 25 from the nearest edge.
    const Annotation ruler = measureRect(Rect(0, 0, 100, 50));
    const Annotation rays = measureRays();

    const std::vector<HitCase> cases = {
        {"rect near its outline", outline, {50, 1.5}, 0, true},
        {"rect at the stroke width exactly", outline, {50, -3}, 0, true},
        {"rect inside, unfilled", outline, {50, 50}, 0, false},
        {"rect inside, filled", filledBox, {50, 50}, 0, true},
        {"rect within the tolerance", outline, {50, 5.9}, 6, true},
        {"rect beyond the tolerance", outline, {50, 6.1}, 6, false},
        {"ellipse centre, unfilled", ring, {50, 25}, 0, false},
        {"ellipse centre, filled", disc, {50, 25}, 0, true},
        {"ellipse on its outline", ring, {100, 25}, 0, true},
        {"ellipse within the tolerance", ring, {104, 25}, 4, true},
        {"ellipse beyond the tolerance", ring, {105, 25}, 4, false},
        {"line within half the width", flat, {50, 2}, 0, true},
        {"line past its end within the tolerance", flat, {104, 0}, 4, true},
        {"line beyond half the width", flat, {50, 2.5}, 0, false},
        {"arrow like a line", arrow({0, 0}, {100, 0}, 4), {50, -6}, 6, true},
        {"one-point pen within reach", dot, {10, 11}, 1, true},
        {"one-point pen out of reach", dot, {10, 12.5}, 1, false},
        {"one-point pen at the reach on its max edge", dot, {14, 10}, 4, true},
        // The editor's tolerance reaches beyond the stroke's bounds: a click
        // 4 points off a 3-wide stroke hits, as it would a line.
        {"pen beyond its width, within the tolerance", stroke, {50, 4}, 6, true},
        {"highlighter beyond its width, within the tolerance", highlighter({{0, 0}, {100, 0}}, 3), {50, 4}, 6, true},
        {"pen at the tolerance exactly", stroke, {50, 6}, 6, true},
        {"pen beyond the tolerance", stroke, {50, 6.5}, 6, false},
        {"pen on its second segment", bent, {11, 5}, 1, true},
        {"pen inside its bend, out of reach", bent, {5, 5}, 1, false},
        {"pen without points", pen({}), {0, 0}, 10, false},
        {"text inside", label, {30, 20}, 0, true},
        {"text on its grown min edge", label, {8, 8}, 2, true},
        {"text on its grown max edge", label, {52, 20}, 2, false},
        {"counter on its rim", badge, {114, 100}, 0, true},
        {"counter within the tolerance", badge, {116, 100}, 2, true},
        {"counter beyond the tolerance", badge, {116.5, 100}, 2, false},
        {"mosaic at its origin", blur, {0, 0}, 0, true},
        {"mosaic at its max corner", blur, {50, 50}, 10, false},
        {"mosaic just outside, any tolerance", blur, {-1, 10}, 10, false},
        {"measure rectangle near its outline", ruler, {50, 1}, 2, true},
        {"measure rectangle inside", ruler, {50, 25}, 2, false},
        {"measure rays along a ray", rays, {20, 51}, 2, true},
        {"measure rays off both", rays, {20, 20}, 2, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.annotation.hitTest(c.point, c.tolerance), c.hits);
    }
}

TEST(AnnotationGeometry, BoundsPerKind)
{
    // Each kind grows its own way. Rectangles and ellipses add half the stroke width, after a
    // negative size is turned round; strokes add the full width; lines and arrows add 17 at width
    // 3, whichever end comes first. Text and measures add 4, a counter adds 2 to its radius (14.4
    // + 2 = 16.4, so 100 - 16.4 = 83.6), and a mosaic adds nothing.
    const std::vector<std::pair<Annotation, Rect>> cases = {
        {rect(Rect(10, 10, 40, 20), 4), Rect(8, 8, 44, 24)},
        {ellipse(Rect(50, 30, -40, -20), 4), Rect(8, 8, 44, 24)},
        {arrow({10, 10}, {110, 60}, 3), Rect(-7, -7, 134, 84)},
        {line({110, 60}, {10, 10}, 3), Rect(-7, -7, 134, 84)},
        {pen({{0, 0}, {10, 20}}, 2), Rect(-2, -2, 14, 24)},
        {highlighter({{10, 10}}, 2), Rect(8, 8, 4, 4)},
        {text({5, 5}, {40, 30}), Rect(1, 1, 48, 38)},
        {counter({100, 100}), Rect(83.6, 83.6, 32.8, 32.8)},
        {mosaic(Rect(0, 0, 50, 50)), Rect(0, 0, 50, 50)},
        {measureRect(Rect(0, 0, 100, 50)), Rect(-4, -4, 108, 58)},
        {measureRays(), Rect(-4, -4, 108, 88)},
    };
    for (const auto& [annotation, expected] : cases) {
        SCOPED_TRACE(int(annotation.kind()));
        const Rect bounds = annotation.bounds();
        // Compared as doubles within rounding, since values such as 83.6 have no exact binary
        // form.
        EXPECT_DOUBLE_EQ(bounds.minX(), expected.minX());
        EXPECT_DOUBLE_EQ(bounds.minY(), expected.minY());
        EXPECT_DOUBLE_EQ(bounds.width(), expected.width());
        EXPECT_DOUBLE_EQ(bounds.height(), expected.height());
    }
}

TEST(AnnotationGeometry, SelectionFramePerKind)
{
    // The frame is the shape's own rectangle, without the stroke width that bounds() adds.
    EXPECT_EQ(rect(Rect(1, 2, 3, 4)).selectionFrame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(mosaic(Rect(1, 2, 3, 4)).selectionFrame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(line({0, 0}, {5, 5}).selectionFrame(), std::nullopt);
    EXPECT_EQ(arrow({0, 0}, {5, 5}).selectionFrame(), std::nullopt);
    EXPECT_EQ(pen({{0, 0}, {10, 20}}).selectionFrame(), Rect(0, 0, 10, 20));
    // A dot or a straight stroke has no area of its own: its frame is grown
    // by the stroke width.
    EXPECT_EQ(pen({{10, 10}}, 2).selectionFrame(), Rect(8, 8, 4, 4));
    // Growth applies to both axes, not just the flat one: x 0 to 20 becomes -2 to 22, and y 5
    // becomes 3 to 7.
    EXPECT_EQ(highlighter({{0, 5}, {20, 5}}, 2).selectionFrame(), Rect(-2, 3, 24, 4));
    EXPECT_EQ(text({5, 5}, {40, 30}).selectionFrame(), Rect(5, 5, 40, 30));
    // Font size 25 gives a radius of 20, hence 80 to 120 on both axes.
    EXPECT_EQ(counter({100, 100}, 25).selectionFrame(), Rect(80, 80, 40, 40));
    EXPECT_EQ(measureRays().selectionFrame(), Rect(0, 0, 100, 80));
}

TEST(AnnotationGeometry, HandlesPerKind)
{
    // Drops the positions and keeps the order, so the comparisons below also fix the order in
    // which handles are listed.
    auto kinds = [](const Annotation& annotation) {
        std::vector<HandleKind> result;
        for (const Handle& handle : annotation.handles())
            result.push_back(handle.kind);
        return result;
    };
    const std::vector<HandleKind> box(boxHandleKinds.begin(), boxHandleKinds.end());
    const std::vector<HandleKind> corners = {HandleKind::topLeft, HandleKind::topRight, HandleKind::bottomRight,
                                             HandleKind::bottomLeft};
    EXPECT_EQ(kinds(rect(Rect(0, 0, 10, 10))), box);
    EXPECT_EQ(kinds(ellipse(Rect(0, 0, 10, 10))), box);
    EXPECT_EQ(kinds(mosaic(Rect(0, 0, 10, 10))), box);
    EXPECT_EQ(kinds(pen({{0, 0}, {10, 10}})), box);
    // A stroke without width or height cannot be scaled into a new box, so it offers no handles,
    // even though its selection frame is not empty.
    EXPECT_TRUE(kinds(pen({{0, 0}, {10, 0}})).empty());
    EXPECT_TRUE(kinds(pen({{10, 10}})).empty());
    EXPECT_EQ(kinds(text({0, 0}, {10, 10})), corners);
    EXPECT_EQ(kinds(counter({0, 0})), corners);
    EXPECT_TRUE(kinds(measureRect(Rect(0, 0, 10, 10))).empty());

    const Annotation segment = line({1, 2}, {3, 4});
    EXPECT_EQ(segment.handles(), (std::vector<Handle>{{HandleKind::start, {1, 2}}, {HandleKind::end, {3, 4}}}));
    const std::vector<Handle> textHandles = text({0, 0}, {10, 20}).handles();
    EXPECT_EQ(textHandles[2], (Handle{HandleKind::bottomRight, {10, 20}}));
}

TEST(AnnotationGeometry, HandleUnderAPoint)
{
    const Annotation box = rect(Rect(0, 0, 100, 50));
    // The right handle sits at (100, 25), one unit away on each axis. The centre of the box, tried
    // next, is 25 from the nearest handle.
    EXPECT_EQ(box.handle({101, 26}, 2), HandleKind::right);
    EXPECT_EQ(box.handle({50, 25}, 2), std::nullopt);
    EXPECT_EQ(box.handle({53, 0}, 3), HandleKind::top); // at the limit
    // Both ends of a short line lie within the tolerance: start wins.
    EXPECT_EQ(line({0, 0}, {2, 0}).handle({1, 0}, 5), HandleKind::start);
    EXPECT_EQ(line({0, 0}, {20, 0}).handle({19, 0}, 5), HandleKind::end);
}

TEST(AnnotationGeometry, MovingShiftsEveryKindButMeasures)
{
    const Vector by{3, -2};
    for (const Annotation& annotation : oneOfEachKind()) {
        SCOPED_TRACE(int(annotation.kind()));
        const Annotation moved = annotation.moved(by);
        EXPECT_EQ(moved.id(), annotation.id());
        EXPECT_EQ(moved.style(), annotation.style());
        if (annotation.kind() == Annotation::Kind::measure) {
            // A measurement is pinned to what it measured, so a move returns it unchanged.
            EXPECT_EQ(moved, annotation);
            continue;
        }
        const Rect expected = annotation.bounds().offsetBy(by.dx, by.dy);
        EXPECT_NEAR(moved.bounds().minX(), expected.minX(), 1e-9);
        EXPECT_NEAR(moved.bounds().minY(), expected.minY(), 1e-9);
        EXPECT_DOUBLE_EQ(moved.bounds().width(), expected.width());
        EXPECT_DOUBLE_EQ(moved.bounds().height(), expected.height());
        // Moving back must restore the input exactly, not just nearly; whole-number offsets on
        // these coordinates add and subtract without rounding.
        EXPECT_EQ(moved.moved(Vector{-by.dx, -by.dy}), annotation);
    }
    EXPECT_EQ(pen({{0, 0}, {5, 1}}).moved(by).pathShape()->points, (QList<Point>{{3, -2}, {8, -1}}));
    const Annotation box = rect(Rect(1, 1, 1, 1));
    // A move by something that is not a number is refused as a whole. Had the NaN reached the
    // rectangle, the comparison would fail, as NaN equals nothing.
    EXPECT_EQ(box.moved(Vector{qQNaN(), 0}), box);
}

namespace {

struct ResizeCase {
    std::string name;
    Annotation annotation;
    HandleKind handle;
    Point to;
    // Checks the result against the input.
    std::function<void(const Annotation& input, const Annotation& result)> check;
};

void expectUnchanged(const Annotation& input, const Annotation& result) { EXPECT_EQ(result, input); }

// Works for rectangles, ellipses and mosaics only; other kinds have neither shape and would
// dereference null. The size is checked apart from the equality, so that a flipped box must be
// stored from its min corner and not with a negative size.
auto expectRect(Rect expected)
{
    return [expected](const Annotation&, const Annotation& result) {
        const Rect r = result.rectShape() ? result.rectShape()->rect : result.mosaicShape()->rect;
        EXPECT_EQ(r, expected);
        EXPECT_GE(r.size.width, 0);
        EXPECT_GE(r.size.height, 0);
    };
}

auto expectPoints(QList<Point> expected)
{
    return [expected](const Annotation&, const Annotation& result) { EXPECT_EQ(result.pathShape()->points, expected); };
}

// The radius is 0.8 times the font size but at least 12: 25 gives 20, 72 gives 57.6, and 10 would
// give 8 and is raised to 12.
auto expectCounterFont(double fontSize, double radius)
{
    return [fontSize, radius](const Annotation& input, const Annotation& result) {
        EXPECT_EQ(result.counterShape()->style.fontSize, fontSize);
        EXPECT_DOUBLE_EQ(result.counterShape()->radius(), radius);
        EXPECT_EQ(result.counterShape()->center, input.counterShape()->center);
        EXPECT_EQ(result.counterShape()->number, input.counterShape()->number);
    };
}

// The text is re-measured at a whole, clamped font size, and the corner of
// the old box opposite the dragged handle stays put.
auto expectText(double fontSize)
{
    // The fixed corner is checked in the loop of ResizePerKind, which knows the handle. That check
    // is skipped for an unchanged text, so the differing size required here makes sure it runs.
    return [fontSize](const Annotation& input, const Annotation& result) {
        const TextShape& before = *input.textShape();
        const TextShape& after = *result.textShape();
        EXPECT_EQ(after.style.fontSize, fontSize);
        EXPECT_EQ(after.size, TextLayout::measure(before.text, fontSize));
        EXPECT_EQ(after.text, before.text);
        EXPECT_NE(after.size, before.size);
    };
}

Point corner(const Rect& r, HandleKind kind) { return Geometry::handlePositions(r).at(kind); }

// For corners only: the default stands for bottomLeft, and a side or line handle would get
// topRight as well. The caller asks only when a text has changed, which other handles do not bring
// about.
HandleKind opposite(HandleKind kind)
{
    switch (kind) {
    case HandleKind::topLeft:
        return HandleKind::bottomRight;
    case HandleKind::topRight:
        return HandleKind::bottomLeft;
    case HandleKind::bottomRight:
        return HandleKind::topLeft;
    default:
        return HandleKind::topRight;
    }
}

} // namespace

TEST(AnnotationGeometry, ResizePerKind)
{
    // Spans 10 to 50 across and 10 to 30 down. Dragging its right edge to x 0 leaves the left edge
    // at 10, so the result spans 0 to 10; the y of the point does not matter for a side handle.
    const Annotation box = rect(Rect(10, 10, 40, 20));
    // Strokes scale each point from the old box into the new one: (10, 10) dragged to (20, 40)
    // doubles x and quadruples y. Past the opposite edge the points keep their order: x 0, 10, 4
    // in a box from -10 to 0 become -10, 0, -6.
    const Annotation stroke = pen({{0, 0}, {10, 10}});
    // The box has to match the measured text, as the new font size follows from how much the box
    // grows. Doubling the width alone, as the bottom left case does, already takes 18 to 36.
    const Annotation hello = measuredText({100, 100}, QStringLiteral("Hello"), 18);
    const Rect helloBox = hello.textShape()->rect();
    // Centred on the origin, so the dragged point gives the radius directly: the larger of its two
    // distances. (20, 8) asks for radius 20 and font size 20 / 0.8 = 25; (2, 2) and (-900, 2) run
    // into the limits 10 and 72.
    const Annotation badge = counter({0, 0});

    const std::vector<ResizeCase> cases = {
        {"rect right past the left edge flips", box, HandleKind::right, {0, 15}, expectRect(Rect(0, 10, 10, 20))},
        {"rect top left", box, HandleKind::topLeft, {0, 0}, expectRect(Rect(0, 0, 50, 30))},
        {"ellipse bottom above the top flips",
         ellipse(Rect(10, 10, 40, 20)),
         HandleKind::bottom,
         {30, 5},
         expectRect(Rect(10, 5, 40, 5))},
        {"mosaic left", mosaic(Rect(10, 10, 40, 20)), HandleKind::left, {0, 99}, expectRect(Rect(0, 10, 50, 20))},
        {"rect end only normalises",
         rect(Rect(50, 30, -40, -20)),
         HandleKind::end,
         {0, 0},
         expectRect(Rect(10, 10, 40, 20))},
        {"line start",
         line({0, 0}, {10, 10}),
         HandleKind::start,
         {5, 6},
         [](const Annotation&, const Annotation& r) {
             EXPECT_EQ(r.lineShape()->start, (Point{5, 6}));
             EXPECT_EQ(r.lineShape()->end, (Point{10, 10}));
         }},
        {"arrow end",
         arrow({0, 0}, {10, 10}),
         HandleKind::end,
         {5, 6},
         [](const Annotation&, const Annotation& r) {
             // Lines and arrows share one shape type, so the kind has to be seen to survive the
             // resize.
             EXPECT_EQ(r.kind(), Annotation::Kind::arrow);
             EXPECT_EQ(r.lineShape()->start, (Point{0, 0}));
             EXPECT_EQ(r.lineShape()->end, (Point{5, 6}));
         }},
        {"line box handle", line({0, 0}, {10, 10}), HandleKind::topLeft, {5, 6}, expectUnchanged},
        {"pen scales into the new box", stroke, HandleKind::bottomRight, {20, 40}, expectPoints({{0, 0}, {20, 40}})},
        {"pen dragged past its left edge is not mirrored",
         pen({{0, 0}, {10, 10}, {4, 2}}),
         HandleKind::right,
         {-10, 5},
         expectPoints({{-10, 0}, {0, 10}, {-6, 2}})},
        {"pen flattened", stroke, HandleKind::right, {0, 5}, expectPoints({{0, 0}, {0, 10}})},
        {"flat pen stays", pen({{0, 0}, {0, 10}}), HandleKind::bottomRight, {20, 40}, expectUnchanged},
        {"highlighter top", highlighter({{0, 0}, {10, 10}}), HandleKind::top, {3, 5}, expectPoints({{0, 5}, {10, 10}})},
        {"text doubled by its top right",
         hello,
         HandleKind::topRight,
         {helloBox.minX() + 2 * helloBox.width(), helloBox.maxY() - 2 * helloBox.height()},
         expectText(36)},
        {"text grows no larger than 72", hello, HandleKind::bottomRight, {5000, 5000}, expectText(72)},
        {"text shrinks no smaller than 10",
         hello,
         HandleKind::topLeft,
         {helloBox.maxX() - 1, helloBox.maxY() - 1},
         expectText(10)},
        {"text bottom left",
         hello,
         HandleKind::bottomLeft,
         {helloBox.minX() - helloBox.width(), helloBox.maxY()},
         expectText(36)},
        {"text side handle", hello, HandleKind::right, {500, 500}, expectUnchanged},
        {"text start", hello, HandleKind::start, {500, 500}, expectUnchanged},
        {"text without area", text({0, 0}, {0, 10}), HandleKind::bottomRight, {50, 50}, expectUnchanged},
        {"counter grows to reach the point", badge, HandleKind::bottomRight, {20, 8}, expectCounterFont(25, 20)},
        {"counter no smaller than 10", badge, HandleKind::topLeft, {2, 2}, expectCounterFont(10, 12)},
        {"counter no larger than 72", badge, HandleKind::topLeft, {-900, 2}, expectCounterFont(72, 57.6)},
        {"counter side handle", badge, HandleKind::top, {0, -50}, expectUnchanged},
        {"counter end", badge, HandleKind::end, {0, -50}, expectUnchanged},
        {"measure", measureRect(Rect(0, 0, 10, 10)), HandleKind::bottomRight, {50, 50}, expectUnchanged},
        {"a point that is not a number", box, HandleKind::right, {qQNaN(), 0}, expectUnchanged},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Annotation result = c.annotation.resized(c.handle, c.to);
        EXPECT_EQ(result.id(), c.annotation.id());
        EXPECT_EQ(result.kind(), c.annotation.kind());
        c.check(c.annotation, result);
        if (result.textShape() && result != c.annotation) {
            const Rect before = c.annotation.textShape()->rect();
            const Rect after = result.textShape()->rect();
            const HandleKind anchor = opposite(c.handle);
            // The new origin is worked out from the fixed corner and the new size, which can
            // round, so the corners are compared within a small margin.
            EXPECT_NEAR(corner(after, anchor).x, corner(before, anchor).x, 1e-9);
            EXPECT_NEAR(corner(after, anchor).y, corner(before, anchor).y, 1e-9);
        }
    }
}

TEST(AnnotationGeometry, AFlattenedStrokeStillMoves)
{
    // Dragging the right edge onto the left one at x 0 leaves the points (0, 0) and (0, 10). With
    // no width left, the stroke cannot be scaled back, and a further resize returns it as it is.
    const Annotation flat = pen({{0, 0}, {10, 10}}).resized(HandleKind::right, {0, 5});
    EXPECT_TRUE(flat.handles().empty());
    EXPECT_EQ(flat.resized(HandleKind::bottomRight, {30, 30}), flat);
    EXPECT_EQ(flat.moved(Vector{5, 0}).pathShape()->points, (QList<Point>{{5, 0}, {5, 10}}));
}
