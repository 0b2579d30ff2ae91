/*
 * Checks the Annotation value type, which wraps one shape payload together with a kind, and the
 * shapes it can carry. The tests build shapes, wrap them through the factory for each kind, and
 * read them back through accessors that give nothing for a foreign kind. Several tests walk the
 * list from oneOfEachKind() and rely on its order. Others cover equality, the sharing of stroke
 * points between copies, and the geometry that paths and counters derive from their fields. The
 * mosaic mode names are checked at the end.
 */
#include "core/Annotations/Annotation.h"
#include "core/Annotations/MosaicMode.h"
#include "core/Text/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

namespace {

// The restyling test uses this as the original style to return to, so the samples must be built
// with it.
const AnnotationStyle style = AnnotationStyle::defaultStyle();

AnnotationStyle withFontSize(double fontSize)
{
    AnnotationStyle s = style;
    s.fontSize = fontSize;
    return s;
}

// One annotation of every kind, in kind order.
std::vector<Annotation> oneOfEachKind()
{
    // The rectangle and the ellipse share this shape, and so the same id; the line and arrow, and
    // the pen and highlighter, are paired likewise. Ids are new on each call, so annotations from
    // two calls never compare equal.
    const RectShape box{QUuid::createUuid(), Rect(1, 2, 30, 40), style, 0};
    const LineShape segment{QUuid::createUuid(), Point{1, 2}, Point{30, 40}, style};
    const PathShape stroke{QUuid::createUuid(), {Point{1, 2}, Point{3, 4}}, style};
    return {
        Annotation::rect(box),
        Annotation::ellipse(box),
        Annotation::line(segment),
        Annotation::arrow(segment),
        Annotation::pen(stroke),
        Annotation::highlighter(stroke),
        Annotation::text(TextShape{QUuid::createUuid(), Point{5, 5}, QStringLiteral("Hi"), style, Size{40, 30}}),
        Annotation::counter(CounterShape{QUuid::createUuid(), Point{100, 100}, 3, style}),
        Annotation::mosaic(MosaicShape{QUuid::createUuid(), Rect(0, 0, 50, 50), MosaicMode::blur, 12}),
        Annotation::measure(PinnedMeasurement::rect(QUuid::createUuid(), Rect(0, 0, 100, 50), 200, 100)),
    };
}

} // namespace

TEST(Annotation, EveryKindKnowsItsKindIdAndStyle)
{
    const std::vector<Annotation> all = oneOfEachKind();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Annotation& annotation = all[i];
        SCOPED_TRACE(i);
        // The position in the list is cast straight to a kind, so a kind added to the enumeration
        // needs its sample at the matching place.
        EXPECT_EQ(annotation.kind(), Annotation::Kind(i));
        EXPECT_FALSE(annotation.id().isNull());
        // Mosaics and measurements carry no style, so asking them for one gives an empty optional.
        const bool styled = annotation.kind() != Annotation::Kind::mosaic &&
                            annotation.kind() != Annotation::Kind::measure;
        EXPECT_EQ(annotation.style().has_value(), styled);
        EXPECT_EQ(annotation.isMosaic(), annotation.kind() == Annotation::Kind::mosaic);
        EXPECT_EQ(annotation.isCounter(), annotation.kind() == Annotation::Kind::counter);
    }
    EXPECT_EQ(all[9].id(), all[9].measurement()->id());
    EXPECT_EQ(all[1].id(), all[1].rectShape()->id);
    // Each payload is reached only through its own kinds.
    EXPECT_TRUE(all[0].rectShape() && all[1].rectShape());
    // Asking for a payload of the wrong kind must give an empty result, which callers can test
    // before they dereference it.
    EXPECT_FALSE(all[2].rectShape() || all[8].rectShape() || all[0].lineShape() || all[6].pathShape());
    EXPECT_FALSE(all[7].textShape() || all[6].counterShape() || all[0].mosaicShape() || all[8].measurement());
}

