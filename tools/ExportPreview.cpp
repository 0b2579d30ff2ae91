// Writes the pictures an export makes, so a person can check them:
//   export-mosaics.png    a capture with a pixelated and a blurred mosaic, one
//                         of them over the image's edge (composed at scale 2)
//   export-backdrops.png  that capture on each of the seven backdrop presets,
//                         with rounded corners and the drop shadow
//   export-window.jpg     a window with transparent rounded corners as JPEG
//                         (the corners come out white)
// Every file is written by the exporter's own encoders.
//
//   ExportPreview [out-folder]

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Rendering/BackdropRenderer.h"
#include "core/Rendering/ImageExporter.h"
#include "core/Rendering/MosaicRenderer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <cstdio>

using namespace kelvra;

namespace {

constexpr double scale = 2;

// A window-like capture, 400 x 260 points: title bar, sidebar, text lines.
QImage capture()
{
    QImage image(int(400 * scale), int(260 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, 400, 28), QColor(232, 232, 236));
    painter.fillRect(QRectF(0, 28, 110, 232), QColor(240, 240, 244));
    const QColor lights[] = {QColor(0xFF5F57), QColor(0xFEBC2E), QColor(0x28C840)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(14 + i * 18, 14), 5, 5);
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    painter.setFont(font);
    for (int row = 0; row < 12; ++row) {
        painter.setPen(QColor(70, 70, 80));
        painter.drawText(QPointF(12, 50 + row * 17), QStringLiteral("Item %1").arg(row + 1));
        painter.setPen(row % 4 == 0 ? QColor(30, 100, 200) : QColor(30, 30, 36));
        painter.drawText(QPointF(124, 50 + row * 17),
                         QStringLiteral("secret: account 4711-%1 balance %2.00").arg(1000 + row * 37).arg(row * 113));
    }
    return image;
}

bool write(const QDir& folder, const QString& name, const std::optional<QByteArray>& bytes)
{
    QFile file(folder.filePath(name));
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
        return false;
    }
    std::printf("%s\n", qPrintable(file.fileName()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "could not create the folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QImage base = capture();

    MosaicRenderer mosaics(base, scale);
    AnnotationDocument document;
    document.add(Annotation::mosaic({QUuid::createUuid(), Rect(120, 40, 150, 60), MosaicMode::pixelate, 2}));
    document.add(Annotation::mosaic({QUuid::createUuid(), Rect(300, 120, 140, 90), MosaicMode::blur, 2}));
    const auto composed = ImageExporter::compose(base, scale, document, mosaics.provider());
    if (!composed)
        return 1;
    bool ok = write(folder, "export-mosaics.png", ImageExporter::encode(*composed, scale, {}));

    // The seven presets in a grid of 2 columns.
    std::vector<QImage> tiles;
    for (BackdropFill fill : allBackdropFills)
        if (auto tile = BackdropRenderer::render(*composed, scale, BackdropStyle{fill, 48, 10, true}, true))
            tiles.push_back(*tile);
    if (tiles.size() != allBackdropFills.size())
        return 1;
    const QSize tileSize = tiles.front().size();
    QImage sheet(tileSize.width() * 2, tileSize.height() * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        painter.drawImage(QPoint(int(i % 2) * tileSize.width(), int(i / 2) * tileSize.height()), tiles[i]);
    painter.end();
    ok = write(folder, "export-backdrops.png", ImageExporter::encode(sheet, scale, {})) && ok;

    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, composed->width(), composed->height()), 24, 24);
    QImage window(composed->size(), QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    QPainter clipPainter(&window);
    clipPainter.setRenderHint(QPainter::Antialiasing);
    clipPainter.setClipPath(outline);
    clipPainter.drawImage(0, 0, *composed);
    clipPainter.end();
    ok = write(folder, "export-window.jpg",
               ImageExporter::encode(window, scale, {ImageFormat::jpeg, defaultJpegQuality})) &&
         ok;
    return ok ? 0 : 1;
}
