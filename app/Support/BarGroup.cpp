/*
 * Paints a capsule bar from a cached image and casts its shadow through an event filter on the
 * surface widget. watch() keeps that filter on one widget at a time, held in m_watchedParent: the
 * parent, or an ancestor chosen through setShadowSurface(). When the bar moves, resizes, shows or
 * hides, event() asks the surface to repaint, and eventFilter() then draws the shadow during the
 * surface's own paint event.
 */
#include "app/Support/BarGroup.h"

#include "app/Support/CapsuleSurface.h"

#include <QHBoxLayout>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kelvra {

BarGroup::BarGroup(QWidget* content, QWidget* parent, int padding) : QWidget(parent), m_content(content)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, 0, padding, 0);
    layout->setSpacing(0);
    if (m_content)
        layout->addWidget(m_content, 0, Qt::AlignVCenter);
    watchParent();
}

void BarGroup::paintEvent(QPaintEvent*)
{
    // Drawn once per size and density, then copied: the capsule's
    // anti-aliased outline went to Qt's thread pool on every repaint, and a
    // palette's bars repaint whenever the editor's image moves under them.
    const qreal ratio = devicePixelRatioF();
    if (m_body.size() != size() * ratio || m_body.devicePixelRatio() != ratio) {
        // The image is sized in device pixels: a bar 36 high at ratio 1.5 needs 54 rows. Setting
        // the ratio on it lets paintBody() work in the widget's own coordinates.
        m_body = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_body.setDevicePixelRatio(ratio);
        m_body.fill(Qt::transparent);
        QPainter body(&m_body);
        CapsuleSurface::paintBody(body, QRectF(rect()));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_body);
}

bool BarGroup::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchParent();
        break;
    case QEvent::Move:
        // The bar already has its new position here, so the old one must come from the event.
        repaintShadow(QRect(static_cast<QMoveEvent*>(event)->oldPos(), size()));
        break;
    case QEvent::Resize:
        repaintShadow(QRect(pos(), static_cast<QResizeEvent*>(event)->oldSize()));
        break;
    case QEvent::Show:
    case QEvent::Hide:
        repaintShadow(geometry());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool BarGroup::eventFilter(QObject* watched, QEvent* event)
{
    // The parent is about to paint: its background is down, its own
    // painting and its children (this bar among them) come after.
    if (watched == m_watchedParent && event->type() == QEvent::Paint && isVisible()) {
        QPainter painter(m_watchedParent);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        CapsuleSurface::paintShadow(painter, onSurface(geometry()));
    }
    // Returning false lets the surface go on to paint itself over the shadow.
    return false;
}

void BarGroup::watchParent()
{
    // A surface set explicitly survives a change of parent.
    if (!m_ownSurface)
        watch(parentWidget());
}

void BarGroup::setShadowSurface(QWidget* ancestor)
{
    m_ownSurface = ancestor != nullptr;
    watch(ancestor ? ancestor : parentWidget());
    repaintShadow(geometry());
}

void BarGroup::watch(QWidget* surface)
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = surface;
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

QRectF BarGroup::onSurface(const QRect& geometry) const
{
    QWidget* parent = parentWidget();
    if (!parent || !m_watchedParent || parent == m_watchedParent)
        return QRectF(geometry);
    // mapTo() needs the surface to be an ancestor of the parent.
    return QRectF(QRect(parent->mapTo(m_watchedParent, geometry.topLeft()), geometry.size()));
}

void BarGroup::repaintShadow(const QRect& oldGeometry)
{
    // The old and new areas are joined so that no shadow is left behind at the former place.
    if (m_watchedParent)
        m_watchedParent->update(CapsuleSurface::shadowBounds(onSurface(oldGeometry)).toAlignedRect() |
                                CapsuleSurface::shadowBounds(onSurface(geometry())).toAlignedRect());
}

} // namespace kelvra
