/*
 * Builds the shared benchmark document from an index alone: each number gives a place, a palette
 * colour and a kind of annotation, and the document collects them in order. Only the ids differ
 * from one run to the next, as they are freshly generated.
 */
#include "bench/support/BusyDocument.h"

#include "core/Measurement/PinnedMeasurement.h"
#include "core/Text/TextLayout.h"

#include <QUuid>

#include <cmath>
#include <cstdint>

namespace kelvra::bench {

// Expects i to be 0 or more. The remainders keep each box on the canvas: x is at most 2349 and the
// width at most 199, so the right edge stays within 2548 of 2560. Spot 7 is at (449, 47) and
// measures 179 by 111.
Rect spot(int i)
{
    const double x = double((i * 397) % (int(busyCanvasSize.width) - 220)) + 10;
    const double y = double((i * 211) % (int(busyCanvasSize.height) - 160)) + 10;
    return Rect(x, y, 60 + (i * 37) % 140, 40 + (i * 53) % 100);
}

Annotation annotationAt(int i)
{
    const Rect r = spot(i);
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = AnnotationStyle::palette[std::size_t(i) % AnnotationStyle::palette.size()];
    const QUuid id = QUuid::createUuid();
    switch (i % 10) {
    case 0:
        return Annotation::rect(RectShape{id, r, style, 0});
    case 1:
        style.fillColor = RGBA8{0, 122, 255, 80};
        return Annotation::ellipse(RectShape{id, r, style, 0});
    case 2:
        return Annotation::line(LineShape{id, r.origin, {r.maxX(), r.maxY()}, style});
    case 3:
        return Annotation::arrow(LineShape{id, {r.minX(), r.maxY()}, {r.maxX(), r.minY()}, style});
    case 4:
    case 5: {
        // A hand-drawn wave: a point every few points, as pointer events come.
        QList<Point> points;
        // Dividing by 59 puts the last of the 60 points exactly on the right edge.
        for (int k = 0; k < 60; ++k)
            points.append({r.minX() + r.width() * k / 59, r.midY() + std::sin(k / 6.0) * r.height() / 3});
        return i % 10 == 4 ? Annotation::pen(PathShape{id, points, style})
                           : Annotation::highlighter(PathShape{id, points, style});
    }
    case 6: {
        const QString text = QStringLiteral("Note %1\nsecond line").arg(i);
        return Annotation::text(TextShape{id, r.origin, text, style, TextLayout::measure(text, style.fontSize)});
    }
    case 7:
        // Numbers the counters consecutively: i = 7 gives 1, 17 gives 2.
        return Annotation::counter(CounterShape{id, r.center(), i / 10 + 1, style});
    case 8:
        return Annotation::mosaic(MosaicShape{id, r, MosaicMode::pixelate, 5});
    default:
        return Annotation::measure(
            PinnedMeasurement::rect(id, r, std::int64_t(r.width() * 2), std::int64_t(r.height() * 2)));
    }
}

const AnnotationDocument& busyDocument()
{
    // Built by the first caller, so a benchmark should fetch it before its timed part begins.
    static const AnnotationDocument document = [] {
        AnnotationDocument doc;
        for (int i = 0; i < busyAnnotationCount; ++i)
            doc.add(annotationAt(i));
        return doc;
    }();
    return document;
}

} // namespace kelvra::bench
