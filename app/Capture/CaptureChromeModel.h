#pragma once

#include "app/Capture/CaptureMode.h"

#include <QObject>
#include <QSizeF>

namespace kelvra {

// What the mode switch and the key hints of one overlay show, and the sizes
// they measured for themselves: the overlay hides each near the cursor by
// its visible size. Writing a value it already holds notifies nobody.
class CaptureChromeModel final : public QObject {
    Q_OBJECT

public:
    // Used until the views have measured themselves.
    static constexpr QSizeF initialSwitchSize{260, 36};
    static constexpr QSizeF initialHintsSize{190, 170};

    explicit CaptureChromeModel(CaptureMode mode, QObject* parent = nullptr) : QObject(parent), m_mode(mode) {}

    CaptureMode mode() const { return m_mode; }
    void setMode(CaptureMode mode);
    // The visible mode-switch bar.
    QSizeF switchSize() const { return m_switchSize; }
    void setSwitchSize(QSizeF size);
    // The visible key-hint panel.
    QSizeF hintsSize() const { return m_hintsSize; }
    void setHintsSize(QSizeF size);

signals:
    void modeChanged();
    void sizesChanged();

private:
    CaptureMode m_mode;
    QSizeF m_switchSize = initialSwitchSize;
    QSizeF m_hintsSize = initialHintsSize;
};

} // namespace kelvra
