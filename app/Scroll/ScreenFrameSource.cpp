/*
 * Turns a region of one display into a repeatable screenshot. make() does the checks once, on the
 * display list, the region and the pixel size, and fixes the result in a configuration. frame()
 * then repeats that same request, so a failed screenshot costs only its own frame.
 */
#include "app/Scroll/ScreenFrameSource.h"

#include "core/Geometry/Rounding.h"

#include <variant>

namespace kelvra {

std::shared_ptr<ScreenFrameSource> ScreenFrameSource::make(std::shared_ptr<ScreenCapturer> capturer,
                                                           std::uint32_t displayID, const Rect& rect, double scale)
{
    auto listed = capturer->shareableDisplays();
    const auto* displays = std::get_if<std::vector<Display>>(&listed);
    if (!displays)
        return nullptr;
    for (const Display& display : *displays) {
        if (display.displayID != displayID)
            continue;
        if (!display.regionPixels(rect))
            return nullptr;
        // The size is in pixels while the rect stays in points: 300.5 x 200 points at scale 1.5
        // give 450.75 x 300, rounded to 451 x 300.
        const ScreenshotConfiguration configuration{
            QSize(saturatingInt(roundHalfAwayFromZero(rect.width() * scale)),
                  saturatingInt(roundHalfAwayFromZero(rect.height() * scale))),
            false, rect};
        // A side shorter than half a pixel rounds to 0, such as 0.4 points at scale 1.
        if (configuration.size.isEmpty())
            return nullptr;
        return std::make_shared<ScreenFrameSource>(std::move(capturer), display, configuration);
    }
    return nullptr;
}

ScreenFrameSource::ScreenFrameSource(std::shared_ptr<ScreenCapturer> capturer, Display display,
                                     ScreenshotConfiguration configuration)
    : m_capturer(std::move(capturer)), m_display(display), m_configuration(std::move(configuration))
{
}

std::optional<QImage> ScreenFrameSource::frame()
{
    auto shot = m_capturer->screenshot(m_display, m_configuration);
    auto* picture = std::get_if<QImage>(&shot);
    if (!picture || picture->isNull())
        return std::nullopt;
    return std::move(*picture);
}

} // namespace kelvra
