#pragma once

#include "core/Text/ScaledFont.h"

#include <QFont>

#include <cstddef>

// The fonts of the drawn overlay surfaces (badges, the loupe card, key caps,
// the tooltip's title), made once per size, weight and kind and kept for the
// life of the process.
namespace kelvra::OverlayText {

// The system font at `size` points and `weight`: fully monospaced when
// `mono` is true, else proportional (its digits are of equal width in the
// fonts the desktop has here). A size that is not a positive finite number
// (a zoom gone wrong) is taken as 1, so it never adds an entry per call.
// Any thread.
ScaledFont font(double size, QFont::Weight weight, bool mono);

// How many (size, weight, mono) entries and how many loaded faces the cache
// holds; for tests.
std::size_t cachedFontCount();
std::size_t loadedFaceCount();

} // namespace kelvra::OverlayText
