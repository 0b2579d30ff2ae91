#pragma once

#include "core/Capture/CaptureLimits.h"
#include "core/Scroll/ScrollStitcher.h"

#include <QImage>
#include <QThreadPool>

#include <cstdint>
#include <mutex>
#include <optional>

namespace kelvra {

// The stitcher of one scrolling capture, which only the stitching worker
// touches: frames are converted and added there, and the result is taken
// there, so the main thread never waits for either. Held by shared pointer:
// a frame in flight keeps it alive after its capture is gone.
class ScrollStitching final {
public:
    // The rightmost points of a frame left out of matching (a scroll bar
    // that moves on its own), and the most pixel rows a result may have.
    static constexpr double ignoredRightPoints = 20;
    static constexpr std::int64_t rowLimit = CaptureLimits::stitchedRowLimit;

    struct Progress {
        ScrollStitcher::Step step;
        // The rows stitched so far, in pixels.
        std::int64_t height = 0;
    };

    // The one worker thread every stitching step runs on, in the order given.
    static QThreadPool& worker();

    // Adds a frame of `scale` pixels per point: the first readable frame
    // starts the result (the step is then unchanged). None when the frame
    // cannot be read, or once the image was taken. On the worker.
    std::optional<Progress> add(const QImage& frame, double scale);

    // The stitched image, read-only over the stitcher's own rows (no copy);
    // none when nothing was ever stitched. Ends the stitching: later frames
    // are ignored. On the worker.
    std::optional<QImage> takeImage();

private:
    std::mutex m_mutex;
    std::optional<ScrollStitcher> m_stitcher;
    bool m_taken = false;
};

} // namespace kelvra
