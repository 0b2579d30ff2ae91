#pragma once

#include "core/Geometry/Rect.h"
#include "core/Text/TextFragment.h"

#include <QString>

#include <utility>
#include <vector>

namespace kelvra {

// One recognised line: its box and its tokens (words, or single ideographic
// characters) in reading order, each with its own box.
struct TextLine {
    Rect box;
    std::vector<TextFragment> tokens;

    TextLine() = default;
    TextLine(Rect box, std::vector<TextFragment> tokens) : box(box), tokens(std::move(tokens)) {}
    // A line that is one token holding the whole text, with the line's box.
    TextLine(const QString& text, Rect box) : box(box), tokens{TextFragment{text, box}} {}

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

} // namespace kelvra
