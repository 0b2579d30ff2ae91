#pragma once

// The overlay's first frame must not wait for fonts to load or shadows to be
// blurred: start-up runs this once the program has launched, so that the
// first capture finds them ready.
namespace kelvra::OverlayWarmUp {

// Loads the overlay's fonts at the sizes it draws and blurs the shadows of
// its mode switch, key hints and window holes at the pixel ratio of every
// screen. Main thread; tens of milliseconds.
void run();

} // namespace kelvra::OverlayWarmUp
