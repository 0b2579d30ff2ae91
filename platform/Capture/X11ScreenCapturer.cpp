/*
 * Reads rectangles of the X root window into opaque sRGB images, and the pointer's picture from
 * XFixes. A screenshot checks the connection, pixel format and area, tries shared memory, falls
 * back to GetImage, then sets the alpha, draws the pointer if asked and scales to the requested
 * size. Both readers wrap the received memory instead of copying it, so releasing an image is what
 * returns a segment to the pool or frees a reply. keepWarm fills that pool ahead of time by taking
 * ordinary screenshots, and does so again when the monitors' areas change.
 */
#include "platform/Capture/X11ScreenCapturer.h"

#include "platform/Screen/X11DisplayLayoutSource.h"
#include "platform/X11/DisplayChangeWatch.h"
#include "platform/X11/SharedMemoryPool.h"
#include "platform/X11/X11Connection.h"
#include "platform/X11/XcbPointer.h"

#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <QColorSpace>
#include <QPainter>

namespace kelvra {

using x11::X11Connection;
using x11::XcbError;

namespace {

// On a little-endian machine the root's B, G, R, X bytes form exactly this format's 32-bit words,
// so the pixels need no reordering, only their fourth byte set.
constexpr auto pictureFormat = QImage::Format_ARGB32_Premultiplied;

CaptureError readFailure(const XcbError& error)
{
    // XCB gives neither a reply nor an error when the connection has broken.
    if (!error)
        return CaptureError::failed(QStringLiteral("The connection to the X server was lost."));
    return CaptureError::failed(QStringLiteral("Reading the screen failed (X error %1).").arg(error->error_code));
}

// The area through a shared-memory segment of the pool, which becomes the
// picture's own buffer until the picture is released, so the pixels are
// never copied. None when shared memory cannot be used or the read fails;
// the caller then asks again with GetImage.
std::optional<QImage> readThroughSharedMemory(X11Connection& x, const PixelRect& area)
{
    xcb_connection_t* c = x.get();
    const auto width = std::uint16_t(area.width);
    const auto height = std::uint16_t(area.height);
    const std::size_t bytes = std::size_t(width) * height * 4;
    auto& pool = x11::SharedMemoryPool::shared();
    x11::SharedMemoryPool::Segment* segment = pool.take(bytes);
    if (!segment)
        return std::nullopt;
    const auto reply = x11::takeReply(xcb_shm_get_image_reply, c,
                                      xcb_shm_get_image(c, x.root(), std::int16_t(area.x), std::int16_t(area.y), width,
                                                        height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0));
    // No image owns the segment yet, so it has to go back to the pool by hand here.
    if (!reply || reply->size < bytes) {
        pool.give(segment);
        return std::nullopt;
    }
    // From here the segment belongs to the image: Qt runs the cleanup function once the last
    // QImage sharing the buffer is gone.
    return QImage(
        static_cast<uchar*>(segment->address), width, height, width * 4, pictureFormat,
        [](void* held) { x11::SharedMemoryPool::shared().give(static_cast<x11::SharedMemoryPool::Segment*>(held)); },
        segment);
}

// The area through GetImage; the reply's own buffer becomes the picture's.
CaptureOutcome<QImage> readThroughGetImage(X11Connection& x, const PixelRect& area)
{
    xcb_connection_t* c = x.get();
    const auto width = std::uint16_t(area.width);
    const auto height = std::uint16_t(area.height);
    XcbError error;
    auto reply = x11::takeReply(xcb_get_image_reply, c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), std::int16_t(area.x),
                                              std::int16_t(area.y), width, height, ~0u),
                                &error);
    if (!reply)
        return readFailure(error);
    // The image below takes its extent from width and height alone, so with a shorter reply it
    // would read past the end of the buffer.
    if (std::size_t(xcb_get_image_data_length(reply.get())) < std::size_t(width) * height * 4)
        return CaptureError::failed(QStringLiteral("The X server sent a picture of the wrong size."));
    // Points inside the reply, not at its start, so the image gets the reply itself as the cleanup
    // argument: that is the address to free.
    uchar* const pixels = xcb_get_image_data(reply.get());
    return QImage(
        pixels, width, height, width * 4, pictureFormat, [](void* owned) { std::free(owned); }, reply.release());
}

