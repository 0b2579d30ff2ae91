#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <optional>
#include <variant>

namespace kelvra {

class CanvasHost;
class EditorState;

// Selects, moves, resizes, nudges and deletes annotations. It serves the
// select and backdrop tools, and the canvas hands it presses on the
// selection (or on any annotation) while another tool is active.
class SelectTool final : public CanvasTool {
public:
    // Screen points, divided by the zoom.
    static constexpr double handleReach = 7;
    static constexpr double bodyReach = 6;
    static constexpr double handleSize = 8;
    // Image points an arrow key moves the selection, with Shift and without.
    static constexpr double nudge = 1;
    static constexpr double shiftNudge = 10;

    SelectTool(EditorState& state, CanvasHost* host) : m_state(state), m_host(host) {}

    // Whether a press at the point belongs to this tool: on a handle or the
    // body of the selection, or, with `bodyOfOthers`, on any annotation.
    bool grabs(Point point, bool bodyOfOthers) const;

    ToolKind kind() const override { return ToolKind::select; }
    Qt::CursorShape cursor() const override;
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;
    void mouseMoved(const PointerEvent& event) override;
    bool keyDown(const KeyEvent& event) override;
    void drawOverlay(QPainter& painter, double viewScale) override;

    // The gesture in progress, for the canvas's routing and its tests.
    bool isDragging() const { return !std::holds_alternative<Idle>(m_drag); }

private:
    struct Idle {};
    struct Move {
        Point last;
    };
    struct Resize {
        HandleKind handle;
    };

    std::optional<HandleKind> selectionHandle(Point point) const;
    bool hitsAnyAnnotation(Point point) const;
    void moveSelection(Vector by);

    EditorState& m_state;
    CanvasHost* m_host;
    std::variant<Idle, Move, Resize> m_drag;
    std::optional<HandleKind> m_hoverHandle;
    bool m_hoverAnnotation = false;
};

} // namespace kelvra
