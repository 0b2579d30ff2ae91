#pragma once

#include "core/Geometry/Rect.h"
#include "core/Rendering/BackdropFill.h"
#include "core/Rendering/BackdropStyle.h"

#include <QImage>

#include <optional>

class QPainter;

namespace kelvra {

// Puts a finished image on a backdrop: a canvas as large as the image plus
// the style's padding on every side, filled with a preset, the image in the
// middle with rounded corners and a soft shadow falling below it.
struct BackdropRenderer {
    // The image (one canvas pixel per image pixel) on its backdrop, as a
    // premultiplied sRGB image. `rounds` false keeps the image's own corners
    // (a window capture already has its outline). None for a null image, a
    // scale or padding that is not a finite number, or a canvas that is empty
    // or too large to make.
    static std::optional<QImage> render(const QImage& image, double scale, const BackdropStyle& style, bool rounds);

    // Fills a rectangle with a preset: a gradient runs from the top-left
    // corner (first colour) to the bottom-right corner (second colour).
    static void draw(BackdropFill fill, const Rect& rect, QPainter& painter);
};

} // namespace kelvra
