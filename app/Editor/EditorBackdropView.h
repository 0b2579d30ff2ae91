#pragma once

#include "core/Color/RGBA8.h"
#include "core/Rendering/SoftShadow.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

namespace kelvra {

class CanvasView;

// The editor window's content: the dimmed screen behind the image, the
// backdrop's frame around it and the shadows that frame and image cast.
// The canvas, which draws the image, lies on it as a child. Scrolls and
// pinches over the dimmed area act as over the canvas; with Space held a
// drag on it pans; any press on it ends a text being typed, and does
// nothing more.
class EditorBackdropView final : public QWidget {
    Q_OBJECT

public:
    // The backdrop's fill around the image: its rectangle (view points),
    // its colours (a gradient from the top-left to the bottom-right corner,
    // or one colour), the shadow it casts.
    struct Frame {
        QRectF rect;
        std::vector<RGBA8> colors;
        SoftShadow shadow;
        friend bool operator==(const Frame&, const Frame&);
    };
    // The shadow of the image's container, a rounded rectangle.
    struct ContainerShadow {
        QRectF rect;
        double radius = 0;
        SoftShadow shadow;
        friend bool operator==(const ContainerShadow&, const ContainerShadow&);
    };
    struct Look {
        std::optional<Frame> frame;
        std::optional<ContainerShadow> shadow;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit EditorBackdropView(QWidget* parent = nullptr);

    void setCanvas(CanvasView* canvas) { m_canvas = canvas; }
    CanvasView* canvas() const { return m_canvas; }
    bool isForwardingDrag() const { return m_forwardingDrag; }

    // What lies behind the window, already dimmed, at the window's size;
    // none leaves the window's own pixels clear but for the dimming (a
    // compositor shows the screen through them).
    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }

    // Repaints only what changed.
    void setLook(const Look& look);
    const Look& look() const { return m_look; }

    // Draws what the view paints in a region; for pictures and benchmarks.
    void render(QPainter& painter, const QRect& region) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Where a look draws, shadows included.
    static QRect extent(const Look& look);
    // What a change of look leaves as it was: the middle of the image's
    // shadow, moved along its sides.
    static QRect unchangedByMove(const Look& before, const Look& after);
    // What the canvas covers wholly, in this view's coordinates.
    QRegion hiddenByCanvas() const;
    // The dimmed screen and the frame's shadow, which the frame covers.
    void paintBehindFrame(QPainter& painter, const QRect& region) const;
    // What the frame's fill covers wholly, when it is opaque.
    QRect coveredByFrame() const;

    QPointer<CanvasView> m_canvas;
    bool m_forwardingDrag = false;
    QImage m_picture;
    Look m_look;
};

} // namespace kelvra
