#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <QUuid>

#include <optional>

namespace kelvra {

class EditorState;

// Places numbered markers, each its own undo step, and drags an existing
// one as one step.
class CounterTool final : public CanvasTool {
public:
    // Image points at every zoom.
    static constexpr double pickReach = 4;

    explicit CounterTool(EditorState& state) : m_state(state) {}

    ToolKind kind() const override { return ToolKind::counter; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;

private:
    EditorState& m_state;
    std::optional<QUuid> m_dragging;
};

} // namespace kelvra
