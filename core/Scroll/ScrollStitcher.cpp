#include "core/Scroll/ScrollStitcher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelvra {

namespace {

// Hashes shared by more rows than this (blank lines, repeated separators)
// say nothing about where a row went, and would flood the vote.
constexpr std::size_t maxRowsPerVotingHash = 8;
// The tolerant search samples about this many rows of a frame.
constexpr std::int64_t tolerantSampleRows = 400;
// A sampled row whose brightness cells span no more than this is too flat
// to place.
constexpr int minTexturedSpan = 10;
constexpr std::int64_t minTexturedRows = 8;
// A mean difference per cell at or above this is no match.
constexpr double maxTolerantMean = 3;

// (hash, row) of every row that can vote, sorted so that the rows sharing a
// hash lie together.
std::vector<std::pair<std::uint64_t, std::int64_t>> votingIndex(const std::vector<std::uint64_t>& hashes,
                                                                const std::vector<std::uint8_t>& plain)
{
    std::vector<std::pair<std::uint64_t, std::int64_t>> index;
    index.reserve(hashes.size());
    for (std::size_t row = 0; row < hashes.size(); ++row)
        if (!plain[row])
            index.emplace_back(hashes[row], std::int64_t(row));
    std::sort(index.begin(), index.end());
    return index;
}

// Asks the kernel to back the buffer with huge pages where it can. The
// stitched image grows by hundreds of kilobytes per frame into memory that is
// touched for the first time, and faulting that in 4 KiB pages cost several
// times the whole frame analysis in our measurements; 2 MiB pages cut it to
// a small part. Advice only: without it the buffer works the same.
//
// The advice covers every page the buffer lies on, so its mapping keeps one
// set of flags: a mapping split into parts by advice on a part of it cannot
// be grown in place (mremap refuses), and growing would then copy the rows.
void adviseHugePages(char* begin, qsizetype size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + std::uintptr_t(size) + page - 1) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)size;
#endif
}

// Makes room for `needed` bytes in a buffer no one else shares, taking
// `preferred` bytes when it has to grow, so that appending a frame's new rows
// is usually a plain copy to the end. A buffer of its own grows where it
// lies (for a large buffer the allocator moves its pages rather than copying
// them), so the stitched rows are never held twice; one still shared with
// the first frame is copied once.
void reserveForAppend(QByteArray& data, qsizetype needed, qsizetype preferred)
{
    if (data.isDetached() && needed <= data.capacity())
        return;
    const qsizetype capacity = std::max(needed, preferred);
    if (data.isDetached()) {
        data.reserve(capacity);
        adviseHugePages(data.data(), data.capacity());
        return;
    }
    QByteArray grown(capacity, Qt::Uninitialized);
    adviseHugePages(grown.data(), capacity);
    std::memcpy(grown.data(), data.constData(), std::size_t(data.size()));
    grown.resize(data.size());
    data = std::move(grown);
}

} // namespace

ScrollStitcher::ScrollStitcher(const PixelImage& first, std::int64_t ignoredRight, std::int64_t limit)
    : m_width(first.width()), m_frameHeight(first.height()), m_scale(first.scale()), m_data(first.data()),
      m_comparedEnd(std::max<std::int64_t>(1, m_width - std::max<std::int64_t>(0, ignoredRight))),
      m_limit(std::max(limit, m_frameHeight))
{
    m_reference = summarize(first);
}

std::int64_t ScrollStitcher::height() const
{
    // A frame without columns has no rows to speak of, and must not divide by
    // its zero row length.
    if (m_width <= 0)
        return 0;
    return m_data.size() / (4 * m_width);
}

PixelImage ScrollStitcher::image() const { return PixelImage(m_width, height(), m_scale, m_data); }

ScrollStitcher::Frame ScrollStitcher::summarize(const PixelImage& frame) const
{
    Frame summary;
    const std::int64_t columns = std::min(m_comparedEnd, frame.width());
    RowSummaries::summarize(frame.bytes(), frame.bytesPerRow(), frame.height(), columns, summary.hashes, summary.plain,
                            summary.signature);
    return summary;
}

ScrollStitcher::Step ScrollStitcher::add(const PixelImage& frame)
{
    if (m_width <= 0 || frame.width() != m_width || frame.height() != m_frameHeight)
        return Step::lost();
    Frame next = summarize(frame);
    if (next.hashes == m_reference.hashes)
        return Step::unchanged();
    const std::optional<std::int64_t> moved = shift(m_reference, next);
    if (!moved)
        return Step::lost();
    if (*moved == 0)
        return Step::unchanged();

    const std::int64_t footer = footerRows(m_reference, next);
    const std::int64_t top = m_position + *moved;
    if (m_furthest >= top) {
        m_position = top;
        m_reference = std::move(next);
        return Step::moved();
    }
    const std::int64_t newRows = top - m_furthest;
    if (height() + newRows > m_limit)
        return Step::full();
    m_position = top;
    m_reference = std::move(next);
    append(frame, newRows, footer);
    m_furthest = m_position;
    return Step::grew(newRows);
}

// The bottom rows that did not move (a status bar, a fixed toolbar), at most
// half the frame so that a mostly static frame still leaves room for content.
std::int64_t ScrollStitcher::footerRows(const Frame& from, const Frame& to)
{
    const std::int64_t rows = from.rows();
    const std::int64_t most = rows / 2;
    std::int64_t footer = 0;
    while (footer < most && from.hashes[rows - 1 - footer] == to.hashes[rows - 1 - footer])
        ++footer;
    return footer;
}

