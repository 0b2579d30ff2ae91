#pragma once

#include "app/Capture/CaptureMode.h"
#include "app/Capture/LayerView.h"

#include <QRectF>
#include <QSizeF>

#include <array>

namespace kelvra {

class CaptureChromeModel;

// The overlay's mode switch: a capsule bar near the bottom of the display
// that names the four modes with their keys, the current one on a selection
// capsule that slides to the next mode when it changes. It never takes a
// click (modes change by key only) and reports its size to the model.
//
// Placed by its host frame (520 × 60, the bar centred in it); the widget is
// larger by a margin that holds the bar's shadow.
class ModeSwitchView final : public LayerView {
    Q_OBJECT

public:
    static constexpr QSizeF hostSize{520, 60};
    static constexpr double shadowMargin = 40;
    static constexpr double barHeight = 36;
    static constexpr double barPadding = 4;
    static constexpr double itemSpacing = 2;
    static constexpr double itemHeight = 28;
    static constexpr double itemLeading = 12;
    static constexpr double itemTrailing = 5;
    static constexpr double capSpacing = 6;
    // The selection settles like a critically damped spring of 0.22 s.
    static constexpr double slideDuration = 0.25;

    explicit ModeSwitchView(CaptureChromeModel& model, QWidget* parent = nullptr);

    void setHostFrame(const QRectF& frame);
    QRectF hostFrame() const { return m_hostFrame; }
    // In the widget's coordinates.
    QRectF barRect() const;
    QRectF itemFrame(CaptureMode mode) const;
    // Where the selection capsule is drawn now (on its way while sliding).
    QRectF shownSelection() const;
    bool isSliding() const { return m_slide.isRunning(); }

private:
    void draw(QPainter& painter);
    void modeChanged();
    void placeItems();

    CaptureChromeModel& m_model;
    std::array<double, 4> m_itemWidths{};
    std::array<QWidget*, 4> m_items{};
    QRectF m_hostFrame;
    // The mode the capsule sits on, or slides to.
    CaptureMode m_selectedMode;
    QRectF m_slideFrom;
    Transition m_slide;
};

} // namespace kelvra
