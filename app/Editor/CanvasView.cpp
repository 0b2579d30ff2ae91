#include "app/Editor/CanvasView.h"

#include "app/Editor/CaptureLevels.h"
#include "app/Editor/EditorState.h"
#include "app/Editor/LoupeView.h"
#include "app/Editor/MoveByScrolling.h"
#include "app/Editor/TextEditorOverlay.h"
#include "app/Editor/Tools/SelectTool.h"
#include "core/Geometry/Geometry.h"
#include "core/Rendering/AnnotationRenderer.h"
#include "core/Rendering/BufferPixels.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Rendering/MosaicRenderer.h"
#include "core/Settings/KeyTable.h"
#include "support/Log.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace kelvra {

namespace {

// The fields whose change the canvas shows.
// How long a zoom gesture rests before the canvas draws crisp again.
constexpr double quickZoomRest = 0.15;

constexpr EditorState::Fields redrawFields = EditorState::Field::undoStack | EditorState::Field::selection |
                                             EditorState::Field::hoverMeasurement |
                                             EditorState::Field::overlayRevision | EditorState::Field::tool |
                                             EditorState::Field::measureUnit | EditorState::Field::hoverColor |
                                             EditorState::Field::viewScale;

constexpr double cropDimAlpha = 0.55;

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The modifiers after a modifier key went down or up: Qt reports them as
// they were before the key.
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event, bool pressed)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    Qt::KeyboardModifier changed = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Shift:
        changed = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        changed = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        changed = Qt::AltModifier;
        break;
    default:
        changed = Qt::MetaModifier;
        break;
    }
    modifiers.setFlag(changed, pressed);
    return modifiers;
}

// Where an annotation paints, in image points: its bounds, but for a
// highlighter's wide square caps, which reach farther.
Rect drawnExtent(const Annotation& annotation)
{
    return annotation.kind() == Annotation::Kind::highlighter
               ? AnnotationRenderer::highlighterExtent(*annotation.pathShape())
               : annotation.bounds();
}

// A rectangle or an ellipse restyled to another stroke width and nothing
// else: its shape and the two half widths, narrower first. Nothing for any
// other change.
struct WidthChange {
    bool rectangle = false;
    RectShape shape;
    double narrower = 0;
    double wider = 0;
};

std::optional<WidthChange> widthChange(const Annotation& now, const Annotation& before)
{
    const bool boxed = now.kind() == Annotation::Kind::rect || now.kind() == Annotation::Kind::ellipse;
    if (!boxed || before.kind() != now.kind())
        return std::nullopt;
    const RectShape& shape = *now.rectShape();
    RectShape was = *before.rectShape();
    const double narrower = std::min(shape.style.strokeWidth, was.style.strokeWidth) / 2;
    const double wider = std::max(shape.style.strokeWidth, was.style.strokeWidth) / 2;
    was.style.strokeWidth = shape.style.strokeWidth;
    if (!(was == shape) || !(narrower >= 0) || !std::isfinite(wider) || !shape.rect.isFinite())
        return std::nullopt;
    return WidthChange{now.kind() == Annotation::Kind::rect, shape, narrower, wider};
}

// The whole pixels inside an area.
QRect pixelsInside(const QRectF& area)
{
    return QRect(QPoint(int(std::ceil(area.left())), int(std::ceil(area.top()))),
                 QPoint(int(std::floor(area.right())) - 1, int(std::floor(area.bottom())) - 1));
}

