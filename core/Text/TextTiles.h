#pragma once

#include "core/Geometry/PixelRect.h"
#include "core/Geometry/Size.h"
#include "core/Text/TextLine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Large images are recognised tile by tile: the plan cuts the image into
// cells, each read through a crop that overlaps its neighbours so that words
// on a border are seen whole by some tile; every token is then kept by
// exactly one tile, and lines a border cut in two are joined again.
// Everything here is in pixels of the recognised image.
namespace kelvra::TextTiles {

struct Tile {
    // The part of the image given to the recogniser.
    PixelRect crop;
    // The cell whose tokens this tile keeps; the cells cover the image
    // exactly, without gaps or overlaps.
    PixelRect owned;

    friend bool operator==(const Tile&, const Tile&) = default;
};

// A recognised line and the index (into the plan) of the tile it came from.
struct TileLine {
    int tile = 0;
    TextLine line;
};

// Tiles of at most about limit points (scale pixels per point), listed row by
// row, top row first. A scale or limit that is not a finite value above 0
// plans one tile of the whole image; an image without pixels plans none.
// A plan of more than maximumTiles tiles (a limit absurdly small for the
// image) is refused: no tiles.
inline constexpr std::int64_t maximumTiles = 10'000;
std::vector<Tile> plan(int width, int height, double scale, Size limit);

// The tokens of a line that the plan's tile at tileIndex keeps, boxes in
// image pixels: a token belongs to the tile whose cell holds its centre,
// unless that tile's crop may have cut it; such a token is kept instead by
// the first tile whose crop holds it whole. Nothing when no token is kept;
// otherwise the kept tokens in their order, boxed by their union.
std::optional<TextLine> owned(const TextLine& line, const std::vector<Tile>& plan, std::size_t tileIndex,
                              std::int64_t imageWidth, std::int64_t imageHeight);

// The kept lines of all tiles with the lines a tile border cut in two joined
// again, left part first. Two lines of one tile are never joined.
std::vector<TextLine> joined(std::vector<TileLine> items);

} // namespace kelvra::TextTiles
