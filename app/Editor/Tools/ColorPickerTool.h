#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <QString>

#include <optional>

namespace kelvra {

class CanvasHost;
class EditorState;
class Pasteboard;
struct SampledColor;

// Shows the colour under the pointer in the loupe and copies it as text with
// a click, in the editor's colour format; a right click (or Meta-click)
// opens the menu of every format instead. The whole image is sampled, the
// crop does not limit it.
class ColorPickerTool final : public CanvasTool {
public:
    ColorPickerTool(EditorState& state, CanvasHost* host, Pasteboard& pasteboard)
        : m_state(state), m_host(host), m_pasteboard(pasteboard)
    {
    }

    ToolKind kind() const override { return ToolKind::colorPicker; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override { hover(event.position); }
    void mouseUp(const PointerEvent& /*event*/) override {}
    void mouseMoved(const PointerEvent& event) override { hover(event.position); }
    void mouseExited() override { clearHover(); }
    void deactivate() override { clearHover(); }

private:
    void hover(Point point);
    void clearHover();
    void updateLoupe();
    QString text(const SampledColor& color) const;

    EditorState& m_state;
    CanvasHost* m_host;
    Pasteboard& m_pasteboard;
    std::optional<Point> m_cursorPoint;
};

} // namespace kelvra
