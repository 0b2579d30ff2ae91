#pragma once

#include <QImage>

#include <optional>

namespace kelvra {

// Where a scrolling capture's frames come from: the screen, or generated
// test frames. The capture loop asks for one frame at a time, off the main
// thread, and never for two at once.
class ScrollFrameSource {
public:
    virtual ~ScrollFrameSource() = default;

    // The region as it shows now, at the display's pixel size; none when it
    // cannot be read this time. Blocks.
    virtual std::optional<QImage> frame() = 0;
};

} // namespace kelvra
