#pragma once

#include "app/App/CaptureOverlays.h"

#include <memory>

namespace kelvra {

class CaptureOverlayView;
class SettingsStore;
class TextRecognizer;

// The overlays of one capture on screen: a CaptureOverlayView for each
// display in a window of the CaptureOverlaySet. The views report to the
// request's callbacks; the pointer entering a display gives its window the
// keyboard.
std::unique_ptr<CaptureOverlays> makeOverlayWindows(OverlayRequest request, SettingsStore& settings);

// Text mode of a view reads and copies through a recognizer, which must
// outlive the view: a click's read only for the paragraph it needs.
void connectTextMode(CaptureOverlayView& view, const TextRecognizer& text);

} // namespace kelvra
