#pragma once

#include "core/Measurement/MeasurementUnit.h"

#include <QString>

#include <cstdint>
#include <optional>

// Every measurement text the program shows or copies. Numbers are written
// without the locale, so the decimal separator is always a full stop.
//
// A length in points needs a usable scale: with a scale of 0, negative or
// not finite, or a length that is not finite, there is no text rather than
// "inf pt" or "nan pt".
namespace kelvra::MeasurementFormatter {

// Whole values as plain integers ("12"), others with one decimal ("12.5",
// and "7.0" for 7.04).
std::optional<QString> formatPoints(double points);

// "25 px"; or in points "12.5 pt", with showBoth and a scale other than 1
// "12.5 pt (25 px)".
std::optional<QString> format(std::int64_t pixels, double scale, MeasurementUnit unit, bool showBoth);

// "1280 × 961 px" or "640 × 480.5 pt".
std::optional<QString> formatSize(std::int64_t widthPixels, std::int64_t heightPixels, double scale,
                                  MeasurementUnit unit);

} // namespace kelvra::MeasurementFormatter
