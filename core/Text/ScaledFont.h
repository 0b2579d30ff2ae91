#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <optional>

class QPainter;

namespace kelvra {

// A font at a fractional pixel size. Qt's pixel sizes are whole and its point
// sizes go through the device's DPI, while annotation texts use sizes such as
// 11 divided by the zoom. So the face is loaded once at a large reference
// pixel size with hinting off, and every metric and outline is scaled down
// from there: what is measured and what is drawn then agree at every size and
// every zoom. Needs a QGuiApplication (the font database).
class ScaledFont {
public:
    // Large enough that whole-pixel rounding inside the font engine stays far
    // below what any drawn size can show.
    static constexpr int referencePixelSize = 1024;

    ScaledFont(const QString& family, QFont::Weight weight, double size);

    double size() const { return m_size; }
    // The same face at another size. Cheap: the face is shared, not loaded
    // again.
    ScaledFont withSize(double size) const
    {
        ScaledFont other = *this;
        other.m_size = size;
        return other;
    }
    // The face as loaded, at the reference pixel size.
    const QFont& referenceFont() const { return m_font; }

    double ascent() const;
    double descent() const;
    double leading() const;
    // Ascent + descent + leading: the distance from one baseline to the next.
    double lineHeight() const;
    // The advance width of one line of text (kerning included), not its ink.
    double typographicWidth(const QString& line) const;
    // The glyph outlines of one line with the baseline's left end at (0, 0),
    // y down.
    QPainterPath outline(const QString& line) const;
    // The same outlines glyph by glyph. Filling them one by one is several
    // times faster than filling the line's outline at once: Qt's
    // rasterizer keeps the edges of a pixel row in a list it walks for
    // every edge it adds, and a whole line puts dozens of edges on a row.
    QList<QPainterPath> glyphOutlines(const QString& line) const;
    // Draws one line with the baseline's left end at `baseline`, for texts
    // redrawn all the time: each glyph's picture is made once per size on
    // the device, place within a device pixel (to a quarter) and colour, and
    // then only put down. Under a rotated or sheared painter, or at large
    // sizes, the outlines are filled instead.
    void drawLine(QPainter& painter, const QString& line, QPointF baseline, const QColor& color) const;

    // A glyph's picture as drawLine puts it down, pixel for pixel:
    // premultiplied, its top left at `pixel`, device pixels from the
    // painter's own (0, 0) without its transform.
    struct GlyphPicture {
        QImage image;
        QPoint pixel;
    };
    // The pictures drawLine puts down, in order, for a painter whose
    // combinedTransform() is `toDevice`; none where it fills the outlines
    // instead. For a caller that writes the pixels itself.
    std::optional<QList<GlyphPicture>> glyphPictures(const QTransform& toDevice, const QString& line,
                                                     QPointF baseline, const QColor& color) const;

private:
    double scale() const { return m_size / referencePixelSize; }

    QFont m_font;
    QFontMetricsF m_metrics;
    double m_size;
};

} // namespace kelvra
