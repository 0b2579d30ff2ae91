#include "core/Rendering/BufferPixels.h"

#include "core/Rendering/ChromeShadows.h"
#include "tests/support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <functional>

using namespace kelvra;

namespace {

// A widget that draws what it is given when painted: rendered into an
// image, its painter has a dirty region and the image's pixels, as a
// window's would.
class Drawn final : public QWidget {
public:
    explicit Drawn(std::function<void(QPainter&)> draw) : m_draw(std::move(draw))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(260, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_draw(painter);
    }

private:
    std::function<void(QPainter&)> m_draw;
};

// Varied pixels under the drawing: every channel value turns up, so that a
// blend rounding one differently shows.
QImage varied(QSize size, qreal ratio, QImage::Format format)
{
    QImage image(size * ratio, format);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xff, (x * 3 + y * 5) & 0xff, (x + y * 11) & 0xff);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage rendered(Drawn& widget, qreal ratio, QImage::Format format, const QRegion& region, bool directWrites)
{
    BufferPixels::setDirectWrites(directWrites);
    QImage image = varied(widget.size(), ratio, format);
    widget.render(&image, QPoint(), region, QWidget::RenderFlags());
    BufferPixels::setDirectWrites(true);
    return image;
}

} // namespace

// The selection chrome and a rectangle's stroke laid from their sprites
// straight into the buffer leave exactly the pixels the painter leaves
// laying the same pieces: at pixel ratios 1 and 2, over both 32-bit
// buffers, within a dirty region of several rectangles and a clip of the
// painter's own, with sides between pixels and translucent colours. A
// painter that clips to a path or fades, or a ratio off whole pixels, is
// left to draw.
TEST(BufferPixels, SpritesLaidStraightIntoTheBufferAreWhatThePainterLeaves)
{
    const SoftShadow shadow{{0, 0}, 3, QColor::fromRgbF(0, 0, 0, 0.6f)};
    const auto chrome = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        ChromeShadows::paintRoundedFrame(painter, Rect(30.3, 20.6, 180.2, 110.7), 0, 9.3, QColor(30, 120, 255));
        ChromeShadows::paintRoundedFrame(painter, Rect(60.5, 50.25, 90, 60), 12, 4, QColor(255, 204, 0, 140));
        ChromeShadows::paintFrame(painter, Rect(30.3, 20.6, 180.2, 110.7), 1, QColor(0, 122, 255), shadow);
        ChromeShadows::paintHandles(painter, {{30.3, 20.6}, {210.5, 20.6}, {120.4, 131.3}, {30.3, 131.3}}, 4, 0.5,
                                    QColor::fromRgbF(0, 0, 0, 0.25f), shadow);
    };
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        QRegion region; // empty: all
    };
    const QRegion rings = QRegion(20, 10, 210, 140) - QRegion(40, 30, 160, 90);
    const Case cases[] = {
        {"all of it", chrome, {}},
        {"a ring of rectangles", chrome, rings},
        {"a clip of its own",
         [&](QPainter& painter) {
             painter.setClipRect(QRect(25, 15, 120, 100));
             chrome(painter);
         },
         rings},
        {"translated and scaled",
         [&](QPainter& painter) {
             painter.translate(7, 3);
             painter.scale(0.75, 0.75);
             chrome(painter);
         },
         {}},
        {"clipped to a path",
         [&](QPainter& painter) {
             QPainterPath round;
             round.addEllipse(QRectF(20, 10, 200, 150));
             painter.setClipPath(round);
             chrome(painter);
         },
         {}},
        {"fading",
         [&](QPainter& painter) {
             painter.setOpacity(0.5);
             chrome(painter);
         },
         {}},
    };
    for (const bool wide : {true, false}) {
        for (const qreal ratio : {1.0, 2.0, 1.5}) {
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message() << c.name << " at ratio " << ratio << ", format " << format
                                                    << (wide ? ", wide registers" : ", any processor"));
                    BufferPixels::setWideRegisters(wide);
                    Drawn widget(c.draw);
                    const QImage direct = rendered(widget, ratio, format, c.region, true);
                    const QImage painted = rendered(widget, ratio, format, c.region, false);
                    EXPECT_EQ(test::unequalPixels(direct, painted), 0);
                    EXPECT_NE(test::unequalPixels(direct, varied(widget.size(), ratio, format)), 0) << "drawn at all";
                }
            }
        }
    }
    BufferPixels::setWideRegisters(true);
}

// Both builds of the row blends, eight pixels at a time and the few left
// over, in place and into another row: each pixel is what the painter's
// source-over leaves, runs of eight transparent or opaque pixels included.
TEST(BufferPixels, RowBlendsOfEitherBuildRoundAsThePainterDoes)
{
    const int count = 8 * 4 + 5;
    QImage over(count, 1, QImage::Format_ARGB32_Premultiplied);
    auto* top = reinterpret_cast<QRgb*>(over.scanLine(0));
    for (int x = 0; x < count; ++x) {
        const int alpha = x < 8 ? 0 : x < 16 ? 255 : (x * 37) & 0xff;
        top[x] = qPremultiply(qRgba((x * 29) & 0xff, (x * 53) & 0xff, (x * 71) & 0xff, alpha));
    }
    const QImage beneath = varied(QSize(count, 1), 1, QImage::Format_ARGB32_Premultiplied);
    QImage expected = beneath;
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, over);
    }
    const QColor colour(40, 200, 120, 90);
    QImage coloured = beneath;
    {
        QPainter painter(&coloured);
        painter.fillRect(coloured.rect(), colour);
    }
    const auto* under = reinterpret_cast<const std::uint32_t*>(beneath.constScanLine(0));
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide registers" : "any processor");
        BufferPixels::setWideRegisters(wide);
        QImage into(count, 1, QImage::Format_ARGB32_Premultiplied);
        BufferPixels::blendOver(reinterpret_cast<const std::uint32_t*>(top), under,
                                reinterpret_cast<std::uint32_t*>(into.scanLine(0)), count);
        EXPECT_EQ(test::unequalPixels(into, expected), 0) << "into another row";
        QImage inPlace = beneath;
        auto* row = reinterpret_cast<std::uint32_t*>(inPlace.scanLine(0));
        BufferPixels::blendOver(reinterpret_cast<const std::uint32_t*>(top), row, row, count);
        EXPECT_EQ(test::unequalPixels(inPlace, expected), 0) << "in place";
        QImage fill(count, 1, QImage::Format_ARGB32_Premultiplied);
        BufferPixels::blendColour(under, reinterpret_cast<std::uint32_t*>(fill.scanLine(0)), count,
                                  qPremultiply(colour.rgba()));
        EXPECT_EQ(test::unequalPixels(fill, coloured), 0) << "a colour";
    }
    BufferPixels::setWideRegisters(true);
}
