// The editor's canvas redraws the whole document on every change, so a
// redraw of a busy document is timed against the least the canvas could do:
// stroking as many plain rectangles. The selection chrome's soft shadow on a
// large box is timed against one translucent pass over the box.
#include "bench/support/BenchRatios.h"

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Text/TextLayout.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using namespace kelvra;

namespace {

constexpr int annotationCount = 300;
constexpr int canvasWidth = 2560;
constexpr int canvasHeight = 1600;

// Deterministic spots spread over the canvas, each with a box of 60-200 by
// 40-140 points.
Rect spot(int i)
{
    const double x = double((i * 397) % (canvasWidth - 220)) + 10;
    const double y = double((i * 211) % (canvasHeight - 160)) + 10;
    return Rect(x, y, 60 + (i * 37) % 140, 40 + (i * 53) % 100);
}

// Every kind in turn, as a user would mix them.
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
    static const AnnotationDocument document = [] {
        AnnotationDocument doc;
        for (int i = 0; i < annotationCount; ++i)
            doc.add(annotationAt(i));
        return doc;
    }();
    return document;
}

// A picture per mosaic made once, as the mosaic renderer serves an unchanged
// mosaic from its cache.
MosaicProvider cachedMosaics(const AnnotationDocument& document)
{
    auto pictures = std::make_shared<std::map<QUuid, QImage>>();
    for (const Annotation& annotation : document.annotations) {
        if (const MosaicShape* shape = annotation.mosaicShape()) {
            QImage picture(int(shape->rect.width()), int(shape->rect.height()), QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor(120, 120, 130));
            pictures->emplace(shape->id, picture);
        }
    }
    return [pictures](const MosaicShape& shape) -> std::optional<MosaicPicture> {
        const auto found = pictures->find(shape.id);
        if (found == pictures->end())
            return std::nullopt;
        return MosaicPicture{found->second, shape.rect};
    };
}

QImage& canvas()
{
    static QImage image = [] {
        QImage i(canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied);
        i.fill(QColor(236, 236, 238));
        return i;
    }();
    return image;
}

void BM_RedrawBusyDocument(benchmark::State& state)
{
    const AnnotationDocument& document = busyDocument();
    const AnnotationRenderer renderer{MeasurementRenderer{AnnotationStyle::palette[0], 2, MeasurementUnit::points, 1},
                                      Rect(0, 0, canvasWidth, canvasHeight)};
    const MosaicProvider mosaics = cachedMosaics(document);
    for (auto _ : state) {
        QPainter painter(&canvas());
        renderer.draw(document, painter, mosaics);
    }
}
BENCHMARK(BM_RedrawBusyDocument)->Unit(benchmark::kMillisecond);

void BM_StrokePlainRectangles(benchmark::State& state)
{
    const QPen pen(QColor(255, 90, 31), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (auto _ : state) {
        QPainter painter(&canvas());
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < annotationCount; ++i) {
            QPainterPath path;
            path.addRect(spot(i).toQRectF());
            painter.strokePath(path, pen);
        }
    }
}
BENCHMARK(BM_StrokePlainRectangles)->Unit(benchmark::kMillisecond);

// The select tool's chrome on a box that fills much of the canvas, at zoom 1.
const Rect chromeBox(200, 150, 1800, 1100);

std::vector<Point> chromeHandles()
{
    return {{chromeBox.minX(), chromeBox.minY()}, {chromeBox.midX(), chromeBox.minY()},
            {chromeBox.maxX(), chromeBox.minY()}, {chromeBox.maxX(), chromeBox.midY()},
            {chromeBox.maxX(), chromeBox.maxY()}, {chromeBox.midX(), chromeBox.maxY()},
            {chromeBox.minX(), chromeBox.maxY()}, {chromeBox.minX(), chromeBox.midY()}};
}

void BM_SelectionChromeWithShadow(benchmark::State& state)
{
    const std::vector<Point> handles = chromeHandles();
    for (auto _ : state) {
        QPainter painter(&canvas());
        AnnotationRenderer::drawSelectionChrome(chromeBox, handles, 1, Qt::white, painter);
    }
}
BENCHMARK(BM_SelectionChromeWithShadow)->Unit(benchmark::kMillisecond);

// The shadow's mask is as large as the box, so its cost is set against one
// translucent pass over the box's area.
void BM_TranslucentFillOfTheBox(benchmark::State& state)
{
    for (auto _ : state) {
        QPainter painter(&canvas());
        painter.fillRect(chromeBox.toQRectF(), QColor(0, 0, 0, 40));
    }
}
BENCHMARK(BM_TranslucentFillOfTheBox)->Unit(benchmark::kMillisecond);

KELVRA_TIME_RATIO("redraw of 300 annotations of every kind / stroking 300 plain rectangles", "BM_RedrawBusyDocument",
                  "BM_StrokePlainRectangles", bench::Goal::atMost, 5.0);
KELVRA_TIME_RATIO("selection chrome with its soft shadow on a large box / one translucent fill of the box",
                  "BM_SelectionChromeWithShadow", "BM_TranslucentFillOfTheBox", bench::Goal::atMost, 4.0);

} // namespace
