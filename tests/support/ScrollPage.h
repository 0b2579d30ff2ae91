#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>

// The content of the scroll fixture (tools/ScrollFixture), which the tests of
// the scrolling capture compare stitched images with: a page that reads like
// one (paragraphs of word-like runs under coloured headings) and whose rows
// all differ, and the fixed header and footer that may frame it.
namespace kelvra::test {

// Width x height pixels, opaque. Every row has a background of its own
// shade (unique over 4096 rows), so no two rows are alike.
inline QImage scrollPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    std::uint32_t state = 7;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        const QRgb background = qRgb(236 + (y & 15), 236 + ((y >> 4) & 15), 236 + ((y >> 8) & 15));
        for (int x = 0; x < width; ++x)
            row[x] = background;
    }
    QPainter painter(&page);
    painter.setPen(Qt::NoPen);
    for (int top = 16; top + 20 < height; top += 22) {
        const int line = top / 22;
        if (line % 9 == 0) {
            // A heading: a coloured bar.
            painter.fillRect(QRect(16, top, 120 + int(next() % (width / 3 + 1)), 14),
                             QColor::fromHsv(int(next() % 360), 150, 200));
            continue;
        }
        if (line % 9 == 8)
            continue; // a blank line between paragraphs
        // Words: dark runs 12 rows high.
        for (int x = 16; x < width - 40;) {
            const int word = 10 + int(next() % 50);
            painter.fillRect(QRect(x, top + 2, std::min(word, width - 40 - x), 12),
                             QColor(30 + int(next() % 40), 30 + int(next() % 40), 40 + int(next() % 40)));
            x += word + 6 + int(next() % 10);
        }
    }
    return page;
}

// The fixed band above or below the page: a dark band whose rows differ,
// with a light mark at one end.
inline QImage scrollBand(int width, int height, bool header)
{
    QImage band(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(band.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(40 + y, header ? 50 : 90, 70 + (x * 60) / std::max(1, width));
    }
    QPainter painter(&band);
    painter.fillRect(QRect(header ? 12 : width - 60, height / 4, 48, height / 2), QColor(250, 200, 60));
    return band;
}

} // namespace kelvra::test
