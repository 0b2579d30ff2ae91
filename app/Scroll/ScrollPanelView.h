#pragma once

#include "core/Geometry/Rect.h"

#include <QRectF>
#include <QWidget>

namespace kelvra {

class ScrollCaptureModel;
class ScrollPanelButton;
struct Screen;

// The scrolling capture's panel, 460 × 60 points: a dark capsule 36 points
// high in its middle holding the status text (what to do, or how tall the
// capture is) and the Cancel (Esc) and Done (Return) buttons, which run the
// model's cancel and done. The capsule hugs its content; the text follows
// the model as it changes.
//
// As a window it is a passive overlay that takes clicks: the first click
// on a button works, and the program being scrolled keeps the keyboard.
class ScrollPanelView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double panelWidth = 460;
    static constexpr double panelHeight = 60;
    // The distance to the region, and the room kept to the visible area's
    // edges.
    static constexpr double gap = 10;
    static constexpr double margin = 4;

    static constexpr double rowHeight = 36;
    static constexpr double rowPadding = 4;
    static constexpr double spacing = 6;
    static constexpr double statusLeading = 10;
    static constexpr double statusTrailing = 8;

    // Without a parent it is a window of its own.
    explicit ScrollPanelView(ScrollCaptureModel& model, QWidget* parent = nullptr);

    // Where the panel goes for a region (global points, y up) on a screen
    // whose visible area is `visibleFrame`: 10 points below the region;
    // above it when that leaves the visible area; inside it, 10 points
    // above its bottom edge, when that does too. Centred on the region
    // across, then kept 4 points inside the visible area. Whole points.
    static Rect frame(const Rect& region, const Rect& visibleFrame);

    // The capsule, in the view's points.
    QRectF capsule() const { return m_capsule; }
    ScrollPanelButton& cancelButton() const { return *m_cancel; }
    ScrollPanelButton& doneButton() const { return *m_done; }
    // The status text shown and its colour now.
    QString statusText() const;
    QColor statusColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutRow();

    ScrollCaptureModel& m_model;
    ScrollPanelButton* m_cancel;
    ScrollPanelButton* m_done;
    QRectF m_capsule;
    double m_statusX = 0;
};

} // namespace kelvra
