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
#include <cmath>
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

// The part of a window's mask, in its pixels, that can ever be shown: the
// window's overlap with the root window (every display lies in it) grown by a
// margin, so that a window claiming any size costs no more than the displays.
// The margin keeps the solid interior's edge test away from what is shown.
std::optional<PixelRect> shownPart(X11Connection& x, const PixelRect& bounds, std::int64_t width, std::int64_t height)
{
    xcb_connection_t* c = x.get();
    const auto root = x11::takeReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, x.root()));
    if (!root)
        return std::nullopt;
    constexpr std::int64_t margin = 256;
    const PixelRect area{-margin, -margin, std::int64_t(root->width) + 2 * margin,
                         std::int64_t(root->height) + 2 * margin};
    const PixelRect shown = bounds.intersection(area);
    if (shown.isEmpty())
        return std::nullopt;
    const double sx = double(width) / double(bounds.width);
    const double sy = double(height) / double(bounds.height);
    const std::int64_t left =
        std::clamp<std::int64_t>(std::int64_t(std::floor(double(shown.x - bounds.x) * sx)), 0, width);
    const std::int64_t top =
        std::clamp<std::int64_t>(std::int64_t(std::floor(double(shown.y - bounds.y) * sy)), 0, height);
    const std::int64_t right =
        std::clamp<std::int64_t>(std::int64_t(std::ceil(double(shown.maxX() - bounds.x) * sx)), left, width);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t(std::ceil(double(shown.maxY() - bounds.y) * sy)), top, height);
    const PixelRect part{left, top, right - left, bottom - top};
    if (part.isEmpty())
        return std::nullopt;
    return part;
}

// The region drawn into the part of a mask of the given size over the
// bounds. Whole pixels stay exact; at another scale the edges are
// anti-aliased.
std::optional<ShapeMask> rasterize(const QPainterPath& region, const PixelRect& bounds, std::int64_t width,
                                   std::int64_t height, const PixelRect& part)
{
    QImage canvas(int(part.width), int(part.height), QImage::Format_Grayscale8);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        const double sx = double(width) / double(bounds.width);
        const double sy = double(height) / double(bounds.height);
        painter.setRenderHint(QPainter::Antialiasing, sx != 1 || sy != 1);
        painter.translate(-double(part.x), -double(part.y));
        painter.scale(sx, sy);
        painter.translate(-double(bounds.x), -double(bounds.y));
        // One path, so that rectangles that meet leave no seam between them.
        QPainterPath filled = region;
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, Qt::white);
    }
    QByteArray alpha(part.width * part.height, Qt::Uninitialized);
    for (std::int64_t row = 0; row < part.height; ++row)
        std::memcpy(alpha.data() + row * part.width, canvas.constScanLine(int(row)), std::size_t(part.width));
    ShapeMask mask(part.width, part.height, std::move(alpha));
    if (std::all_of(mask.alpha().cbegin(), mask.alpha().cend(), [](char byte) { return byte == 0; }))
        return std::nullopt;
    return mask;
}

} // namespace

std::optional<WindowOutline> X11WindowShapeService::outline(std::int64_t windowID, double scale,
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
    const auto part = region ? shownPart(*x, bounds, width, height) : std::nullopt;
    if (!part)
        return std::nullopt;
    const auto drawn = rasterize(*region, bounds, width, height, *part);
    if (!drawn)
        return std::nullopt;
    return WindowOutline(drawn->solidInterior(rimDepth), PixelPoint{part->x, part->y}, width, height);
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
