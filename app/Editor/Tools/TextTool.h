#pragma once

#include "app/Editor/Tools/CanvasTool.h"

namespace kelvra {

class CanvasHost;
class EditorState;

// Opens the in-place text editor on the text under a press, or on a new
// text there. A new text enters the document only when the editor commits
// it.
class TextTool final : public CanvasTool {
public:
    // Image points at every zoom.
    static constexpr double pickReach = 4;

    TextTool(EditorState& state, CanvasHost* host) : m_state(state), m_host(host) {}

    ToolKind kind() const override { return ToolKind::text; }
    Qt::CursorShape cursor() const override { return Qt::IBeamCursor; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& /*event*/) override {}
    void mouseUp(const PointerEvent& /*event*/) override {}

private:
    EditorState& m_state;
    CanvasHost* m_host;
};

} // namespace kelvra
