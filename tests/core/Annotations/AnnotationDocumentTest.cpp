/*
 * Exercises the document that holds annotations in drawing order, last on top, along with the
 * number its next counter gets. Small builders make annotations with fresh ids, and the tests then
 * edit documents and compare lists, counter numbers or storage addresses. Adding a counter only
 * raises the next number, while removing one renumbers the rest by their place in the list.
 * Documents are values that share their list until one of them writes, which the last test
 * observes through the list's data pointer.
 */
#include "core/Annotations/AnnotationDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

const AnnotationStyle style = AnnotationStyle::defaultStyle();

// Each call gets a new id, so two counters with the same number are still different annotations.
Annotation counter(std::int64_t number, Point center = {0, 0})
{
    return Annotation::counter(CounterShape{QUuid::createUuid(), center, number, style});
}

// Filled, so that a point anywhere inside hits it; with an outline alone the hit test below would
// miss at tolerance 0.
Annotation box(Rect r = Rect(0, 0, 10, 10))
{
    AnnotationStyle filled = style;
    filled.fillColor = RGBA8{0, 0, 0, 255};
    return Annotation::rect(RectShape{QUuid::createUuid(), r, filled, 0});
}

// A zigzag with one point per unit of x: three points give (0,0), (1,1), (2,0).
Annotation stroke(int pointCount = 3)
{
    QList<Point> points;
    for (int i = 0; i < pointCount; ++i)
        points.append({double(i), double(i % 2)});
    return Annotation::pen(PathShape{QUuid::createUuid(), points, style});
}

// The counter numbers in drawing order.
std::vector<std::int64_t> numbers(const AnnotationDocument& document)
{
    std::vector<std::int64_t> result;
    for (const Annotation& annotation : document.annotations)
        if (const CounterShape* c = annotation.counterShape())
            result.push_back(c->number);
    return result;
}

} // namespace

TEST(AnnotationDocument, AddingACounterRaisesTheNextNumberOnly)
{
    AnnotationDocument document;
    EXPECT_EQ(document.nextCounter, 1);
    document.add(counter(5));
    EXPECT_EQ(document.nextCounter, 6);
    document.add(counter(3));
    // The next number is one past the highest seen, not one past the latest: 3 would suggest 4,
    // but 6 stands.
    EXPECT_EQ(document.nextCounter, 6);
    EXPECT_EQ(numbers(document), (std::vector<std::int64_t>{5, 3})); // add never renumbers
    document.add(box());
    EXPECT_EQ(document.nextCounter, 6);
    document.add(counter(std::numeric_limits<std::int64_t>::max()));
    // One past the largest 64-bit value would overflow, so the next number stops at the maximum.
    EXPECT_EQ(document.nextCounter, std::numeric_limits<std::int64_t>::max());
}

