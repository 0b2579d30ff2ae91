#pragma once

#include "app/Scroll/ScrollFrameSource.h"
#include "core/Geometry/Rect.h"
#include "platform/Capture/Display.h"
#include "platform/Capture/ScreenCapturer.h"

#include <cstdint>
#include <memory>

namespace kelvra {

// Frames of a region of one display, read from the screen: each frame is one
// screenshot of just the region (a shared-memory read of its root pixels on
// X11), at the display's pixel size, without the pointer.
class ScreenFrameSource final : public ScrollFrameSource {
public:
    // The source for a region in the display's points (origin at its top
    // left, y down). None when the display is not listed, or the region is
    // empty or does not lie on it. Main thread.
    static std::shared_ptr<ScreenFrameSource> make(std::shared_ptr<ScreenCapturer> capturer, std::uint32_t displayID,
                                                   const Rect& rect, double scale);

    std::optional<QImage> frame() override;

    const Display& display() const { return m_display; }
    const ScreenshotConfiguration& configuration() const { return m_configuration; }

    ScreenFrameSource(std::shared_ptr<ScreenCapturer> capturer, Display display,
                      ScreenshotConfiguration configuration);

private:
    std::shared_ptr<ScreenCapturer> m_capturer;
    const Display m_display;
    const ScreenshotConfiguration m_configuration;
};

} // namespace kelvra
