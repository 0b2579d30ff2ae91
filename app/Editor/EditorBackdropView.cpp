#include "app/Editor/EditorBackdropView.h"

#include "app/Editor/CanvasView.h"
#include "app/Editor/StretchedShadow.h"
#include "app/Support/Theme.h"
#include "core/Settings/KeyTable.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace kelvra {

namespace {

bool sameShadow(const SoftShadow& a, const SoftShadow& b)
{
    return a.offset == b.offset && a.blur == b.blur && a.color == b.color;
}

QRect shadowExtent(const QRectF& rect, const SoftShadow& shadow)
{
    const double reach = StretchedShadow::reach(shadow.blur) + 2;
    return rect.translated(shadow.offset.dx, shadow.offset.dy)
        .adjusted(-reach, -reach, reach, reach)
        .united(rect)
        .toAlignedRect();
}

} // namespace

bool operator==(const EditorBackdropView::Frame& a, const EditorBackdropView::Frame& b)
{
    return a.rect == b.rect && a.colors == b.colors && sameShadow(a.shadow, b.shadow);
}

bool operator==(const EditorBackdropView::ContainerShadow& a, const EditorBackdropView::ContainerShadow& b)
{
    return a.rect == b.rect && a.radius == b.radius && sameShadow(a.shadow, b.shadow);
}

EditorBackdropView::EditorBackdropView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void EditorBackdropView::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull());
    update();
}

void EditorBackdropView::setLook(const Look& look)
{
    if (look == m_look)
        return;
    const QRect before = extent(m_look);
    m_look = look;
    update(before | extent(m_look));
}

QRect EditorBackdropView::extent(const Look& look)
{
    QRect area;
    if (look.frame)
        area |= shadowExtent(look.frame->rect, look.frame->shadow);
    if (look.shadow)
        area |= shadowExtent(look.shadow->rect, look.shadow->shadow);
    return area;
}

void EditorBackdropView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& area : event->region())
        render(painter, area);
}

void EditorBackdropView::render(QPainter& painter, const QRect& region) const
{
    painter.save();
    painter.setClipRect(region);
    if (m_picture.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(region, Theme::backdropDim());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // The picture has the window's size in device pixels: a copy.
        const double ratio = m_picture.devicePixelRatio();
        const QRectF source(region.x() * ratio, region.y() * ratio, region.width() * ratio, region.height() * ratio);
        painter.drawImage(QRectF(region), m_picture, source);
    }
    if (const auto& frame = m_look.frame) {
        StretchedShadow::paint(painter, frame->rect, 0, frame->shadow);
        if (frame->colors.size() >= 2) {
            QLinearGradient gradient(frame->rect.topLeft(), frame->rect.bottomRight());
            for (std::size_t i = 0; i < frame->colors.size(); ++i)
                gradient.setColorAt(double(i) / double(frame->colors.size() - 1), cgColor(frame->colors[i]));
            painter.fillRect(frame->rect, gradient);
        } else if (frame->colors.size() == 1) {
            painter.fillRect(frame->rect, cgColor(frame->colors.front()));
        }
    }
    if (const auto& shadow = m_look.shadow)
        StretchedShadow::paint(painter, shadow->rect, shadow->radius, shadow->shadow);
    painter.restore();
}

void EditorBackdropView::wheelEvent(QWheelEvent* event)
{
    if (m_canvas) {
        // Over the dimmed area as over the image: the canvas reads the
        // position in its own coordinates.
        const QPointF at = m_canvas->mapFrom(this, event->position());
        QWheelEvent forwarded(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                              event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(m_canvas, &forwarded);
    }
    event->accept();
}

bool EditorBackdropView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_canvas) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const Point at = m_canvas->imagePoint(m_canvas->mapFrom(this, gesture->position()));
            m_canvas->controller().pinch(gesture->value(), at);
            return true;
        }
    }
    return QWidget::event(event);
}

void EditorBackdropView::mousePressEvent(QMouseEvent* event)
{
    if (!m_canvas || event->button() != Qt::LeftButton || !m_canvas->controller().isSpaceDown())
        return;
    m_forwardingDrag = true;
    const QPointF at = m_canvas->mapFrom(this, event->position());
    m_canvas->controller().mouseDown(
        PointerEvent{m_canvas->imagePoint(at), KeyTable::carbonModifiersFromQt(event->modifiers()), 1, Qt::LeftButton},
        at);
}

void EditorBackdropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_canvas || !m_forwardingDrag)
        return;
    const QPointF at = m_canvas->mapFrom(this, event->position());
    m_canvas->controller().mouseDragged(
        PointerEvent{m_canvas->imagePoint(at), KeyTable::carbonModifiersFromQt(event->modifiers()), 1, Qt::LeftButton},
        at);
}

void EditorBackdropView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_forwardingDrag || event->button() != Qt::LeftButton)
        return;
    m_forwardingDrag = false;
    if (!m_canvas)
        return;
    const QPointF at = m_canvas->mapFrom(this, event->position());
    m_canvas->controller().mouseUp(
        PointerEvent{m_canvas->imagePoint(at), KeyTable::carbonModifiersFromQt(event->modifiers()), 1, Qt::LeftButton});
}

bool EditorBackdropView::focusNextPrevChild(bool /*next*/) { return false; }

} // namespace kelvra
