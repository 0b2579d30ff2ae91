#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <QUuid>

#include <optional>

namespace kelvra {

class EditorState;

// Draws rectangles, ellipses, arrows and lines: one drag is one undo step.
// Shift squares a box and turns a line to the nearest 45 degrees; a shape
// too small to see is dropped on release.
class ShapeTool final : public CanvasTool {
public:
    // Below this a line's length, or both sides of a box, is no shape.
    static constexpr double minimumSize = 2;

    // Precondition: kind is rect, ellipse, arrow or line.
    ShapeTool(ToolKind kind, EditorState& state) : m_kind(kind), m_state(state) {}

    ToolKind kind() const override { return m_kind; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;

private:
    Annotation shape(const QUuid& id, Point end) const;
    static bool isTooSmall(const Annotation& annotation);

    ToolKind m_kind;
    EditorState& m_state;
    std::optional<Point> m_start;
    std::optional<QUuid> m_currentId;
};

} // namespace kelvra