TEST(Annotation, WithStyleReplacesOnlyTheStyle)
{
    const AnnotationStyle larger = withFontSize(40);
    for (const Annotation& annotation : oneOfEachKind()) {
        SCOPED_TRACE(int(annotation.kind()));
        // The new style differs from the old one just in its font size, 40 instead of 18.
        const Annotation restyled = annotation.withStyle(larger);
        EXPECT_EQ(restyled.kind(), annotation.kind());
        EXPECT_EQ(restyled.id(), annotation.id());
        if (annotation.style()) {
            EXPECT_EQ(restyled.style(), larger);
            // Putting the first style back must give an equal annotation, which shows that no
            // other field was touched on the way.
            EXPECT_EQ(restyled.withStyle(style), annotation);
        } else {
            // Restyling a kind without a style is allowed and changes nothing.
            EXPECT_EQ(restyled, annotation);
        }
    }
    // A text keeps the size it was measured at.
    const Annotation text = oneOfEachKind()[6];
    EXPECT_EQ(text.withStyle(larger).textShape()->size, (Size{40, 30}));
}

TEST(Annotation, EqualityNeedsTheSameKindIdAndFields)
{
    const RectShape box{QUuid::createUuid(), Rect(1, 2, 30, 40), style, 0};
    // Each variant starts as a copy of the box and changes one field, so that field alone decides
    // the comparison.
    RectShape twin = box;
    twin.id = QUuid::createUuid();
    RectShape flipped = box;
    // Negative sizes run backwards from the origin: 31 - 30 = 1 and 42 - 40 = 2, which are the
    // left and top edges of the box.
    flipped.rect = Rect(31, 42, -30, -40); // the same rectangle, drawn the other way
    RectShape rounded = box;
    rounded.cornerRadius = 4;

    EXPECT_EQ(Annotation::rect(box), Annotation::rect(box));
    EXPECT_NE(Annotation::rect(box), Annotation::rect(twin));
    EXPECT_NE(Annotation::rect(box), Annotation::ellipse(box));
    EXPECT_EQ(Annotation::rect(box), Annotation::rect(flipped));
    EXPECT_NE(Annotation::rect(box), Annotation::rect(rounded));

    // Reusing the box's id here and below rules out the id as the reason why two annotations
    // differ.
    const LineShape segment{box.id, Point{1, 2}, Point{30, 40}, style};
    EXPECT_NE(Annotation::line(segment), Annotation::arrow(segment));

    const PathShape stroke{box.id, {Point{1, 2}, Point{3, 4}}, style};
    PathShape reversed = stroke;
    reversed.points = {Point{3, 4}, Point{1, 2}};
    // The order of points is part of a stroke's identity, even when the drawn line would cover the
    // same ground.
    EXPECT_NE(Annotation::pen(stroke), Annotation::pen(reversed));
    EXPECT_NE(Annotation::pen(stroke), Annotation::highlighter(stroke));

    MosaicShape pixelated{box.id, box.rect, MosaicMode::pixelate, 12};
    MosaicShape blurred = pixelated;
    blurred.mode = MosaicMode::blur;
    EXPECT_NE(Annotation::mosaic(pixelated), Annotation::mosaic(blurred));
}

TEST(Annotation, TextsCompareAsUnicodeText)
{
    // U+00E9 and "e" followed by U+0301 are canonically equivalent but differ in code units, so a
    // plain QString comparison would call them unequal.
    const TextShape precomposed{QUuid::createUuid(), Point{5, 5}, QStringLiteral("caf\u00E9"), style, Size{40, 30}};
    TextShape decomposed = precomposed;
    decomposed.text = QStringLiteral("cafe\u0301");
    TextShape other = precomposed;
    other.text = QStringLiteral("cafe");
    EXPECT_EQ(Annotation::text(precomposed), Annotation::text(decomposed));
    EXPECT_NE(Annotation::text(precomposed), Annotation::text(other));
    EXPECT_EQ(precomposed.rect(), Rect(5, 5, 40, 30));
}

