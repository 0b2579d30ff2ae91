#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Geometry/Point.h"

#include <QUuid>

namespace kelvra {

// The payload of a line, and of an arrow (its head at `end`).
struct LineShape {
    QUuid id;
    Point start;
    Point end;
    AnnotationStyle style;

    friend bool operator==(const LineShape&, const LineShape&) = default;
};

} // namespace kelvra
