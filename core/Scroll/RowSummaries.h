#pragma once

#include <cstdint>
#include <vector>

// The per-row summaries a scrolling capture matches frames by. They are
// computed for every frame at full display resolution, so this is the hot
// path of stitching: one pass over the pixels, nothing allocated per row.
namespace kelvra::RowSummaries {

inline constexpr int signatureCells = 16;

// For each of `rows` rows of premultiplied RGBA pixels, over the columns
// 0 ..< columns, with v = r + 256 g + 65536 b (alpha ignored):
//   hashes:    64-bit FNV-1a applied once per pixel value v;
//   plain:     1 when every pixel has the v of the row's first pixel;
//   signature: signatureCells cells of mean (r + 2g + b) / 4 over equal runs
//              of columns (one column each when there are fewer than 16
//              columns; the cells without columns stay 0).
// The vectors are resized to fit.
void summarize(const std::uint8_t* pixels, std::int64_t bytesPerRow, std::int64_t rows, std::int64_t columns,
               std::vector<std::uint64_t>& hashes, std::vector<std::uint8_t>& plain,
               std::vector<std::uint8_t>& signature);

// The sum of absolute differences of two rows' signature cells.
unsigned cellDifference(const std::uint8_t* a, const std::uint8_t* b);

} // namespace kelvra::RowSummaries
