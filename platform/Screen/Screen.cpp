/*
 * Turns Qt's screens into Screen values, with both geometries flipped into y-up points relative to
 * the primary screen. screens and of read the primary geometry at the time of the call and hand it
 * to describe, which gets the display ID from displayIDOf; main picks a screen and goes through
 * of.
 */
#include "platform/Screen/Screen.h"

#include "platform/Screen/CoordinateSpaces.h"
#include "platform/X11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace kelvra {

namespace {

// Qt names each screen after its RandR monitor, and the screen-capture layer
// names a display by the atom of that name, so the two meet on the atom.
std::optional<std::uint32_t> displayIDOf(const QScreen& screen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* connection = x11::X11Connection::shared();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t atom = connection->existingAtom(screen.name().toUtf8());
    // Turned into "no ID" so that the null atom cannot pair a screen with a display.
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    return atom;
}

Screen describe(QScreen& qtScreen, const QRectF& qtPrimary)
{
    return Screen{displayIDOf(qtScreen), CoordinateSpaces::fromQt(QRectF(qtScreen.geometry()), qtPrimary),
                  qtScreen.devicePixelRatio(), &qtScreen,
                  CoordinateSpaces::fromQt(QRectF(qtScreen.availableGeometry()), qtPrimary)};
}

} // namespace

std::vector<Screen> Screen::screens()
{
    QScreen* primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return {};
    QList<QScreen*> ordered = QGuiApplication::screens();
    // The primary must come first because CoordinateSpaces::cgOrigin takes the front screen's
    // height as the primary's.
    ordered.removeAll(primary);
    ordered.prepend(primary);
    // Read once, so the whole list is converted against the same geometry.
    const QRectF qtPrimary = primary->geometry();
    std::vector<Screen> screens;
    screens.reserve(std::size_t(ordered.size()));
    for (QScreen* qtScreen : ordered)
        screens.push_back(describe(*qtScreen, qtPrimary));
    return screens;
}

std::optional<Screen> Screen::of(QScreen* qtScreen)
{
    QScreen* primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!qtScreen || !primary)
        return std::nullopt;
    return describe(*qtScreen, primary->geometry());
}

std::optional<Screen> Screen::main()
{
    if (!qGuiApp)
        return std::nullopt;
    // Null while no window of this program has the focus, which leads to the primary screen.
    QWindow* focused = QGuiApplication::focusWindow();
    if (focused && focused->screen())
        return of(focused->screen());
    return of(QGuiApplication::primaryScreen());
}

} // namespace kelvra
