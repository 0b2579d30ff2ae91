#include "core/Text/TextLayout.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using kelvra::Point;
using kelvra::Rect;
using kelvra::Size;
namespace TextLayout = kelvra::TextLayout;

namespace {

// The smallest pixel rectangle holding every pixel with any ink, or none.
std::optional<QRect> inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    if (bounds.isNull())
        return std::nullopt;
    return bounds;
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws `text` with its box at `origin` into a transparent canvas seen at
// `zoom` device pixels per point, and gives the ink.
std::optional<QRect> drawnInk(const QString& text, double fontSize, double zoom, Point origin = {10, 10},
                              std::optional<QColor> strokeColor = std::nullopt)
{
    const Size box = TextLayout::measure(text, fontSize);
    QImage image =
        canvas(int(std::ceil((origin.x * 2 + box.width) * zoom)), int(std::ceil((origin.y * 2 + box.height) * zoom)));
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    TextLayout::draw(text, origin, fontSize, Qt::black, painter, strokeColor);
    painter.end();
    return inkBounds(image);
}

} // namespace

TEST(TextLayout, TheAnnotationFontResolvesToABoldOutlineFace)
{
    // "Helvetica-Bold" asked of fontconfig as one name gives the regular
    // face; the metric twin must come back bold.
    const QFontInfo info(TextLayout::font(18).referenceFont());
    EXPECT_TRUE(info.family().startsWith(QLatin1String("Nimbus Sans"))) << info.family().toStdString();
    EXPECT_GE(info.weight(), QFont::Bold);
    EXPECT_FALSE(info.italic());
}

TEST(TextLayout, MeasuresTheWidestLineAndEveryLineHeightPlusMargins)
{
    const auto face = TextLayout::font(18);
    const double lineHeight = face.lineHeight();
    EXPECT_GT(lineHeight, 18 * 0.9);

    const Size single = TextLayout::measure(QStringLiteral("Hello"), 18);
    const Size wider = TextLayout::measure(QStringLiteral("Wonderful"), 18);
    const Size twoLines = TextLayout::measure(QStringLiteral("Hello\nWonderful"), 18);
    EXPECT_EQ(single.width, std::ceil(face.typographicWidth(QStringLiteral("Hello"))) + 8);
    EXPECT_EQ(single.height, std::ceil(lineHeight) + 6);
    EXPECT_EQ(twoLines.width, wider.width);
    EXPECT_EQ(twoLines.height, std::ceil(2 * lineHeight) + 6);
    EXPECT_EQ(TextLayout::measure(QStringLiteral("Wonderful\nHello"), 18), twoLines);
    // Whole points, so a stored text size is stable.
    EXPECT_EQ(twoLines.width, std::floor(twoLines.width));
}

TEST(TextLayout, AnEmptyTextMeasuresAsOneSpace)
{
    const Size empty = TextLayout::measure(QString(), 18);
    EXPECT_EQ(empty, TextLayout::measure(QStringLiteral(" "), 18));
    EXPECT_GT(empty.width, 8);
    EXPECT_GT(empty.height, 6);
    // An empty line inside a text still takes a line's height.
    EXPECT_EQ(TextLayout::measure(QStringLiteral("a\n\nb"), 18).height,
              std::ceil(3 * TextLayout::font(18).lineHeight()) + 6);
}

