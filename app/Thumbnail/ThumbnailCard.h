#pragma once

#include "app/Capture/CaptureResult.h"
#include "app/Support/Scheduler.h"
#include "app/Thumbnail/ThumbnailWindow.h"
#include "core/Geometry/Rect.h"
#include "core/Geometry/Size.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QPropertyAnimation;

namespace kelvra {

class ThumbnailCardManager;
class ThumbnailView;

// One floating thumbnail card, the real window behind the thumbnail port: a
// small panel at the bottom right of its screen showing the capture, which
// never takes the focus. It closes itself after its timeout unless the
// pointer is on it. Its manager owns it (and places it); anything else holds
// it by QPointer.
class ThumbnailCard final : public QWidget, public ThumbnailWindow {
    Q_OBJECT

public:
    // The picture fits this many points and is never enlarged; the window
    // has the picture's shape (no band of background beside it).
    static constexpr Size largestPicture{220, 150};

    struct Sizes {
        Size picture; // unrounded
        Size window;  // whole points
    };
    // The picture's and the window's size for a picture of `points`.
    static Sizes sizesFor(Size points);

    // `timeout` in seconds; below 1 the card never closes itself.
    ThumbnailCard(const CaptureResult& result, ThumbnailCardManager& manager, int timeout);
    ~ThumbnailCard() override;

    QImage image() const override { return m_image; }
    double scale() const override { return m_scale; }
    std::optional<Screen> homeScreen() const override;
    const std::optional<ThumbnailDisplay>& display() const override { return m_display; }

    // The screen the capture was taken on, as it was then.
    const Screen& homeRecord() const { return m_home; }
    // Where the capture was on screen, in global points (y up).
    const Rect& sourceRect() const { return m_sourceRect; }
    int timeout() const { return m_timeout; }
    Size windowSize() const { return m_sizes.window; }
    ThumbnailView& view() const { return *m_view; }
    ThumbnailCardManager* manager() const { return m_manager; }

    // Lets go of the display record: only the newest card keeps it.
    void dropDisplay() { m_display.reset(); }

    // (Re)starts the auto-close timer; with a timeout below 1 nothing
    // happens (a running timer is left alone).
    void startTimer();
    void stopTimer();
    bool timerRunning() const { return m_timer.isPending(); }

    // Where the manager wants the card, in global points (y up): its slot
    // once any move under way has ended.
    const Rect& targetFrame() const { return m_target; }
    void setTargetFrame(const Rect& target) { m_target = target; }
    // Moves the window to `frame` (global points) at once, or over `seconds`
    // along `curve`; a move under way is replaced.
    void moveTo(const Rect& frame, double seconds = 0, QEasingCurve curve = QEasingCurve::OutCubic);
    Rect frame() const;

    // A new menu of the card's actions for each call; the caller owns it.
    QMenu* contextMenu();

    void setControlsVisible(bool visible);

    // A function that runs the manager's action on this card, and nothing
    // once the card or the manager is gone: for menu items, buttons and
    // shortcuts that may outlive either.
    std::function<void()> action(void (ThumbnailCardManager::*run)(ThumbnailCard&));

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stopMove();

    QImage m_image;
    double m_scale;
    Rect m_sourceRect;
    Screen m_home;
    std::optional<ThumbnailDisplay> m_display;
    int m_timeout;
    Sizes m_sizes;
    QPointer<ThumbnailCardManager> m_manager;
    ThumbnailView* m_view;
    Scheduler::Handle m_timer;
    Rect m_target;
    QPointer<QPropertyAnimation> m_move;
};

} // namespace kelvra
