/*
 * Measures the image in two ways: rays from the pointer to the edges around it, and a dragged
 * rectangle that may snap to an object. Moves refresh the hover measurement kept in the editor
 * state; a click pins it, while a drag clears it and builds a rectangle instead. On release
 * finishDrag either pins at once or starts the snap animation, whose end calls landSnap to pin the
 * result and hand the area to the edge tuning. The bracket keys then step that area, or the rays
 * when no such area is left.
 */
#include "app/Editor/Tools/MeasureTool.h"

#include "app/Editor/EditorState.h"
#include "core/Geometry/Rounding.h"
#include "core/Measurement/ObjectSnapper.h"
#include "core/Rendering/MeasurementRenderer.h"
#include "core/Settings/CarbonModifiers.h"
#include "core/Settings/KeyCodes.h"

namespace kelvra {

namespace {

MeasureAxis nextAxis(MeasureAxis axis)
{
    switch (axis) {
    case MeasureAxis::both:
        return MeasureAxis::horizontal;
    case MeasureAxis::horizontal:
        return MeasureAxis::vertical;
    case MeasureAxis::vertical:
        return MeasureAxis::both;
    }
    return MeasureAxis::both;
}

Point wholePoint(Point p) { return {roundHalfAwayFromZero(p.x), roundHalfAwayFromZero(p.y)}; }

} // namespace

MeasureTool::MeasureTool(EditorState& state) : MeasureTool(state, Scheduler::main()) {}

MeasureTool::MeasureTool(EditorState& state, Scheduler& scheduler) : m_state(state), m_snap(scheduler)
{
    // The tool owns the animator, so neither callback outlives the tool.
    m_snap.onStep = [this] { m_state.bumpOverlayRevision(); };
    m_snap.onFinish = [this](const Rect& rect) { landSnap(rect); };
}

Rect MeasureTool::bounds() const { return m_state.document().crop.value_or(m_state.space().pointBounds()); }

void MeasureTool::mouseMoved(const PointerEvent& event)
{
    m_lastPoint = event.position;
    // Comes before updateHover, which reads the ray threshold from the tuning. The reach is
    // divided by the view scale to stay the same on screen.
    m_state.edgeTuning().cursorMoved(event.position, tuningReach / m_state.viewScale());
    updateHover(event.position, event.modifiers);
}

void MeasureTool::updateHover(Point point, std::uint32_t modifiers)
{
    const std::optional<EdgeProfile> profile = m_state.edgeProfile(point);
    if (!profile) {
        m_state.setHoverMeasurement(std::nullopt);
        return;
    }
    const std::optional<PinnedMeasurement> measurement = PinnedMeasurement::fromRays(
        profile->rays(m_state.edgeTuning().rayThreshold()), m_state.space(), QUuid::createUuid());
    if (!measurement) {
        m_state.setHoverMeasurement(std::nullopt);
        return;
    }
    MeasureAxis axis = m_state.measureAxis();
    if ((modifiers & CarbonModifiers::shift) != 0) {
        // The axis is chosen once, when Shift is first seen, and kept until an update without
        // Shift. With rays 120 wide and 80 high it locks to horizontal and stays so even where the
        // vertical ray is longer.
        if (m_axisLock == AxisLock::none) {
            const PinnedMeasurement::Rays* rays = measurement->asRays();
            // A tie goes to horizontal.
            m_axisLock = rays->horizontal.width() >= rays->vertical.height() ? AxisLock::horizontal
                                                                             : AxisLock::vertical;
        }
        axis = m_axisLock == AxisLock::horizontal ? MeasureAxis::horizontal : MeasureAxis::vertical;
    } else {
        m_axisLock = AxisLock::none;
    }
    // Written on every move, each with a fresh id (a click pins it); the
    // state announces only a change of the rays themselves.
    m_state.setHoverMeasurement(measurement->restricted(axis));
}

// Reuses the last position, so pressing or releasing Shift takes effect without a mouse move.
void MeasureTool::flagsChanged(const KeyEvent& event)
{
    if (m_lastPoint)
        updateHover(*m_lastPoint, event.modifiers);
}

void MeasureTool::mouseExited()
{
    m_state.setHoverMeasurement(std::nullopt);
    m_lastPoint.reset();
}

void MeasureTool::mouseDown(const PointerEvent& event)
{
    // Finished before the reset: a landing snap makes the tuning track its area, which would
    // outlast a reset done first.
    m_snap.finish();
    m_state.edgeTuning().reset();
    m_lastPoint = event.position;
    m_dragStart = event.position;
    m_dragRect.reset();
}

void MeasureTool::mouseDragged(const PointerEvent& event)
{
    if (!m_dragStart)
        return;
    const Point a = wholePoint(*m_dragStart);
    const Point b = wholePoint(event.position);
    // The corners may come in any order: a drag from (10.4, 20.6) to (4.2, 30.3) rounds to (10,
    // 21) and (4, 30), giving a width of -6, and standardized turns that into x 4, y 21, 6 by 9.
    const Rect cut = Rect(a.x, a.y, b.x - a.x, b.y - a.y).standardized().intersection(bounds());
    // A rectangle that misses the bounds is none at all, not one at infinity.
    if (cut.isNull())
        m_dragRect.reset();
    else
        m_dragRect = cut;
    m_lastPoint = event.position;
    m_state.setHoverMeasurement(std::nullopt);
    m_state.bumpOverlayRevision();
}

void MeasureTool::mouseUp(const PointerEvent& event)
{
    // One side of at least 1 is enough for a drag. Command, held at release, keeps the rectangle
    // as drawn.
    if (m_dragRect && (m_dragRect->width() >= 1 || m_dragRect->height() >= 1)) {
        finishDrag(*m_dragRect, !event.has(CarbonModifiers::command));
    } else if (const std::optional<PinnedMeasurement> hover = m_state.hoverMeasurement()) {
        AnnotationDocument document = m_state.document();
        document.add(Annotation::measure(*hover));
        m_state.push(std::move(document));
        // A fresh id for the next pin at the same place.
        updateHover(event.position, event.modifiers);
    }
    m_dragStart.reset();
    m_dragRect.reset();
    m_state.bumpOverlayRevision();
}

void MeasureTool::finishDrag(const Rect& rect, bool snap)
{
    const PixelRect drag = m_state.space().pixelRect(rect);
    if (snap) {
        const PixelImage& image = m_state.pixelImage();
        if (const std::optional<PixelRect> snapped = ObjectSnapper().snap(image, drag)) {
            // Stored before the animation starts, because landSnap reads it at the end. It holds
            // the dragged pixels, not the snapped ones.
            m_pendingArea = PendingArea{drag, ObjectSnapper::autoThreshold(image, drag)};
            m_snap.start(rect, m_state.space().pointRect(*snapped));
            return;
        }
    }
    // Without a snap the rectangle is pinned as it is, and no area is tracked for the bracket
    // keys.
    pin(rect);
}

void MeasureTool::landSnap(const Rect& rect)
{
    const QUuid id = pin(rect);
    if (m_pendingArea) {
        // The pointer may have left the canvas during the animation, which clears m_lastPoint; the
        // centre stands in then.
        const Point anchor = m_lastPoint.value_or(rect.center());
        m_state.edgeTuning().trackArea(id, m_pendingArea->drag, m_pendingArea->autoThreshold, anchor);
        m_pendingArea.reset();
    }
    m_state.bumpOverlayRevision();
}

QUuid MeasureTool::pin(const Rect& rect)
{
    const PixelRect pixels = m_state.space().pixelRect(rect);
    const QUuid id = QUuid::createUuid();
    AnnotationDocument document = m_state.document();
    document.add(Annotation::measure(PinnedMeasurement::rect(id, rect, pixels.width, pixels.height)));
    m_state.push(std::move(document));
    return id;
}

bool MeasureTool::keyDown(const KeyEvent& event)
{
    if (event.is(KeyCodes::rightBracket) || event.is(KeyCodes::leftBracket)) {
        stepEdges(event.is(KeyCodes::rightBracket), event.modifiers);
        return true;
    }
    if (event.is(KeyCodes::tab)) {
        m_state.setMeasureAxis(nextAxis(m_state.measureAxis()));
        if (m_lastPoint)
            updateHover(*m_lastPoint, event.modifiers);
        return true;
    }
    return false;
}

void MeasureTool::stepEdges(bool looser, std::uint32_t modifiers)
{
    EdgeTuning& tuning = m_state.edgeTuning();
    // The tracked area counts only while its annotation is still in the document; after its
    // removal the keys act on the rays.
    if (const std::optional<EdgeTuning::Area> area = tuning.area(); area && m_state.document().index(area->id)) {
        if (const std::optional<PixelRect> stepped = tuning.stepArea(m_state.pixelImage(), looser))
            m_state.replaceArea(area->id, *stepped);
        else
            m_state.showToast(looser ? QStringLiteral("Nothing fainter to ignore")
                                     : QStringLiteral("Nothing finer to pick up"));
        return;
    }
    if (!m_lastPoint)
        return;
    const std::optional<EdgeProfile> profile = m_state.edgeProfile(*m_lastPoint);
    if (!profile)
        return;
    // With no tuned threshold yet, the step starts from the profile's automatic one.
    const double threshold = tuning.rayThreshold().value_or(profile->autoThreshold);
    const MeasureAxis axis = m_state.measureAxis();
    const bool horizontal = axis != MeasureAxis::vertical;
    const bool vertical = axis != MeasureAxis::horizontal;
    const std::optional<double> next = looser ? profile->looser(threshold, horizontal, vertical)
                                              : profile->tighter(threshold, horizontal, vertical);
    if (!next) {
        m_state.showToast(looser ? QStringLiteral("No edge further out") : QStringLiteral("No finer edge"));
        return;
    }
    // Stored first, as updateHover takes the threshold from the tuning.
    tuning.stepRays(*next, *m_lastPoint, looser);
    updateHover(*m_lastPoint, modifiers);
}

void MeasureTool::drawOverlay(QPainter& painter, double viewScale)
{
    const MeasurementRenderer renderer{EditorState::measurementColor, m_state.scale(), m_state.measureUnit(),
                                       viewScale};
    const Rect limit = bounds();
    // A current drag takes precedence over a running snap. The id made here is for drawing only
    // and never reaches the document.
    if (const std::optional<Rect> area = m_dragRect ? m_dragRect : m_snap.current()) {
        const PixelRect pixels = m_state.space().pixelRect(*area);
        renderer.draw(PinnedMeasurement::rect(QUuid::createUuid(), *area, pixels.width, pixels.height), painter, limit,
                      false);
    }
    if (const std::optional<PinnedMeasurement>& hover = m_state.hoverMeasurement())
        renderer.draw(*hover, painter, limit, false);
}

void MeasureTool::deactivate()
{
    m_snap.finish();
    m_state.edgeTuning().reset();
    // The hover measurement lives in the editor state, so it would stay there after the switch to
    // another tool if not cleared.
    m_state.setHoverMeasurement(std::nullopt);
}

} // namespace kelvra
