#pragma once

#include "core/Text/TextFragment.h"

#include <QString>

#include <vector>

// Turns loose recognised pieces into the text a person would type: rows by
// vertical centre, each row left to right, words joined by single spaces
// except at an ideographic seam, rows as lines or one running paragraph.
namespace kelvra::TextAssembler {

// The assembled text: rows as lines separated by "\n", or, with mergeLines,
// joined into one paragraph the way words are joined. Empty for no text.
QString assemble(const std::vector<TextFragment>& fragments, bool mergeLines);

// The fragments trimmed (empty ones dropped) and grouped into rows, top row
// first, each row left to right.
std::vector<std::vector<TextFragment>> rows(const std::vector<TextFragment>& fragments);

// a and b with one space between them, or directly joined when either is
// empty or an ideographic character sits on either side of the seam.
QString join(const QString& a, const QString& b);

// CJK radicals, punctuation, kana, unified ideographs (with extensions and
// compatibility forms) and full-width forms: scripts written without spaces.
bool isIdeographic(char32_t scalar);

} // namespace kelvra::TextAssembler
