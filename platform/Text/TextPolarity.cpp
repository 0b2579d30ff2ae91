/*
 * Inverts dark areas of a greyscale image in place, so that light text on them becomes dark on
 * light. Each pass labels connected dark pixels row by row, merges labels that turn out to be one
 * region, and measures bounds and dark area. The bounds of regions large and solid enough are
 * flagged, then inverted. The next pass searches that result, where a light panel inside a dark
 * page is now dark.
 */
#include "platform/Text/TextPolarity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvra::TextPolarity {

namespace {

// Darker than this is dark: half way between black and white.
constexpr int darkBelow = 128;
// The least region that can hold a line of text, in points.
constexpr double leastHeight = 16;
constexpr double leastWidth = 32;
// Of its bounds, at least this share is dark: a bar, a panel, a page; not a
// frame, a table's rules or a glyph.
constexpr double leastDarkShare = 0.5;
// A dark region inside a light one inside a dark one, and so on.
constexpr int mostPasses = 3;

struct Region {
    int left, top, right, bottom; // inclusive
    std::int64_t area;
};

// Disjoint sets of provisional labels. A parent is never greater than its label, so the walk to a
// root ends, and a root is the smallest label of its set.
class Labels {
public:
    int make()
    {
        m_parent.push_back(int(m_parent.size()));
        return m_parent.back();
    }
    int root(int label)
    {
        while (m_parent[std::size_t(label)] != label) {
            // Skips to the grandparent, which shortens the chain for later lookups.
            m_parent[std::size_t(label)] = m_parent[std::size_t(m_parent[std::size_t(label)])];
            label = m_parent[std::size_t(label)];
        }
        return label;
    }
    int join(int a, int b)
    {
        a = root(a), b = root(b);
        if (a != b)
            m_parent[std::size_t(std::max(a, b))] = std::min(a, b);
        return std::min(a, b);
    }
    std::size_t count() const { return m_parent.size(); }

private:
    std::vector<int> m_parent;
};

// The dark regions (4-connected) large and solid enough to hold text.
std::vector<Region> darkRegions(const QImage& grey, int leastW, int leastH)
{
    const int width = grey.width(), height = grey.height();
    std::vector<int> label(std::size_t(width) * std::size_t(height), -1);
    Labels labels;
    for (int y = 0; y < height; ++y) {
        const uchar* row = grey.constScanLine(y);
        int* here = label.data() + std::size_t(y) * std::size_t(width);
        const int* above = y > 0 ? here - width : nullptr;
        for (int x = 0; x < width; ++x) {
            if (row[x] >= darkBelow)
                continue;
            const int left = x > 0 ? here[x - 1] : -1;
            const int up = above ? above[x] : -1;
            // Two labels can meet here, as at the bottom of a U, and then name one region. With a
            // single dark neighbour the other is -1, so the maximum picks the real label.
            if (left >= 0 && up >= 0)
                here[x] = labels.join(left, up);
            else if (left >= 0 || up >= 0)
                here[x] = std::max(left, up);
            else
                here[x] = labels.make();
        }
    }
    // Bounds start inside out, so the first pixel sets all four. Labels joined into a smaller one
    // keep area 0 and are skipped below.
    std::vector<Region> byRoot(labels.count(), Region{width, height, -1, -1, 0});
    for (int y = 0; y < height; ++y) {
        const int* here = label.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            if (here[x] < 0)
                continue;
            // The root is looked up again because a label may have been joined after this pixel
            // got it.
            Region& region = byRoot[std::size_t(labels.root(here[x]))];
            region.left = std::min(region.left, x), region.right = std::max(region.right, x);
            region.top = std::min(region.top, y), region.bottom = std::max(region.bottom, y);
            ++region.area;
        }
    }
    std::vector<Region> regions;
    for (const Region& region : byRoot) {
        if (region.area == 0)
            continue;
        const int w = region.right - region.left + 1, h = region.bottom - region.top + 1;
        // At 2 pixels per point a region must span 64 × 32 pixels; one of 100 × 40 also needs 2000
        // dark pixels.
        if (w >= leastW && h >= leastH && double(region.area) >= leastDarkShare * double(w) * double(h))
            regions.push_back(region);
    }
    return regions;
}

} // namespace

void makeTextDarkOnLight(QImage& grey, double scale)
{
    if (grey.format() != QImage::Format_Grayscale8 || grey.isNull())
        return;
    // A zero, negative or non-finite scale counts as one pixel per point.
    const double pixelsPerPoint = std::isfinite(scale) && scale > 0 ? scale : 1;
    const int leastW = int(std::ceil(leastWidth * pixelsPerPoint));
    const int leastH = int(std::ceil(leastHeight * pixelsPerPoint));
    const int width = grey.width();
    std::vector<uchar> inverted(std::size_t(width) * std::size_t(grey.height()));
    for (int pass = 0; pass < mostPasses; ++pass) {
        const std::vector<Region> regions = darkRegions(grey, leastW, leastH);
        if (regions.empty())
            return;
        // Regions whose bounds overlap are turned over once.
        std::fill(inverted.begin(), inverted.end(), uchar(0));
        for (const Region& region : regions)
            for (int y = region.top; y <= region.bottom; ++y)
                std::fill_n(inverted.begin() + std::ptrdiff_t(y) * width + region.left, region.right - region.left + 1,
                            uchar(1));
        for (int y = 0; y < grey.height(); ++y) {
            uchar* row = grey.scanLine(y);
            const uchar* flags = inverted.data() + std::size_t(y) * std::size_t(width);
            // A ground of 30 becomes 225 and text of 240 becomes 15. Values below 128 end at 128
            // or above, so inverted dark pixels are light to the next pass.
            for (int x = 0; x < width; ++x)
                if (flags[x])
                    row[x] = uchar(255 - row[x]);
        }
    }
}

} // namespace kelvra::TextPolarity
