#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace kelvra {

class Annotation;
class EditorState;

// Freehand pen and highlighter strokes: one stroke is one undo step. Each
// move appends one point and replaces the one annotation; nothing per move
// smooths, measures or draws the whole stroke.
class PenTool final : public CanvasTool {
public:
    // Screen points, divided by the zoom: nearer points are skipped.
    static constexpr double minimumStep = 1.5;

    // Precondition: kind is pen or highlighter.
    PenTool(ToolKind kind, EditorState& state) : m_kind(kind), m_state(state) {}

    ToolKind kind() const override { return m_kind; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;

private:
    Annotation shape(const QUuid& id) const;

    ToolKind m_kind;
    EditorState& m_state;
    QList<Point> m_points;
    std::optional<QUuid> m_currentId;
};

} // namespace kelvra
