/*
 * Fills in the five callbacks that need no object from the caller; the lambdas capture nothing and
 * ask for the cursor and screens anew at each call, so a display change needs no update here.
 */
#include "app/App/CaptureServices.h"

#include "app/Support/HUDToast.h"
#include "platform/Screen/CoordinateSpaces.h"

#include <QCursor>

namespace kelvra {

CaptureServices CaptureServices::withDesktopDefaults()
{
    CaptureServices services;
    services.mouseLocation = []() -> std::optional<Point> {
        // With no screens the answer is none, before the cursor is asked.
        if (Screen::screens().empty())
            return std::nullopt;
        return CoordinateSpaces::fromQt(QPointF(QCursor::pos()));
    };
    services.mainScreen = [] { return Screen::main(); };
    services.screens = [] { return Screen::screens(); };
    services.toast = [](const QString& text, Lucide icon, std::optional<Screen> screen) {
        HUDToast::show(text, icon, std::move(screen), HUDToast::defaultDuration);
    };
    services.saveToFolder = [](const QImage& image, double scale, const SaveSettings& settings) {
        return FileSaver::saveToDefaultLocation(image, scale, settings);
    };
    return services;
}

} // namespace kelvra