// X leaves the fourth byte of each pixel undefined (mostly 0).
void makeOpaque(QImage& picture)
{
    // One flat loop covers all rows because both readers give their images a stride of exactly
    // width times 4. bits() would first copy a buffer shared with another QImage; here the picture
    // is its only holder.
    auto* pixels = reinterpret_cast<quint32*>(picture.bits());
    const std::size_t count = std::size_t(picture.width()) * std::size_t(picture.height());
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] |= 0xff000000u;
}

// The pointer as XFixes has it, copied out of the reply.
std::optional<PointerPicture> readPointer(X11Connection& x)
{
    if (!x.hasXFixes())
        return std::nullopt;
    xcb_connection_t* c = x.get();
    const auto cursor = x11::takeReply(xcb_xfixes_get_cursor_image_reply, c, xcb_xfixes_get_cursor_image(c));
    if (!cursor)
        return std::nullopt;
    const int width = cursor->width;
    const int height = cursor->height;
    if (width == 0 || height == 0 || xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < width * height)
        return std::nullopt;
    // Premultiplied ARGB words, as the server keeps cursor images.
    const QImage pointer(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())), width,
                         height, width * 4, QImage::Format_ARGB32_Premultiplied);
    // The image above only borrows the reply's memory, which is freed on return, hence the deep
    // copy. The top left is the position less the hot spot: a pointer at (100, 50) with hot spot
    // (4, 3) starts at (96, 47).
    return PointerPicture{pointer.copy(),
                          PixelPoint{std::int64_t(cursor->x) - cursor->xhot, std::int64_t(cursor->y) - cursor->yhot},
                          PixelPoint{cursor->x, cursor->y}};
}

// The pointer drawn into the picture of the display its hot spot is on.
void drawPointer(X11Connection& x, QImage& picture, const PixelRect& area)
{
    const std::optional<PointerPicture> pointer = readPointer(x);
    if (!pointer)
        return;
    const PixelPoint at = pointer->position;
    // Both are in root pixels and the far edges are exclusive, so of two adjoining displays only
    // one gets the pointer.
    if (at.x < area.x || at.x >= area.maxX() || at.y < area.y || at.y >= area.maxY())
        return;
    QPainter painter(&picture);
    painter.drawImage(QPoint(int(pointer->topLeft.x - area.x), int(pointer->topLeft.y - area.y)), pointer->image);
}

// X requests carry width and height in 16 bits, and both readers cast to that size relying on this
// check: 65536 would turn into 0.
bool isReadable(const PixelRect& area) { return !area.isEmpty() && area.width <= 0xffff && area.height <= 0xffff; }

} // namespace

void X11ScreenCapturer::keepWarm(std::stop_token stop, const std::function<void()>& warmed)
{
    // Listening before the first round, so a change during it is not missed.
    x11::DisplayChangeWatch changes;
    // Empty until the first warming, so it differs from any list of areas, even an empty one.
    std::optional<std::vector<PixelRect>> warmedAreas;
    do {
        X11Connection* x = X11Connection::shared();
        if (!x || !x->isAlive() || !x->hasSharedMemory() || m_transfer != Transfer::sharedMemoryWhenAllowed ||
            !x->rootPixelsAreBGRX()) {
            if (warmed)
                warmed();
            // In a do-while loop this jumps to the condition, so a round with nothing to warm
            // still waits for the next change.
            continue;
        }
        const std::optional<std::vector<Monitor>> monitors = X11DisplayLayoutSource::monitors();
        std::vector<PixelRect> areas;
        for (const Monitor& monitor : monitors.value_or(std::vector<Monitor>{}))
            areas.push_back(monitor.pixels);
        // Several events come with one change, and a change may leave the
        // monitors as they were.
        if (monitors && areas != warmedAreas) {
            warmDisplays(*monitors, stop);
            warmedAreas = areas;
        }
        if (warmed)
            warmed();
    } while (changes.wait(stop));
}

