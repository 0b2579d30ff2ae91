#pragma once

#include "app/Support/DrawView.h"
#include "app/Support/Transition.h"

#include <QRectF>

namespace kelvra {

// One drawn layer of the overlay (the badge, the loupe card, a crosshair
// line, the flash pill, the mode switch, the key hints): a DrawView placed by
// a frame in fractional points, whose opacity is painted and fades over
// time. Nothing is drawn at opacity 0.
//
// The widget covers the frame rounded outwards to whole points; the drawing
// function gets the frame's own rectangle, origin at its top left.
class LayerView : public DrawView {
    Q_OBJECT

public:
    explicit LayerView(QWidget* parent = nullptr);

    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }

    // Fades from the opacity shown now to `alpha` over `duration` seconds
    // (at once when it is not positive). alpha() is the target.
    void setAlpha(double alpha, double duration, TimingCurve curve = TimingCurve::easeInEaseOut());
    double alpha() const { return m_alpha; }
    double shownAlpha() const;
    bool isFading() const { return m_fade.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_frame;
    double m_alpha = 1;
    double m_from = 1;
    Transition m_fade;
};

} // namespace kelvra
