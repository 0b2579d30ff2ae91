#include "platform/Screen/Screen.h"

#include "platform/Screen/CoordinateSpaces.h"
#include "platform/X11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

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
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    return atom;
}

} // namespace

std::vector<Screen> Screen::screens()
{
    QScreen* primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary)
        return {};
    QList<QScreen*> ordered = QGuiApplication::screens();
    ordered.removeAll(primary);
    ordered.prepend(primary);
    const QRectF qtPrimary = primary->geometry();
    std::vector<Screen> screens;
    screens.reserve(std::size_t(ordered.size()));
    for (QScreen* qtScreen : ordered)
        screens.push_back(Screen{displayIDOf(*qtScreen), CoordinateSpaces::fromQt(QRectF(qtScreen->geometry()), qtPrimary),
                                 qtScreen->devicePixelRatio(), qtScreen});
    return screens;
}

} // namespace kelvra
