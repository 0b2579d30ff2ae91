#pragma once

#include "core/Geometry/Rect.h"

#include <QString>

namespace kelvra {

// One recognised piece of text with its box. The box may be in any
// coordinates whose y grows downwards: normalised image coordinates while a
// whole recognition result is assembled, points of the recognised image in a
// text map, pixels while tiles are stitched.
struct TextFragment {
    QString text;
    Rect box;

    friend bool operator==(const TextFragment&, const TextFragment&) = default;
};

} // namespace kelvra
