#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Geometry/Rect.h"

#include <QUuid>

namespace kelvra {

// The payload of a rectangle, and of an ellipse (inscribed in `rect`).
struct RectShape {
    QUuid id;
    Rect rect;
    AnnotationStyle style;
    // The radius of the outline's corners; rectangles drawn in the editor have 0.
    double cornerRadius = 0;

    friend bool operator==(const RectShape&, const RectShape&) = default;
};

} // namespace kelvra