// A box less some rectangles, made band by band from the edges of both:
// a width step takes four rectangles out of one box, and QRegion's own
// subtraction, one rectangle at a time, costs a good part of what
// repainting the rings it leaves does.
QRegion boxLess(const QRect& box, const QVarLengthArray<QRect, 4>& cuts)
{
    if (box.isEmpty())
        return QRegion();
    const int top = box.top(), bottom = box.bottom() + 1, left = box.left(), right = box.right() + 1;
    QVarLengthArray<int, 16> edges{top, bottom};
    for (const QRect& cut : cuts) {
        edges.append(std::clamp(cut.top(), top, bottom));
        edges.append(std::clamp(cut.bottom() + 1, top, bottom));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    using Span = std::pair<int, int>; // from, to (exclusive)
    QVarLengthArray<QRect, 32> rects;
    QVarLengthArray<Span, 8> spans, previous;
    qsizetype previousFirst = 0;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        const int from = edges[i], to = edges[i + 1];
        QVarLengthArray<Span, 4> covered;
        for (const QRect& cut : cuts)
            if (const Span span{std::max(cut.left(), left), std::min(cut.right() + 1, right)};
                cut.top() <= from && cut.bottom() + 1 >= to && span.first < span.second)
                covered.append(span);
        std::sort(covered.begin(), covered.end());
        spans.clear();
        int x = left;
        for (const auto& [start, end] : covered) {
            if (start > x)
                spans.append({x, start});
            x = std::max(x, end);
        }
        if (x < right)
            spans.append({x, right});
        // A band that leaves the same spans as the one above grows it.
        if (i > 0 && spans == previous) {
            for (qsizetype r = previousFirst; r < rects.size(); ++r)
                rects[r].setBottom(to - 1);
            continue;
        }
        previous = spans;
        previousFirst = rects.size();
        for (const auto& [start, end] : spans)
            rects.append(QRect(QPoint(start, from), QPoint(end - 1, to - 1)));
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

// What a stroke width change repaints, in view pixels (`toView` maps image
// points), with `rim` more on every side of what it changes for the
// antialiased edges and the chords of round corners: the box the wider
// stroke covers. For a rectangle, less the hole within both strokes and,
// along the top and bottom sides between the corners, the band both cover
// whole: what lies there shows the same at either width (the chrome on the
// stroke's middle line included), and a drag over the width repaints only
// the thin rings where the edges move. Down the left and right sides that
// band stays in: it is a few pixels across, and cut out it would split
// every row of the side in two, each piece a pass of every layer, which
// costs more than its pixels.
QRegion widthChangeArea(const WidthChange& change, const std::function<QRectF(const Rect&)>& toView, double rim)
{
    const Rect box = change.shape.rect.standardized();
    const double wide = change.wider, narrow = change.narrower;
    const QRect area = toView(box.insetBy(-wide, -wide)).adjusted(-rim, -rim, rim, rim).toAlignedRect();
    const double radius = std::clamp(change.shape.cornerRadius, 0.0, std::min(box.width(), box.height()) / 2);
    if (!change.rectangle || !std::isfinite(radius))
        return area;
    QVarLengthArray<QRect, 4> cuts;
    const auto unchanged = [&](const Rect& points) {
        if (points.width() <= 0 || points.height() <= 0)
            return;
        if (const QRect inside = pixelsInside(toView(points).adjusted(rim, rim, -rim, -rim)); !inside.isEmpty())
            cuts.append(inside);
    };
    // The hole: farther than the wider half width from every side, and
    // from the corners' arcs, which the corners of a rectangle inset by
    // that much may come nearer to.
    const double corner = std::max(radius, wide);
    unchanged(Rect(box.minX() + wide, box.minY() + corner, box.width() - 2 * wide, box.height() - 2 * corner));
    unchanged(Rect(box.minX() + corner, box.minY() + wide, box.width() - 2 * corner, box.height() - 2 * wide));
    const double along = box.width() - 2 * radius;
    unchanged(Rect(box.minX() + radius, box.minY() - narrow, along, 2 * narrow));
    unchanged(Rect(box.minX() + radius, box.maxY() - narrow, along, 2 * narrow));
    return boxLess(area, cuts);
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

CanvasView::CanvasView(EditorState& state, Pasteboard& pasteboard, std::unique_ptr<CanvasMenuPresenter> menus,
                       QWidget* parent)
    : QWidget(parent), m_state(state), m_menus(menus ? std::move(menus) : std::make_unique<PopupMenuPresenter>()),
      m_controller(std::make_unique<CanvasController>(state, *this, pasteboard)),
      m_capture(std::make_unique<CaptureLevels>(state.image(), state.scale()))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_state, &EditorState::changed, this, [this](EditorState::Fields fields) {
        // A document change alone (a drag's step) repaints only what it
        // touched; anything else shown repaints everything.
        if (fields & ~EditorState::Fields(EditorState::Field::viewScale) & redrawFields)
            endQuickZoom();
        if (fields & (redrawFields & ~EditorState::Fields(EditorState::Field::undoStack)))
            repaintAll();
        else if (fields.testFlag(EditorState::Field::undoStack))
            repaint(documentChange());
        if (fields.testFlag(EditorState::Field::viewScale))
            placeTextEditor();
    });
    connect(m_controller.get(), &CanvasController::cursorChanged, this, [this] { setCursor(m_controller->cursor()); });
    setCursor(m_controller->cursor());
}

CanvasView::~CanvasView()
{
    // The editor's callbacks reach into the canvas: none may run now.
    if (m_textEditor) {
        m_textEditor->onCommit = nullptr;
        m_textEditor->onCancel = nullptr;
        m_textEditor->onResize = nullptr;
    }
}

void CanvasView::setBoundsOrigin(QPointF origin)
{
    if (origin == m_boundsOrigin)
        return;
    const QPointF shift = m_boundsOrigin - origin;
    m_boundsOrigin = origin;
    placeTextEditor();
    // A pan by whole device pixels of what is drawn as it is: what is shown
    // moves along and only what it uncovers is drawn.
    const qreal ratio = devicePixelRatioF();
    const QPoint whole = shift.toPoint();
    const bool scrollable = !m_clipShape && !m_quickZoom && !m_textEditor && QPointF(whole) == shift &&
                            ratio == std::round(ratio);
    if (!(scrollable && scrollContent(*this, whole)))
        update();
}

Point CanvasView::imagePoint(QPointF position) const
{
    const double zoom = m_state.viewScale();
    return {(position.x() + m_boundsOrigin.x()) / zoom, (position.y() + m_boundsOrigin.y()) / zoom};
}

QPointF CanvasView::viewPoint(Point point) const
{
    const double zoom = m_state.viewScale();
    return QPointF(point.x * zoom, point.y * zoom) - m_boundsOrigin;
}

void CanvasView::beginQuickZoom()
{
    if (!m_quickZoom && !size().isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        QImage shown(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::black);
        QPainter painter(&shown);
        render(painter, rect());
        painter.end();
        m_quickZoom = QuickZoom{std::move(shown), m_state.viewScale(), m_boundsOrigin};
    }
    m_quickZoomRest.cancel();
    m_quickZoomRest = Scheduler::main().after(quickZoomRest, this, [this] { endQuickZoom(); });
}

void CanvasView::endQuickZoom()
{
    m_quickZoomRest.cancel();
    if (!std::exchange(m_quickZoom, std::nullopt))
        return;
    repaintAll();
}

void CanvasView::setClipShape(std::optional<CanvasClipShape> shape)
{
    m_clipShape = std::move(shape);
    // Outside a shape the window's backdrop shows through: Qt paints it
    // first only under a widget that does not cover all of itself.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_clipShape);
    update();
}

PointerEvent CanvasView::pointerEvent(const QMouseEvent& event, int clickCount) const
{
    return PointerEvent{imagePoint(event.position()), KeyTable::carbonModifiersFromQt(event.modifiers()), clickCount,
                        event.button()};
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_controller->rightMouseDown(pointerEvent(*event, 1));
    else if (event->button() == Qt::LeftButton)
        m_controller->mouseDown(pointerEvent(*event, 1), event->scenePosition());
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as this event.
    if (event->button() == Qt::LeftButton)
        m_controller->mouseDown(pointerEvent(*event, 2), event->scenePosition());
    else if (event->button() == Qt::RightButton)
        m_controller->rightMouseDown(pointerEvent(*event, 2));
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        m_controller->mouseDragged(pointerEvent(*event, 1), event->scenePosition());
    else
        m_controller->mouseMoved(pointerEvent(*event, 1));
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_controller->mouseUp(pointerEvent(*event, 1));
}

void CanvasView::leaveEvent(QEvent* /*event*/) { m_controller->mouseExited(); }

void CanvasView::wheelEvent(QWheelEvent* event)
{
    WheelInput input;
    // A trackpad reports pixels; a wheel reports eighths of a degree, 120 a
    // notch.
    input.precise = !event->pixelDelta().isNull();
    const QPointF delta = input.precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    input.deltaX = delta.x();
    input.deltaY = delta.y();
    input.modifiers = KeyTable::carbonModifiersFromQt(event->modifiers());
    input.at = imagePoint(event->position());
    m_controller->wheel(input);
    event->accept();
}

bool CanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_controller->pinch(gesture->value(), imagePoint(gesture->position()));
            return true;
        }
    }
    return QWidget::event(event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            m_controller->setSpaceDown(true);
        return;
    }
    if (isModifierKey(event->key())) {
        m_controller->flagsChanged(
            KeyEvent{std::nullopt, KeyTable::carbonModifiersFromQt(modifiersAfter(*event, true)), QString(), false});
        return;
    }
    // Other keys are the window's: it hands them to handleKey().
    event->ignore();
}

void CanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // X repeats a held key as release and press pairs.
        if (!event->isAutoRepeat())
            m_controller->setSpaceDown(false);
        return;
    }
    if (isModifierKey(event->key())) {
        m_controller->flagsChanged(
            KeyEvent{std::nullopt, KeyTable::carbonModifiersFromQt(modifiersAfter(*event, false)), QString(), false});
        return;
    }
    event->ignore();
}

bool CanvasView::focusNextPrevChild(bool /*next*/)
{
    // Tab belongs to the measure tool, not to focus changes.
    return false;
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    m_pending = QRegion();
    QPainter painter(this);
    const QRegion& region = event->region();
    // A region of many rectangles (the rings a stroke width drag repaints)
    // goes down in one pass where the canvas's layers, strokes and chrome
    // write the window's buffer themselves, each keeping to the region on
    // its own; the painter, clipped to such a region, would blend span by
    // span, so elsewhere (and at a pixel ratio off whole pixels, where the
    // painter draws the sprites) each rectangle is a pass of its own.
    const qreal ratio = devicePixelRatioF();
    if (region.rectCount() > 1 && !m_clipShape && ratio == std::round(ratio) && BufferPixels::buffer(painter)) {
        render(painter, region.boundingRect());
        return;
    }
    for (const QRect& area : region)
        render(painter, area);
}

