#include "app/Support/BarGroup.h"

#include "app/Support/CapsuleSurface.h"

#include <QHBoxLayout>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kelvra {

BarGroup::BarGroup(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(barPadding, 0, barPadding, 0);
    layout->setSpacing(0);
    if (m_content)
        layout->addWidget(m_content, 0, Qt::AlignVCenter);
    watchParent();
}

void BarGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CapsuleSurface::paintBody(painter, QRectF(rect()));
}

bool BarGroup::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchParent();
        break;
    case QEvent::Move:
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
        CapsuleSurface::paintShadow(painter, QRectF(geometry()));
    }
    return false;
}

void BarGroup::watchParent()
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

void BarGroup::repaintShadow(const QRect& oldGeometry)
{
    if (QWidget* parent = parentWidget())
        parent->update(CapsuleSurface::shadowBounds(QRectF(oldGeometry)).toAlignedRect() |
                       CapsuleSurface::shadowBounds(QRectF(geometry())).toAlignedRect());
}

} // namespace kelvra