void X11ScreenCapturer::warmDisplays(const std::vector<Monitor>& monitors, const std::stop_token& stop)
{
    std::vector<std::size_t> sizes;
    for (const Monitor& monitor : monitors)
        if (isReadable(monitor.pixels))
            sizes.push_back(std::size_t(monitor.pixels.width) * std::size_t(monitor.pixels.height) * 4);
    // One size per monitor, duplicates included: two monitors of 1920 by 1080 put 8,294,400 bytes
    // in the list twice.
    x11::SharedMemoryPool::shared().keepFor(sizes);
    std::vector<CaptureOutcome<QImage>> pictures;
    for (const Monitor& monitor : monitors) {
        if (stop.stop_requested())
            return;
        const PixelRect& area = monitor.pixels;
        // Points equal pixels and the size equals the area, so nothing is scaled, and no pointer
        // is drawn. A failed read is just one more outcome dropped at the end.
        pictures.push_back(screenshot(Display{monitor.displayID, area, double(area.width), double(area.height), 1},
                                      {QSize(int(area.width), int(area.height)), false, std::nullopt}));
    }
}

std::optional<PointerPicture> X11ScreenCapturer::pointer()
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive())
        return std::nullopt;
    return readPointer(*x);
}

CaptureOutcome<std::vector<Display>> X11ScreenCapturer::shareableDisplays()
{
    if (!X11Connection::shared())
        return CaptureError::failed(QStringLiteral("Cannot connect to the X display."));
    const std::optional<DisplayLayout> layout = m_displays->currentLayout();
    if (!layout)
        return CaptureError::failed(QStringLiteral("The X server does not list its monitors (RandR 1.5)."));
    std::vector<Display> displays;
    for (const DisplayArea& area : layout->areas())
        displays.push_back(Display{area.displayID, area.pixels, area.frame.width(), area.frame.height(), area.scale});
    return displays;
}

CaptureOutcome<QImage> X11ScreenCapturer::screenshot(const Display& display,
                                                     const ScreenshotConfiguration& configuration)
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive())
        return CaptureError::failed(QStringLiteral("Cannot connect to the X display."));
    if (!x->rootPixelsAreBGRX())
        return CaptureError::failed(
            QStringLiteral("The X screen's pixel format (depth %1) is not supported.").arg(x->screen().root_depth));
    const std::optional<PixelRect> region =
        configuration.sourceRect ? display.regionPixels(*configuration.sourceRect) : display.pixels;
    if (!region)
        return CaptureError::failed(
            QStringLiteral("The region to capture does not lie on display %1.").arg(display.displayID));
    const PixelRect area = *region;
    if (!isReadable(area) || configuration.size.isEmpty())
        return CaptureError::failed(QStringLiteral("Display %1 has no pixels to capture.").arg(display.displayID));

    std::optional<QImage> shared;
    if (m_transfer == Transfer::sharedMemoryWhenAllowed && x->hasSharedMemory())
        shared = readThroughSharedMemory(*x, area);
    CaptureOutcome<QImage> read = shared ? CaptureOutcome<QImage>(std::move(*shared)) : readThroughGetImage(*x, area);
    auto* picture = std::get_if<QImage>(&read);
    if (!picture)
        return read;
    // Comes before painting and scaling, as both treat the words as premultiplied ARGB, where a
    // colour with alpha 0 is not valid.
    makeOpaque(*picture);
    // Drawn while the picture still has the area's resolution, since the pointer's place is in
    // root pixels; scaling then resizes it with the rest.
    if (configuration.showsCursor)
        drawPointer(*x, *picture, area);
    if (picture->size() != configuration.size)
        *picture = picture->scaled(configuration.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Labels the pixels as sRGB without converting them.
    picture->setColorSpace(QColorSpace(QColorSpace::SRgb));
    return read;
}

} // namespace kelvra
