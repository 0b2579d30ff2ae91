#pragma once

#include "core/Text/AttributedText.h"

#include <QString>

// The texts of key caps ("Ctrl+Z", "Esc", a tool's letter) in the overlay's key
// hints and the tooltips.
namespace kelvra::KeyHints {

// The key's text in the system font, medium, 10.5 points when `small` (the
// tooltips' caps), else 11, white at 0.9. The desktop has no rounded design
// of its font, so the plain face is used. Not cached.
AttributedText cap(const QString& key, bool small);

} // namespace kelvra::KeyHints
