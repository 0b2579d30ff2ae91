#pragma once

#include "core/Annotations/Annotation.h"
#include "core/Annotations/AnnotationDocument.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

// The busy document the rendering and canvas benchmarks share: 300
// annotations of every kind in turn over a 2560 × 1600-point canvas, as a
// user would mix them.
namespace kelvra::bench {

inline constexpr int busyAnnotationCount = 300;
inline constexpr Size busyCanvasSize{2560, 1600};

// Deterministic spots spread over the canvas, each with a box of 60-200 by
// 40-140 points.
Rect spot(int i);
// The i-th annotation: every kind in turn.
Annotation annotationAt(int i);
// All 300, made once.
const AnnotationDocument& busyDocument();

} // namespace kelvra::bench
