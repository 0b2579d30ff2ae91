#pragma once

#include "core/Capture/PixelImage.h"
#include "core/Geometry/PixelRect.h"

#include <optional>

namespace kelvra {

// Snaps a dragged measuring rectangle inwards onto the object it surrounds:
// the rectangle's outermost rows and columns are the background, and rows
// and columns at the border that look like them are trimmed away.
class ObjectSnapper {
public:
    // The threshold and the trimmed rectangle one step of edge tuning found.
    struct Step {
        double threshold = 0;
        PixelRect result;

        friend bool operator==(const Step&, const Step&) = default;
    };

    // Step candidates stay within these limits, and no more are tried.
    static constexpr double minimumStepThreshold = 0.004;
    static constexpr double maximumStepThreshold = 0.9;
    static constexpr int maximumStepTries = 24;
    static constexpr double stepFactor = 1.3;

    // Absent: the automatic threshold of each rectangle being snapped.
    explicit ObjectSnapper(std::optional<double> threshold = std::nullopt) : m_threshold(threshold) {}

    std::optional<double> threshold() const { return m_threshold; }

    // The automatic threshold of a rectangle, from the noise along its
    // border (cut to the image); 0.03 when less than 2 pixels wide or high.
    static double autoThreshold(const PixelImage& image, const PixelRect& rect);

    // The rectangle cut to the image and trimmed to the object inside it,
    // always strictly inside; none when it is less than 3 pixels wide or
    // high, or nothing in it differs from its border.
    std::optional<PixelRect> snap(const PixelImage& image, const PixelRect& rect) const;

    // The nearest threshold looser or tighter than `from` (by factors of 1.3)
    // that changes the trimmed rectangle; none when none within the limits
    // does, or the step would lose the object entirely.
    static std::optional<Step> step(const PixelImage& image, const PixelRect& rect, double from, bool looser);

private:
    std::optional<double> m_threshold;
};

} // namespace kelvra
