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

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr int bandRows = 64;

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
    // What the canvas (placed before the look changes) covers need not be
    // painted again: a pan repaints the strips it uncovers, not the image,
    // which Qt moves as it is.
    const QRegion dirty =
        (QRegion(extent(m_look)) | QRegion(extent(look))) - hiddenByCanvas() - unchangedByMove(m_look, look);
    m_look = look;
    update(dirty);
}

QRect EditorBackdropView::unchangedByMove(const Look& before, const Look& after)
{
    // Only the image's shadow moving along one axis, over what lies still
    // behind it: along its long sides it looks the same but near its ends.
    if (before.frame || after.frame || !before.shadow || !after.shadow)
        return {};
    const ContainerShadow& from = *before.shadow;
    const ContainerShadow& to = *after.shadow;
    if (from.radius != to.radius || !sameShadow(from.shadow, to.shadow) || from.rect.size() != to.rect.size())
        return {};
    const std::optional<double> even = StretchedShadow::evenPastEnds(from.rect, from.radius, from.shadow);
    if (!even)
        return {};
    const QPointF moved = to.rect.topLeft() - from.rect.topLeft();
    // A point more on each side for the pixels a piece's edge may take.
    const double inset = *even + 1;
    const QRect all(QPoint(-1000000, -1000000), QPoint(1000000, 1000000));
    if (moved.y() == 0 && moved.x() != 0) {
        const double left = std::max(from.rect.left(), to.rect.left()) + from.shadow.offset.dx + inset;
        const double right = std::min(from.rect.right(), to.rect.right()) + from.shadow.offset.dx - inset;
        if (right - left < 1)
            return {};
        return QRect(QPoint(int(std::ceil(left)), all.top()), QPoint(int(std::floor(right)) - 1, all.bottom()));
    }
    if (moved.x() == 0 && moved.y() != 0) {
        const double top = std::max(from.rect.top(), to.rect.top()) + from.shadow.offset.dy + inset;
        const double bottom = std::min(from.rect.bottom(), to.rect.bottom()) + from.shadow.offset.dy - inset;
        if (bottom - top < 1)
            return {};
        return QRect(QPoint(all.left(), int(std::ceil(top))), QPoint(all.right(), int(std::floor(bottom)) - 1));
    }
    return {};
}

QRegion EditorBackdropView::hiddenByCanvas() const
{
    if (!m_canvas || !m_canvas->isVisibleTo(this))
        return {};
    return m_canvas->opaqueArea().translated(m_canvas->pos());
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
    // Qt asks for what lies under a canvas cut to a shape too, which paints
    // over all but its edges.
    for (const QRect& area : event->region() - hiddenByCanvas()) {
        // Qt hands a gradient or a stretched shadow of more than about a
        // hundred rows to its thread pool and waits for it, which under load
        // costs more than the drawing: in bands it stays on this thread.
        for (int top = area.top(); top <= area.bottom(); top += bandRows)
            render(painter, QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)));
    }
}

void EditorBackdropView::render(QPainter& painter, const QRect& region) const
{
    painter.save();
    painter.setClipRect(region);
    // Nothing beneath an opaque frame shows.
    for (const QRect& part : QRegion(region) - coveredByFrame()) {
        painter.setClipRect(part);
        paintBehindFrame(painter, part);
    }
    painter.setClipRect(region);
    if (const auto& frame = m_look.frame) {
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

void EditorBackdropView::paintBehindFrame(QPainter& painter, const QRect& region) const
{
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
    if (const auto& frame = m_look.frame)
        StretchedShadow::paint(painter, frame->rect, 0, frame->shadow);
}

QRect EditorBackdropView::coveredByFrame() const
{
    const auto& frame = m_look.frame;
    if (!frame || frame->colors.empty() ||
        !std::ranges::all_of(frame->colors, [](const RGBA8& color) { return color.a == 255; }))
        return {};
    // The whole pixels inside: the fill covers every pixel whose centre
    // lies in the rectangle.
    const QRectF& rect = frame->rect;
    return QRect(QPoint(int(std::ceil(rect.left())), int(std::ceil(rect.top()))),
                 QPoint(int(std::floor(rect.right())) - 1, int(std::floor(rect.bottom())) - 1));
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
    if (!m_canvas)
        return;
    // A press anywhere outside a text being typed ends it, as one on the
    // image does: the next key is a shortcut again, not a letter of it.
    m_canvas->commitTextEditing();
    if (event->button() != Qt::LeftButton || !m_canvas->controller().isSpaceDown())
        return;
    m_forwardingDrag = true;
    const QPointF at = m_canvas->mapFrom(this, event->position());
    m_canvas->controller().mouseDown(
        PointerEvent{m_canvas->imagePoint(at), KeyTable::carbonModifiersFromQt(event->modifiers()), 1, Qt::LeftButton},
        event->scenePosition());
}

void EditorBackdropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_canvas || !m_forwardingDrag)
        return;
    const QPointF at = m_canvas->mapFrom(this, event->position());
    m_canvas->controller().mouseDragged(
        PointerEvent{m_canvas->imagePoint(at), KeyTable::carbonModifiersFromQt(event->modifiers()), 1, Qt::LeftButton},
        event->scenePosition());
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
