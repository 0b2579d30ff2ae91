#pragma once

#include "app/Editor/Tools/CanvasTool.h"

#include <QUuid>

#include <optional>

namespace kelvra {

class EditorState;

// Pixelates or blurs a dragged area of the image (never beyond it), in the
// state's mode and strength; an area under 2 × 2 points is dropped.
class MosaicTool final : public CanvasTool {
public:
    static constexpr double minimumSide = 2;

    explicit MosaicTool(EditorState& state) : m_state(state) {}

    ToolKind kind() const override { return ToolKind::mosaic; }
    void mouseDown(const PointerEvent& event) override;
    void mouseDragged(const PointerEvent& event) override;
    void mouseUp(const PointerEvent& event) override;

private:
    EditorState& m_state;
    std::optional<Point> m_start;
    std::optional<QUuid> m_currentId;
};

} // namespace kelvra
