#include "app/Editor/Palettes/PaletteControl.h"

#include "app/Support/OverlayText.h"

#include <QEnterEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra {

PaletteControl::PaletteControl(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCheckable(true);
    setChecked(false);
}

QPainterPath PaletteControl::capsule(const QRectF& rect)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void PaletteControl::fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const QPainterPath shape = capsule(rect);
    // Qt hands an antialiased fill of more than about a hundred spans (a
    // button's capsule has some two hundred) to its thread pool and waits
    // for it, which costs several times the drawing, and far more on a busy
    // machine. In bands of 16 device rows it stays on this thread; each band
    // must start on a whole device pixel, else the capsule goes in one go.
    constexpr int bandRows = 16;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const QTransform& world = painter.worldTransform();
    const auto whole = [](qreal value) { return value == std::round(value); };
    const QRect bounds = shape.boundingRect().toAlignedRect();
    const int rows = int(bandRows / std::max<qreal>(1, ratio));
    if (!whole(ratio) || world.type() > QTransform::TxTranslate || !whole(world.dx()) || !whole(world.dy()) ||
        bounds.height() <= rows) {
        painter.fillPath(shape, color);
        return;
    }
    const Qt::ClipOperation operation = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    for (int top = bounds.top(); top <= bounds.bottom(); top += rows) {
        painter.save();
        painter.setClipRect(QRect(bounds.left(), top, bounds.width(), std::min(rows, bounds.bottom() + 1 - top)),
                            operation);
        painter.fillPath(shape, color);
        painter.restore();
    }
}

AttributedText PaletteControl::label(const QString& text, double size, QFont::Weight weight, const QColor& color)
{
    return AttributedText{text, OverlayText::font(size, weight, false), color};
}

void PaletteControl::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PaletteControl::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PaletteControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace kelvra
