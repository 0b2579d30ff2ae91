#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;
class QWidget;

// The fonts and text colours of the settings, welcome and permission
// windows. Sizes are pixel sizes; the colours come from the window's
// palette, so light and dark desktops both read well.
namespace kelvra::TextStyle {

// The desktop's general font at a pixel size; a fractional size (12.5) is
// honoured, not rounded.
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// The text styles the forms use.
inline QFont body() { return systemFont(13); }
inline QFont callout() { return systemFont(12); }
inline QFont subheadline() { return systemFont(11); }
inline QFont footnote() { return systemFont(10); }

// Secondary text: the palette's placeholder colour, as the shortcut field
// uses it.
QColor secondary(const QPalette& palette);
// The primary text colour at an opacity, for tinted card backgrounds.
QColor primary(const QPalette& palette, double opacity = 1);
// The platform green of the palette's light or dark appearance.
QColor success(const QPalette& palette);
// Whether the palette is a dark one (light text on a dark window).
bool isDark(const QPalette& palette);

// Gives a widget's text one colour (WindowText and Text), leaving the rest
// of its palette alone.
void setTextColor(QWidget& widget, const QColor& color);

// A plain-text label in a font.
QLabel* label(const QString& text, const QFont& font, QWidget* parent = nullptr);

} // namespace kelvra::TextStyle
