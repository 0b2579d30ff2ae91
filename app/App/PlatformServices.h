#pragma once

#include "platform/Capture/ScreenCaptureAccess.h"
#include "platform/Capture/ScreenCapturer.h"
#include "platform/Capture/ScreenSnapshotService.h"
#include "platform/Capture/WindowList.h"
#include "platform/Capture/WindowShapeService.h"
#include "platform/Screen/DisplayLayoutSource.h"

#include <memory>

namespace kelvra {

// The screen services the program runs on, made once at start-up and handed
// by constructor to whatever needs them. Tests fill one with fakes.
struct PlatformServices {
    std::shared_ptr<DisplayLayoutSource> displays;
    std::shared_ptr<ScreenCapturer> screenCapturer;
    std::shared_ptr<WindowList> windowList;
    std::shared_ptr<WindowShapeService> windowShapes;
    std::shared_ptr<ScreenCaptureAccess> captureAccess;
    // Pairs a display with the screen Qt shows for it.
    ScreenSnapshotService::ScreenLookup screenForDisplay;

    // Snapshots of every display over these services.
    ScreenSnapshotService snapshotService() const { return ScreenSnapshotService(screenCapturer, screenForDisplay); }

    // The services of the X server and the screens Qt shows: the one place
    // where the real ones are made.
    static PlatformServices x11();
};

} // namespace kelvra
