#include "core/Text/TextTiles.h"

#include "core/Geometry/Rounding.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kelvra::TextTiles {

namespace {

// Margin of every crop beyond its cell, in points: wide enough that a word
// on a border is seen whole by the tile that owns it.
constexpr double marginPoints = 96;
// How close to an inner crop edge a token's box may come before the crop is
// taken to have cut it (recognised boxes of a cut word end about there).
constexpr double cutSlack = 2;

std::int64_t divisions(int pixels, double scale, double limit)
{
    const double count = std::ceil(double(pixels) / scale / limit);
    // A cell narrower than a pixel helps nobody, and a huge count must not
    // turn into a huge plan.
    return std::clamp<std::int64_t>(saturatingInt64(count), 1, std::max(pixels, 1));
}

// Edges of division index of count over length: integer division, so the
// cells tile the length exactly.
std::int64_t edge(std::int64_t length, std::int64_t index, std::int64_t count) { return length * index / count; }

bool isPositive(double value) { return std::isfinite(value) && value > 0; }

// Whether the crop's inner edges may have cut a box: an edge on the image
// border never cuts; an inner edge cuts a box that comes within slack of it
// (or lies beyond it).
bool mayCut(const PixelRect& crop, const Rect& box, std::int64_t imageWidth, std::int64_t imageHeight, double slack)
{
    return (crop.x > 0 && box.minX() <= double(crop.x) + slack) ||
           (crop.maxX() < imageWidth && box.maxX() >= double(crop.maxX()) - slack) ||
           (crop.y > 0 && box.minY() <= double(crop.y) + slack) ||
           (crop.maxY() < imageHeight && box.maxY() >= double(crop.maxY()) - slack);
}

bool cellHolds(const PixelRect& cell, Point centre)
{
    return centre.x >= double(cell.x) && centre.x < double(cell.maxX()) && centre.y >= double(cell.y) &&
           centre.y < double(cell.maxY());
}

// The tile that keeps a token with this box. Its owner is the tile whose cell
// holds the centre, but a long word near a border can come within the slack
// of the owner's crop edge while no other tile's crop holds it better (the
// word reaches further into the owner's side): then the first tile whose crop
// holds it whole, edges off every inner crop edge, keeps it, so it is neither
// lost nor kept twice.
std::optional<std::size_t> keeper(const Rect& box, const std::vector<Tile>& plan, std::int64_t imageWidth,
                                  std::int64_t imageHeight)
{
    const Point centre = box.center();
    const auto owner =
        std::find_if(plan.begin(), plan.end(), [&](const Tile& tile) { return cellHolds(tile.owned, centre); });
    if (owner == plan.end())
        return std::nullopt;
    if (!mayCut(owner->crop, box, imageWidth, imageHeight, cutSlack))
        return std::size_t(owner - plan.begin());
    const auto holder = std::find_if(plan.begin(), plan.end(), [&](const Tile& tile) {
        return !mayCut(tile.crop, box, imageWidth, imageHeight, 0);
    });
    if (holder == plan.end())
        return std::nullopt;
    return std::size_t(holder - plan.begin());
}

bool continuesAcrossSeam(const Rect& chain, const Rect& next)
{
    const double s = std::min(chain.height(), next.height());
    const double overlap = std::min(chain.maxY(), next.maxY()) - std::max(chain.minY(), next.minY());
    const double gap = next.minX() - chain.maxX();
    return overlap >= 0.6 * s && gap > -0.5 * s && gap < s;
}

} // namespace

std::vector<Tile> plan(int width, int height, double scale, Size limit)
{
    if (width <= 0 || height <= 0)
        return {};
    const PixelRect whole{0, 0, width, height};
    if (!isPositive(scale) || !isPositive(limit.width) || !isPositive(limit.height))
        return {Tile{whole, whole}};

    const std::int64_t columns = divisions(width, scale, limit.width);
    const std::int64_t rows = divisions(height, scale, limit.height);
    if (columns > maximumTiles || rows > maximumTiles || columns * rows > maximumTiles)
        return {};
    const std::int64_t margin = saturatingInt64(marginPoints * scale);

    std::vector<Tile> tiles;
    tiles.reserve(std::size_t(columns * rows));
    for (std::int64_t row = 0; row < rows; ++row) {
        const std::int64_t y0 = edge(height, row, rows);
        const std::int64_t y1 = edge(height, row + 1, rows);
        for (std::int64_t column = 0; column < columns; ++column) {
            const std::int64_t x0 = edge(width, column, columns);
            const std::int64_t x1 = edge(width, column + 1, columns);
            const std::int64_t cropX0 = std::max<std::int64_t>(saturatingSubtract(x0, margin), 0);
            const std::int64_t cropX1 = std::min<std::int64_t>(saturatingAdd(x1, margin), width);
            const std::int64_t cropY0 = std::max<std::int64_t>(saturatingSubtract(y0, margin), 0);
            const std::int64_t cropY1 = std::min<std::int64_t>(saturatingAdd(y1, margin), height);
            tiles.push_back(
                Tile{PixelRect{cropX0, cropY0, cropX1 - cropX0, cropY1 - cropY0}, PixelRect{x0, y0, x1 - x0, y1 - y0}});
        }
    }
    return tiles;
}

std::optional<TextLine> owned(const TextLine& line, const std::vector<Tile>& plan, std::size_t tileIndex,
                              std::int64_t imageWidth, std::int64_t imageHeight)
{
    TextLine kept{Rect::null(), {}};
    for (const TextFragment& token : line.tokens) {
        if (keeper(token.box, plan, imageWidth, imageHeight) == tileIndex) {
            kept.box = kept.box.united(token.box);
            kept.tokens.push_back(token);
        }
    }
    if (kept.tokens.empty())
        return std::nullopt;
    return kept;
}

std::vector<TextLine> joined(std::vector<TileLine> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const TileLine& a, const TileLine& b) { return a.line.box.minX() < b.line.box.minX(); });

    std::vector<TextLine> result;
    std::size_t start = 0;
    // Items before `start` are consumed; joined ones are erased from the rest.
    while (start < items.size()) {
        TextLine chain = std::move(items[start].line);
        std::set<int> usedTiles{items[start].tile};
        ++start;
        for (std::size_t i = start; i < items.size();) {
            if (usedTiles.count(items[i].tile) == 0 && continuesAcrossSeam(chain.box, items[i].line.box)) {
                TileLine next = std::move(items[i]);
                items.erase(items.begin() + std::ptrdiff_t(i));
                usedTiles.insert(next.tile);
                chain.box = chain.box.united(next.line.box);
                chain.tokens.insert(chain.tokens.end(), std::make_move_iterator(next.line.tokens.begin()),
                                    std::make_move_iterator(next.line.tokens.end()));
                i = start;
            } else {
                ++i;
            }
        }
        result.push_back(std::move(chain));
    }
    return result;
}

} // namespace kelvra::TextTiles
