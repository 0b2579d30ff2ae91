#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

#include <cstdint>

namespace kelvra {

// The one mapping between image points and pixels of one image:
// pixel = point x scale, both with the origin at the top left, y down.
struct ImageSpace {
    double scale = 1;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;

    // A usable mapping has a finite scale above 0; a stored or passed scale
    // that is not must be rejected where it enters, never divided by.
    bool hasValidScale() const;

    Size pointSize() const;
    Rect pointBounds() const;

    // The pixel that contains a point; no clamping, so points left of or
    // above the image give negative values. Non-finite coordinates saturate.
    PixelPoint pixel(Point point) const;
    PixelPoint clampedPixel(Point point) const;
    Point point(PixelPoint pixel) const;
    // The pixels covered by a point rectangle: each edge scaled and rounded
    // half away from zero. A non-finite or null rectangle covers nothing.
    PixelRect pixelRect(const Rect& pointRect) const;
    Rect pointRect(const PixelRect& pixelRect) const;
    double points(double pixels) const { return pixels / scale; }

    friend bool operator==(const ImageSpace&, const ImageSpace&) = default;
};

} // namespace kelvra
