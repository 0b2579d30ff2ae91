#pragma once

#include "platform/Capture/WindowShapeService.h"
#include "platform/Screen/DisplayLayoutSource.h"

#include <memory>

namespace kelvra {

// Window outlines from the X server: the X shape of the window's top-level
// frame, so a rectangular window gives a mask that is 255 everywhere. Never
// draws the pointer.
class X11WindowShapeService final : public WindowShapeService {
public:
    explicit X11WindowShapeService(std::shared_ptr<DisplayLayoutSource> displays) : m_displays(std::move(displays)) {}

    // Reads the outline off the main thread with the layout of now.
    void mask(std::int64_t windowID, double scale, QObject* receiver, Completion completion) override;

    // The same outline, read at once. Blocks; any thread. The layout relates
    // the window's pixels to points.
    static std::optional<WindowOutline> outline(std::int64_t windowID, double scale, const DisplayLayout& layout);

private:
    std::shared_ptr<DisplayLayoutSource> m_displays;
};

} // namespace kelvra
