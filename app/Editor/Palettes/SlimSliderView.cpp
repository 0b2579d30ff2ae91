/*
 * Maps a left-button drag along a thin track to values of a range, and paints the value it was
 * last given. A press starts tracking, calls onEditing(true) and reports its position through
 * onChange; moves report while tracking lasts, and the left button's release ends it with
 * onEditing(false). Reporting leaves the shown value alone: the knob moves when the owner answers
 * with setValue().
 */
#include "app/Editor/Palettes/SlimSliderView.h"

#include "app/Support/ShadowCache.h"
#include "app/Support/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kelvra {

SlimSliderView::SlimSliderView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SlimSliderView::setRange(double lower, double upper)
{
    if (lower == m_lower && upper == m_upper)
        return;
    m_lower = lower;
    m_upper = upper;
    update();
}

void SlimSliderView::setValue(double value)
{
    // NaN is unequal to everything, itself included, so setting it repaints each time.
    const bool same = value == m_value && !std::isnan(value);
    m_value = value;
    if (!same)
        update();
}

double SlimSliderView::valueAt(double x) const
{
    const double track = width() - 2 * trackInset;
    double t = x - trackInset;
    // In a view 92 wide the track is 80: x = 46 gives 40 / 80 = 0.5, which is 10.5 in a range of 1
    // to 20. The test also keeps a tiny view from dividing by zero or a negative width.
    if (track > 1)
        t /= track;
    if (!(t > 0))
        t = 0; // at or below 0, and NaN
    t = std::min(t, 1.0);
    return m_lower + t * (m_upper - m_lower);
}

double SlimSliderView::knobX() const
{
    const double span = m_upper - m_lower;
    double fraction = 0;
    // An empty or reversed range leaves the knob at the left end instead of dividing by zero.
    if (span > 0) {
        fraction = (m_value - m_lower) / span;
        // At or below the lower bound, and a value that is not a number,
        // put the knob at the left end.
        fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    }
    return trackInset + (width() - 2 * trackInset) * fraction;
}

void SlimSliderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double midY = height() / 2.0;
    const QRectF track(trackInset, midY - trackHeight / 2, width() - 2 * trackInset, trackHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, trackHeight / 2, trackHeight / 2);
    painter.fillPath(trackPath, Theme::Dark::tertiaryFill());
    const double knob = knobX();
    QPainterPath filled;
    filled.addRoundedRect(QRectF(track.left(), track.top(), knob - track.left(), trackHeight), trackHeight / 2,
                          trackHeight / 2);
    painter.fillPath(filled, Theme::Dark::secondaryLabel());
    const double radius = m_tracking ? heldKnobRadius : knobRadius;
    const QRectF circle(knob - radius, midY - radius, 2 * radius, 2 * radius);
    ShadowCache::shared().paintRoundedRectShadow(painter, circle, radius,
                                                 SoftShadow{Vector{0, 0.5}, 2, QColor::fromRgbF(0, 0, 0, 0.35f)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
}

void SlimSliderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press travels on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_tracking = true;
    update();
    // The start is announced before the first value, so the owner can prepare for the edit before
    // anything is written.
    if (onEditing)
        onEditing(true);
    report(event->position().x());
}

void SlimSliderView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_tracking)
        report(event->position().x());
}

void SlimSliderView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Letting go of another button during a drag does not end it.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    update();
    if (onEditing)
        onEditing(false);
}

void SlimSliderView::report(double x)
{
    if (onChange)
        onChange(valueAt(x));
}

} // namespace kelvra
