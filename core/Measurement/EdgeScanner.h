#pragma once

#include "core/Capture/PixelImage.h"
#include "core/Color/RGBA8.h"
#include "core/Geometry/PixelPoint.h"
#include "core/Geometry/PixelRect.h"
#include "core/Measurement/AutoThreshold.h"
#include "core/Measurement/EdgeProfile.h"
#include "core/Measurement/EdgeRays.h"
#include "core/Measurement/RayEdge.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvra {

// Finds, for the pixel under the pointer, how far the uniform area around it
// extends left, right, up and down. Each ray is walked comparing every pixel
// with the mean of the last few accepted ones, so gradients and soft
// anti-aliasing are followed while a real step is found; a step counts only
// after `confirmation` differing pixels in a row, so thin lines narrower than
// that are crossed.
class EdgeScanner {
public:
    // The smallest noise floor: below it, differences are not edges.
    static constexpr double floor = AutoThreshold::minimumNoiseFloor;
    // How many pixels the reference window averages.
    static constexpr std::size_t windowSize = 4;

    // A confirmation below 1 is taken as 1.
    explicit EdgeScanner(std::int64_t confirmation);

    std::int64_t confirmation() const { return m_confirmation; }

    // The profile of one pixel within the image, cut to the limit when one
    // is given. None when the origin lies outside the image or the limit.
    std::optional<EdgeProfile> profile(const PixelImage& image, PixelPoint origin,
                                       std::optional<PixelRect> limit = std::nullopt) const;
    // The whole image, cut at the automatic threshold.
    std::optional<EdgeRays> scan(const PixelImage& image, PixelPoint origin) const;
    // The edges on one ray whose pixels start with the origin's, nearest first,
    // for differences above the noise floor. An empty list has none.
    std::vector<RayEdge> edges(std::span<const RGBA8> ray, double noiseFloor) const;

private:
    std::int64_t m_confirmation = 1;
};

} // namespace kelvra
