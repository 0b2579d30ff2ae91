#pragma once

#include "core/Geometry/PixelPoint.h"
#include "core/Measurement/EdgeRays.h"
#include "core/Measurement/RayEdge.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvra {

// Every edge found on the four rays from one pixel, with the automatic
// threshold of its neighbourhood. Cut at a threshold it gives the EdgeRays
// the measure tools show; the user steps the threshold looser or tighter
// from edge to edge.
struct EdgeProfile {
    PixelPoint origin;
    // All edges on each ray, nearest first.
    std::vector<RayEdge> left;
    std::vector<RayEdge> right;
    std::vector<RayEdge> up;
    std::vector<RayEdge> down;
    // Index of the last pixel of each ray: the distance to the border of the
    // scanned area.
    std::int64_t maxLeft = 0;
    std::int64_t maxRight = 0;
    std::int64_t maxUp = 0;
    std::int64_t maxDown = 0;
    double autoThreshold = 0;

    // Each direction stops at its first edge at least as strong as the
    // threshold (the automatic one when absent), or reaches its maximum.
    EdgeRays rays(std::optional<double> threshold = std::nullopt) const;

    // The next threshold above t at which a selected ray passes the weakest
    // edge now stopping it; none when no selected ray is stopped.
    std::optional<double> looser(double than, bool horizontal, bool vertical) const;
    // The next threshold below t at which a selected ray stops at an edge it
    // now passes; none when every selected ray stops at its first edge.
    std::optional<double> tighter(double than, bool horizontal, bool vertical) const;
    // The edge lists of the selected rays (horizontal: left and right;
    // vertical: up and down), in the order left, right, up, down.
    std::vector<std::span<const RayEdge>> considered(bool horizontal, bool vertical) const;

    friend bool operator==(const EdgeProfile&, const EdgeProfile&) = default;
};

} // namespace kelvra
