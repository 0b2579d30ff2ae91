/*
 * Generates one tall page of blocks and hands out overlapping crops of it as frames. make builds
 * the page and gives null if that fails; each call of frame then crops at the stored offset and
 * moves the offset on.
 */
#include "app/Scroll/SyntheticFrameSource.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace kelvra {

namespace {

// One block of the page, starting at row t: a coloured bar and four grey
// lines of text of varying widths.
void drawBlock(QPainter& painter, int width, int index, int t)
{
    // Widths run from 160 to 399 and differ between neighbours: block 0 gets 160, block 1 gets
    // 213, block 5 gets 160 + 265 % 240 = 185.
    const int barWidth = 160 + (53 * index) % 240;
    const QColor bar = QColor::fromRgbF(float(0.2 + 0.1 * (index % 5)), 0.45f, float(0.85 - 0.1 * (index % 4)));
    painter.fillRect(QRect(40, t, barWidth, 36), bar);
    const QColor line = QColor::fromRgbF(0.25f, 0.25f, 0.25f);
    const int rows[] = {56, 78, 100, 122};
    const int shortenings[] = {0, 91, 182, 273};
    for (int k = 0; k < 4; ++k) {
        // At width 800, k = 1 in block 1 gives 680 - (37 + 91) % 300 = 552. A narrow page can give
        // zero or less, and that line is left out.
        const int lineWidth = (width - 120) - (37 * index + shortenings[k]) % 300;
        if (lineWidth > 0)
            painter.fillRect(QRect(40, t + rows[k], lineWidth, 8), line);
    }
}

} // namespace

QImage SyntheticFrameSource::page(int width, int height)
{
    // The division keeps 4 * height below within int.
    if (width <= 0 || height <= 0 || height > std::numeric_limits<int>::max() / 4)
        return QImage();
    const int pageHeight = 4 * height;
    QImage page(width, pageHeight, QImage::Format_RGBA8888_Premultiplied);
    if (page.isNull())
        return QImage();
    page.setColorSpace(QColorSpace(QColorSpace::SRgb));
    page.fill(QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    QPainter painter(&page);
    for (int i = 0;; ++i) {
        // Computed in 64 bits, since on the tallest pages the row that ends the loop can exceed
        // int.
        const long long t = 40 + 190LL * i;
        if (t >= pageHeight - 60)
            break;
        drawBlock(painter, width, i, int(t));
    }
    return page;
}

std::shared_ptr<SyntheticFrameSource> SyntheticFrameSource::make(int width, int height)
{
    QImage generated = page(width, height);
    if (generated.isNull())
        return nullptr;
    return std::make_shared<SyntheticFrameSource>(std::move(generated), height);
}

SyntheticFrameSource::SyntheticFrameSource(QImage page, int height) : m_page(std::move(page)), m_height(height) {}

std::optional<QImage> SyntheticFrameSource::frame()
{
    int y = 0;
    {
        // The lock covers only the offset; the page is const and can be cropped outside it.
        const std::lock_guard lock(m_mutex);
        y = m_offset;
        // At height 500 the offsets are 0, 200, 400 up to 1400, then 1500, where the crop ends at
        // the page's last row.
        m_offset = std::min(m_offset + (2 * m_height) / 5, 4 * m_height - m_height);
    }
    QImage cropped = m_page.copy(0, y, m_page.width(), m_height);
    if (cropped.isNull())
        return std::nullopt;
    return cropped;
}

} // namespace kelvra
