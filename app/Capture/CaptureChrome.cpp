/*
 * Places the mode switch and the key hints on an overlay and fades each by itself. layout() stores
 * the bounds, the inset and the bar's top; the two visible rectangles combine these with the sizes
 * held in the model, and update() tests the cursor against them. So layout() has to run before
 * update() can judge the cursor's distance.
 */
#include "app/Capture/CaptureChrome.h"

#include "core/Geometry/Rounding.h"

namespace kelvra {

CaptureChrome::CaptureChrome(CaptureMode mode, QWidget& overlay)
    : m_model(mode), m_modeSwitch(new ModeSwitchView(m_model, &overlay)), m_hints(new KeyHintsView(m_model, &overlay))
{
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    m_modeSwitch->show();
    m_hints->show();
}

CaptureChrome::~CaptureChrome()
{
    // The views watch the model, which goes with this object; the overlay
    // that owns them may outlive it by a moment.
    delete m_modeSwitch.data();
    delete m_hints.data();
}

void CaptureChrome::setMode(CaptureMode mode) { m_model.setMode(mode); }

void CaptureChrome::layout(const Rect& bounds, double topInset)
{
    m_bounds = bounds;
    m_topInset = topInset;
    m_switchTop = bounds.maxY() - switchBottomMargin - ModeSwitchView::barHeight;
    const QSizeF host = ModeSwitchView::hostSize;
    // The host frame starts 12 points above the visible bar. Rounding keeps its left edge on a
    // whole point: 500.5 becomes 501.
    m_modeSwitch->setHostFrame(QRectF(roundHalfAwayFromZero((bounds.width() - host.width()) * 0.5), m_switchTop - 12,
                                      host.width(), host.height()));
    const QSizeF hintsHost = KeyHintsView::hostSize;
    m_hints->setHostFrame(QRectF(bounds.maxX() - hintsMargin - hintsHost.width(),
                                 bounds.minY() + topInset + hintsTopMargin, hintsHost.width(), hintsHost.height()));
}

// Uses the model's current size, not the host's: at the initial 260 × 36, bounds 1920 wide from x
// 0 put the left edge at 830.
Rect CaptureChrome::visibleSwitchRect() const
{
    const QSizeF size = m_model.switchSize();
    return Rect(m_bounds.midX() - size.width() * 0.5, m_switchTop, size.width(), size.height());
}

Rect CaptureChrome::visibleHintsRect() const
{
    const QSizeF size = m_model.hintsSize();
    return Rect(m_bounds.maxX() - hintsMargin - size.width(), m_bounds.minY() + m_topInset + hintsTopMargin,
                size.width(), size.height());
}

void CaptureChrome::update(bool shown, std::optional<Point> cursor, double duration)
{
    const auto apply = [&](LayerView& view, const Rect& visible) {
        // The negative inset grows the rectangle by 28 points on each side. An unknown cursor
        // hides nothing.
        const bool wanted = shown && !(cursor && visible.insetBy(-nearCursor, -nearCursor).contains(*cursor));
        // The target, never a value mid-fade: a fade under way towards the
        // wanted state is left alone.
        if (wanted == (view.alpha() > 0.5))
            return;
        view.setAlpha(wanted ? 1 : 0, duration);
    };
    apply(*m_modeSwitch, visibleSwitchRect());
    apply(*m_hints, visibleHintsRect());
}

} // namespace kelvra
