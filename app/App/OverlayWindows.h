#pragma once

#include "app/App/CaptureOverlays.h"

#include <memory>

namespace kelvra {

class SettingsStore;

// The overlays of one capture on screen: a CaptureOverlayView for each
// display in a window of the CaptureOverlaySet. The views report to the
// request's callbacks; the pointer entering a display gives its window the
// keyboard.
std::unique_ptr<CaptureOverlays> makeOverlayWindows(OverlayRequest request, SettingsStore& settings);

} // namespace kelvra
