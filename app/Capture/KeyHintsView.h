#pragma once

#include "app/Capture/CaptureMode.h"
#include "app/Capture/LayerView.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace kelvra {

class CaptureChromeModel;

// The keys of the current mode, listed on a dark panel at the top right of
// the overlay. It never takes a click and reports its size to the model.
//
// Placed by its host frame (280 × 360, the panel hanging from its top right
// corner); the widget is larger by a margin that holds the panel's shadow.
class KeyHintsView final : public LayerView {
    Q_OBJECT

public:
    struct Hint {
        QString key;
        QString action;
    };

    static constexpr QSizeF hostSize{280, 360};
    static constexpr double shadowMargin = 40;
    static constexpr double rowHeight = 26;
    static constexpr double rowSpacing = 20;
    static constexpr double horizontalPadding = 12;
    static constexpr double verticalPadding = 7;
    static constexpr double minimumWidth = 172;
    static constexpr double cornerRadius = 16;

    // The hints of a mode, top to bottom.
    static const std::vector<Hint>& hints(CaptureMode mode);

    explicit KeyHintsView(CaptureChromeModel& model, QWidget* parent = nullptr);

    void setHostFrame(const QRectF& frame);
    QRectF hostFrame() const { return m_hostFrame; }
    // In the widget's coordinates.
    QRectF panelRect() const;

private:
    void modeChanged();
    void draw(QPainter& painter);

    CaptureChromeModel& m_model;
    QRectF m_hostFrame;
};

} // namespace kelvra
