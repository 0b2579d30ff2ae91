#pragma once

#include "core/Color/ColorFormat.h"
#include "core/Color/SampledColor.h"

#include <QString>

// The texts a sampled colour is copied as. They are pasted into code and
// design tools, so they are exact and independent of the user's locale; the
// colour's alpha never changes them.
namespace kelvra::ColorFormatter {

// lowercaseHex affects only ColorFormat::hex.
QString format(const SampledColor& color, ColorFormat format, bool lowercaseHex);

} // namespace kelvra::ColorFormatter
