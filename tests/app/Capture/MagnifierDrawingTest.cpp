#include "app/Capture/MagnifierDrawing.h"
#include "app/Support/Theme.h"
#include "core/Rendering/SoftShadow.h"
#include "tests/support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace kelvra;
namespace Loupe = kelvra::MagnifierDrawing;

namespace {

// A source whose every pixel tells where it is: red = x × 8, green = y × 8.
QImage codedSource(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 8) % 256, (y * 8) % 256, 200));
    return image;
}

QColor codedColor(int x, int y) { return QColor((x * 8) % 256, (y * 8) % 256, 200); }

// The card drawn at (10, 10) on a white canvas of `ratio` device pixels per
// point.
QImage drawnCard(const Loupe::Content& content, double ratio = 1)
{
    const QSizeF size = Loupe::cardSize(content) + QSizeF(40, 40);
    QImage canvas(int(size.width() * ratio), int(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    Loupe::draw(content, painter, QPointF(10, 10));
    return canvas;
}

// The colour at a point of the card's drawing (points), read at the device
// pixel under it.
QColor at(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(x * ratio)), int(std::floor(y * ratio)));
}

bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The card's own colour: its dark grey at 0.96 over its shadow on white.
bool isCardColor(const QColor& c)
{
    const int panel = Theme::panel().red();
    return std::abs(c.red() - c.green()) <= 1 && std::abs(c.green() - c.blue()) <= 1 && c.red() >= panel &&
           c.red() <= panel + 12;
}

} // namespace

TEST(MagnifierDrawing, ShortTextsGiveTheSmallestCard)
{
    Loupe::Content content{
        codedSource(10, 10), {5, 5}, std::nullopt, QStringLiteral("#FF5A1F"), QStringLiteral("x 5 y 5")};
    EXPECT_EQ(Loupe::columns(content), 15);
    EXPECT_EQ(Loupe::cardSize(content), QSizeF(120, 164));
    content.secondary.reset();
    EXPECT_EQ(Loupe::cardSize(content), QSizeF(120, 148));
}

TEST(MagnifierDrawing, ColumnsAreOddAndAtLeastFifteen)
{
    // (width + 20) / 8 rounded up is C; below 16 the card keeps 15 columns,
    // otherwise C made odd.
    const std::vector<std::pair<double, int>> table = {
        {0, 15},     {-5, 15},  {100, 15}, // C = 15
        {100.5, 17}, {108, 17},            // C = 16
        {108.5, 17}, {116, 17},            // C = 17
        {116.5, 19}, {124, 19},            // C = 18
        {400, 53},                         // C = 53
    };
    for (const auto& [width, columns] : table)
        EXPECT_EQ(Loupe::columnsForTextWidth(width), columns) << "width " << width;
}

TEST(MagnifierDrawing, ASwatchAddsSixteenPointsAndALongTextWidensTheCard)
{
    Loupe::Content content{QImage(), {0, 0}, std::nullopt, QStringLiteral("rgb(255, 90, 31)"), std::nullopt};
    const double plain = Loupe::textWidth(content);
    EXPECT_EQ(plain, std::ceil(Loupe::primaryString(content.primary).width()));
    content.swatch = QColor(255, 90, 31);
    EXPECT_EQ(Loupe::textWidth(content), plain + 16);
    // A wider second line decides.
    content.secondary = QStringLiteral("a much longer second line of text");
    EXPECT_EQ(Loupe::textWidth(content), std::ceil(Loupe::secondaryString(content.secondary)->width()));

    content = Loupe::Content{codedSource(40, 40), {20, 20}, std::nullopt, QString(60, QChar('8')), std::nullopt};
    const int columns = Loupe::columns(content);
    EXPECT_GT(columns, 45);
    EXPECT_EQ(columns % 2, 1);
    const QImage wide = drawnCard(content);
    EXPECT_EQ(Loupe::cardSize(content).width(), columns * 8);
    // The framed centre cell sits in the middle column of the wider card.
    EXPECT_TRUE(near(at(wide, 10 + (columns / 2) * 8 + 4, 10 + 56 + 4), codedColor(20, 20)));
}

