#pragma once

#include "core/Geometry/Rect.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <optional>

class QPainter;

namespace kelvra {

// What some drawing covers, as 8-bit alpha in the device pixels of a
// painter: a DeviceLayer's coverage, to blur (a soft shadow) and tint.
// Drawing a colour through it puts the drawing down as one piece, however
// often its parts overlap.
struct CoverageMask {
    // Format_Alpha8, in device pixels.
    QImage alpha;
    // The device pixel of alpha's top-left corner.
    QPoint origin;

    // Draws `content` with the painter's transform and render hints into a
    // mask of `extent` (painter units, as device pixels) grown by `pad`
    // pixels on every side. Only what can reach the device, after a later
    // move by up to `reach` pixels, is kept. Nothing when that is empty.
    // Colours do not matter: only coverage is kept.
    static std::optional<CoverageMask> of(const QPainter& painter, const Rect& extent, int pad, QPoint reach,
                                          const std::function<void(QPainter&)>& content);

    // Fills `color` through the mask, moved by `offset` device pixels. The
    // painter's opacity, composition mode and clip apply as to any drawing.
    void fill(QPainter& painter, const QColor& color, QPointF offset = {}) const;
};

} // namespace kelvra
