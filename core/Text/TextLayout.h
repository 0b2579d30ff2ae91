#pragma once

#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"
#include "core/Text/AttributedText.h"
#include "core/Text/ScaledFont.h"

#include <QColor>
#include <QString>

#include <optional>

class QPainter;

// The one place that knows the annotation font. The renderers, the geometry's
// text resizing and the editor's text tool all measure and draw through it,
// so a text box measured in one place fits the text drawn in another.
//
// Coordinates are image points, origin top left, y down. A text box has a
// margin of 4 points left and right and 3 points above and below its lines.
// Every function needs a QGuiApplication (the font database).
namespace kelvra::TextLayout {

// The font of all annotation and measurement text.
inline constexpr const char* fontName = "Helvetica-Bold";

// The space between a text box's edges and its text, in points: left and
// right, top and bottom.
inline constexpr double horizontalMargin = 4;
inline constexpr double verticalMargin = 3;

// The annotation font at a (fractional) size in points.
ScaledFont font(double size);

AttributedText attributedString(const QString& text, double fontSize, const QColor& color);

// The box of a multi-line text (lines split at line feeds) including its
// margins: the widest line and the summed line heights, each rounded up, plus
// 8 and 6. An empty line counts as one space, so no box is ever zero-sized.
Size measure(const QString& text, double fontSize);

// Draws a multi-line text whose measured box has its top-left corner at
// `origin`. With a stroke colour the letters also get an outline of
// max(fontSize / 8, 1.5) points, drawn beneath the fill.
void draw(const QString& text, Point origin, double fontSize, const QColor& color, QPainter& painter,
          const std::optional<QColor>& strokeColor = std::nullopt);

// One line of text centred in a rectangle: its advance width centred
// horizontally, its ascent and descent vertically.
void drawCentered(const QString& text, const Rect& rect, double fontSize, const QColor& color, QPainter& painter);

} // namespace kelvra::TextLayout
