#pragma once

#include "app/Scroll/ScrollFrameSource.h"

#include <QImage>

#include <memory>
#include <mutex>

namespace kelvra {

// Generated frames for trying the scrolling capture without scrolling
// anything ("--capture-synthetic"): a page four frames high of coloured bars
// and grey text lines, shown two fifths of a frame further down at each
// frame until its last frame, which then repeats.
class SyntheticFrameSource final : public ScrollFrameSource {
public:
    // Frames of width x height pixels. None when the page cannot be made
    // (a size of 0, or too large to allocate).
    static std::shared_ptr<SyntheticFrameSource> make(int width, int height);

    // The page behind frames of width x height pixels: width x 4 height,
    // premultiplied RGBA in sRGB. Null when it cannot be made.
    static QImage page(int width, int height);

    // Any thread.
    std::optional<QImage> frame() override;

    explicit SyntheticFrameSource(QImage page, int height);

private:
    const QImage m_page;
    const int m_height;
    std::mutex m_mutex;
    int m_offset = 0; // the page row at which the next frame starts
};

} // namespace kelvra