TEST(AnnotationDocument, CountersRenumberInDrawingOrder)
{
    struct Case {
        std::string name;
        // Edits a document holding counters 1, 2, 3 and, last, a rectangle.
        std::function<void(AnnotationDocument&, const std::vector<QUuid>& ids)> edit;
        std::vector<std::int64_t> numbers;
        std::int64_t nextCounter;
    };
    const std::vector<Case> cases = {
        {"removing the middle counter", [](auto& d, const auto& ids) { d.remove(ids[1]); }, {1, 2}, 3},
        {"removing the last counter", [](auto& d, const auto& ids) { d.remove(ids[2]); }, {1, 2}, 3},
        {"removing a rectangle renumbers nothing", [](auto& d, const auto& ids) { d.remove(ids[3]); }, {1, 2, 3}, 4},
        {"removing an unknown id", [](auto& d, const auto&) { d.remove(QUuid::createUuid()); }, {1, 2, 3}, 4},
        {"removing every counter",
         [](auto& d, const auto& ids) {
             d.remove(ids[0]);
             d.remove(ids[1]);
             d.remove(ids[2]);
         },
         {},
         1},
        {"bringing to front keeps the numbers", [](auto& d, const auto& ids) { d.bringToFront(ids[0]); }, {2, 3, 1}, 4},
        {"a counter brought to front numbers last at the next removal",
         [](auto& d, const auto& ids) {
             // The list now reads 2, 3, 1. Removing the old 3 leaves 2, 1, which renumber to 1, 2
             // by position.
             d.bringToFront(ids[0]);
             d.remove(ids[2]);
         },
         {1, 2},
         3},
        {"renumbering by hand after adding out of order",
         [](auto& d, const auto&) {
             // Adding 9 gives 1, 2, 3, 9 with 10 as the next number; renumbering turns the 9 into
             // 4 and brings the next number down to 5.
             d.add(counter(9));
             d.renumberCounters();
         },
         {1, 2, 3, 4},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationDocument document;
        std::vector<QUuid> ids;
        for (const Annotation& a : {counter(1), counter(2), counter(3), box()}) {
            document.add(a);
            ids.push_back(a.id());
        }
        c.edit(document, ids);
        EXPECT_EQ(numbers(document), c.numbers);
        EXPECT_EQ(document.nextCounter, c.nextCounter);
    }

    // The old second counter now reads 1 and the old first 2.
    AnnotationDocument document;
    // The numbers alone read 1, 2 whichever counter comes first, so this part follows each counter
    // by its id.
    const Annotation one = counter(1), two = counter(2), three = counter(3);
    for (const Annotation& a : {one, two, three})
        document.add(a);
    document.bringToFront(one.id());
    document.remove(three.id());
    EXPECT_EQ(document[two.id()]->counterShape()->number, 1);
    EXPECT_EQ(document[one.id()]->counterShape()->number, 2);

    AnnotationDocument empty;
    // With no counters left to count, renumbering starts over at 1 whatever the next number was.
    empty.nextCounter = 7;
    empty.renumberCounters();
    EXPECT_EQ(empty.nextCounter, 1);
}

TEST(AnnotationDocument, LookUpReplaceAndBringToFront)
{
    const Annotation a = box(), b = stroke(), c = box(Rect(5, 5, 1, 1));
    AnnotationDocument document({a, b, c}, 1);
    EXPECT_EQ(document.index(b.id()), 1);
    EXPECT_EQ(document[c.id()], c);
    EXPECT_EQ(document.index(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(document[QUuid::createUuid()], std::nullopt);

    // A moved annotation keeps its id, which is how replace finds the one to overwrite.
    const Annotation movedB = b.moved(Vector{4, 4});
    document.replace(movedB);
    EXPECT_EQ(document.annotations, (QList<Annotation>{a, movedB, c})); // in place

    const AnnotationDocument before = document;
    document.replace(box());
    EXPECT_EQ(document, before); // an unknown id is not appended
    document.bringToFront(QUuid::createUuid());
    EXPECT_EQ(document, before);

    document.bringToFront(a.id());
    EXPECT_EQ(document.annotations, (QList<Annotation>{movedB, c, a}));

    // Duplicate ids: look-ups and edits take the first.
    AnnotationDocument twins({a, a.moved(Vector{1, 0})}, 1);
    EXPECT_EQ(twins.index(a.id()), 0);
    // Only the first of the twins goes; the moved one stays although it has the same id.
    twins.remove(a.id());
    EXPECT_EQ(twins.annotations, (QList<Annotation>{a.moved(Vector{1, 0})}));
}

TEST(AnnotationDocument, HitFindsTheTopmost)
{
    const Annotation below = box(Rect(0, 0, 100, 100));
    // The boxes overlap from 50 to 100 on both axes. (75, 75) lies in both and goes to the later
    // one, (25, 25) only in the first.
    const Annotation above = box(Rect(50, 50, 100, 100));
    const AnnotationDocument document({below, above}, 1);
    EXPECT_EQ(document.hit({75, 75}, 0), above);
    EXPECT_EQ(document.hit({25, 25}, 0), below);
    EXPECT_EQ(document.hit({300, 300}, 6), std::nullopt);
}

TEST(AnnotationDocument, EqualityAndSharedStorage)
{
    const Annotation a = stroke(1000), b = stroke(1000);
    const AnnotationDocument document({a, b}, 1);
    EXPECT_EQ(document, AnnotationDocument({a, b}, std::nullopt, 1));
    EXPECT_NE(document, AnnotationDocument({a, b}, Rect(0, 0, 1, 1), 1));
    EXPECT_NE(document, AnnotationDocument({a, b}, 2));
    EXPECT_NE(document, AnnotationDocument({b, a}, 1));
    // Both rectangles cover 5 to 10 on each axis, so a negative size does not make the documents
    // differ.
    EXPECT_EQ(AnnotationDocument({}, Rect(10, 10, -5, -5), 1), AnnotationDocument({}, Rect(5, 5, 5, 5), 1));

    // A copy shares the list; changing one stroke in the copy leaves the
    // original alone and still shares the other stroke, points and all.
    AnnotationDocument copy = document;
    EXPECT_EQ(copy.annotations.constData(), document.annotations.constData());
    // Writing to the copy detaches its list from the original's, but the annotation that was not
    // replaced still points at the same shape, which the pointer comparison below shows.
    copy.replace(b.moved(Vector{1, 1}));
    EXPECT_EQ(document.annotations.at(1), b);
    EXPECT_NE(copy.annotations.at(1), b);
    EXPECT_EQ(copy.annotations.at(0).pathShape(), document.annotations.at(0).pathShape());

    // Annotations move by copying, so one moved from stays whole.
    Annotation source = a;
    const Annotation taken = std::move(source);
    EXPECT_EQ(source, taken); // NOLINT(bugprone-use-after-move)

    // Numbers that already follow the drawing order write nothing.
    AnnotationDocument counted({counter(1), counter(2)}, 3);
    // Sharing the list with a second document is what makes a write visible: it would detach the
    // list and change its address, whereas a sole owner could be written in place unnoticed.
    const AnnotationDocument snapshot = counted;
    counted.renumberCounters();
    EXPECT_EQ(counted.annotations.constData(), snapshot.annotations.constData());
}
