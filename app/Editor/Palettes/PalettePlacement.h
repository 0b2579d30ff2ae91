#pragma once

#include "core/Color/ColorFormat.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

#include <optional>

// Where the editor's palette goes, in global screen points (y up): under the
// image, else above it, else at the bottom of the screen; or where the user
// dragged it. Pure arithmetic; the palette widget converts the frame once.
namespace kelvra {

// The width the colour picker's format menu takes when it unfolds for a
// format: its short title in the 11-point semibold palette font, rounded up,
// and 31 points of padding, chevron and divider.
double menuWidth(ColorFormat format);
// The room kept free at the palette's right for the widest of those menus,
// so the palette keeps its width when one unfolds. Computed once.
double trailingSlack();

struct PalettePlacement {
    Rect frame;
    bool opensUp = false;
};

// Where the palette was when the user let go of it: its horizontal centre,
// top and bottom edges (global points), and which way it opened.
struct PalettePin {
    double x = 0;
    double top = 0;
    double bottom = 0;
    bool opensUp = false;
};

// The placement of a palette of `size` for an image shown at `anchor` (none:
// the visible frame) on a screen's visible frame; `userPin` keeps a position
// the user dragged it to. Never more than 4 points outside the visible
// frame; the origin on whole points. `slack` is the trailing slack.
PalettePlacement placePalette(Size size, const Rect& visibleFrame, const std::optional<Rect>& anchor,
                              const std::optional<PalettePin>& userPin, double slack);

} // namespace kelvra
