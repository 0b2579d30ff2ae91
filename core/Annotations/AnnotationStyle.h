#pragma once

#include "core/Color/RGBA8.h"

#include <array>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace kelvra {

// The drawing attributes of the eight styled annotation kinds. All sizes are
// image points.
struct AnnotationStyle {
    // Outlines, lines, strokes, text and counter discs.
    RGBA8 strokeColor;
    double strokeWidth = 0;
    // The fill of rectangles and ellipses (and a text's outline); absent
    // unless given.
    std::optional<RGBA8> fillColor;
    double fontSize = 0;
    // The alpha applied to the whole annotation; 1 is opaque.
    double opacity = 1;

    // #FF5A1F, 3 points wide, no fill, 18 points, opaque.
    static AnnotationStyle defaultStyle();

    // The sizes a text or counter can be resized to. The style itself does
    // not clamp its font size; the resizing does.
    struct FontSizeRange {
        double lowerBound;
        double upperBound;
        bool contains(double size) const { return size >= lowerBound && size <= upperBound; }
        double clamped(double size) const;
    };
    static constexpr FontSizeRange fontSizeRange{10, 72};

    // The nine opaque colours of the editor's swatches, in their order.
    static constexpr std::array<RGBA8, 9> palette{{
        {0xFF, 0x5A, 0x1F, 255},
        {0xFF, 0x3B, 0x30, 255},
        {0xFF, 0xCC, 0x00, 255},
        {0x34, 0xC7, 0x59, 255},
        {0x00, 0x7A, 0xFF, 255},
        {0xAF, 0x52, 0xDE, 255},
        {0xFF, 0x2D, 0x55, 255},
        {0x00, 0x00, 0x00, 255},
        {0xFF, 0xFF, 0xFF, 255},
    }};

    // {"strokeColor": {r,g,b,a}, "strokeWidth": n, "fillColor": {r,g,b,a}
    // (left out when absent), "fontSize": n, "opacity": n}.
    QJsonObject toJson() const;
    // No value when a member is missing or has the wrong type, or a colour
    // is not a valid RGBA8; a null "fillColor" reads as no fill.
    static std::optional<AnnotationStyle> fromJson(const QJsonValue& value);

    // Numeric equality of every field, so a NaN never equals.
    friend bool operator==(const AnnotationStyle&, const AnnotationStyle&) = default;
};

} // namespace kelvra
