#pragma once

#include "app/Capture/CaptureOverlayView.h"
#include "app/Capture/CaptureSession.h"
#include "app/Settings/SettingsStore.h"
#include "platform/Capture/DisplaySnapshot.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Screen/Screen.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

// Snapshots and overlay views for the offscreen overlay tests.
namespace kelvra::test {

// A display of `frame` (global screen points) frozen at `scale`: a plain
// colour with a darker square every 100 points, so that a picture put in
// the wrong place shows.
inline DisplaySnapshot makeSnapshot(const Rect& frame, double scale = 1, QColor colour = QColor(90, 140, 200))
{
    QImage image(int(frame.width() * scale), int(frame.height() * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    {
        QPainter painter(&image);
        for (int y = 0; y < image.height(); y += int(100 * scale))
            for (int x = 0; x < image.width(); x += int(100 * scale))
                painter.fillRect(x, y, int(10 * scale), int(10 * scale), colour.darker(200));
    }
    DisplaySnapshot snapshot;
    snapshot.displayID = 1;
    snapshot.screen.displayID = 1;
    snapshot.screen.frame = frame;
    snapshot.screen.visibleFrame = Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - 24);
    snapshot.screen.backingScaleFactor = scale;
    snapshot.image = image;
    // Qt on X11 keeps each screen's top-left corner at its root pixel.
    const Point origin = CoordinateSpaces::cgOrigin(snapshot.screen);
    snapshot.pixelOrigin = PixelPoint{std::int64_t(std::lround(origin.x)), std::int64_t(std::lround(origin.y))};
    snapshot.scale = scale;
    return snapshot;
}

// A frame of the given size at the top left of the primary (offscreen)
// screen, in global screen points, and one beside it to the right.
inline Rect topLeftFrame(double width, double height, double x = 0)
{
    const Rect primary = Screen::screens().front().frame;
    return Rect(primary.minX() + x, primary.maxY() - height, width, height);
}

inline std::unique_ptr<SettingsStore> makeSettings()
{
    return std::make_unique<SettingsStore>(std::make_unique<MemoryUserDefaults>());
}

} // namespace kelvra::test