TEST(MagnifierDrawing, TheCardFlipsAtTheFarEdgesAndKeepsFourFromTheNearOnes)
{
    const QRectF bounds(0, 0, 1000, 800);
    const QSizeF size(120, 164);
    struct Case {
        QPointF cursor;
        QPointF origin;
    };
    const Case cases[] = {
        {{300, 300}, {324, 324}},            // room: right of and below the cursor
        {{900, 300}, {900 - 24 - 120, 324}}, // right edge: to the left
        {{300, 700}, {324, 700 - 24 - 164}}, // bottom edge: above
        {{852, 300}, {876, 324}},            // 876 + 120 = 996 = 1000 - 4: still fits
        {{853, 300}, {853 - 144, 324}},      // one more: flips
        {{10, 10}, {34, 34}},                // near the top left
        {{50, 150}, {74, 174}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loupe::cardOrigin(c.cursor, size, bounds), c.origin) << c.cursor.x() << "," << c.cursor.y();
    // A card that fits on neither side starts 4 from the near edge.
    EXPECT_EQ(Loupe::cardOrigin(QPointF(60, 60), size, QRectF(0, 0, 150, 150)), QPointF(4, 4));
    // Bounds that do not start at 0.
    EXPECT_EQ(Loupe::cardOrigin(QPointF(110, 110), size, QRectF(100, 100, 1000, 800)), QPointF(134, 134));
}

TEST(MagnifierDrawing, PixelsGridAndTheFramedCentreCell)
{
    const Loupe::Content content{
        codedSource(40, 40), {20, 20}, std::nullopt, QStringLiteral("#FF5A1F"), QStringLiteral("20, 20")};
    const QImage card = drawnCard(content, 4);
    // Column j, row i of the zoom area shows pixel (20 - 7 + j, 20 - 7 + i).
    const auto cellCentre = [](int column, int row) { return QPointF(10 + column * 8 + 4, 10 + row * 8 + 4); };
    for (const auto& [column, row] : {std::pair{0, 0}, {7, 7}, {14, 14}, {3, 11}, {8, 7}}) {
        const QPointF p = cellCentre(column, row);
        EXPECT_TRUE(near(at(card, p.x(), p.y()), codedColor(13 + column, 13 + row))) << column << "," << row;
    }
    // The white frame around the centre cell, the black hairline outside it.
    EXPECT_EQ(at(card, 10 + 56 - 0.75, 10 + 56 + 4), QColor(Qt::white));
    EXPECT_LT(at(card, 10 + 56 - 1.75 - 0.1, 10 + 56 + 4).lightness(), codedColor(12 + 7, 20).lightness());
    // A grid line: half a point (two device pixels here) 10 % darker.
    const QColor pixel = codedColor(13, 13);
    const QColor line = at(card, 10 + 8 - 0.2, 10 + 4);
    EXPECT_TRUE(near(line, QColor(int(pixel.red() * 0.9), int(pixel.green() * 0.9), int(pixel.blue() * 0.9)), 3));
    EXPECT_TRUE(near(at(card, 10 + 8 + 0.3, 10 + 4), codedColor(14, 13)));
    // The divider under the zoom area and the text below it.
    EXPECT_FALSE(isCardColor(at(card, 10 + 60, 10 + 120.2)));
    EXPECT_TRUE(isCardColor(at(card, 10 + 60, 10 + 121)));
}

TEST(MagnifierDrawing, AtTheImagesCornerOnlyItsPixelsAreDrawnAroundTheFramedCell)
{
    Loupe::Content content{codedSource(40, 40), {0, 0}, QColor(255, 90, 31), QStringLiteral("#FF5A1F"), std::nullopt};
    const QImage card = drawnCard(content, 2);
    // The centre cell shows pixel (0, 0); to its right and below the image
    // goes on, to its left and above it the card's colour shows.
    EXPECT_TRUE(near(at(card, 10 + 56 + 4, 10 + 56 + 4), codedColor(0, 0)));
    EXPECT_TRUE(near(at(card, 10 + 64 + 4, 10 + 64 + 4), codedColor(1, 1)));
    EXPECT_TRUE(isCardColor(at(card, 10 + 20, 10 + 20)));
    EXPECT_TRUE(isCardColor(at(card, 10 + 100, 10 + 20)));
    // The swatch before the first line.
    EXPECT_TRUE(near(at(card, 10 + 10 + 5, 10 + 120 + 14), QColor(255, 90, 31), 12));

    // No image, or a window wholly outside it: only the card's colour.
    for (const Loupe::Content& empty :
         {Loupe::Content{QImage(), {5, 5}, std::nullopt, QStringLiteral("#000000"), std::nullopt},
          Loupe::Content{codedSource(10, 10), {500, -300}, std::nullopt, QStringLiteral("#000000"), std::nullopt}}) {
        const QImage blank = drawnCard(empty);
        EXPECT_TRUE(isCardColor(at(blank, 10 + 20, 10 + 20)));
        EXPECT_TRUE(isCardColor(at(blank, 10 + 60, 10 + 92)));
    }
}

// The card as the steps describe it, drawn directly (no text): what the
// cached layers and the split pixel drawing must reproduce.
QImage referenceCard(const Loupe::Content& content, QPointF origin, double ratio)
{
    const QSizeF size = Loupe::cardSize(content);
    QImage canvas(int((size.width() + 60) * ratio), int((size.height() + 60) * ratio),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const int columns = Loupe::columns(content);
    const QRectF card(origin, size);
    const QRectF zoomArea(origin, QSizeF(size.width(), 120));
    QPainterPath rounded;
    rounded.addRoundedRect(card, 10, 10);
    SoftShadow{Vector{0, 4}, 14, QColor::fromRgbF(0, 0, 0, 0.45f)}.paint(
        painter, Rect(card.x(), card.y(), card.width(), card.height()),
        [&](QPainter& p) { p.fillPath(rounded, Theme::panel()); });
    painter.save();
    painter.setClipPath(rounded);
    const std::int64_t wx = content.pixel.x - columns / 2, wy = content.pixel.y - 7;
    const QRect window(int(wx), int(wy), columns, 15);
    const QRect inside = window.intersected(content.source.rect());
    if (!inside.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(zoomArea.x() + (inside.x() - wx) * 8, zoomArea.y() + (inside.y() - wy) * 8,
                                 inside.width() * 8, inside.height() * 8),
                          content.source.copy(inside));
    }
    QPainterPath grid;
    for (int j = 1; j < columns; ++j) {
        grid.moveTo(zoomArea.x() + j * 8, zoomArea.top());
        grid.lineTo(zoomArea.x() + j * 8, zoomArea.bottom());
    }
    for (int i = 1; i < 15; ++i) {
        grid.moveTo(zoomArea.left(), zoomArea.y() + i * 8);
        grid.lineTo(zoomArea.right(), zoomArea.y() + i * 8);
    }
    painter.strokePath(grid, QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 0.5));
    const QRectF cell(zoomArea.x() + (columns / 2) * 8, zoomArea.y() + 56, 8, 8);
    painter.strokePath(
        [&] {
            QPainterPath p;
            p.addRect(cell.adjusted(-1.75, -1.75, 1.75, 1.75));
            return p;
        }(),
        QPen(QColor::fromRgbF(0, 0, 0, 0.55f), 0.5));
    painter.strokePath(
        [&] {
            QPainterPath p;
            p.addRect(cell.adjusted(-0.75, -0.75, 0.75, 0.75));
            return p;
        }(),
        QPen(Qt::white, 1.5));
    painter.fillRect(QRectF(card.left(), zoomArea.bottom(), card.width(), 0.5), QColor::fromRgbF(1, 1, 1, 0.1f));
    painter.restore();
    QPainterPath border;
    border.addRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    painter.strokePath(border, QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 0.5));
    return canvas;
}

