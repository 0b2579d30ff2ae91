#pragma once

#include "app/Editor/Palettes/Palette.h"
#include "app/Editor/Palettes/SlimSliderView.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kelvra {

// One row of the palette: a glyph in 16 × 16, the slim slider 92 × 22 bound
// to a value over a range, and the value's text (11 points, medium, digits
// of one width) in a field `displayWidth` wide, 8 apart. While the user
// drags, every new value is written into the binding, and the slider shows
// what the binding then holds. onEditing(true) comes when a drag starts,
// onEditing(false) when it ends.
class PropertySlider final : public QWidget {
    Q_OBJECT

public:
    PropertySlider(QWidget* glyph, Binding<double> value, double lower, double upper, std::optional<QString> display,
                   double displayWidth, std::function<void(bool)> onEditing = {}, QWidget* parent = nullptr);

    // Reads the bound value again (after it changed elsewhere), with the
    // text to show for it.
    void refresh(std::optional<QString> display);
    SlimSliderView& slider() const { return *m_slider; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Binding<double> m_value;
    SlimSliderView* m_slider;
    std::optional<QString> m_display;
    double m_displayWidth;
};

} // namespace kelvra
