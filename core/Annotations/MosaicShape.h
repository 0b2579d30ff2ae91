#pragma once

#include "core/Annotations/MosaicMode.h"
#include "core/Geometry/Rect.h"

#include <QUuid>

#include <cstdint>

namespace kelvra {

// The payload of a pixelated or blurred area. A mosaic has no style.
struct MosaicShape {
    QUuid id;
    Rect rect;
    MosaicMode mode = MosaicMode::pixelate;
    // The level of obscuring; the mosaic renderer turns it into a cell size or
    // a blur radius.
    std::int64_t strength = 0;

    friend bool operator==(const MosaicShape&, const MosaicShape&) = default;
};

} // namespace kelvra
