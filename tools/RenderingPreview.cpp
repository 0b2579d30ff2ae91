// Writes PNGs of pinned measurements drawn over a synthetic screenshot, at
// zoom 1 and zoom 2, so a person can check lines, ticks, pills and the way
// labels move away from the picture's edges.
//
//   RenderingPreview [out-folder]

#include "Measurement/PinnedMeasurement.h"
#include "Rendering/MeasurementRenderer.h"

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

QImage render(double zoom)
{
    QImage image(int(pictureWidth * zoom), int(pictureHeight * zoom), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(zoom, zoom);
    drawBackground(painter);
    const MeasurementRenderer renderer{RGBA8{0xFF, 0x5A, 0x1F, 255}, 1, MeasurementUnit::points, zoom};
    const Rect bounds(0, 0, pictureWidth, pictureHeight);
    for (const PinnedMeasurement& measurement : measurements())
        renderer.draw(measurement, painter, bounds, false);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (const int zoom : {1, 2}) {
        const QString path = folder.filePath(QStringLiteral("measurements-zoom%1.png").arg(zoom));
        if (!render(zoom).save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
