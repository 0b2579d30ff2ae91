#include "app/Scroll/ScrollStitching.h"

#include "core/Capture/PixelImage.h"
#include "core/Geometry/Rounding.h"

#include <QCoreApplication>

namespace kelvra {

QThreadPool& ScrollStitching::worker()
{
    // One thread, so the steps of a capture run one after another and its
    // image is taken after the last of them. Kept to the end of the process,
    // which waits for the steps still queued.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        qAddPostRoutine([] { ScrollStitching::worker().waitForDone(); });
        return threads;
    }();
    return *pool;
}

std::optional<ScrollStitching::Progress> ScrollStitching::add(const QImage& frame, double scale)
{
    const std::lock_guard lock(m_mutex);
    if (m_taken)
        return std::nullopt;
    const std::optional<PixelImage> pixels = PixelImage::fromQImage(frame, scale);
    if (!pixels)
        return std::nullopt;
    if (!m_stitcher) {
        m_stitcher.emplace(*pixels, saturatingInt64(scale * ignoredRightPoints), rowLimit);
        return Progress{ScrollStitcher::Step::unchanged(), m_stitcher->height()};
    }
    const ScrollStitcher::Step step = m_stitcher->add(*pixels);
    return Progress{step, m_stitcher->height()};
}

std::optional<QImage> ScrollStitching::takeImage()
{
    const std::lock_guard lock(m_mutex);
    m_taken = true;
    if (!m_stitcher)
        return std::nullopt;
    const PixelImage stitched = m_stitcher->image();
    // The stitcher goes, so the image is the rows' only holder.
    m_stitcher.reset();
    QImage image = stitched.wrappedInQImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace kelvra