void CanvasView::repaint(const QRegion& area)
{
    const QRegion inside = area & rect();
    if (inside.isEmpty())
        return;
    m_pending += inside;
    update(inside);
}

QRegion CanvasView::takePendingUpdate() { return std::exchange(m_pending, QRegion()); }

QRegion CanvasView::documentChange()
{
    const QList<Annotation>& now = m_state.document().annotations;
    const QList<Annotation> before = std::exchange(m_announced, now);
    const double zoom = m_state.viewScale();
    // Selection chrome, handles and their shadow reach beyond an annotation's
    // bounds by a few screen points.
    const int chrome = 14;
    const auto toView = [&](const Rect& points) {
        return QRectF(viewPoint(points.origin), QSizeF(points.width() * zoom, points.height() * zoom));
    };
    const auto area = [&](const Rect& points) {
        return toView(points).toAlignedRect().adjusted(-chrome, -chrome, chrome, chrome);
    };
    // A stroke growing by a few points: only its new end.
    if (now.size() == before.size() && !now.isEmpty() && !(now.last() == before.last())) {
        const PathShape* grown = now.last().pathShape();
        const PathShape* was = before.last().pathShape();
        bool restSame = true;
        for (qsizetype i = 0; i + 1 < now.size() && restSame; ++i)
            restSame = now[i] == before[i];
        if (restSame && grown && was && grown->id == was->id && grown->points.size() > was->points.size() &&
            !was->points.isEmpty() && grown->points[was->points.size() - 1] == was->points.last()) {
            const qsizetype from = std::max<qsizetype>(0, was->points.size() - 2);
            PathShape tail = *grown;
            tail.points = grown->points.mid(from);
            const Annotation end = now.last().kind() == Annotation::Kind::highlighter ? Annotation::highlighter(tail)
                                                                                      : Annotation::pen(tail);
            return area(end.bounds().united(Rect(tail.points.first(), Size{0, 0})))
                .adjusted(-int(3 * tail.style.strokeWidth * zoom), -int(3 * tail.style.strokeWidth * zoom),
                          int(3 * tail.style.strokeWidth * zoom), int(3 * tail.style.strokeWidth * zoom));
        }
    }
    if (now.size() != before.size() || m_state.document().crop != m_lastCrop) {
        m_lastCrop = m_state.document().crop;
        return rect();
    }
    QRegion changed;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now[i] == before[i])
            continue;
        // Measurements put their labels beside them: everything.
        if (now[i].measurement() || before[i].measurement())
            return rect();
        // Another stroke width alone changes only what lies between the two
        // strokes' edges: the chrome, which does not follow the width, shows
        // the same where it lies beyond.
        if (const std::optional<WidthChange> change = widthChange(now[i], before[i])) {
            // Two device pixels for the antialiased rim and the chords of
            // round corners.
            changed |= widthChangeArea(*change, toView, 2 / devicePixelRatioF());
            continue;
        }
        changed |= area(drawnExtent(now[i])) | area(drawnExtent(before[i]));
    }
    return changed;
}

