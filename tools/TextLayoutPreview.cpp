// Writes a PNG of multi-line annotation text with its measured box, at zoom 1
// and zoom 2, so a person can see that the box holds the text at both.
//
//   TextLayoutPreview [out.png]

#include "core/Color/RGBA8.h"
#include "core/Text/TextLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace kelvra;

namespace {

struct Sample {
    QString text;
    double fontSize;
    std::optional<QColor> outline;
};

// Draws every sample in one column at `zoom`, each box outlined in cyan.
void drawColumn(QPainter& painter, const QList<Sample>& samples, double left, double zoom)
{
    painter.save();
    painter.scale(zoom, zoom);
    double y = 10 / zoom;
    for (const Sample& sample : samples) {
        const Size box = TextLayout::measure(sample.text, sample.fontSize);
        const Point origin{left / zoom, y};
        painter.fillRect(QRectF(origin.x, origin.y, box.width, box.height), QColor(255, 255, 255, 40));
        painter.setPen(QPen(QColor(0, 200, 255), 0));
        painter.drawRect(QRectF(origin.x, origin.y, box.width, box.height));
        TextLayout::draw(sample.text, origin, sample.fontSize, cgColor(RGBA8{255, 90, 31, 255}), painter,
                         sample.outline);
        y += box.height + 12 / zoom;
    }
    painter.restore();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("text-layout.png");

    const QList<Sample> samples = {
        {QStringLiteral("Hello\nWorld"), 18, std::nullopt},
        {QStringLiteral("Quick brown fox\njumps over\n\nthe lazy dog: gjpqy ÅÉ"), 18, QColor(Qt::white)},
        {QStringLiteral("11 / 2 = 5.5 pt label"), 5.5, std::nullopt},
        {QStringLiteral("Counter 26.4"), 26.4, std::nullopt},
        {QString(), 18, std::nullopt},
    };

    QImage image(900, 580, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 44, 52));
    QPainter painter(&image);
    drawColumn(painter, samples, 10, 1);
    drawColumn(painter, samples, 300, 2);
    painter.end();

    if (!image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
