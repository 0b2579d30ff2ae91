#pragma once

#include "app/Capture/CaptureChromeModel.h"
#include "app/Capture/KeyHintsView.h"
#include "app/Capture/ModeSwitchView.h"
#include "core/Geometry/Point.h"
#include "core/Geometry/Rect.h"

#include <QPointer>

#include <optional>

class QWidget;

namespace kelvra {

// One overlay's mode switch and key hints, laid out on the overlay and shown
// or hidden together with it: both stay hidden while the user drags, on a
// display the pointer is not on, and each one alone while the cursor comes
// within 28 points of it, so it never covers what the user aims at.
class CaptureChrome final {
public:
    static constexpr double nearCursor = 28;
    static constexpr double fadeDuration = 0.12;
    // The bar's bottom edge lies this far above the display's bottom.
    static constexpr double switchBottomMargin = 56;
    static constexpr double hintsMargin = 16;
    static constexpr double hintsTopMargin = 12;

    // The two views become children of the overlay, on top of what it
    // already holds.
    CaptureChrome(CaptureMode mode, QWidget& overlay);
    ~CaptureChrome();
    CaptureChrome(const CaptureChrome&) = delete;
    CaptureChrome& operator=(const CaptureChrome&) = delete;

    ModeSwitchView& modeSwitch() const { return *m_modeSwitch; }
    KeyHintsView& hints() const { return *m_hints; }
    CaptureChromeModel& model() { return m_model; }
    const CaptureChromeModel& model() const { return m_model; }

    // The top of the visible bar, in overlay points; 0 until laid out.
    double switchTop() const { return m_switchTop; }
    const Rect& bounds() const { return m_bounds; }
    double topInset() const { return m_topInset; }

    // Switches the shown mode; the selection capsule slides to it and the
    // hints change with it. The same mode again does nothing.
    void setMode(CaptureMode mode);

    // Places both on the overlay's bounds (assumed to start at x 0); the
    // hints keep below the desktop's panel strip of `topInset` points.
    void layout(const Rect& bounds, double topInset);

    // Fades each element in or out over `duration` seconds: visible when
    // `shown` and the cursor (when known) is not within 28 points of it.
    // An element already heading where it should changes nothing.
    void update(bool shown, std::optional<Point> cursor, double duration);

    // Where each element is visible now, in overlay points.
    Rect visibleSwitchRect() const;
    Rect visibleHintsRect() const;

private:
    CaptureChromeModel m_model;
    QPointer<ModeSwitchView> m_modeSwitch;
    QPointer<KeyHintsView> m_hints;
    double m_switchTop = 0;
    Rect m_bounds{0, 0, 0, 0};
    double m_topInset = 0;
};

} // namespace kelvra
