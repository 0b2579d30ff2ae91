#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

namespace kelvra {

// A view that draws through a function its owner replaces, and is otherwise
// invisible: no background of its own, and transparent for the mouse, so a
// click, a drag or a cursor change reaches whatever lies beneath it. The
// overlay's measure layer, badges and loupe card, the editor's frame, the
// tooltip and the scrolling-capture frame draw through one.
//
// Owners redraw it by replacing onDraw and calling update().
class DrawView : public QWidget {
    Q_OBJECT

public:
    // Called with the view's painter and its whole bounds (not the part
    // being repainted), origin at the top left, y down.
    using DrawFunction = std::function<void(QPainter& painter, const QRectF& bounds)>;

    explicit DrawView(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    DrawFunction onDraw;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kelvra
