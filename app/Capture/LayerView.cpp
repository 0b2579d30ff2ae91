/*
 * Places a widget by a fractional frame and paints its drawing function at an opacity that can
 * fade. Each repaint computes the opacity of that moment, and the running fade asks for the
 * repaints.
 */
#include "app/Capture/LayerView.h"

#include <QPainter>

#include <algorithm>

namespace kelvra {

LayerView::LayerView(QWidget* parent) : DrawView(parent), m_fade(this, [this] { update(); }) {}

void LayerView::setFrame(const QRectF& frame)
{
    if (frame == m_frame && geometry() == frame.toAlignedRect())
        return;
    m_frame = frame;
    const QRect covered = frame.toAlignedRect();
    // A move from x = 10.2 to 10.4 can leave the whole-point rectangle unchanged, yet the drawing
    // shifts and needs a repaint.
    if (covered == geometry())
        update();
    else
        setGeometry(covered);
}

void LayerView::setAlpha(double alpha, double duration, TimingCurve curve)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha && !m_fade.isRunning())
        return;
    // Read before the target is replaced, so a fade interrupted halfway continues from the opacity
    // on screen.
    m_from = shownAlpha();
    m_alpha = alpha;
    m_fade.start(duration, curve);
}

double LayerView::shownAlpha() const
{
    return m_fade.isRunning() ? interpolate(m_from, m_alpha, m_fade.progress()) : m_alpha;
}

void LayerView::paintEvent(QPaintEvent*)
{
    const double alpha = shownAlpha();
    const DrawFunction draw = onDraw;
    if (!(alpha > 0) || !draw)
        return;
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setOpacity(alpha);
    // A frame never set is the widget's own rectangle.
    const QRectF frame = m_frame.isNull() ? QRectF(geometry()) : m_frame;
    painter.translate(frame.topLeft() - QPointF(pos()));
    draw(painter, QRectF(QPointF(0, 0), frame.size()));
}

} // namespace kelvra
