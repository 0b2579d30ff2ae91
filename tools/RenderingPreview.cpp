// Writes PNGs of a document holding every annotation kind, pinned
// measurements near every edge and selection chrome, drawn over a synthetic
// screenshot at zoom 1 and zoom 2, so a person can check them.
//
//   RenderingPreview [out-folder]

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Geometry/Geometry.h"
#include "core/Measurement/PinnedMeasurement.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Text/TextLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QUuid>

#include <cstdio>

using namespace kelvra;

namespace {

constexpr double pictureWidth = 640;
constexpr double pictureHeight = 400;

// A desktop-like picture: a gradient, two windows, lines of dark "text".
void drawBackground(QPainter& painter)
{
    QLinearGradient wallpaper(0, 0, pictureWidth, pictureHeight);
    wallpaper.setColorAt(0, QColor(52, 64, 110));
    wallpaper.setColorAt(1, QColor(120, 70, 130));
    painter.fillRect(QRectF(0, 0, pictureWidth, pictureHeight), wallpaper);
    painter.fillRect(QRectF(30, 30, 330, 220), QColor(248, 248, 250));
    painter.fillRect(QRectF(30, 30, 330, 24), QColor(210, 210, 216));
    painter.fillRect(QRectF(300, 150, 300, 210), QColor(36, 38, 44));
    for (int line = 0; line < 8; ++line)
        painter.fillRect(QRectF(46, 70 + line * 20, 120 + (line * 37) % 150, 9), QColor(40, 40, 40));
    for (int line = 0; line < 7; ++line)
        painter.fillRect(QRectF(316, 175 + line * 24, 90 + (line * 53) % 170, 9), QColor(210, 210, 210));
}

QList<PinnedMeasurement> measurements()
{
    const auto rays = [](Rect h, Rect v) {
        return PinnedMeasurement::rays(QUuid::createUuid(), h, v, std::int64_t(h.width()), std::int64_t(v.height()));
    };
    const auto area = [](Rect r) {
        return PinnedMeasurement::rect(QUuid::createUuid(), r, std::int64_t(r.width()), std::int64_t(r.height()));
    };
    return {
        // Rays crossing in the light window.
        rays({30, 120, 330, 1}, {200, 54, 1, 196}),
        // Rays at every edge of the picture: labels turn inwards.
        rays({0, 396, 300, 1}, {636, 160, 1, 240}),
        rays({340, 2, 300, 1}, {2, 0, 1, 140}),
        // A rectangle that holds its label, one too small for it, one at the
        // bottom right corner and one at the right edge.
        area({316, 175, 200, 80}),
        area({420, 100, 24, 14}),
        area({600, 380, 30, 16}),
        area({622, 60, 18, 30}),
    };
}

QImage background()
{
    QImage image(int(pictureWidth), int(pictureHeight), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    drawBackground(painter);
    return image;
}

// Stands in for the mosaic renderer: coarse blocks of the picture under a
// pixelating mosaic, cut to the picture; blurred mosaics get no picture here
// and show as grey blocks.
MosaicProvider pixelation(const QImage& base)
{
    return [base](const MosaicShape& shape) -> std::optional<MosaicPicture> {
        const QRect inside = shape.rect.standardized().toQRectF().toAlignedRect() & base.rect();
        if (shape.mode != MosaicMode::pixelate || inside.isEmpty())
            return std::nullopt;
        const int block = 10;
        const QImage part = base.copy(inside);
        const QImage blocks = part.scaled(std::max(1, part.width() / block), std::max(1, part.height() / block),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .scaled(part.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return MosaicPicture{blocks, Rect::fromQRectF(QRectF(inside))};
    };
}

AnnotationStyle style(RGBA8 color, double width, std::optional<RGBA8> fill = std::nullopt, double fontSize = 18,
                      double opacity = 1)
{
    return AnnotationStyle{color, width, fill, fontSize, opacity};
}

Annotation textAt(Point origin, const QString& text, const AnnotationStyle& style)
{
    return Annotation::text(
        TextShape{QUuid::createUuid(), origin, text, style, TextLayout::measure(text, style.fontSize)});
}

AnnotationDocument document()
{
    const RGBA8 orange = AnnotationStyle::palette[0];
    const RGBA8 red = AnnotationStyle::palette[1];
    const RGBA8 yellow = AnnotationStyle::palette[2];
    const RGBA8 green = AnnotationStyle::palette[3];
    const RGBA8 blue = AnnotationStyle::palette[4];
    const RGBA8 white = AnnotationStyle::palette[8];
    const auto id = [] { return QUuid::createUuid(); };

    QList<Annotation> all = {
        Annotation::rect(RectShape{id(), {40, 62, 150, 70}, style(orange, 3), 0}),
        // Corner radius 40 on a box 24 tall: drawn with radius 12.
        Annotation::rect(RectShape{id(), {220, 70, 110, 24}, style(green, 2, RGBA8{52, 199, 89, 90}), 40}),
        Annotation::ellipse(RectShape{id(), {215, 105, 120, 60}, style(blue, 4, RGBA8{0, 122, 255, 255}, 18, 0.5), 0}),
        Annotation::line(LineShape{id(), {40, 280}, {150, 330}, style(red, 5)}),
        // A zero-length line: a round dot.
        Annotation::line(LineShape{id(), {170, 300}, {170, 300}, style(red, 12)}),
        Annotation::arrow(LineShape{id(), {60, 360}, {200, 360}, style(orange, 1)}),
        Annotation::arrow(LineShape{id(), {60, 380}, {200, 380}, style(orange, 3)}),
        Annotation::arrow(LineShape{id(), {230, 390}, {280, 290}, style(yellow, 8)}),
        Annotation::pen(
            PathShape{id(), {{380, 40}, {400, 20}, {430, 60}, {460, 25}, {490, 70}, {520, 30}}, style(green, 4)}),
        // Over the dark lines of the light window: they stay dark.
        Annotation::highlighter(PathShape{id(), {{44, 194}, {140, 193}, {250, 195}}, style(yellow, 4)}),
        Annotation::highlighter(PathShape{id(), {{44, 214}, {200, 214}}, style(green, 4, std::nullopt, 18, 0.6)}),
        textAt({316, 260}, QStringLiteral("Plain text\nsecond line"), style(orange, 3)),
        textAt({440, 290}, QStringLiteral("Outlined"), style(red, 3, white, 24)),
        Annotation::counter(CounterShape{id(), {560, 60}, 1, style(orange, 3, std::nullopt, 10)}),
        Annotation::counter(CounterShape{id(), {600, 60}, 2, style(blue, 3, std::nullopt, 18)}),
        Annotation::counter(CounterShape{id(), {560, 115}, 10, style(red, 3, std::nullopt, 30)}),
        Annotation::mosaic(MosaicShape{id(), {40, 130, 130, 40}, MosaicMode::pixelate, 5}),
        // Half off the right edge: its picture covers only the inside half.
        Annotation::mosaic(MosaicShape{id(), {540, 232, 130, 40}, MosaicMode::pixelate, 5}),
        Annotation::mosaic(MosaicShape{id(), {470, 330, 60, 40}, MosaicMode::blur, 5}),
    };
    for (const PinnedMeasurement& measurement : measurements())
        all.append(Annotation::measure(measurement));
    return AnnotationDocument(all, 4);
}

QImage render(double zoom)
{
    const QImage base = background();
    QImage image(int(pictureWidth * zoom), int(pictureHeight * zoom), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(zoom, zoom);
    painter.drawImage(QRectF(0, 0, pictureWidth, pictureHeight), base);

    const AnnotationDocument doc = document();
    const AnnotationRenderer renderer{
        MeasurementRenderer{RGBA8{0xFF, 0x5A, 0x1F, 255}, 1, MeasurementUnit::points, zoom},
        Rect(0, 0, pictureWidth, pictureHeight)};
    renderer.draw(doc, painter, pixelation(base));

    // The select tool's chrome on a rectangle and an arrow, the crop tool's
    // frame with its eight handles.
    const QColor chrome = QColor::fromRgbF(1, 1, 1, 0.95f);
    AnnotationRenderer::drawSelection(doc.annotations[0], painter, 8 / zoom, chrome);
    AnnotationRenderer::drawSelection(doc.annotations[7], painter, 8 / zoom, chrome);
    const Rect crop(300, 150, 300, 210);
    std::vector<Point> handles;
    for (const auto& [kind, position] : Geometry::handlePositions(crop))
        handles.push_back(position);
    AnnotationRenderer::drawSelectionChrome(crop, handles, 1 / zoom, chrome, painter);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "could not create the folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const int zoom : {1, 2}) {
        const QString path = folder.filePath(QStringLiteral("annotations-zoom%1.png").arg(zoom));
        if (!render(zoom).save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
