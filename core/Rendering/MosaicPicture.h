#pragma once

#include "core/Annotations/MosaicShape.h"
#include "core/Geometry/Rect.h"

#include <QImage>

#include <functional>
#include <optional>

namespace kelvra {

// The filtered picture of a mosaic, as its provider (the mosaic renderer)
// makes it: only the part of the capture the mosaic covers. A mosaic moved
// partly off the image gets a picture of the inside part alone, so the
// picture carries the image points it covers; stretched over the whole
// mosaic rectangle it would no longer lie over what it hides.
struct MosaicPicture {
    QImage image;
    // The mosaic's rectangle cut to the image, in whole pixels, as image
    // points.
    Rect rect;
};

// Gives the picture of a mosaic, or none (outside the image, or filtering
// failed), in which case the mosaic is shown as a translucent grey block.
using MosaicProvider = std::function<std::optional<MosaicPicture>(const MosaicShape&)>;

} // namespace kelvra
