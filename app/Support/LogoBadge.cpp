/*
 * Paints the coloured badge in layers, from the shadow up to the accent, with every length except
 * the one-unit border a fraction of the tile's side. The widget fixes its own size to the tile
 * plus shadowMargin on each side; tileRect centres the tile in it again, and paintEvent passes
 * that to the static paint, which can equally draw on another painter.
 */
#include "app/Support/LogoBadge.h"

#include "app/Support/Logo.h"
#include "app/Support/ShadowCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvra {

namespace {

constexpr double tileRadius = 0.235;
constexpr double shadowBlur = 0.06;
constexpr double shadowDrop = 0.03;
constexpr double markInset = 0.26;

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

} // namespace

LogoBadge::LogoBadge(double size, QWidget* parent) : QWidget(parent), m_size(size)
{
    const int side = int(std::ceil(size)) + 2 * shadowMargin(size);
    setFixedSize(side, side);
    setAttribute(Qt::WA_NoSystemBackground);
}

// For a size of 64 the blur gives 5.76 and the drop 1.92; 7.68 rounds up to 8, plus one spare, so
// the margin is 9 and the widget 82 wide.
int LogoBadge::shadowMargin(double size)
{
    // Three standard deviations of the blur below the dropped tile.
    return int(std::ceil(1.5 * shadowBlur * size + shadowDrop * size)) + 1;
}

QRectF LogoBadge::tileRect() const { return QRectF((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size); }

void LogoBadge::paint(QPainter& painter, const QRectF& tile)
{
    const double size = tile.width();
    const double radius = tileRadius * size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    ShadowCache::shared().paintRoundedRectShadow(
        painter, tile, radius,
        SoftShadow{Vector{0, shadowDrop * size}, shadowBlur * size, QColor::fromRgbF(0, 0, 0, 0.35f)});

    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, radius, radius);
    painter.fillPath(tilePath,
                     vertical(tile, QColor::fromRgbF(0.992f, 0.988f, 0.98f), QColor::fromRgbF(0.914f, 0.902f, 0.878f)));

    // The border lies inside the tile's edge: the rectangle inset by half
    // the line width.
    const QRectF inner = tile.adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius shrinks by the same half unit as the rectangle, which keeps the border's corners
    // concentric with the tile's.
    QPainterPath border;
    border.addRoundedRect(inner, radius - 0.5, radius - 0.5);
    painter.strokePath(border, QPen(QBrush(vertical(tile, Qt::white, QColor::fromRgbF(0, 0, 0, 0.1f))), 1,
                                    Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));

    // At a tile of 64 the inset is 16.64 a side, leaving a mark of 30.72.
    const QRectF mark = tile.adjusted(markInset * size, markInset * size, -markInset * size, -markInset * size);
    painter.fillPath(Logo::bodyPath(mark),
                     vertical(mark, QColor::fromRgbF(0.24f, 0.24f, 0.24f), QColor::fromRgbF(0.08f, 0.08f, 0.08f)));
    // The gradient spans the accent alone, so both its end colours show within the small square.
    const QRectF accent = Logo::accentRect(mark);
    painter.fillPath(Logo::accentPath(mark),
                     vertical(accent, QColor::fromRgbF(1, 0.54f, 0.3f), QColor::fromRgbF(1, 0.353f, 0.122f)));
    painter.restore();
}

void LogoBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, tileRect());
}

} // namespace kelvra
