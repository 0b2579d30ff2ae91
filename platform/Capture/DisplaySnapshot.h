#pragma once

#include "platform/Screen/Screen.h"

#include <QImage>

#include <cstdint>

namespace kelvra {

// The frozen picture of one display that an overlay shows and captures from.
// The image is the whole display at full pixel size, 32-bit BGRA
// (QImage::Format_ARGB32_Premultiplied, opaque), sRGB, rows from the top; it
// is shared by every copy and never modified.
struct DisplaySnapshot {
    std::uint32_t displayID = 0;
    Screen screen;
    QImage image;
    // Pixels per point: the image's width divided by the screen frame's.
    double scale = 1;
};

// One display's screenshot before it is paired with its screen.
struct RawShot {
    std::uint32_t displayID = 0;
    QImage image;
};

} // namespace kelvra
