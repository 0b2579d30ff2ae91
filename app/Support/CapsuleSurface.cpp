/*
 * Draws a capsule in two passes, shadow and body, which share the same corner radius so that their
 * outlines match. An empty rectangle paints nothing.
 */
#include "app/Support/CapsuleSurface.h"

#include "app/Support/ShadowCache.h"
#include "app/Support/Theme.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kelvra::CapsuleSurface {

QPainterPath path(const QRectF& rect)
{
    // A rectangle of 120 by 36 gets radius 18, so its short sides become half circles.
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    return capsule;
}

void paint(QPainter& painter, const QRectF& rect)
{
    // The shadow goes first so that the body covers it.
    paintShadow(painter, rect);
    paintBody(painter, rect);
}

void paintShadow(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    ShadowCache::shared().paintRoundedRectShadow(
        painter, rect, radius, SoftShadow{Vector{0, shadowOffsetDown}, shadowBlur, QColor::fromRgbF(0, 0, 0, 0.45f)});
}

QRectF shadowBounds(const QRectF& rect)
{
    // Three standard deviations (half the blur each) and a pixel of slack.
    const double reach = 1.5 * shadowBlur + 1;
    // With blur 18 the reach is 28; after the shift of 8 the bounds extend 20 above the capsule
    // and 36 below.
    return rect.adjusted(-reach, -reach, reach, reach).translated(0, shadowOffsetDown);
}

void paintBody(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = path(rect);
    QColor fill = Theme::barPanel();
    // Multiplied, so a panel colour that is already translucent keeps its own share of
    // transparency.
    fill.setAlphaF(float(fill.alphaF() * Theme::barPanelOpacity));
    painter.fillPath(capsule, fill);
    // Centred on the edge, as a stroke of the same capsule is.
    painter.strokePath(capsule, QPen(Theme::barBorder(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

} // namespace kelvra::CapsuleSurface
