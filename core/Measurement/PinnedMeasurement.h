#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Measurement/MeasureAxis.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace kelvra {

struct EdgeRays;
struct ImageSpace;

// A measurement the user keeps on a picture: either the two extents the edge
// scanner found through one pixel, or a rectangle the user dragged. All
// rectangles are in image points (origin top left, y down); the pixel counts
// are the lengths shown to the user, and a count of 0 marks a ray segment
// that is not shown.
class PinnedMeasurement {
public:
    struct Rays {
        QUuid id;
        Rect horizontal; // one pixel tall
        Rect vertical;   // one pixel wide
        std::int64_t horizontalPixels = 0;
        std::int64_t verticalPixels = 0;

        friend bool operator==(const Rays&, const Rays&) = default;
    };
    struct Area {
        QUuid id;
        Rect rect;
        std::int64_t widthPixels = 0;
        std::int64_t heightPixels = 0;

        friend bool operator==(const Area&, const Area&) = default;
    };

    // An empty rays measurement with a null id, so the type can sit in
    // containers; real measurements come from the factories below.
    PinnedMeasurement() = default;

    static PinnedMeasurement rays(QUuid id, const Rect& horizontal, const Rect& vertical, std::int64_t horizontalPixels,
                                  std::int64_t verticalPixels);
    static PinnedMeasurement rect(QUuid id, const Rect& rect, std::int64_t widthPixels, std::int64_t heightPixels);

    // The rays measurement of edge-scanner rays: each span's pixels divided
    // by the scale. No measurement when the space's scale is 0, negative or
    // not finite, since dividing by it would give infinite rectangles.
    static std::optional<PinnedMeasurement> fromRays(const EdgeRays& rays, const ImageSpace& space, QUuid id);

    bool isRays() const { return std::holds_alternative<Rays>(m_value); }
    bool isRect() const { return std::holds_alternative<Area>(m_value); }
    // The payload of the case this measurement is, or null.
    const Rays* asRays() const { return std::get_if<Rays>(&m_value); }
    const Area* asRect() const { return std::get_if<Area>(&m_value); }

    QUuid id() const;
    // The rectangle, or the union of the two ray rectangles.
    Rect bounds() const;
    // A rectangle is hit only near its outline (inside or outside by up to
    // the tolerance), never in its interior; rays only along a shown segment.
    bool hitTest(Point point, double tolerance) const;
    // The measurement as shown when only one axis is measured: the other ray
    // collapses to a zero-size rectangle at the crossing and its length to 0.
    // Rectangles, and any measurement with both axes, stay unchanged.
    PinnedMeasurement restricted(MeasureAxis axis) const;

    friend bool operator==(const PinnedMeasurement&, const PinnedMeasurement&) = default;

private:
    explicit PinnedMeasurement(std::variant<Rays, Area> value) : m_value(std::move(value)) {}

    std::variant<Rays, Area> m_value;
};

} // namespace kelvra
