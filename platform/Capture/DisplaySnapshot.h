#pragma once

#include "core/Geometry/PixelPoint.h"
#include "platform/Screen/Screen.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace kelvra {

// The mouse pointer as it looked when the screen was frozen: its picture
// (premultiplied ARGB) with its top-left pixel at `topLeft` in the X root,
// and the root pixel it points at.
struct PointerPicture {
    QImage image;
    PixelPoint topLeft;
    PixelPoint position;
};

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
    // Where the image's top-left pixel lies in the X root: it places the
    // displays' pictures beside one another.
    PixelPoint pixelOrigin;
    // The pointer, when the user wants it in their captures. It is never in
    // the image: the overlay shows, samples and measures the screen beneath
    // it, and only a captured picture gets it drawn in.
    std::optional<PointerPicture> pointer;
};

// One display's screenshot before it is paired with its screen.
struct RawShot {
    std::uint32_t displayID = 0;
    QImage image;
    PixelPoint pixelOrigin;
};

} // namespace kelvra
