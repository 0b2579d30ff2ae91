#include "tests/support/ImageBuilder.h"
#include "core/Scroll/ScrollStitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kelvra;
using Step = ScrollStitcher::Step;

namespace {

std::uint32_t nextRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A tall page as a scrolling window shows it: a fixed header and footer that
// stay on screen, and content rows between them that scroll. The content is
// noise with some blank lines and some lines repeated elsewhere, as in text.
class Page {
public:
    Page(std::int64_t width, std::int64_t header, std::int64_t content, std::int64_t footer, std::uint32_t seed = 7)
        : m_width(width), m_header(header), m_footer(footer)
    {
        m_rows.resize(std::size_t(header + content + footer));
        std::uint32_t state = seed;
        for (std::size_t y = 0; y < m_rows.size(); ++y) {
            const std::uint32_t kind = nextRandom(state) % 10;
            if (kind == 0) {
                m_rows[y] = QByteArray(width * 4, char(0xF0)); // a blank line
            } else if (kind == 1 && y > 30) {
                m_rows[y] = m_rows[y - 1 - nextRandom(state) % 30]; // a line seen before
            } else {
                m_rows[y] = QByteArray(width * 4, Qt::Uninitialized);
                for (qsizetype i = 0; i < width * 4; ++i)
                    m_rows[y][i] = (i % 4 == 3) ? char(255) : char(nextRandom(state) & 0xFF);
            }
        }
    }

    std::int64_t contentRows() const { return std::int64_t(m_rows.size()) - m_header - m_footer; }

    // The window of frameHeight rows with the content scrolled to `top`.
    PixelImage frame(std::int64_t top, std::int64_t frameHeight, double scale = 1) const
    {
        const std::int64_t visible = frameHeight - m_header - m_footer;
        QByteArray data;
        for (std::int64_t y = 0; y < m_header; ++y)
            data += m_rows[y];
        for (std::int64_t y = 0; y < visible; ++y)
            data += m_rows[m_header + top + y];
        for (std::int64_t y = m_rows.size() - m_footer; y < std::int64_t(m_rows.size()); ++y)
            data += m_rows[y];
        return PixelImage(m_width, frameHeight, scale, data);
    }

    PixelImage whole(double scale = 1) const
    {
        QByteArray data;
        for (const QByteArray& row : m_rows)
            data += row;
        return PixelImage(m_width, std::int64_t(m_rows.size()), scale, data);
    }

private:
    std::int64_t m_width;
    std::int64_t m_header;
    std::int64_t m_footer;
    std::vector<QByteArray> m_rows;
};

// Rows first ..< first + count of an image, as bytes.
QByteArray rowsOf(const PixelImage& image, std::int64_t first, std::int64_t count)
{
    return image.data().mid(first * image.bytesPerRow(), count * image.bytesPerRow());
}

// Every channel but alpha moved by one: no row hash survives, the brightness
// profile barely changes (a re-rendered, slightly different frame).
PixelImage brightenedByOne(const PixelImage& image)
{
    QByteArray data = image.data();
    for (qsizetype i = 0; i < data.size(); ++i)
        if (i % 4 != 3 && std::uint8_t(data[i]) < 255)
            data[i] = char(std::uint8_t(data[i]) + 1);
    return PixelImage(image.width(), image.height(), image.scale(), data);
}

struct Snapshot {
    PixelImage image;
    std::int64_t position;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const ScrollStitcher& stitcher) { return {stitcher.image(), stitcher.position()}; }

} // namespace

namespace kelvra {
void PrintTo(const ScrollStitcher::Step& step, std::ostream* out)
{
    static const char* const names[] = {"grew", "unchanged", "moved", "lost", "full"};
    *out << names[int(step.kind())];
    if (step.kind() == Step::Kind::grew)
        *out << "(" << step.rows() << ")";
}
} // namespace kelvra

