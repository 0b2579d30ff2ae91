/*
 * Measures, paints and hit-tests a capsule-shaped button. sizeHint and paintEvent add up the same
 * paddings around the same titleText, so they must change together or the key cap drifts from its
 * place. Enter and leave events go through setHovering, whose flag fill reads at the next paint.
 */
#include "app/Scroll/ScrollPanelButton.h"

#include "app/Support/CapsuleSurface.h"
#include "app/Support/OverlayText.h"
#include "app/Support/Theme.h"
#include "core/Text/AttributedText.h"

#include <QPainter>

#include <cmath>

namespace kelvra {

namespace {

AttributedText titleText(const QString& title)
{
    return AttributedText{title, OverlayText::font(13, QFont::Medium, false), Theme::Dark::label()};
}

} // namespace

ScrollPanelButton::ScrollPanelButton(const QString& title, const QString& key, bool primary,
                                     std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_keyCap{key}, m_primary(primary), m_action(std::move(action))
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may end the capture that owns this button.
        if (const auto action = m_action)
            action();
    });
}

QSize ScrollPanelButton::sizeHint() const
{
    const double width =
        leadingPadding + titleText(m_title).width() + spacing + m_keyCap.size().width() + trailingPadding;
    // Rounded up so that a fraction cannot eat into the trailing padding: 12 + 40.3 + 6 + 24 + 5 =
    // 87.3 gives 88.
    return QSize(int(std::ceil(width)), buttonHeight);
}

QColor ScrollPanelButton::fill() const
{
    // The || binds tighter than the ?:, so either flag alone picks the stronger fill.
    return m_primary || m_hovering ? Theme::Dark::secondaryFill() : Theme::Dark::quinaryFill();
}

void ScrollPanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(CapsuleSurface::path(bounds), fill());
    const AttributedText title = titleText(m_title);
    const double middle = bounds.center().y();
    title.draw(painter, QPointF(leadingPadding, middle - title.height() / 2));
    const QSizeF cap = m_keyCap.size();
    m_keyCap.paint(painter, QPointF(leadingPadding + title.width() + spacing, middle - cap.height() / 2));
}

void ScrollPanelButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void ScrollPanelButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

bool ScrollPanelButton::hitButton(const QPoint& position) const
{
    // Tests the pixel's centre, not its top left corner: pixel (0, 0) is checked at (0.5, 0.5),
    // which the rounded end leaves out, so a press there misses the button.
    return CapsuleSurface::path(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void ScrollPanelButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

} // namespace kelvra