TEST(Annotation, CopiesShareStrokePointsUntilOneChanges)
{
    QList<Point> points;
    for (int i = 0; i < 10000; ++i)
        points.append(Point{double(i), double(i % 7)});
    const Annotation original = Annotation::pen(PathShape{QUuid::createUuid(), points, style});
    Annotation copy = original;
    // Equal addresses prove that no points were copied. constData() is needed for this, since a
    // non-const data() call could detach the list and spoil the check.
    EXPECT_EQ(copy.pathShape()->points.constData(), original.pathShape()->points.constData());
    EXPECT_EQ(copy, original);

    PathShape changed = *copy.pathShape();
    // Writing through the non-const index detaches this list from the shared one, so the original
    // keeps its first point, (0, 0 % 7) = (0, 0).
    changed.points[0] = Point{-1, -1};
    copy = Annotation::pen(changed);
    EXPECT_NE(copy.pathShape()->points.constData(), original.pathShape()->points.constData());
    EXPECT_EQ(original.pathShape()->points[0], (Point{0, 0}));
    EXPECT_NE(copy, original);
}

TEST(PathShape, PointBounds)
{
    struct Case {
        QList<Point> points;
        Rect bounds;
    };
    // In the third case x runs from 1 to 6 and y from 2 to 9, giving a width of 5 and a height of
    // 7. The all-negative case would fail if the bounds started out from zero.
    const Case cases[] = {
        {{}, Rect(0, 0, 0, 0)},
        {{Point{5, 7}}, Rect(5, 7, 0, 0)},
        {{Point{3, 9}, Point{1, 4}, Point{6, 2}}, Rect(1, 2, 5, 7)},
        {{Point{-3, -9}, Point{-1, -4}}, Rect(-3, -9, 2, 5)},
    };
    for (const Case& c : cases) {
        const Rect bounds = PathShape{QUuid(), c.points, style}.pointBounds();
        // Even a path without points gives a real rectangle of zero size, not the null one.
        EXPECT_FALSE(bounds.isNull());
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(bounds.origin, c.bounds.origin); // not merely equal after standardizing
    }
}

TEST(CounterShape, RadiusGrowsWithTheFontSizeAboveAMinimum)
{
    struct Case {
        double fontSize;
        double radius;
    };
    // The radius is 0.8 times the font size but at least 12: 18 gives 14.4, 15 lands exactly on
    // 12, and 10 would give 8 and is raised to 12.
    for (const Case& c : {Case{10, 12}, Case{15, 12}, Case{18, 14.4}, Case{72, 57.6}}) {
        const CounterShape counter{QUuid(), Point{100, 100}, 1, withFontSize(c.fontSize)};
        EXPECT_DOUBLE_EQ(counter.radius(), c.radius) << c.fontSize;
    }
    // The disc is centred on the counter's point: 100 - 14.4 = 85.6, with a side of 2 × 14.4 =
    // 28.8.
    const Rect disc = CounterShape{QUuid(), Point{100, 100}, 1, withFontSize(18)}.rect();
    EXPECT_DOUBLE_EQ(disc.minX(), 85.6);
    EXPECT_DOUBLE_EQ(disc.minY(), 85.6);
    EXPECT_DOUBLE_EQ(disc.width(), 28.8);
    EXPECT_DOUBLE_EQ(disc.height(), 28.8);
}

TEST(MosaicMode, RawValuesAreExact)
{
    ASSERT_EQ(allMosaicModes.size(), 2u);
    EXPECT_EQ(allMosaicModes[0], MosaicMode::pixelate);
    EXPECT_EQ(allMosaicModes[1], MosaicMode::blur);
    EXPECT_EQ(mosaicModeFromRawValue(u"pixelate"), MosaicMode::pixelate);
    EXPECT_EQ(mosaicModeFromRawValue(u"blur"), MosaicMode::blur);
    // Matching is case-sensitive, and an unknown name gives no mode instead of falling back to a
    // default.
    EXPECT_EQ(mosaicModeFromRawValue(u"Blur"), std::nullopt);
    EXPECT_EQ(mosaicModeFromRawValue(u""), std::nullopt);
    EXPECT_EQ(rawValue(MosaicMode::blur), QStringLiteral("blur"));
}
