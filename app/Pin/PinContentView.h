#pragma once

#include "core/Capture/CornerRadii.h"

#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace kelvra {

// What a pin shows: its picture filling the window (the window keeps the
// picture's aspect) and a 1-point border inside the window's edge that
// follows the picture's rounded corners, in the accent colour while the pin
// is the active window and black at 25 % otherwise. It takes no mouse input:
// the pin's window handles it.
class PinContentView final : public QWidget {
    Q_OBJECT

public:
    explicit PinContentView(const QImage& image, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    // The border's colour for the state.
    static QColor borderColor(bool active);

    // The picture's corner radii, in its pixels.
    const CornerRadii& radii() const { return m_radii; }
    // The picture's outline at the view's size: its corner radii scaled from
    // pixels to the view's points, around the whole view. A window without
    // a compositor is cut to it.
    QPainterPath outline() const;
    // The border's line: the outline's radii less half a point, around the
    // view inset by half a point, so the 1-point line lies inside the view.
    QPainterPath borderPath() const;

    // The picture as drawn at the current size: scaled once per size and
    // kept while the size stays. Public for benchmarks.
    const QImage& pictureForSize();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Points of the view per pixel of the picture.
    double pointsPerPixel() const;

    // The picture in the form the screen's backing store draws fastest.
    QImage m_native;
    QImage m_scaled;
    CornerRadii m_radii;
    bool m_active = false;
};

} // namespace kelvra
