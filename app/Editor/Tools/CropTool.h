#pragma once

#include "app/Editor/Tools/CanvasTool.h"
#include "core/Geometry/Rect.h"

#include <optional>
#include <variant>

namespace kelvra {

class EditorState;

// Sets the document's crop: drag a new one, move it by dragging inside, or
// resize it by a handle; one gesture is one undo step. Return, Enter and
// Escape leave for the select tool; Delete puts back the crop the editor
// opened with. Draws a thirds grid, the handles and a size badge.
class CropTool final : public CanvasTool {
public:
    // Screen points, divided by the zoom.
    static constexpr double handleReach = 8;
    static constexpr double minimumSide = 2;

    explicit CropTool(EditorState& state) : m_state(state) {}

    ToolKind kind() const override { return ToolKind::crop; }
    Qt::CursorShape cursor() const override;
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;
    void mouseMoved(const PointerEvent& event) override;
    bool keyDown(const KeyEvent& event) override;
    void drawOverlay(QPainter& painter, double viewScale) override;

    bool isDragging() const { return !std::holds_alternative<Idle>(m_drag); }

    // Where the size badge goes, and its text, for a crop at a zoom.
    struct BadgeLayout {
        Rect frame;
        double padding = 0;
        QString text;
    };
    static BadgeLayout badgeLayout(const Rect& crop, const Rect& imageBounds, double viewScale);

private:
    struct Idle {};
    struct Create {
        Point start;
    };
    struct Move {
        Point last;
    };
    struct Resize {
        HandleKind handle;
    };

    std::optional<HandleKind> handle(Point point) const;
    void pushCrop(const Rect& crop);

    EditorState& m_state;
    std::variant<Idle, Create, Move, Resize> m_drag;
    std::optional<HandleKind> m_hoverHandle;
};

} // namespace kelvra
