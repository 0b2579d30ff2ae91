#include "app/Capture/OverlayFill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvra::OverlayFill {

namespace {

// Qt fills up to 95 spans (rows) on the calling thread.
constexpr double rowsOnThisThread = 90;
// Below this many device pixels per row a part of a parallel fill is too
// small to pay for its hand-over.
constexpr double narrowWidth = 256;

} // namespace

void fillRect(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const double ratio = std::max(1.0, std::abs(painter.combinedTransform().m22()));
    if (rect.width() * ratio >= narrowWidth || rect.height() * ratio <= rowsOnThisThread) {
        painter.fillRect(rect, color);
        return;
    }
    const double band = std::floor(rowsOnThisThread / ratio);
    for (double top = rect.top(); top < rect.bottom(); top += band)
        painter.fillRect(QRectF(rect.left(), top, rect.width(), std::min(band, rect.bottom() - top)), color);
}

} // namespace kelvra::OverlayFill
