#pragma once

#include <QImage>

// The text engine finds dark text on a light ground. On a screen, light text
// sits on dark bars, panels, buttons and selected rows, or fills a whole dark
// page; read as it is, most of it is lost. Turning those regions over first
// gives the engine dark text everywhere.
namespace kelvra::TextPolarity {

// Inverts every dark region of a grey image that could hold a line of text
// (at least 16 × 32 points, mostly dark within its bounds) over its bounds,
// light text and all. A light region inside a dark one becomes dark that way,
// so the search runs again on the result, a few times at most. Scale is the
// image's pixels per point. Images of another format are left alone.
void makeTextDarkOnLight(QImage& grey, double scale);

} // namespace kelvra::TextPolarity
