#include "core/Measurement/EdgeProfile.h"

#include <algorithm>

namespace kelvra {

namespace {

// The first edge at least as strong as the threshold: where the ray stops.
std::span<const RayEdge>::iterator stoppingEdge(std::span<const RayEdge> edges, double threshold)
{
    return std::find_if(edges.begin(), edges.end(), [threshold](const RayEdge& e) { return e.strength >= threshold; });
}

std::int64_t reach(std::span<const RayEdge> edges, double threshold, std::int64_t maximum)
{
    const auto stop = stoppingEdge(edges, threshold);
    return stop == edges.end() ? maximum : stop->distance;
}

} // namespace

EdgeRays EdgeProfile::rays(std::optional<double> threshold) const
{
    const double t = threshold.value_or(autoThreshold);
    return EdgeRays{origin, reach(left, t, maxLeft), reach(right, t, maxRight), reach(up, t, maxUp),
                    reach(down, t, maxDown)};
}

std::vector<std::span<const RayEdge>> EdgeProfile::considered(bool horizontal, bool vertical) const
{
    std::vector<std::span<const RayEdge>> lists;
    if (horizontal) {
        lists.emplace_back(left);
        lists.emplace_back(right);
    }
    if (vertical) {
        lists.emplace_back(up);
        lists.emplace_back(down);
    }
    return lists;
}

std::optional<double> EdgeProfile::looser(double than, bool horizontal, bool vertical) const
{
    std::optional<double> weakest;
    for (std::span<const RayEdge> edges : considered(horizontal, vertical)) {
        const auto stop = stoppingEdge(edges, than);
        if (stop != edges.end())
            weakest = std::min(weakest.value_or(stop->strength), stop->strength);
    }
    if (!weakest)
        return std::nullopt;
    // Just above the weakest stopping edge, so that its ray passes it; the
    // fixed step matters only for faint edges, where 25% would be too small.
    return std::max(*weakest + 0.004, 1.25 * *weakest);
}

std::optional<double> EdgeProfile::tighter(double than, bool horizontal, bool vertical) const
{
    std::optional<double> strongest;
    for (std::span<const RayEdge> edges : considered(horizontal, vertical)) {
        const auto stop = stoppingEdge(edges, than);
        for (auto passed = edges.begin(); passed != stop; ++passed)
            strongest = std::max(strongest.value_or(passed->strength), passed->strength);
    }
    return strongest;
}

} // namespace kelvra