QRegion CanvasView::opaqueArea() const
{
    if (!m_clipShape)
        return rect();
    const double zoom = m_state.viewScale();
    const QRectF bounds = m_clipShape->path.boundingRect();
    const QRectF shape(viewPoint(Point{bounds.left(), bounds.top()}), viewPoint(Point{bounds.right(), bounds.bottom()}));
    const double radius = m_clipShape->cornerRadius * zoom;
    // The whole pixels inside a rectangle, less one on every side for the
    // anti-aliased rim.
    const auto inside = [this](const QRectF& area) { return pixelsInside(area).adjusted(1, 1, -1, -1) & rect(); };
    // The shape less its corners: a band across and a band down.
    return QRegion(inside(shape.adjusted(0, radius, 0, -radius))) |
           QRegion(inside(shape.adjusted(radius, 0, -radius, 0)));
}

void CanvasView::render(QPainter& painter, const QRect& region)
{
    const double zoom = m_state.viewScale();
    if (!(std::isfinite(zoom) && zoom > 0))
        return;
    if (!m_clipShape) {
        paintRegion(painter, region);
        return;
    }
    // Only along the shape's edges does the cut change a pixel: the rest is
    // drawn as it is.
    const QRegion opaque = opaqueArea() & region;
    for (const QRect& part : opaque)
        paintRegion(painter, part);
    for (const QRect& part : QRegion(region) - opaque)
        paintRegionCut(painter, part);
}

void CanvasView::paintRegionCut(QPainter& painter, const QRect& region)
{
    const double zoom = m_state.viewScale();
    // Anti-aliased edges need a layer masked by the shape: a clip path is
    // not anti-aliased.
    const qreal ratio = devicePixelRatioF();
    QImage layer(region.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.translate(-QPointF(region.topLeft()));
        paintRegion(inner, region);
        inner.translate(-m_boundsOrigin);
        inner.scale(zoom, zoom);
        inner.setRenderHint(QPainter::Antialiasing);
        // A composition mode acts only where something is drawn: clear
        // what lies outside the shape (the layer's area, less the shape).
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        const QRectF area = QRectF(QPointF(region.topLeft()) + m_boundsOrigin, QSizeF(region.size()));
        outside.addRect(QRectF(area.topLeft() / zoom, area.size() / zoom).adjusted(-1, -1, 1, 1));
        outside.addPath(m_clipShape->path);
        inner.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        inner.fillPath(outside, Qt::black);
    }
    painter.drawImage(region.topLeft(), layer);
}