TEST(ScrollStitcher, StitchesAScrolledPageBackByteForByte)
{
    const std::int64_t header = 10, footer = 12, frameHeight = 120;
    const std::int64_t visible = frameHeight - header - footer;
    const Page page(64, header, 1500, footer);
    const std::int64_t last = page.contentRows() - visible;

    ScrollStitcher stitcher(page.frame(0, frameHeight, 2), 0, 40000);
    std::uint32_t state = 3;
    std::int64_t top = 0;
    std::int64_t furthest = 0;
    int grew = 0, moved = 0;
    while (top < last) {
        // Mostly forward by 1 to half the visible rows, sometimes back a little.
        const bool back = nextRandom(state) % 6 == 0 && top > 20;
        const std::int64_t step = back ? -std::int64_t(1 + nextRandom(state) % 20)
                                       : std::int64_t(1 + nextRandom(state) % (visible / 2));
        top = std::min(top + step, last);
        const Step result = stitcher.add(page.frame(top, frameHeight, 2));
        if (top > furthest) {
            ASSERT_EQ(result, Step::grew(top - furthest)) << "at " << top;
            furthest = top;
            ++grew;
        } else {
            ASSERT_EQ(result, Step::moved()) << "at " << top;
            ++moved;
        }
        ASSERT_EQ(stitcher.position(), top);
        ASSERT_EQ(stitcher.height(), frameHeight + furthest);
    }
    EXPECT_GT(grew, 20);
    EXPECT_GT(moved, 3);
    EXPECT_EQ(stitcher.image(), page.whole(2));
}

TEST(ScrollStitcher, UnchangedFramesChangeNothing)
{
    const Page page(48, 0, 400, 0);
    ScrollStitcher stitcher(page.frame(0, 100), 0, 40000);
    ASSERT_EQ(stitcher.add(page.frame(30, 100)), Step::grew(30));
    const Snapshot before = snapshot(stitcher);

    EXPECT_EQ(stitcher.add(page.frame(30, 100)), Step::unchanged());
    EXPECT_EQ(snapshot(stitcher), before);

    // Nine rows in ten untouched at their place: an animation, not a scroll.
    const PixelImage blinking = page.frame(30, 100).filling(PixelRect{5, 40, 10, 10}, RGBA8{1, 2, 3, 255});
    EXPECT_EQ(stitcher.add(blinking), Step::unchanged());
    EXPECT_EQ(snapshot(stitcher), before);

    // The stitcher carries on from the same reference.
    EXPECT_EQ(stitcher.add(page.frame(50, 100)), Step::grew(20));
    EXPECT_EQ(stitcher.image(), PixelImage(48, 150, 1, rowsOf(page.whole(), 0, 150)));
}

TEST(ScrollStitcher, FramesThatDoNotFitAreLost)
{
    const Page page(64, 8, 2000, 8);
    ScrollStitcher stitcher(page.frame(0, 200), 0, 40000);
    ASSERT_EQ(stitcher.add(page.frame(50, 200)), Step::grew(50));
    const Snapshot before = snapshot(stitcher);

    const PixelImage lost[] = {
        page.frame(50 + 185, 200), // no content row in common with the last frame
        page.frame(900, 200),
        PixelImage::filled(64, 200, 1, RGBA8{200, 200, 200, 255}), // nothing that can vote or be placed
        page.frame(60, 199),                                       // another size
        Page(65, 8, 300, 8).frame(50, 200),
    };
    for (std::size_t i = 0; i < std::size(lost); ++i) {
        EXPECT_EQ(stitcher.add(lost[i]), Step::lost()) << i;
        EXPECT_EQ(snapshot(stitcher), before) << i;
    }
    // The reference is still the last matched frame: the next real frame fits.
    EXPECT_EQ(stitcher.add(page.frame(90, 200)), Step::grew(40));
}

TEST(ScrollStitcher, GrowsOnlyPastTheFurthestPoint)
{
    const Page page(80, 0, 3000, 0);
    ScrollStitcher stitcher(page.frame(0, 600), 0, 40000);
    EXPECT_EQ(stitcher.add(page.frame(120, 600)), Step::grew(120));
    EXPECT_EQ(stitcher.height(), 720);
    EXPECT_EQ(stitcher.add(page.frame(70, 600)), Step::moved());
    EXPECT_EQ(stitcher.position(), 70);

    ScrollStitcher other = stitcher;
    EXPECT_EQ(stitcher.add(page.frame(120, 600)), Step::moved());
    EXPECT_EQ(stitcher.height(), 720);
    EXPECT_EQ(other.add(page.frame(150, 600)), Step::grew(30));
    EXPECT_EQ(other.image(), PixelImage(80, 750, 1, rowsOf(page.whole(), 0, 750)));
}

