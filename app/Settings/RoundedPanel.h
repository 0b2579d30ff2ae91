#pragma once

#include <QWidget>

#include <functional>

namespace kelvra {

// A plain widget on a filled rounded rectangle: the cards of the welcome and
// permission windows and the grouped rows of the settings panes. The fill is
// worked out from the palette at every paint, so it follows a change between
// light and dark.
class RoundedPanel final : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<QColor(const QPalette&)>;

    RoundedPanel(double radius, Fill fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    Fill m_fill;
};

// A one-pixel line in the primary colour at a low opacity: across a card
// (horizontal) or between the settings sidebar and its pane (vertical).
QWidget* hairline(Qt::Orientation orientation);

} // namespace kelvra
