#pragma once

#include "core/Geometry/Rect.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QPainter;

namespace kelvra {

// Drawing gathered in the device pixels of a painter and laid down in one
// blend: the layer that QPainter lacks.
//
// It is also the cheap way to draw anything translucent. Qt blends a
// translucent fill or stroke span by span and hands every large batch of
// spans to its GUI thread pool, so a translucent ellipse costs ten times an
// opaque one; painted into a layer (where Qt blends on this thread) and laid
// down as an image, it costs little more than the opaque one.
struct DeviceLayer {
    // Format_ARGB32_Premultiplied, in device pixels.
    QImage pixels;
    // The device pixel of the layer's top-left corner.
    QPoint origin;

    // Draws `content` with the painter's transform and render hints into a
    // transparent layer of `extent` (painter units, as device pixels) grown
    // by `pad` pixels on every side. Only what can reach the device within
    // the painter's clip, after a later move by up to `reach` pixels, is
    // kept. Nothing when that is empty.
    static std::optional<DeviceLayer> of(const QPainter& painter, const Rect& extent, int pad, QPoint reach,
                                         const std::function<void(QPainter&)>& content);

    // The device pixels a painter can still paint: its device's, within its
    // clip when it has one. Drawing of anything larger keeps to these.
    static QRect reachablePixels(const QPainter& painter);

    // Paints the one shape `content` draws in `color` (a fill or a stroke,
    // whose own overlaps Qt puts down once). When it lands translucent, by
    // the colour's alpha or the painter's opacity, it goes through a layer,
    // painted there in Source mode. `extent` (painter units) must hold it.
    static void paintShape(QPainter& painter, const Rect& extent, const QColor& color,
                           const std::function<void(QPainter&)>& content);

    // Lays the layer down, leaving out its empty blocks. The painter's
    // opacity, composition mode and clip apply as to any drawing.
    void draw(QPainter& painter) const;

    // Lays `image` (device pixels, premultiplied) down with its top-left
    // corner at device pixel `at`, block by block, skipping the blocks
    // `isEmpty` names (which may fill in a block it is asked about): a
    // stroke's layer is mostly empty, and blending nothing still costs. The
    // image takes the device's pixel ratio. Bands of a few rows also keep
    // every blend on this thread: Qt hands a blend of many rows to its
    // thread pool, whose hand-over costs more than a small blend.
    static void blit(QPainter& painter, QImage& image, QPoint at,
                     const std::function<bool(const QRect&)>& isEmpty = {});
    static constexpr int bandHeight = 16;
    static constexpr int blockWidth = 32;
};

} // namespace kelvra
