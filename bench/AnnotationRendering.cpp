// The editor's canvas redraws the whole document on every change, so a
// redraw of a busy document is timed against the least the canvas could do:
// stroking as many plain rectangles. The document lives on from redraw to
// redraw, as the editor's does, with the outlines its annotations keep. The
// selection chrome's soft shadow on a large box is timed against one
// translucent pass over the box.
#include "bench/support/BenchRatios.h"
#include "bench/support/BusyDocument.h"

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

constexpr int annotationCount = bench::busyAnnotationCount;
constexpr int canvasWidth = int(bench::busyCanvasSize.width);
constexpr int canvasHeight = int(bench::busyCanvasSize.height);

using bench::busyDocument;
using bench::spot;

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
                  "BM_StrokePlainRectangles", bench::Goal::atMost, 4.0);
KELVRA_TIME_RATIO("selection chrome with its soft shadow on a large box / one translucent fill of the box",
                  "BM_SelectionChromeWithShadow", "BM_TranslucentFillOfTheBox", bench::Goal::atMost, 4.0);

} // namespace
