/*
 * Converts points and rectangles between y-down and y-up spaces and finds a display's screen in a
 * list. The overloads given a list or the primary geometry do the arithmetic; the short ones fetch
 * the current values and forward them.
 */
#include "platform/Screen/CoordinateSpaces.h"

#include <QGuiApplication>
#include <QScreen>

namespace kelvra::CoordinateSpaces {

namespace {

// Without an application or primary screen the rectangle is null, so the conversions shift nothing
// and only flip y about 0.
QRectF currentQtPrimary()
{
    QScreen* primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return primary ? QRectF(primary->geometry()) : QRectF();
}

} // namespace

std::optional<Screen> screen(std::uint32_t displayID) { return screen(displayID, Screen::screens()); }

std::optional<Screen> screen(std::uint32_t displayID, const std::vector<Screen>& screens)
{
    // An unset displayID equals no number, not even 0, so such a screen is never found.
    for (const Screen& candidate : screens)
        if (candidate.displayID == displayID)
            return candidate;
    return std::nullopt;
}

Point cgOrigin(const Screen& screen) { return cgOrigin(screen, Screen::screens()); }

Point cgOrigin(const Screen& screen, const std::vector<Screen>& screens)
{
    const double primaryHeight = screens.empty() ? 0 : screens.front().frame.height();
    // With a primary 1080 high, a screen above it whose frame ends at y 2160 gets 1080 - 2160 =
    // -1080.
    return {screen.frame.minX(), primaryHeight - screen.frame.maxY()};
}

// Global screen points have their origin at the bottom left of the primary
// screen, which in Qt's space is its top left moved down by its height.
Rect fromQt(const QRectF& qtGlobal, const QRectF& qtPrimary)
{
    const QRectF r = qtGlobal.normalized();
    // The bottom edge becomes the origin: under a 1080 high primary at 0, y 100 with height 200
    // gives 1080 - 300 = 780.
    return Rect(r.x() - qtPrimary.x(), qtPrimary.y() + qtPrimary.height() - (r.y() + r.height()), r.width(),
                r.height());
}

QRectF toQt(const Rect& global, const QRectF& qtPrimary)
{
    // The top edge becomes Qt's y: 780 + 200 = 980 gives back 1080 - 980 = 100.
    return QRectF(global.minX() + qtPrimary.x(), qtPrimary.y() + qtPrimary.height() - global.maxY(), global.width(),
                  global.height());
}

Point fromQt(QPointF qtGlobal, const QRectF& qtPrimary)
{
    return {qtGlobal.x() - qtPrimary.x(), qtPrimary.y() + qtPrimary.height() - qtGlobal.y()};
}

QPointF toQt(Point global, const QRectF& qtPrimary)
{
    return {global.x + qtPrimary.x(), qtPrimary.y() + qtPrimary.height() - global.y};
}

Rect fromQt(const QRectF& qtGlobal) { return fromQt(qtGlobal, currentQtPrimary()); }
QRectF toQt(const Rect& global) { return toQt(global, currentQtPrimary()); }
Point fromQt(QPointF qtGlobal) { return fromQt(qtGlobal, currentQtPrimary()); }
QPointF toQt(Point global) { return toQt(global, currentQtPrimary()); }

} // namespace kelvra::CoordinateSpaces
