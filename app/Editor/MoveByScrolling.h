#pragma once

#include <QRect>

class QWidget;

namespace kelvra {

// Moves an opaque child widget to a rectangle of its own size the way Qt
// moves one that nothing lies over: by scrolling the window's pixels, so
// that only what it uncovers is painted again, not the widget. Qt scrolls
// only while no widget above it overlaps where it was or where it goes; a
// masked one that does (the palette, whose shadows reach over the image's
// edge) has the overlap taken out of its mask for the moment of the move,
// and what it showed over the moved pixels is painted again. Under any other
// widget, or resized, it is moved as Qt moves it.
void moveByScrolling(QWidget& widget, const QRect& to);

// Moves what an opaque widget shows by whole points, as QWidget::scroll
// does, for a widget whose content is to follow: the rows that no widget
// above it covers are scrolled by the window's pixels and only what that
// uncovers is painted again, the rows under those widgets are painted
// again whole. False, and nothing done, for a widget with children of its
// own or a move as large as the widget.
bool scrollContent(QWidget& widget, QPoint delta);

} // namespace kelvra