TEST(MagnifierDrawing, TheCachedLayersDrawWhatTheStepsDraw)
{
    struct Case {
        PixelPoint pixel;
        QPointF origin;
        double ratio;
    };
    const Case cases[] = {
        {{20, 20}, {30, 30}, 1},     {{20, 20}, {30, 30}, 2}, {{0, 0}, {30, 30}, 2},
        {{39, 39}, {30.5, 30.5}, 2}, {{20, 5}, {12, 30}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y << " at " << c.origin.x() << " ratio "
                                        << c.ratio);
        const Loupe::Content content{codedSource(40, 40), c.pixel, std::nullopt, QString(), std::nullopt};
        const QImage expected = referenceCard(content, c.origin, c.ratio);
        QImage drawn(expected.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(c.ratio);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            Loupe::draw(content, painter, c.origin);
        }
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            }
        // The same up to the rounding of composing in layers.
        EXPECT_LE(largest, 6);
    }
}

// The enlarged pixels with the grid, the framed cell and the border laid
// over them in one pass put down exactly what the painter's enlarged
// picture and layer blended over it do, on both kinds of buffer the overlay
// paints into, at the ratios of real displays; where the pass does not apply
// (a card off whole device pixels, a fading painter, a window reaching past
// the image) the painter draws either way.
TEST(MagnifierDrawing, TheZoomAreaComposedInOnePassIsWhatThePainterDraws)
{
    // Many colours, each channel running through its values.
    QImage mixed(60, 60, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            mixed.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 91 + y * 53) % 256, (x * 13 + y * 201) % 256));
    struct Case {
        const char* name;
        QImage source;
        PixelPoint pixel;
        QPointF origin;
        double ratio;
        QImage::Format canvas;
        double opacity;
        bool wide;
    };
    const Case cases[] = {
        {"scale 1", mixed, {30, 30}, {30, 30}, 1, QImage::Format_RGB32, 1, false},
        {"scale 1, a wide card", mixed, {30, 30}, {31, 27}, 1, QImage::Format_ARGB32_Premultiplied, 1, true},
        {"scale 2", mixed, {30, 30}, {30, 30}, 2, QImage::Format_RGB32, 1, false},
        {"scale 2 at half points", mixed, {25, 35}, {30.5, 29.5}, 2, QImage::Format_ARGB32_Premultiplied, 1, true},
        {"scale 1.5", mixed, {30, 30}, {30, 30}, 1.5, QImage::Format_RGB32, 1, false},
        {"scale 1.5, a wide card", mixed, {33, 28}, {32, 34}, 1.5, QImage::Format_ARGB32_Premultiplied, 1, true},
        {"scale 1.5 off whole pixels", mixed, {30, 30}, {31, 30}, 1.5, QImage::Format_RGB32, 1, false},
        {"an opaque picture of its own kind", codedSource(40, 40), {20, 20}, {30, 30}, 2, QImage::Format_RGB32, 1,
         false},
        {"fading", mixed, {30, 30}, {30, 30}, 1, QImage::Format_RGB32, 0.6, false},
        {"the window past the image", mixed, {3, 57}, {30, 30}, 1, QImage::Format_RGB32, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRgb sampled = c.source.pixel(int(c.pixel.x), int(c.pixel.y));
        const Loupe::Card card = Loupe::layOut(
            {c.source, c.pixel, QColor(sampled),
             c.wide ? QStringLiteral("rgb(%1, %2, %3)").arg(qRed(sampled)).arg(qGreen(sampled)).arg(qBlue(sampled))
                    : QStringLiteral("#%1").arg(sampled & 0xffffff, 6, 16, QLatin1Char('0')),
             QStringLiteral("%1, %2").arg(c.pixel.x).arg(c.pixel.y)});
        ASSERT_EQ(card.columns > 15, c.wide);
        const auto drawn = [&](bool composed) {
            Loupe::setComposedZoom(composed);
            QImage canvas(int((card.columns * 8 + 80) * c.ratio), int(260 * c.ratio), c.canvas);
            canvas.setDevicePixelRatio(c.ratio);
            canvas.fill(QColor(90, 140, 60));
            QPainter painter(&canvas);
            painter.setOpacity(c.opacity);
            Loupe::draw(card, painter, c.origin);
            painter.end();
            Loupe::setComposedZoom(true);
            return canvas;
        };
        const QImage composed = drawn(true);
        const QImage painted = drawn(false);
        EXPECT_EQ(test::unequalPixels(composed, painted), 0);
    }
}

