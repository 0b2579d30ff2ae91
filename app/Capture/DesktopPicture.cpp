/*
 * Assembles one image from the frozen pictures of several displays, working in root pixels and
 * shifting to image coordinates only when drawing. Both public ways to get an area's pixels end in
 * compose(), which clips the area against each display, copies the overlapping parts and then, if
 * asked, lays the pointer over the result. The pictures held here are only read: drawing goes to a
 * new image or a copy.
 */
#include "app/Capture/DesktopPicture.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace kelvra {

namespace {

PixelRect united(const PixelRect& a, const PixelRect& b)
{
    // An empty rectangle must not count as a point at its own origin, or the first union in
    // shownPart() would stretch to 0,0. With parts at x 100 and x 200, both 50 wide, the result
    // starts at 100 and is 150 wide, gap included.
    if (a.isEmpty())
        return b;
    const std::int64_t x = std::min(a.x, b.x);
    const std::int64_t y = std::min(a.y, b.y);
    return PixelRect{x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

// The pointer over a picture whose top-left pixel lies at `origin`, only
// inside `within` (the picture's pixels) when given.
void drawPointer(QImage& picture, PixelPoint origin, const PointerPicture& pointer,
                 const std::optional<QRegion>& within = std::nullopt)
{
    QPainter painter(&picture);
    if (within)
        painter.setClipRegion(*within);
    painter.drawImage(QPoint(int(pointer.topLeft.x - origin.x), int(pointer.topLeft.y - origin.y)), pointer.image);
}

bool overlaps(const PixelRect& area, const PointerPicture& pointer)
{
    const PixelRect drawn{pointer.topLeft.x, pointer.topLeft.y, pointer.image.width(), pointer.image.height()};
    return !area.intersection(drawn).isEmpty();
}

} // namespace

PixelRect DesktopPicture::pixelsOf(const DisplaySnapshot& display)
{
    // The size comes from the image, so a display with a null image covers nothing.
    return PixelRect{display.pixelOrigin.x, display.pixelOrigin.y, display.image.width(), display.image.height()};
}

QImage DesktopPicture::withPointer(const DisplaySnapshot& display)
{
    if (!display.pointer || display.pointer->image.isNull() || !overlaps(pixelsOf(display), *display.pointer))
        return display.image;
    QImage picture = display.image.copy();
    drawPointer(picture, display.pixelOrigin, *display.pointer);
    return picture;
}

PixelRect DesktopPicture::shownPart(const PixelRect& area) const
{
    PixelRect shown;
    for (const DisplaySnapshot& display : m_displays) {
        const PixelRect part = area.intersection(pixelsOf(display));
        if (!part.isEmpty())
            shown = united(shown, part);
    }
    return shown;
}

QImage DesktopPicture::picture(const PixelRect& area, const DisplaySnapshot& own, const QImage& ownPixels) const
{
    return compose(area, &own, &ownPixels, true);
}

QImage DesktopPicture::shown(const PixelRect& area) const { return compose(area, nullptr, nullptr, false); }

QImage DesktopPicture::compose(const PixelRect& area, const DisplaySnapshot* own, const QImage* ownPixels,
                               bool pointer) const
{
    if (area.isEmpty())
        return {};
    QImage picture(int(area.width), int(area.height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Source replaces pixels instead of blending them, so where two displays overlap the later one
    // in the list wins.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const std::optional<PointerPicture>* carried = nullptr;
    // Where the pointer may still be drawn, in the new image's coordinates. The own display's part
    // is taken out below, as a second drawing would thicken the pointer's translucent pixels.
    QRegion pointerRoom(0, 0, picture.width(), picture.height());
    for (const DisplaySnapshot& display : m_displays) {
        const bool isOwn = own && display.displayID == own->displayID;
        const QImage& pixels = isOwn ? *ownPixels : display.image;
        const PixelRect part = area.intersection(pixelsOf(display));
        if (part.isEmpty() || pixels.isNull())
            continue;
        // For an area starting at x 1900 and a display at 1920, the part starts at 1920: it is
        // drawn at x 20, read from the display's column 0.
        painter.drawImage(QPoint(int(part.x - area.x), int(part.y - area.y)), pixels,
                          QRect(int(part.x - display.pixelOrigin.x), int(part.y - display.pixelOrigin.y),
                                int(part.width), int(part.height)));
        // Only displays that the area touches get here, and the last one with a pointer is used.
        if (display.pointer)
            carried = &display.pointer;
        if (isOwn)
            pointerRoom -= QRect(int(part.x - area.x), int(part.y - area.y), int(part.width), int(part.height));
    }
    // drawPointer() opens its own painter on this image, and Qt allows only one active painter per
    // image.
    painter.end();
    // Once over all of them, as its pixels may lie on two displays; the own
    // display's pixels come with it already.
    if (pointer && carried && !(*carried)->image.isNull())
        drawPointer(picture, PixelPoint{area.x, area.y}, **carried, pointerRoom);
    return picture;
}

} // namespace kelvra
