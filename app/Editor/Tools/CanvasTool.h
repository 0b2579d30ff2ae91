#pragma once

#include "app/Editor/ToolKind.h"
#include "core/Geometry/Handle.h"
#include "core/Geometry/Point.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QPainter;

namespace kelvra {

// A mouse event as a tool sees it, filled by the canvas from Qt's events:
// the position in image points, the modifiers as CarbonModifiers bits (command
// is Ctrl), 2 for a double click.
struct PointerEvent {
    Point position;
    std::uint32_t modifiers = 0;
    int clickCount = 1;
    Qt::MouseButton button = Qt::LeftButton;

    bool has(std::uint32_t modifier) const { return (modifiers & modifier) != 0; }
};

// A key event as a tool sees it: the key's stored code (none for a key the
// key table does not know), the modifiers as CarbonModifiers bits, the text
// it types.
struct KeyEvent {
    std::optional<std::uint32_t> keyCode;
    std::uint32_t modifiers = 0;
    QString text;
    bool autorepeat = false;

    bool has(std::uint32_t modifier) const { return (modifiers & modifier) != 0; }
    bool is(std::uint32_t code) const { return keyCode == code; }
};

// What the canvas calls on the active tool. Positions are image points; a
// tolerance meant to feel the same at every zoom is a number of screen
// points divided by the view scale.
class CanvasTool {
public:
    virtual ~CanvasTool() = default;

    virtual ToolKind kind() const = 0;
    // The pointer's shape while the tool is active.
    virtual Qt::CursorShape cursor() const { return Qt::CrossCursor; }
    virtual void mouseDown(const PointerEvent& event) = 0;
    virtual void mouseDragged(const PointerEvent& event) = 0;
    virtual void mouseUp(const PointerEvent& event) = 0;
    virtual void mouseMoved(const PointerEvent& /*event*/) {}
    // The pointer left the canvas.
    virtual void mouseExited() {}
    // Whether the tool used the key; the canvas handles an unused one.
    virtual bool keyDown(const KeyEvent& /*event*/) { return false; }
    // A modifier key went down or up; the event carries the new modifiers.
    virtual void flagsChanged(const KeyEvent& /*event*/) {}
    // The tool's chrome above the annotations; the painter is already in
    // image points.
    virtual void drawOverlay(QPainter& /*painter*/, double /*viewScale*/) {}
    // Another tool became active.
    virtual void deactivate() {}
};

// The pointer over a selection handle.
Qt::CursorShape handleCursor(HandleKind handle);

} // namespace kelvra