TEST(ScrollStitcher, KeepsAFixedFooterOnceBelowTheNewContent)
{
    const Page page(80, 0, 3000, 40);
    ScrollStitcher stitcher(page.frame(0, 600), 0, 40000);
    ASSERT_EQ(stitcher.add(page.frame(120, 600)), Step::grew(120));
    const PixelImage image = stitcher.image();
    ASSERT_EQ(image.height(), 720);
    const PixelImage lastFrame = page.frame(120, 600);
    EXPECT_EQ(rowsOf(image, 0, 560), rowsOf(page.whole(), 0, 560));
    EXPECT_EQ(rowsOf(image, 560, 120), rowsOf(lastFrame, 440, 120));
    EXPECT_EQ(rowsOf(image, 680, 40), rowsOf(lastFrame, 560, 40));
}

TEST(ScrollStitcher, TolerantSearchPlacesFramesWhoseRowsAllChanged)
{
    const Page page(64, 0, 2000, 0);
    ScrollStitcher stitcher(page.frame(0, 300), 0, 40000);
    const PixelImage rerendered = brightenedByOne(page.frame(90, 300));
    ASSERT_EQ(stitcher.add(rerendered), Step::grew(90));
    EXPECT_EQ(rowsOf(stitcher.image(), 300, 90), rowsOf(rerendered, 210, 90));
    // Re-rendered in place: not a move.
    EXPECT_EQ(stitcher.add(page.frame(90, 300)), Step::unchanged());
    // Too far for any overlap: still lost.
    EXPECT_EQ(stitcher.add(brightenedByOne(page.frame(90 + 400, 300))), Step::lost());
}

TEST(ScrollStitcher, StopsAtTheRowLimit)
{
    const Page page(64, 0, 3000, 0);
    ScrollStitcher stitcher(page.frame(0, 600), 0, 1000);
    ASSERT_EQ(stitcher.add(page.frame(120, 600)), Step::grew(120));
    const Snapshot before = snapshot(stitcher);
    EXPECT_EQ(stitcher.add(page.frame(420, 600)), Step::full());
    EXPECT_EQ(snapshot(stitcher), before);
    EXPECT_EQ(stitcher.add(page.frame(420, 600)), Step::full());
    // Exactly up to the limit still fits.
    EXPECT_EQ(stitcher.add(page.frame(400, 600)), Step::grew(280));
    EXPECT_EQ(stitcher.height(), 1000);

    EXPECT_EQ(ScrollStitcher(page.frame(0, 600), 0, 10).limit(), 600);
}

TEST(ScrollStitcher, LeavesTheRightEdgeOutOfMatching)
{
    // Narrow enough that every compared column has its own brightness cell,
    // so a change in a compared column cannot hide from the tolerant search.
    const PixelImage first = Page(12, 0, 100, 0).frame(0, 100);
    const PixelImage scrollBarMoved = first.filling(PixelRect{10, 0, 2, 100}, RGBA8{255, 255, 255, 255});
    EXPECT_EQ(ScrollStitcher(first, 2, 40000).add(scrollBarMoved), Step::unchanged());
    EXPECT_EQ(ScrollStitcher(first, 1, 40000).add(scrollBarMoved), Step::lost());
    EXPECT_EQ(ScrollStitcher(first, -5, 40000).add(scrollBarMoved), Step::lost());

    // Ignoring everything still compares the first column.
    const PixelImage allButFirstColumn = first.filling(PixelRect{1, 0, 11, 100}, RGBA8{255, 255, 255, 255});
    EXPECT_EQ(ScrollStitcher(first, 12, 40000).add(allButFirstColumn), Step::unchanged());
    EXPECT_EQ(ScrollStitcher(first, 1000, 40000).add(allButFirstColumn), Step::unchanged());
    EXPECT_EQ(ScrollStitcher(first, 10, 40000).add(allButFirstColumn), Step::lost());
}

TEST(ScrollStitcher, FramesWithoutPixels)
{
    const PixelImage noColumns(0, 50, 2, QByteArray());
    ScrollStitcher empty(noColumns, 0, 40000);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.add(noColumns), Step::lost());
    EXPECT_EQ(empty.image().height(), 0);
    EXPECT_EQ(empty.image().width(), 0);

    const PixelImage noRows(30, 0, 1, QByteArray());
    ScrollStitcher flat(noRows, 0, 40000);
    EXPECT_EQ(flat.add(noRows), Step::unchanged());
    EXPECT_EQ(flat.height(), 0);

    const PixelImage oneRow = Page(30, 0, 10, 0).frame(0, 1);
    ScrollStitcher thin(oneRow, 0, 40000);
    EXPECT_EQ(thin.add(Page(30, 0, 10, 0, 99).frame(0, 1)), Step::lost());
    EXPECT_EQ(thin.image(), oneRow);
}