TEST(MagnifierDrawing, LeavesThePaintersStateAsItWas)
{
    QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::blue);
    painter.setClipRect(QRect(0, 0, 250, 250));
    painter.translate(5, 5);
    const QTransform transform = painter.transform();
    Loupe::draw(
        Loupe::Content{codedSource(10, 10), {3, 3}, QColor(1, 2, 3), QStringLiteral("#010203"), QStringLiteral("3, 3")},
        painter, QPointF(10, 10));
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
    EXPECT_EQ(painter.brush(), QBrush(Qt::blue));
    EXPECT_EQ(painter.transform(), transform);
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(-5, -5, 250, 250));
}

TEST(MagnifierDrawing, WhatLiesBeneathTheOpaqueAreaNeverShows)
{
    QImage withAlpha = codedSource(40, 40).convertToFormat(QImage::Format_ARGB32);
    withAlpha.setPixel(20, 20, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        QImage source;
        PixelPoint pixel;
        QPointF origin;
        double ratio;
        bool opaque;
    };
    const Case cases[] = {
        {"on whole points", codedSource(40, 40), {20, 20}, {30, 30}, 1, true},
        {"on half points at scale 2", codedSource(40, 40), {20, 20}, {30.5, 30.5}, 2, true},
        {"the window reaching past the image", codedSource(40, 40), {2, 20}, {30, 30}, 1, false},
        {"a transparent pixel in the window", withAlpha, {20, 20}, {30, 30}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loupe::Content content{c.source, c.pixel, QColor(1, 2, 3), QStringLiteral("#010203"),
                                     QStringLiteral("3, 3")};
        const Loupe::Card card = Loupe::layOut(content);
        const int columns = card.columns;
        const std::optional<QRectF> area = Loupe::opaqueArea(card, c.origin);
        ASSERT_EQ(area.has_value(), c.opaque);
        if (!area)
            continue;
        // The enlarged pixels below the card's rounded top.
        EXPECT_EQ(*area, QRectF(c.origin.x(), c.origin.y() + 10, columns * 8, 110));
        const auto drawnOver = [&](const QColor& beneath) {
            QImage canvas(int(260 * c.ratio), int(260 * c.ratio), QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(c.ratio);
            canvas.fill(beneath);
            QPainter painter(&canvas);
            Loupe::draw(content, painter, c.origin);
            return canvas;
        };
        const QImage overBlack = drawnOver(Qt::black);
        const QImage overWhite = drawnOver(Qt::white);
        const QRect pixels = QRectF(area->topLeft() * c.ratio, area->size() * c.ratio).toRect();
        int differing = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                differing += overBlack.pixel(x, y) != overWhite.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // Just outside it the card is translucent.
        EXPECT_NE(overBlack.pixel(pixels.left() + 2, pixels.bottom() + 20),
                  overWhite.pixel(pixels.left() + 2, pixels.bottom() + 20));
    }
}
