#include "ScaledFont.h"

#include <QPainterPath>
#include <QTransform>

namespace kelvra {

namespace {

QFont loadAtReferenceSize(const QString& family, QFont::Weight weight)
{
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(ScaledFont::referencePixelSize);
    // Hinted metrics are snapped to whole reference pixels per glyph and the
    // hinted outlines differ from the scaled ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace

ScaledFont::ScaledFont(const QString& family, QFont::Weight weight, double size)
    : m_font(loadAtReferenceSize(family, weight)), m_metrics(m_font), m_size(size)
{
}

double ScaledFont::ascent() const { return m_metrics.ascent() * scale(); }

double ScaledFont::descent() const { return m_metrics.descent() * scale(); }

double ScaledFont::leading() const { return m_metrics.leading() * scale(); }

double ScaledFont::lineHeight() const { return ascent() + descent() + leading(); }

double ScaledFont::typographicWidth(const QString& line) const
{
    return m_metrics.horizontalAdvance(line) * scale();
}

QPainterPath ScaledFont::outline(const QString& line) const
{
    QPainterPath path;
    path.addText(0, 0, m_font, line);
    return QTransform::fromScale(scale(), scale()).map(path);
}

} // namespace kelvra
