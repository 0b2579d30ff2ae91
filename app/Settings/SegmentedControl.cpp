/*
 * Draws equally wide segments and turns clicks and arrow keys into a choice. Both kinds of input
 * go through choose(), the one place that sends activated(); painting and hit testing share
 * segmentWidth(), so they agree on where a segment lies.
 */
#include "app/Settings/SegmentedControl.h"

#include "app/Settings/TextStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra {

namespace {

constexpr int segmentHeight = 22;
constexpr int padding = 14;
constexpr double radius = 6;

} // namespace

SegmentedControl::SegmentedControl(QStringList titles, QWidget* parent) : QWidget(parent), m_titles(std::move(titles))
{
    setFont(TextStyle::systemFont(12));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An index out of range becomes -1, so painting never meets an invalid one.
    m_current = index >= 0 && index < m_titles.size() ? index : -1;
    update();
}

int SegmentedControl::segmentWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& title : m_titles)
        widest = std::max(widest, metrics.horizontalAdvance(title));
    // The widest title sets the width for all: 40 pixels of text give 40 + 28 = 68.
    return widest + 2 * padding;
}

QRect SegmentedControl::segmentRect(int index) const { return QRect(index * segmentWidth(), 0, segmentWidth(), segmentHeight); }

QSize SegmentedControl::sizeHint() const { return QSize(segmentWidth() * int(m_titles.size()), segmentHeight); }

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(track, TextStyle::primary(palette(), 0.07));
    if (hasFocus())
        painter.strokePath(track, QPen(palette().color(QPalette::Highlight), 1.5));
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF segment = QRectF(segmentRect(i)).adjusted(2, 2, -2, -2);
        if (i == m_current) {
            QPainterPath chosen;
            chosen.addRoundedRect(segment, radius - 2, radius - 2);
            const bool dark = TextStyle::isDark(palette());
            painter.fillPath(chosen, dark ? QColor(255, 255, 255, 60) : QColor(Qt::white));
            painter.strokePath(chosen, QPen(TextStyle::primary(palette(), 0.12), 0.5));
        } else if (i > 0 && i != m_current + 1) {
            // Separators next to the chosen segment are left out. With four segments and index 1
            // chosen, only segment 3 gets one; with -1, every segment but the first does.
            painter.fillRect(QRectF(segment.left() - 2, 6, 1, segmentHeight - 12), TextStyle::primary(palette(), 0.15));
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(segment, Qt::AlignCenter, m_titles[i]);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || segmentWidth() == 0)
        return QWidget::mousePressEvent(event);
    // At a width of 68, a click at x = 150 gives index 2. choose() ignores an index past the end.
    choose(int(event->position().x()) / segmentWidth());
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // With nothing chosen, either arrow picks the first segment. At the ends the index stays the
    // same and choose() does nothing.
    if (event->key() == Qt::Key_Left)
        choose(std::max(0, m_current - 1));
    else if (event->key() == Qt::Key_Right)
        choose(std::min(int(m_titles.size()) - 1, m_current + 1));
    else
        QWidget::keyPressEvent(event);
}

void SegmentedControl::choose(int index)
{
    if (index < 0 || index >= m_titles.size() || index == m_current)
        return;
    m_current = index;
    update();
    // Sent after m_current is updated, so a handler that reads currentIndex() gets the new choice.
    emit activated(index);
}

} // namespace kelvra
