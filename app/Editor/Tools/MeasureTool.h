#pragma once

#include "app/Capture/SnapAnimator.h"
#include "app/Editor/Tools/CanvasTool.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Rect.h"

#include <QUuid>

#include <optional>

namespace kelvra {

class EditorState;
class Scheduler;

// Measures distances and areas on the capture. Hovering shows the edge rays
// around the pointer; a click pins them; a drag measures an area that snaps
// onto the object under it, glides there and is pinned. [ and ] step the
// edge detection for the area just snapped or for the rays under the
// pointer; Tab cycles the rays' axes; Shift locks the rays to their longer
// axis; Ctrl on release keeps the dragged rectangle unsnapped.
class MeasureTool final : public CanvasTool {
public:
    // Screen points, divided by the zoom: how far the pointer may go before
    // a tuning is forgotten.
    static constexpr double tuningReach = 16;

    enum class AxisLock { none, horizontal, vertical };

    explicit MeasureTool(EditorState& state);
    MeasureTool(EditorState& state, Scheduler& scheduler);

    ToolKind kind() const override { return ToolKind::measure; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;
    void mouseMoved(const PointerEvent& event) override;
    void mouseExited() override;
    bool keyDown(const KeyEvent& event) override;
    void flagsChanged(const KeyEvent& event) override;
    void drawOverlay(QPainter& painter, double viewScale) override;
    void deactivate() override;

    // Pins an area dragged to `rect` (image points): snapped and animated,
    // or at once when `snap` is false or nothing is there to snap to. Also
    // the entry of the window's "--debug-measure".
    void finishDrag(const Rect& rect, bool snap);

    const std::optional<Rect>& dragRect() const { return m_dragRect; }
    AxisLock axisLock() const { return m_axisLock; }
    bool isSnapping() const { return m_snap.isRunning(); }
    // Whether a press is in progress, for the canvas's routing.
    bool isDragging() const { return m_dragStart.has_value(); }

private:
    struct PendingArea {
        PixelRect drag;
        double autoThreshold = 0;
    };

    Rect bounds() const;
    QUuid pin(const Rect& rect);
    void landSnap(const Rect& rect);
    void updateHover(Point point, std::uint32_t modifiers);
    void stepEdges(bool looser, std::uint32_t modifiers);

    EditorState& m_state;
    std::optional<Point> m_dragStart;
    std::optional<Rect> m_dragRect;
    AxisLock m_axisLock = AxisLock::none;
    std::optional<Point> m_lastPoint;
    SnapAnimator m_snap;
    std::optional<PendingArea> m_pendingArea;
};

} // namespace kelvra
