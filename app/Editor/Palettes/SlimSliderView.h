#pragma once

#include <QWidget>

#include <functional>

namespace kelvra {

// The palette's slim slider: a 3-point track, the part up to the knob
// filled, a white knob of radius 6 (7 while held). A press, drag or release
// maps the pointer to a value and reports it through onChange; the view
// itself only shows the value it is given (setValue), so it redraws when the
// bound value comes back, not on every pointer move. It takes the press, so
// the palette's background drag never starts on it.
class SlimSliderView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double trackInset = 6;
    static constexpr double trackHeight = 3;
    static constexpr double knobRadius = 6;
    static constexpr double heldKnobRadius = 7;

    explicit SlimSliderView(QWidget* parent = nullptr);

    void setRange(double lower, double upper);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    // Shows a value; repaints only when it differs from the one shown (or
    // either is not a number).
    void setValue(double value);
    double value() const { return m_value; }
    bool isTracking() const { return m_tracking; }

    std::function<void(double)> onChange;
    std::function<void(bool)> onEditing;

    // The value for a pointer at x (view points): the track's share left of
    // it, clamped to 0…1, of the range. A view 13 points wide or less maps
    // x directly.
    double valueAt(double x) const;
    // The knob's centre across the view for the value shown.
    double knobX() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report(double x);

    double m_lower = 0;
    double m_upper = 1;
    double m_value = 0;
    bool m_tracking = false;
};

} // namespace kelvra
