#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QList>
#include <QUuid>

namespace kelvra {

// The payload of a pen or highlighter stroke. The points, in the order drawn,
// live in shared copy-on-write storage: copying a stroke (as every undo
// snapshot does) copies no points, and comparing two copies is a pointer
// comparison.
struct PathShape {
    QUuid id;
    QList<Point> points;
    AnnotationStyle style;

    // The smallest rectangle holding every point: zero-size at the point for
    // one point, the zero rectangle for none.
    Rect pointBounds() const;

    friend bool operator==(const PathShape&, const PathShape&) = default;
};

} // namespace kelvra
