#include "core/Text/TextLayout.h"

#include <QPainter>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kelvra::TextLayout {

namespace {

// Only line feeds break lines; an empty text is one empty line.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

double outlineWidth(double fontSize) { return std::max(0.125 * fontSize, 1.5); }

void fillGlyphs(QPainter& painter, const QList<QPainterPath>& glyphs, QPointF baseline, const QColor& color)
{
    for (const QPainterPath& glyph : glyphs)
        painter.fillPath(glyph.translated(baseline), color);
}

} // namespace

ScaledFont font(double size)
{
    // fontconfig does not read "Helvetica-Bold" as the bold face of
    // Helvetica (it matches the regular one), so the family and the weight
    // are asked for apart. fonts-urw-base35 answers with Nimbus Sans Bold,
    // whose metrics match.
    return ScaledFont(QStringLiteral("Helvetica"), QFont::Bold, size);
}

AttributedText attributedString(const QString& text, double fontSize, const QColor& color)
{
    return AttributedText{text, font(fontSize), color};
}

Size measure(const QString& text, double fontSize)
{
    const ScaledFont face = font(fontSize);
    const QStringList all = lines(text);
    double width = 0;
    for (const QString& line : all)
        width = std::max(width, face.typographicWidth(line.isEmpty() ? QStringLiteral(" ") : line));
    const double height = face.lineHeight() * all.size();
    return {std::ceil(width) + 2 * horizontalMargin, std::ceil(height) + 2 * verticalMargin};
}

void draw(const QString& text, Point origin, double fontSize, const QColor& color, QPainter& painter,
          const std::optional<QColor>& strokeColor)
{
    const ScaledFont face = font(fontSize);
    const double lineHeight = face.lineHeight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QStringList all = lines(text);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const AttributedText line{all[i], face, color};
        const QPointF baseline(origin.x + horizontalMargin,
                               origin.y + verticalMargin + face.ascent() + double(i) * lineHeight);
        // The outline is stroked as one piece, under every glyph's fill.
        if (strokeColor)
            painter.strokePath(line.typesetLine().translated(baseline),
                               QPen(*strokeColor, outlineWidth(fontSize), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        fillGlyphs(painter, line.typesetGlyphs(), baseline, line.color);
    }
    painter.restore();
}

void drawCentered(const QString& text, const Rect& rect, double fontSize, const QColor& color, QPainter& painter)
{
    const AttributedText line = attributedString(text, fontSize, color);
    const double width = line.font.typographicWidth(text);
    const double baseline = rect.midY() + (line.font.ascent() - line.font.descent()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillGlyphs(painter, line.typesetGlyphs(), QPointF(rect.midX() - width / 2, baseline), line.color);
    painter.restore();
}

} // namespace kelvra::TextLayout
