#pragma once

#include "platform/Sound/SoundPlayer.h"

#include <memory>

namespace kelvra {

// The short sound that accompanies a capture when "capture.playSound" is on:
// the sound theme's "screen-capture" event. The capture coordinator makes it
// once, preloads it, and plays it after each capture.
std::unique_ptr<SoundPlayer> makeCaptureSound();

} // namespace kelvra
