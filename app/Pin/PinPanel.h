#pragma once

#include "app/Pin/PinWindow.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"
#include "platform/Screen/Screen.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>

class QMenu;

namespace kelvra {

class PinContentView;
class PinPanelManager;

// One pinned capture, the real window behind the pin port: a frameless window above ordinary windows on every
// desktop showing the picture at its captured size. It is moved by
// dragging, zoomed with the wheel, a pinch or keys, made translucent,
// nudged with the arrow keys, copied, saved, reopened in the editor, or
// made to let clicks through. Its manager owns it; anything else holds it
// by QPointer.
//
// Frames are in global screen points (origin at the bottom left of the
// primary screen, y up); Qt's geometry is met only where the window is
// placed or read.
class PinPanel final : public QWidget, public PinWindow {
    Q_OBJECT

public:
    static constexpr double maximumZoom = 8;
    static constexpr double minimumZoom = 0.1;
    // The shorter side is never zoomed below this many points.
    static constexpr double minimumSide = 32;
    // How far the window is from opaque at most.
    static constexpr double minimumOpacity = 0.2;
    static constexpr double clickThroughToastSeconds = 2.4;

    // `image` must not be empty and `scale` must be positive: the manager
    // checks both.
    PinPanel(QImage image, double scale, PinPanelManager& manager);
    ~PinPanel() override;

    const QImage& image() const { return m_image; }
    double scale() const { return m_scale; }
    // The size at zoom 1: the picture's pixels / scale, in points.
    Size baseSize() const { return m_baseSize; }
    // The window's width / the base width.
    double zoom() const;
    // The zoom a request gives: at most 8; at least what keeps the shorter
    // side at 32 points, but never below 0.1. Where the two limits cross
    // (a shorter side under 4 points) the upper one wins.
    static double limitedZoom(double wanted, Size baseSize);

    Rect frame() const;
    void setFrame(const Rect& frame);
    // Zooms to the limited zoom, the size rounded to whole points (halves
    // away from zero), keeping the anchor (global points; the window's
    // centre when none) where it is in the window.
    void setZoom(double wanted, std::optional<Point> anchor = std::nullopt);

    // Opacity as set (0.2 ... 1); shown only where a compositor blends.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // Whether clicks pass through the window to what lies beneath.
    bool clickThrough() const override;
    void setClickThrough(bool on) override;

    // Whether the border shows the pin as the active window.
    bool showsActive() const;

    // The screen the window is on; none when Qt has no screen for it.
    std::optional<Screen> screenRecord() const;

    // A new menu of the pin's actions for each call; the caller owns it.
    QMenu* contextMenu();

    // The picture's view, for tests and benchmarks.
    PinContentView& content() const { return *m_content; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Settles the asks up to the geometry the window system reports now.
    void noticeGeometry();
    // Ctrl and a key; false when it is not one of the pin's.
    bool commandKey(const QKeyEvent& event);
    // An arrow or Escape without Ctrl; false when it is neither.
    bool plainKey(const QKeyEvent& event);
    void moveBy(double dx, double dy);
    void zoomBy(double factor, std::optional<Point> anchor);
    void focusPin();
    void shapeToOutline();
    static Point globalPoint(QPointF qtGlobal);

    QImage m_image;
    double m_scale;
    Size m_baseSize;
    QPointer<PinPanelManager> m_manager;
    PinContentView* m_content;
    double m_opacity = 1;
    // Geometries asked of the window system that it has not reported yet,
    // oldest first. A quick run of nudges builds on the last of them: the
    // report of an earlier move can arrive after the next one was asked for,
    // and geometry() then says where the window was, not where it goes.
    std::deque<QRect> m_asked;
    bool m_asking = false;
    // The left button's press, until it is released or the window manager
    // takes the move over: where the pointer and the window were, and
    // whether the window follows the pointer itself (no window manager).
    struct Press {
        QPoint pointerAt;
        QPoint windowAt;
        bool byHand = false;
    };
    std::optional<Press> m_press;
};

} // namespace kelvra
