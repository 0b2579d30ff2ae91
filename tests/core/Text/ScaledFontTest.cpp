#include "core/Text/ScaledFont.h"
#include "core/Text/TextLayout.h"
#include "tests/support/HeapInUse.h"

#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstddef>

using kelvra::ScaledFont;

namespace {

// What Qt itself lays out for a line, scaled down from the reference size.
QPainterPath qtOutline(const ScaledFont& font, const QString& line)
{
    QPainterPath path;
    path.addText(0, 0, font.referenceFont(), line);
    const double scale = font.size() / ScaledFont::referencePixelSize;
    return QTransform::fromScale(scale, scale).map(path);
}

} // namespace

// The outlines are put together from cached glyphs and a cached layout; they
// must land where Qt's own text layout puts them (kerning pairs, spaces and
// a glyph from a fallback face included), the first time and every time.
TEST(ScaledFont, OutlinesMatchQtsLayoutOfTheLineEveryTime)
{
    const ScaledFont font = kelvra::TextLayout::font(18);
    for (const QString& line : {QStringLiteral("AVAWAY To, 1234"), QStringLiteral("Ünïcödé ∑ → ok")}) {
        const QPainterPath expected = qtOutline(font, line);
        for (int pass = 0; pass < 2; ++pass) {
            const QPainterPath outline = font.outline(line);
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(outline.elementCount(), expected.elementCount());
            const QRectF got = outline.boundingRect();
            const QRectF want = expected.boundingRect();
            EXPECT_NEAR(got.left(), want.left(), 1e-3);
            EXPECT_NEAR(got.top(), want.top(), 1e-3);
            EXPECT_NEAR(got.right(), want.right(), 1e-3);
            EXPECT_NEAR(got.bottom(), want.bottom(), 1e-3);
        }
    }
    EXPECT_TRUE(font.outline(QStringLiteral(" ")).boundingRect().isEmpty());
}

TEST(ScaledFont, GlyphOutlinesMakeUpTheLineOneGlyphEach)
{
    const ScaledFont font = kelvra::TextLayout::font(11);
    const QList<QPainterPath> glyphs = font.glyphOutlines(QStringLiteral("Note 7"));
    ASSERT_EQ(glyphs.size(), 6);
    EXPECT_TRUE(glyphs[4].isEmpty()); // the space has no ink
    for (qsizetype i = 1; i < glyphs.size(); ++i) {
        if (!glyphs[i].isEmpty() && !glyphs[i - 1].isEmpty()) {
            EXPECT_GT(glyphs[i].boundingRect().left(), glyphs[i - 1].boundingRect().left());
        }
    }
    QPainterPath united;
    for (const QPainterPath& glyph : glyphs)
        united.addPath(glyph);
    EXPECT_EQ(united.boundingRect(), font.outline(QStringLiteral("Note 7")).boundingRect());
    EXPECT_TRUE(font.glyphOutlines(QString()).isEmpty());
}

// The glyph pictures drawLine keeps are bounded by their pixels' size: each
// must hold little more than its pixels. One that kept the raster paint
// engine it was drawn with held kilobytes more, unseen by that bound, and a
// tray program draws new ones for every new colour, size and place of a glyph
// for as long as it runs.
TEST(ScaledFont, KeptGlyphPicturesHoldLittleMoreThanTheirPixels)
{
    const ScaledFont font = kelvra::TextLayout::font(11);
    const QString line = QStringLiteral("8");
    const QPointF baseline(4.25, 20);
    const QTransform toDevice;
    // The face, the line's layout and the glyph's outline once, before.
    ASSERT_TRUE(font.glyphPictures(toDevice, line, baseline, Qt::black));
    constexpr int pictures = 200;
    std::size_t pixelBytes = 0;
    const std::size_t before = kelvra::test::heapBytesInUse();
    for (int i = 0; i < pictures; ++i) {
        // A colour of its own: a picture of its own.
        const auto made = font.glyphPictures(toDevice, line, baseline, QColor(i, 255 - i, 77));
        ASSERT_TRUE(made);
        ASSERT_EQ(made->size(), 1);
        pixelBytes += std::size_t(made->front().image.sizeInBytes());
    }
    const double heldEach = double(kelvra::test::heapBytesInUse() - before) / pictures;
    const double pixelsEach = double(pixelBytes) / pictures;
    EXPECT_LE(heldEach, pixelsEach + 768) << pixelsEach << " bytes of pixels a picture";
}
