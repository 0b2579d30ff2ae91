#pragma once

#include "core/Text/AttributedText.h"

#include <QString>

#include <optional>
#include <utility>

// The texts of the dark size pills: the overlay's size badge (with the
// window's title as second text), its flash message and toast line, and the
// crop tool's size pill in the editor.
namespace kelvra::Badge {

// The primary text in 11.5 × scale points, medium, white at 0.95; the
// secondary one, when given (even empty), regular, white at 0.55. The crop
// tool passes the reciprocal of its zoom as scale, so the pill keeps its
// size on screen.
std::pair<AttributedText, std::optional<AttributedText>> strings(const QString& primary,
                                                                 const std::optional<QString>& secondary, double scale);

} // namespace kelvra::Badge
