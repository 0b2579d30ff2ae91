#pragma once

#include <QString>

#include <array>

namespace kelvra {

// What the overlay does with a click or a drag. One mode is shared by the
// overlays of every display of a capture (CaptureSession); the keys X, D, T
// and S switch it.
enum class CaptureMode {
    capture,
    measure,
    text,
    scroll,
};

// In the order the mode switch shows them.
inline constexpr std::array<CaptureMode, 4> allCaptureModes{CaptureMode::capture, CaptureMode::measure,
                                                            CaptureMode::text, CaptureMode::scroll};

// The name the mode switch shows: "Capture", "Measure", "Text", "Scroll".
QString name(CaptureMode mode);
// The letter on the mode's key cap, which is also its key: "X", "D", "T", "S".
QString keyLetter(CaptureMode mode);

} // namespace kelvra