void CanvasView::paintRegion(QPainter& painter, const QRect& region)
{
    const double zoom = m_state.viewScale();
    painter.save();
    painter.setClipRect(region);
    if (m_quickZoom) {
        // What was shown, moved and scaled so that each image point lies
        // where the new zoom puts it; coarse, as it lasts only while the
        // gesture goes on (smooth scaling took three to six window blits).
        const double factor = zoom / m_quickZoom->zoom;
        const QRectF covered(m_quickZoom->boundsOrigin * factor - m_boundsOrigin,
                             m_quickZoom->shown.deviceIndependentSize() * factor);
        // Black only beyond it: it is opaque.
        for (const QRect& beyond : QRegion(region) - pixelsInside(covered))
            painter.fillRect(beyond, Qt::black);
        painter.save();
        painter.translate(-m_boundsOrigin);
        painter.scale(factor, factor);
        painter.translate(m_quickZoom->boundsOrigin);
        painter.drawImage(QPointF(0, 0), m_quickZoom->shown);
        painter.restore();
        painter.restore();
        return;
    }
    QList<Annotation> shown = m_state.document().annotations;
    if (m_editingTextId)
        shown.removeIf([this](const Annotation& annotation) { return annotation.id() == *m_editingTextId; });
    const Rect imageBounds = m_state.space().pointBounds();
    CanvasLayers::Frame frame{
        zoom,
        m_boundsOrigin,
        size(),
        devicePixelRatioF(),
        AnnotationRenderer{
            MeasurementRenderer{EditorState::measurementColor, m_state.scale(), m_state.measureUnit(), zoom},
            m_state.document().crop.value_or(imageBounds)},
        std::int64_t(m_state.measureUnit()),
    };
    const double devicePixelsPerPoint = zoom * devicePixelRatioF();
    m_layers.draw(
        painter, region, frame, shown,
        [this, devicePixelsPerPoint](QPainter& layer, const Rect& exposed) {
            m_capture->draw(layer, exposed, devicePixelsPerPoint);
        },
        m_state.mosaicRenderer().provider());
    painter.translate(-m_boundsOrigin);
    painter.scale(zoom, zoom);
    painter.setRenderHint(QPainter::Antialiasing);
    drawOverlays(painter);
    painter.restore();
}

void CanvasView::drawOverlays(QPainter& painter)
{
    const double zoom = m_state.viewScale();
    const Rect imageBounds = m_state.space().pointBounds();
    const std::optional<Rect>& crop = m_state.document().crop;
    const ToolKind kind = m_state.tool();
    if (kind == ToolKind::crop && crop) {
        const bool outlined = crop == m_state.initialCrop() && m_state.windowShape();
        const QPainterPath outline = (outlined ? m_state.windowRadii() : CornerRadii::zero()).path(*crop);
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(imageBounds.toQRectF());
        dim.addPath(outline);
        painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, cropDimAlpha));
    }
    const bool editing = m_textEditor != nullptr;
    if (!(editing && kind == ToolKind::select))
        m_controller->tool().drawOverlay(painter, zoom);
    if (kind != ToolKind::select && !editing)
        m_controller->selector().drawOverlay(painter, zoom);
    if (editing) {
        // The editor's frame less its caret room, in image points.
        const QRectF frame = m_textEditor->geometry();
        const Rect box((frame.x() + m_boundsOrigin.x()) / zoom, (frame.y() + m_boundsOrigin.y()) / zoom,
                       (frame.width() - 2) / zoom, frame.height() / zoom);
        const auto positions = Geometry::handlePositions(box);
        const std::vector<Point> corners = {positions.at(HandleKind::topLeft), positions.at(HandleKind::topRight),
                                            positions.at(HandleKind::bottomRight),
                                            positions.at(HandleKind::bottomLeft)};
        AnnotationRenderer::drawSelectionChrome(box, corners, 1 / zoom, QColor::fromRgbF(1, 1, 1, 0.95), painter);
    }
}

