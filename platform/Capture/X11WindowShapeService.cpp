#include "platform/Capture/X11WindowShapeService.h"

#include "core/Geometry/Rounding.h"
#include "platform/Support/MainThread.h"
#include "platform/X11/X11Window.h"
#include "platform/X11/XcbPointer.h"

#include <xcb/shape.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvra {

using x11::X11Connection;

namespace {

// The edge depth, in pixels, whose captured alpha a solid interior keeps.
constexpr std::int64_t rimDepth = 3;

// The region a top-level window covers on screen, in root pixels: its X
// shape, or its rectangle when the server has no shapes.
std::optional<QPainterPath> visibleRegion(X11Connection& x, xcb_window_t topLevel)
{
    xcb_connection_t* c = x.get();
    const auto origin =
        x11::takeReply(xcb_translate_coordinates_reply, c, xcb_translate_coordinates(c, topLevel, x.root(), 0, 0));
    if (!origin)
        return std::nullopt;
    QPainterPath region;
    if (!x.hasShape()) {
        const auto geometry = x11::takeReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, topLevel));
        if (!geometry)
            return std::nullopt;
        region.addRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        return region;
    }
    // An unshaped window answers with its own rectangle.
    const auto shape =
        x11::takeReply(xcb_shape_get_rectangles_reply, c, xcb_shape_get_rectangles(c, topLevel, XCB_SHAPE_SK_BOUNDING));
    if (!shape)
        return std::nullopt;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(shape.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(shape.get());
    for (int i = 0; i < count; ++i)
        region.addRect(origin->dst_x + rectangles[i].x, origin->dst_y + rectangles[i].y, rectangles[i].width,
                       rectangles[i].height);
    return region;
}

// The region drawn into a mask of the given size over the bounds. Whole
// pixels stay exact; at another scale the edges are anti-aliased.
std::optional<ShapeMask> rasterize(const QPainterPath& region, const PixelRect& bounds, std::int64_t width,
                                   std::int64_t height)
{
    QImage canvas(int(width), int(height), QImage::Format_Grayscale8);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        const double sx = double(width) / double(bounds.width);
        const double sy = double(height) / double(bounds.height);
        painter.setRenderHint(QPainter::Antialiasing, sx != 1 || sy != 1);
        painter.scale(sx, sy);
        painter.translate(-double(bounds.x), -double(bounds.y));
        // One path, so that rectangles that meet leave no seam between them.
        QPainterPath filled = region;
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, Qt::white);
    }
    QByteArray alpha(width * height, Qt::Uninitialized);
    for (std::int64_t row = 0; row < height; ++row)
        std::memcpy(alpha.data() + row * width, canvas.constScanLine(int(row)), std::size_t(width));
    ShapeMask mask(width, height, std::move(alpha));
    if (std::all_of(mask.alpha().cbegin(), mask.alpha().cend(), [](char byte) { return byte == 0; }))
        return std::nullopt;
    return mask;
}

} // namespace

std::optional<ShapeMask> X11WindowShapeService::outline(std::int64_t windowID, double scale,
                                                        const DisplayLayout& layout)
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->isAlive() || windowID <= 0 || windowID > std::numeric_limits<std::uint32_t>::max() || !(scale > 0))
        return std::nullopt;
    const auto id = xcb_window_t(windowID);
    const auto windows = x11::readWindows(*x, {id});
    if (!windows.front() || !windows.front()->viewable)
        return std::nullopt;
    const PixelRect bounds = windows.front()->outer;
    const Rect points = layout.windowListRect(bounds);
    const std::int64_t width = saturatingRound(points.width() * scale);
    const std::int64_t height = saturatingRound(points.height() * scale);
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    if (width < 1 || height < 1 || width > largest || height > largest || bounds.isEmpty())
        return std::nullopt;
    const auto topLevel = x11::topLevelAncestor(*x, id);
    const auto region = topLevel ? visibleRegion(*x, *topLevel) : std::nullopt;
    if (!region)
        return std::nullopt;
    const auto drawn = rasterize(*region, bounds, width, height);
    if (!drawn)
        return std::nullopt;
    return drawn->solidInterior(rimDepth);
}

void X11WindowShapeService::mask(std::int64_t windowID, double scale, QObject* receiver, Completion completion)
{
    // The layout is read here: the screens belong to the main thread.
    const DisplayLayout layout = m_displays->currentLayout().value_or(DisplayLayout());
    screenReadThreads().start(
        [windowID, scale, layout, guard = QPointer<QObject>(receiver), completion = std::move(completion)] {
            auto found = outline(windowID, scale, layout);
            runOnMainThread(guard, [completion, found = std::move(found)] { completion(found); });
        });
}

} // namespace kelvra
