#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QUuid>

#include <cstdint>

namespace kelvra {

// The payload of a numbered disc.
struct CounterShape {
    QUuid id;
    Point center;
    std::int64_t number = 0;
    // Its fontSize sets the size of the disc.
    AnnotationStyle style;

    static constexpr double radiusPerFontSize = 0.8;
    // Below this a disc would be too small to read or to hit; every font size
    // up to 15 gives it.
    static constexpr double minimumRadius = 12;

    double radius() const;
    // The square enclosing the disc.
    Rect rect() const;

    friend bool operator==(const CounterShape&, const CounterShape&) = default;
};

} // namespace kelvra
