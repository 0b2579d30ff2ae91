/*
 * Paints two fixed pictures in code and describes the fake window that one of them contains.
 * snapshots() swaps the first display's image for a scene painted by drawScene(), which works in
 * points and turns them into pixels through pixels() and drawLine(). windowEntry() and
 * windowOutline() build on the same `window` rectangle that the scene fills, so the picture, the
 * window-list entry and the mask agree on its place and size. testImage() stands apart and draws
 * directly in pixels.
 */
#include "app/App/SyntheticScene.h"

#include "platform/Text/QrCodeImage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvra::SyntheticScene {

namespace {

// What the text poses read and the QR pose decodes.
const QString firstLine = QStringLiteral("Kelvra reads text on screen");
const QString secondLine = QStringLiteral("你好，世界 2026");
const QString qrLink = QStringLiteral("https://example.com/kelvra/qr-test");

QColor rgb(double r, double g, double b, double alpha = 1) { return QColor::fromRgbF(r, g, b, alpha); }

// Scene rectangles are points from the display's top left, painted at
// `scale` pixels per point.
QRectF pixels(const Rect& points, double scale)
{
    // At scale 2 the fake window (300, 170, 760, 480) becomes (600, 340, 1520, 960).
    return QRectF(points.minX() * scale, points.minY() * scale, points.width() * scale, points.height() * scale);
}

// The line's box ends `bottom` points from the top, its left edge at `left`.
void drawLine(QPainter& painter, const QString& text, double left, double bottom, double scale)
{
    // drawText() takes the baseline, so the descent is taken off to let the box end at `bottom`.
    // The font is already sized in pixels, so its descent must not be scaled again; the caller
    // sets the font on the painter first.
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(left * scale, bottom * scale - metrics.descent()), text);
}

// Paints from back to front: the ground, the window, what lies in the window, then the stripes and
// swatches below it. Later fills cover earlier ones, so the order is part of the picture.
void drawScene(QImage& image, double scale, bool withQrCode)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(image.rect(), rgb(0.16, 0.3, 0.42));
    painter.fillRect(pixels(window, scale), rgb(0.96, 0.96, 0.96));
    painter.fillRect(pixels(Rect(360, 270, 220, 60), scale), rgb(0.95, 0.35, 0.12));

    QFont font = QGuiApplication::font();
    // Scale 1.25 gives 27.5, rounded to 28 pixels. The lower bound of 1 is there because Qt
    // rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(22 * scale))));
    painter.setFont(font);
    painter.setPen(Qt::black);
    drawLine(painter, firstLine, 360, 220, scale);
    drawLine(painter, secondLine, 360, 256, scale);

    if (withQrCode) {
        // When no code can be made, the scene is still painted, just without it.
        if (const std::optional<QImage> code = qrCodeImage(qrLink, 2)) {
            painter.save();
            // Smoothing would blur the edges of the code's modules as it is stretched to 200
            // points square. save() and restore() keep this setting from reaching the later
            // drawing.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(pixels(Rect(700, 350, 200, 200), scale), *code);
            painter.restore();
        }
    }

    // The widths differ from stripe to stripe but are the same in each run: 520 for i = 0, 816 for
    // i = 8 (296 more), then 553 for i = 9, where 333 wraps to 33.
    for (int i = 0; i < 12; ++i)
        painter.fillRect(pixels(Rect(260, 664 + 13 * i, 520 + (37 * i) % 300, 3), scale), rgb(1, 1, 1, 0.9));
    // Painted after the stripes because the longer ones reach past x 900, where the first swatch
    // begins, and have to end behind it.
    painter.fillRect(pixels(Rect(900, 670, 90, 130), scale), rgb(0.95, 0.75, 0.1));
    painter.fillRect(pixels(Rect(1010, 670, 90, 130), scale), rgb(0.2, 0.75, 0.4));
    painter.fillRect(pixels(Rect(1120, 670, 90, 130), scale), rgb(0.9, 0.2, 0.5));
}

} // namespace

std::optional<QImage> testImage()
{
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // Drawn top down: a rectangle of the bitmap's own bottom-up coordinates
    // (x, y, w, h) lies at (x, 1000 − (y + h)).
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), rgb(0.04, 0.04, 0.1));
    QPainterPath bar;
    // The bar, the dot and the line share the middle height y = 465: 380 + 85, 437 + 28 and 451 +
    // 14.
    bar.addRoundedRect(QRectF(500, 380, 700, 170), 16, 16);
    painter.fillPath(bar, rgb(0.4, 0.2, 0.8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(1, 1, 1, 0.85));
    painter.drawEllipse(QRectF(560, 437, 56, 56));
    painter.fillRect(QRectF(650, 451, 380, 28), rgb(1, 1, 1, 0.85));
    return image;
}

std::vector<DisplaySnapshot> snapshots(const std::vector<DisplaySnapshot>& snapshots, bool withQrCode)
{
    if (snapshots.empty())
        return snapshots;
    DisplaySnapshot first = snapshots.front();
    // An empty size or failed allocation gives a null image, and the caller then gets its own list
    // back.
    QImage scene(first.image.size(), QImage::Format_ARGB32_Premultiplied);
    if (scene.isNull())
        return snapshots;
    drawScene(scene, first.scale, withQrCode);
    first.image = scene;
    return {first};
}

WindowInfo windowEntry(Point displayOrigin)
{
    WindowInfo info;
    info.id = 1;
    info.ownerPID = 0;
    info.ownerName = QStringLiteral("Example");
    info.title = QStringLiteral("Untitled");
    // The scene's points count from the display's corner, window-list points do not: a display at
    // (1920, 0) puts the window at (2220, 170).
    info.bounds = window.offsetBy(displayOrigin.x, displayOrigin.y);
    info.layer = 0;
    info.alpha = 1;
    return info;
}

std::optional<ShapeMask> windowOutline(double scale)
{
    // At scale 1.25 this is 950 × 600 pixels with a radius of 20. Only the mask has round corners;
    // the scene fills the window as a plain rectangle.
    return ShapeMask::roundedRect(std::llround(window.width() * scale), std::llround(window.height() * scale),
                                  windowRadius * scale);
}

} // namespace kelvra::SyntheticScene
