#pragma once

#include "app/App/AppDelegate.h"

namespace kelvra {

class SingleInstance;
struct PlatformServices;

// The program's own services for start-up: the X server's screen, window
// list, shortcuts and clipboard, the settings file, the history folder, the
// real windows, and stand-ins for the windows not built yet. The permission
// window's relaunch gives up the instance's socket first.
AppDelegateServices makeAppServices(SingleInstance& instance);

// The capture coordinator's services over the platform's, without a
// permission window (start-up adds its own); pins and thumbnail cards save
// with these settings.
CaptureServices makeCaptureServices(const PlatformServices& platform, SettingsStore& settings);

} // namespace kelvra
