#pragma once

#include "core/Color/RGBA8.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/MeasurementUnit.h"

class QPainter;

namespace kelvra {

class PinnedMeasurement;

// Draws one pinned measurement: a rectangle as a tinted box with its size,
// rays as thin dimension lines with end ticks and a length each. Labels are
// small filled pills with white text, placed beside what they measure and
// moved to stay inside a bounds rectangle (the visible or exported picture).
//
// The overlay's measure mode, the editor's measure tool and the annotation
// renderer share it, so a measurement looks the same live and exported.
struct MeasurementRenderer {
    // Lines, tint and label pills.
    RGBA8 color;
    // Pixels per point of the measured image, for the texts in points.
    double scale = 1;
    MeasurementUnit unit = MeasurementUnit::points;
    // The zoom of the view drawn into: every width, gap and font size is
    // divided by it so that it keeps its size on screen.
    double viewScale = 1;

    // Draws in image points (origin top left, y down, as the caller set the
    // painter up). `dimmed` draws lines, outline and tint at 70 % of their
    // alpha; the pills are never dimmed. A measurement outside `bounds` is
    // still drawn; only its labels move. Nothing is drawn for a view scale
    // that is not a positive number, and a label whose text cannot be
    // formatted (a scale that is not a positive number, in points) is left out.
    void draw(const PinnedMeasurement& measurement, QPainter& painter, const Rect& bounds, bool dimmed) const;
};

} // namespace kelvra