// The footer rows at the end of the result are replaced by the frame's own
// footer below the new content, so the image grows by exactly newRows rows
// and shows the footer once, at the bottom.
void ScrollStitcher::append(const PixelImage& frame, std::int64_t newRows, std::int64_t footer)
{
    const std::int64_t rowBytes = 4 * m_width;
    const std::int64_t start = m_frameHeight - newRows;
    const std::int64_t replaced = std::min(start, footer);
    // Doubling keeps the copies on growth rare; the limit bounds the room.
    reserveForAppend(m_data, (height() + newRows) * rowBytes, std::min(m_limit, 2 * height()) * rowBytes);
    m_data.chop(replaced * rowBytes);
    m_data.append(reinterpret_cast<const char*>(frame.bytes() + (start - replaced) * rowBytes),
                  (m_frameHeight - start + replaced) * rowBytes);
}

// How many rows the content moved up from one frame to the next (negative
// when scrolling back), or nothing when no shift can be trusted.
std::optional<std::int64_t> ScrollStitcher::shift(const Frame& from, const Frame& to)
{
    const std::int64_t rows = from.rows();
    std::int64_t samePlace = 0;
    for (std::int64_t row = 0; row < rows; ++row)
        samePlace += from.hashes[row] == to.hashes[row];
    // Nine rows in ten at their place: a blinking cursor or an animation,
    // not a scroll.
    if (samePlace * 10 >= 9 * rows)
        return 0;
    if (const auto voted = votedShift(from, to))
        return voted;
    return tolerantShift(from, to);
}

std::optional<std::int64_t> ScrollStitcher::votedShift(const Frame& from, const Frame& to)
{
    const std::int64_t rows = from.rows();
    if (rows < 2)
        return std::nullopt;
    const auto index = votingIndex(from.hashes, from.plain);
    // votes[d + rows - 1] counts the rows that moved by d.
    std::vector<std::int32_t> votes(std::size_t(2 * rows - 1), 0);
    for (std::int64_t row = 0; row < rows; ++row) {
        if (to.plain[row])
            continue;
        const auto same = std::equal_range(index.begin(), index.end(), std::make_pair(to.hashes[row], std::int64_t(0)),
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto count = std::size_t(same.second - same.first);
        if (count == 0 || count > maxRowsPerVotingHash)
            continue;
        for (auto it = same.first; it != same.second; ++it)
            if (it->second != row)
                ++votes[std::size_t(it->second - row + rows - 1)];
    }

    // The most votes wins; on a tie the smaller move, and between d and -d the
    // negative one, which the scan meets first.
    std::int64_t best = 0;
    std::int32_t bestVotes = 0;
    for (std::int64_t d = -(rows - 1); d <= rows - 1; ++d) {
        const std::int32_t count = votes[std::size_t(d + rows - 1)];
        if (d == 0 || count == 0)
            continue;
        if (count > bestVotes || (count == bestVotes && std::llabs(d) < std::llabs(best))) {
            best = d;
            bestVotes = count;
        }
    }
    if (bestVotes == 0)
        return std::nullopt;

    // Of the rows that changed at their place, enough must be found at the
    // winning distance: a few repeated lines alone do not make a scroll.
    std::int64_t changed = 0;
    std::int64_t explained = 0;
    for (std::int64_t row = std::max<std::int64_t>(0, -best); row < std::min(rows, rows - best); ++row) {
        if (to.plain[row] || to.hashes[row] == from.hashes[row])
            continue;
        ++changed;
        explained += to.hashes[row] == from.hashes[row + best];
    }
    if (explained > 3 && 2 * explained >= changed)
        return best;
    return std::nullopt;
}

std::optional<std::int64_t> ScrollStitcher::tolerantShift(const Frame& from, const Frame& to)
{
    const std::int64_t rows = from.rows();
    const std::int64_t stride = rows < tolerantSampleRows ? 1 : rows / tolerantSampleRows;
    std::vector<std::int64_t> textured;
    for (std::int64_t row = 0; row < rows; row += stride) {
        const std::uint8_t* cells = to.cells(row);
        const auto [low, high] = std::minmax_element(cells, cells + Frame::signatureCells);
        if (*high - *low > minTexturedSpan)
            textured.push_back(row);
    }
    if (std::int64_t(textured.size()) < minTexturedRows)
        return std::nullopt;

    const std::int64_t minOverlap = rows < 40 ? 8 : rows / 5;
    const std::int64_t reach = rows - minOverlap;
    std::optional<double> bestMean;
    std::int64_t best = 0;
    double stillMean = 0;
    for (std::int64_t d = -reach; d <= reach; ++d) {
        // The sampled rows that land inside the reference frame at this shift.
        const auto first = std::lower_bound(textured.begin(), textured.end(), -d);
        const auto last = std::lower_bound(textured.begin(), textured.end(), rows - d);
        const std::int64_t used = last - first;
        if (used < minTexturedRows)
            continue;
        std::uint64_t sum = 0;
        for (auto it = first; it != last; ++it)
            sum += RowSummaries::cellDifference(from.cells(*it + d), to.cells(*it));
        const double mean = double(sum) / double(Frame::signatureCells * used);
        if (d == 0)
            stillMean = mean;
        if (!bestMean || mean < *bestMean) {
            bestMean = mean;
            best = d;
        }
    }
    if (!bestMean || *bestMean >= maxTolerantMean)
        return std::nullopt;
    if (best == 0)
        return 0;
    if (stillMean >= 2 * *bestMean + 1)
        return best;
    // Standing still is about as good as the best move: trust it only when
    // standing still is a match on its own.
    if (stillMean < maxTolerantMean)
        return 0;
    return std::nullopt;
}

} // namespace kelvra