TEST(TextLayout, TheMeasuredBoxHoldsTheDrawnInkAtEveryZoom)
{
    const QString texts[] = {
        QStringLiteral("Hello"),
        QStringLiteral("Two words\nsplit"),
        QStringLiteral("gjpqy ÅÉÎ\n\n|[]{}_"),
        QStringLiteral("WAVE To.\nfi ffl"),
    };
    const double fontSizes[] = {18, 11.0 / 2, 26.4, 72};
    for (const QString& text : texts) {
        for (const double fontSize : fontSizes) {
            for (const double zoom : {1.0, 2.0}) {
                for (const bool outlined : {false, true}) {
                    // Half an outline's width grows past the 3-point margin
                    // above size 48; the box is only meant to hold it below.
                    if (outlined && fontSize > 48)
                        continue;
                    SCOPED_TRACE(text.toStdString() + " size " + std::to_string(fontSize) + " zoom " +
                                 std::to_string(zoom) + (outlined ? " outlined" : ""));
                    const Point origin{10, 10};
                    const Size box = TextLayout::measure(text, fontSize);
                    const auto ink = drawnInk(text, fontSize, zoom, origin,
                                              outlined ? std::optional<QColor>(Qt::white) : std::nullopt);
                    ASSERT_TRUE(ink);
                    // The box in device pixels; antialiasing may touch the
                    // pixel a box edge lies in.
                    const QRect boxPixels(int(std::floor(origin.x * zoom)), int(std::floor(origin.y * zoom)),
                                          int(std::ceil(box.width * zoom)) + 1, int(std::ceil(box.height * zoom)) + 1);
                    EXPECT_TRUE(boxPixels.contains(*ink))
                        << "ink " << ink->x() << "," << ink->y() << " " << ink->width() << "x" << ink->height()
                        << " box " << boxPixels.x() << "," << boxPixels.y() << " " << boxPixels.width() << "x"
                        << boxPixels.height();
                }
            }
        }
    }
}

TEST(TextLayout, EachLineLiesOneLineHeightBelowThePrevious)
{
    for (const double zoom : {1.0, 2.0, 4.0}) {
        const double lineHeight = TextLayout::font(18).lineHeight() * zoom;
        const auto one = drawnInk(QStringLiteral("Hx"), 18, zoom);
        const auto two = drawnInk(QStringLiteral("Hx\nHx"), 18, zoom);
        const auto three = drawnInk(QStringLiteral("Hx\nHx\nHx"), 18, zoom);
        ASSERT_TRUE(one && two && three);
        EXPECT_EQ(two->top(), one->top());
        EXPECT_NEAR(two->bottom() - one->bottom(), lineHeight, 1.0);
        EXPECT_NEAR(three->bottom() - one->bottom(), 2 * lineHeight, 1.0);
    }
}

TEST(TextLayout, AnOutlineWidensTheInkByHalfItsWidthOnEachSide)
{
    // Round joins make the outlined ink the glyphs grown by half the line
    // width in every direction: 2.25 at size 18, at least 1.5 (size 10).
    struct Case {
        double fontSize;
        double outlineWidth;
    };
    const double zoom = 20;
    for (const Case& c : {Case{18, 2.25}, Case{10, 1.5}, Case{40, 5}}) {
        SCOPED_TRACE(c.fontSize);
        const auto plain = drawnInk(QStringLiteral("HO"), c.fontSize, zoom);
        const auto outlined = drawnInk(QStringLiteral("HO"), c.fontSize, zoom, {10, 10}, QColor(Qt::white));
        ASSERT_TRUE(plain && outlined);
        EXPECT_NEAR(outlined->width() - plain->width(), c.outlineWidth * zoom, 2);
        EXPECT_NEAR(outlined->height() - plain->height(), c.outlineWidth * zoom, 2);
    }
}

TEST(TextLayout, DrawCenteredPutsTheLineInTheMiddleOfTheRectangle)
{
    const double zoom = 4;
    const Rect rect(10, 20, 80, 30);
    const auto face = TextLayout::font(11);
    QImage image = canvas(int(120 * zoom), int(80 * zoom));
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    // "H" and "I" are symmetric and sit on the baseline.
    TextLayout::drawCentered(QStringLiteral("HIH"), rect, 11, Qt::black, painter);
    painter.end();
    const auto ink = inkBounds(image);
    ASSERT_TRUE(ink);
    const double inkMidX = (ink->left() + ink->right() + 1) / 2.0;
    EXPECT_NEAR(inkMidX, rect.midX() * zoom, 1.5);
    // The baseline sits where ascent above it and descent below it are
    // centred on the rectangle's middle.
    const double baseline = rect.midY() + (face.ascent() - face.descent()) / 2;
    EXPECT_NEAR(ink->bottom() + 1, baseline * zoom, 1.0);
}

TEST(TextLayout, ADegenerateFontSizeDrawsNothingAndMeasuresTheMargins)
{
    EXPECT_EQ(TextLayout::measure(QStringLiteral("abc\ndef"), 0), (Size{8, 6}));
    EXPECT_FALSE(drawnInk(QStringLiteral("abc"), 0, 1));
}
