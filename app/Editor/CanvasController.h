#pragma once

#include "app/Editor/CanvasMenu.h"
#include "app/Editor/ToolKind.h"
#include "app/Editor/Tools/CanvasTool.h"
#include "core/Annotations/TextShape.h"
#include "core/Color/SampledColor.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kelvra {

class CanvasSurface;
class EditorState;
class Pasteboard;
class SelectTool;

// A scroll event as the canvas reads it: deltas in lines of a wheel (angle
// ÷ 120) or in pixels of a trackpad (`precise`), y positive away from the
// user.
struct WheelInput {
    double deltaX = 0;
    double deltaY = 0;
    bool precise = false;
    std::uint32_t modifiers = 0;
    // The image point under the pointer.
    Point at;
};

// The canvas's routing, without widgets: one tool object per kind, which
// tool a press, drag, release, hover or key goes to, Space panning, zoom
// requests from the wheel and pinches, the context menus and the document
// side of the text editor. The canvas view turns Qt's events into calls
// here; tests call it directly.
class CanvasController final : public QObject {
    Q_OBJECT

public:
    // Zoom factors one scroll or pinch may ask for.
    static constexpr double minimumFactor = 0.5;
    static constexpr double maximumFactor = 2;

    CanvasController(EditorState& state, CanvasSurface& surface, Pasteboard& pasteboard);
    ~CanvasController() override;

    // Multiply the zoom by the factor keeping the image point in place.
    std::function<void(double factor, std::optional<Point> anchor)> onMagnify;
    // Move the view by a delta in view points, y down.
    std::function<void(QPointF delta)> onPan;

    // The active tool, made on first use.
    CanvasTool& tool();
    SelectTool& selector();
    // The tool made for a kind so far, if any.
    CanvasTool* existingTool(ToolKind kind) const;
    // Whether a press or hover at the point goes to the select tool although
    // another tool is active.
    bool selectorTakes(Point point) const;

    // Mouse events: positions in image points, and for panning the pointer
    // in the window's points. Not the canvas's own: a pan moves the canvas
    // under the pointer, and the next move would be measured from where it
    // went.
    void mouseDown(const PointerEvent& event, QPointF viewPosition);
    void mouseDragged(const PointerEvent& event, QPointF viewPosition);
    void mouseUp(const PointerEvent& event);
    void mouseMoved(const PointerEvent& event);
    void mouseExited();
    void rightMouseDown(const PointerEvent& event);
    void flagsChanged(const KeyEvent& event);
    // The canvas's share of a key press: the active tool's, then the select
    // tool's for a selection under another tool.
    bool handleKey(const KeyEvent& event);
    // With Shift or Space held a scroll pans (by panDistance), otherwise it
    // zooms about the pointer.
    void wheel(const WheelInput& input);
    // How far a scroll with Shift or Space held pans, in view points: a
    // trackpad's pixels as they come; a wheel's notches as far as a Qt
    // scroll area moves for them (the style's lines a notch, each
    // wheelLineStep), sideways for a wheel turned with Shift.
    static constexpr double wheelLineStep = 20;
    static QPointF panDistance(const WheelInput& input);
    void pinch(double magnification, Point anchor);

    bool isSpaceDown() const { return m_spaceDown; }
    void setSpaceDown(bool down);
    bool isPanning() const { return m_panLast.has_value(); }
    // The pointer's shape now.
    Qt::CursorShape cursor() const;

    // A press, drag and release in progress, owned by some tool.
    bool isGestureActive() const { return m_gesture.has_value(); }
    // Hands the gesture's tool its release at the last point, so that an
    // interrupted drag closes its transaction as one step.
    void finishGesture();
    // Undo and redo after finishing a gesture in progress.
    void undo();
    void redo();
    // The tool-change work: the old tool's gesture finished and deactivated,
    // the text editor committed. Runs on every change of the state's tool.
    void syncTool();

    // The menu actions.
    void deleteSelected();
    void bringToFront();
    QList<CanvasMenuItem> annotationMenu();
    QList<CanvasMenuItem> colorFormatMenu(const SampledColor& color);

    // A confirmed text editor's text into the document, one step: an empty
    // (or blank) text removes an existing annotation and adds no new one.
    void finishTextEditing(const TextShape& shape, bool isNew, const QString& text);

signals:
    // The pointer's shape may have changed.
    void cursorChanged();

private:
    struct Gesture {
        CanvasTool* owner;
        PointerEvent last;
    };

    CanvasTool& makeTool(ToolKind kind);
    void copyColorText(const QString& text);

    EditorState& m_state;
    CanvasSurface& m_surface;
    Pasteboard& m_pasteboard;
    std::map<ToolKind, std::unique_ptr<CanvasTool>> m_tools;
    std::unique_ptr<SelectTool> m_selector;
    std::optional<ToolKind> m_syncedKind;
    bool m_gestureOwnedBySelector = false;
    std::optional<Gesture> m_gesture;
    bool m_spaceDown = false;
    std::optional<QPointF> m_panLast;
    // The last hover went to the select tool, whose cursor shows then.
    bool m_hoverBySelector = false;
};

} // namespace kelvra
