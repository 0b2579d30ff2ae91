#pragma once

#include "app/Editor/CanvasClipShape.h"
#include "app/Editor/CanvasController.h"
#include "app/Editor/CanvasLayers.h"
#include "app/Editor/CanvasSurface.h"
#include "app/Editor/LoupeView.h"
#include "app/Editor/TextEditorOverlay.h"
#include "app/Support/Scheduler.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kelvra {

class CaptureLevels;
class EditorState;
class Pasteboard;

// The editor's drawing surface: the capture, the document, the crop
// dimming, the active tool's overlay and the selection chrome, drawn at the
// state's zoom; mouse, scroll, pinch, Space and modifier events go to the
// routing (CanvasController) in image points. It is the tools' host: it
// opens the in-place text editor and pops up the canvas menus.
//
// The window lays it over the visible part of the image and gives it the
// bounds origin (the visible rectangle's origin × zoom): image point =
// (position + origin) ÷ zoom. Other key presses are left to the window,
// which hands them to handleKey().
class CanvasView final : public QWidget, public CanvasSurface {
    Q_OBJECT

public:
    CanvasView(EditorState& state, Pasteboard& pasteboard, std::unique_ptr<CanvasMenuPresenter> menus = nullptr,
               QWidget* parent = nullptr);
    ~CanvasView() override;

    EditorState& state() const { return m_state; }
    CanvasController& controller() { return *m_controller; }

    QPointF boundsOrigin() const { return m_boundsOrigin; }
    void setBoundsOrigin(QPointF origin);
    // A widget position as an image point.
    Point imagePoint(QPointF position) const;
    // An image point as a widget position.
    QPointF viewPoint(Point point) const;

    // The window's outline or rounded corners, applied last to everything
    // drawn; none draws unclipped.
    void setClipShape(std::optional<CanvasClipShape> shape);
    // The widget's pixels that its painting covers wholly: all of them, but
    // where a clip shape's edges and corners leave some clear.
    QRegion opaqueArea() const;

    // Zoom steps of a gesture in progress (wheel, pinch) show what the
    // canvas showed last, scaled, until the gesture rests 0.15 s; then it
    // draws crisp at the zoom reached. Any other change draws crisp at once.
    void beginQuickZoom();
    bool isQuickZooming() const { return m_quickZoom.has_value(); }

    // The canvas's share of a key press (see CanvasController::handleKey).
    bool handleKey(const KeyEvent& event) { return m_controller->handleKey(event); }

    // The in-place text editor.
    TextEditorOverlay* textEditor() const { return m_textEditor; }
    const std::optional<QUuid>& editingTextId() const { return m_editingTextId; }
    void endTextEditing();

    // CanvasSurface
    bool isEditingText() const override { return m_textEditor != nullptr; }
    void commitTextEditing() override;
    void focusCanvas() override;
    void presentMenu(const QList<CanvasMenuItem>& items, Point at) override;
    // CanvasHost
    void beginTextEditing(const TextShape& shape, bool isNew) override;
    void showLoupe(Point at, PixelPoint pixel, const QString& label, const QColor& swatch) override;
    void hideLoupe() override;
    void showColorFormatMenu(const SampledColor& color, Point at) override;

    // The colour loupe, made on first use as a child of the window.
    LoupeView* loupe() const { return m_loupe; }

    // Draws the canvas's content for a region of the widget, as paintEvent
    // does; for pictures and benchmarks.
    void render(QPainter& painter, const QRect& region);
    // What changed since the last paint and is to be painted again, handed
    // over and forgotten: what paintEvent would get.
    QRegion takePendingUpdate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    PointerEvent pointerEvent(const QMouseEvent& event, int clickCount) const;
    // The canvas's content for a region, the painter in widget coordinates.
    void paintRegion(QPainter& painter, const QRect& region);
    // The same, cut to the clip shape with anti-aliased edges.
    void paintRegionCut(QPainter& painter, const QRect& region);
    void drawOverlays(QPainter& painter);
    void endQuickZoom();
    void placeTextEditor();
    // Asks for a repaint of part of the widget, or all of it.
    void repaint(const QRegion& area);
    void repaintAll() { repaint(rect()); }
    // The part of the widget a change of the document touched.
    QRegion documentChange();

    EditorState& m_state;
    std::unique_ptr<CanvasMenuPresenter> m_menus;
    std::unique_ptr<CanvasController> m_controller;
    std::unique_ptr<CaptureLevels> m_capture;
    QPointF m_boundsOrigin;
    std::optional<CanvasClipShape> m_clipShape;
    QPointer<TextEditorOverlay> m_textEditor;
    std::optional<QUuid> m_editingTextId;
    Point m_editorOrigin;
    QPointer<LoupeView> m_loupe;
    CanvasLayers m_layers;
    // The annotations shown when the last change was announced, to find what
    // the next one changed.
    QList<Annotation> m_announced;
    QRegion m_pending;
    std::optional<Rect> m_lastCrop;
    // What was shown when a quick zoom began, and the zoom and bounds origin
    // it was drawn at.
    struct QuickZoom {
        QImage shown;
        double zoom = 1;
        QPointF boundsOrigin;
    };
    std::optional<QuickZoom> m_quickZoom;
    Scheduler::Handle m_quickZoomRest;
};

} // namespace kelvra
