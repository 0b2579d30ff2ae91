#include "app/Support/DrawView.h"

#include <QPainter>

namespace kelvra {

DrawView::DrawView(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void DrawView::paintEvent(QPaintEvent*)
{
    // A copy: the function may replace onDraw while it runs, which must not
    // destroy the function being run.
    const DrawFunction draw = onDraw;
    if (!draw)
        return;
    QPainter painter(this);
    if (!painter.isActive())
        return;
    draw(painter, QRectF(rect()));
}

} // namespace kelvra
