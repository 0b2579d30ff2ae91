#pragma once

#include <QMargins>
#include <QString>

#include <vector>

class QLayout;
class QPushButton;
class QWidget;

// The pieces the welcome and permission screens share: the badge on top, a
// heading, a tinted card, and buttons, stacked 18 apart inside margins of
// 28 at the sides, 36 at the top and 24 at the bottom, 440 wide.
namespace kelvra::GuideParts {

// Lays out the view: the 64-point badge, then the items in order.
void layOut(QWidget& view, const std::vector<QWidget*>& items);

// The width the items have: the view's less its side margins.
int itemWidth();

// The title (17, semibold) over the subtitle (13, secondary, centred), 6
// apart. A line feed in the subtitle starts a new line.
QWidget* heading(const QString& title, const QString& subtitle);

// The card: the content's layout inside the padding, over a rounded
// rectangle (radius 10) of the primary colour at 0.05.
QWidget* card(QLayout* content, const QMargins& padding);

// A large button in the glass style, or the prominent one. No button presses
// itself on Return: the window's default button does.
QPushButton* button(const QString& text, bool prominent = false);

} // namespace kelvra::GuideParts