void CanvasView::commitTextEditing()
{
    if (m_textEditor && !m_textEditor->isDone())
        m_textEditor->commit();
}

void CanvasView::focusCanvas() { setFocus(Qt::MouseFocusReason); }

void CanvasView::presentMenu(const QList<CanvasMenuItem>& items, Point at)
{
    m_menus->present(*this, items, viewPoint(at).toPoint());
}

void CanvasView::showColorFormatMenu(const SampledColor& color, Point at)
{
    presentMenu(m_controller->colorFormatMenu(color), at);
}

void CanvasView::beginTextEditing(const TextShape& shape, bool isNew)
{
    commitTextEditing();
    auto* editor = new TextEditorOverlay(shape, m_state.viewScale(), this);
    const QPointer<CanvasView> self(this);
    editor->onCommit = [self, shape, isNew](const QString& text) {
        if (!self)
            return;
        self->endTextEditing();
        self->m_controller->finishTextEditing(shape, isNew, text);
    };
    editor->onCancel = [self] {
        if (self)
            self->endTextEditing();
    };
    editor->onResize = [self] {
        if (self)
            self->update();
    };
    m_textEditor = editor;
    m_editorOrigin = shape.origin;
    placeTextEditor();
    Log::timing([&] {
        return QStringLiteral("text editor frame %1 for shape rect %2, zoom %3")
            .arg(rectText(editor->geometry()), rectText(shape.rect().toQRectF()))
            .arg(m_state.viewScale());
    });
    m_editingTextId = isNew ? std::nullopt : std::optional<QUuid>(shape.id);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    update();
}

void CanvasView::placeTextEditor()
{
    if (!m_textEditor)
        return;
    // Fixed at the zoom it opened with; only the bounds origin moves it.
    const double zoom = m_textEditor->viewScale();
    m_textEditor->move((QPointF(m_editorOrigin.x * zoom, m_editorOrigin.y * zoom) - m_boundsOrigin).toPoint());
}

void CanvasView::endTextEditing()
{
    if (TextEditorOverlay* editor = m_textEditor) {
        m_textEditor = nullptr;
        editor->hide();
        // Released later: this may run inside the editor's own key handler.
        editor->deleteLater();
    }
    m_editingTextId.reset();
    update();
}

void CanvasView::showLoupe(Point at, PixelPoint pixel, const QString& label, const QColor& swatch)
{
    QWidget* top = window();
    if (!top)
        return;
    if (!m_loupe || m_loupe->parentWidget() != top) {
        delete m_loupe;
        m_loupe = new LoupeView(top);
    }
    MagnifierDrawing::Content content{m_state.image(), pixel, swatch, label, std::nullopt};
    const QSizeF card = MagnifierDrawing::cardSize(content);
    // The pointer in the window, the card beside it within the window.
    const QPointF cursor = mapTo(top, viewPoint(at));
    const QPointF origin = MagnifierDrawing::cardOrigin(cursor, card, QRectF(0, 0, top->width(), top->height()));
    m_loupe->setContent(std::move(content));
    m_loupe->setGeometry(
        int(std::round(origin.x())) - LoupeView::margin, int(std::round(origin.y())) - LoupeView::margin,
        int(std::ceil(card.width())) + 2 * LoupeView::margin, int(std::ceil(card.height())) + 2 * LoupeView::margin);
    m_loupe->raise();
    m_loupe->show();
}

void CanvasView::hideLoupe()
{
    if (m_loupe)
        m_loupe->hide();
}

} // namespace kelvra
