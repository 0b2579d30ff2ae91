/*
 * Runs one scrolling capture from its first window to its last callback. start() moves windows
 * aside, shows the outline and the panel, and leaves begin() to a later turn of the event loop,
 * where the frame source is chosen and the loop started. The loop's reports pass through report()
 * into the model behind the panel. finish() and cancel() share m_finished, so the first one wins:
 * finish() fetches the image on the stitching worker and returns through deliver(), while cancel()
 * closes the windows and calls back at once.
 */
#include "app/Scroll/ScreenScrollCapture.h"

#include "app/Scroll/ScreenFrameSource.h"
#include "app/Scroll/ScrollCaptureLoop.h"
#include "app/Scroll/ScrollFrameDrawing.h"
#include "app/Scroll/ScrollStitching.h"
#include "app/Scroll/SyntheticFrameSource.h"
#include "app/Support/Scheduler.h"
#include "core/Geometry/Rounding.h"
#include "platform/Screen/CoordinateSpaces.h"
#include "platform/Support/MainThread.h"
#include "platform/Window/WindowKind.h"
#include "support/LaunchArguments.h"
#include "support/Log.h"

#include <QPointer>

#include <algorithm>

namespace kelvra {

namespace {

constexpr double screenPause = 0.030;
// Generated frames come slower, so a person can follow them.
constexpr double syntheticPause = 0.120;
// With "--debug-scroll-out", the generated capture ends by itself after
// this many stitched frames: past the page's end, which then repeats.
constexpr int debugFrameCount = 12;

} // namespace

// The maker holds the capturer, and m_makeSource holds the maker, so the capturer lives at least
// as long as the capture.
ScreenScrollCapture::ScreenScrollCapture(const Rect& rect, const DisplaySnapshot& snapshot,
                             std::shared_ptr<ScreenCapturer> capturer, QObject* parent)
    : ScreenScrollCapture(rect, snapshot,
                    [capturer = std::move(capturer)](std::uint32_t displayID, const Rect& region, double scale) {
                        return std::shared_ptr<ScrollFrameSource>(
                            ScreenFrameSource::make(capturer, displayID, region, scale));
                    },
                    parent)
{
}

ScreenScrollCapture::ScreenScrollCapture(const Rect& rect, const DisplaySnapshot& snapshot, FrameSourceMaker makeSource,
                             QObject* parent)
    : QObject(parent), m_screen(snapshot.screen), m_displayID(snapshot.displayID), m_rect(rect),
      m_scale(snapshot.scale), m_grabbedRect(rect), m_stitching(std::make_shared<ScrollStitching>()),
      m_makeSource(std::move(makeSource))
{
    // The callbacks hold a guarded pointer, so a copy of them that outlives the capture does
    // nothing.
    const QPointer<ScreenScrollCapture> self(this);
    m_model.done = [self] {
        if (self)
            self->finish();
    };
    m_model.cancel = [self] {
        if (self)
            self->cancel();
    };
}

ScrollCaptureFactory ScreenScrollCapture::factory(std::shared_ptr<ScreenCapturer> capturer)
{
    return [capturer = std::move(capturer)](const Rect& area, const DisplaySnapshot& snapshot) {
        // The capturer is copied rather than moved, because the factory can be called again for
        // another capture.
        return std::unique_ptr<ScrollCapture>(new ScreenScrollCapture(area, snapshot, capturer));
    };
}

// Releasing a capture that has not ended is quiet: the loop stops and the windows close, but
// neither onFinish nor onCancel runs. The loop is a child object that the QObject base deletes
// only after the members here are gone, so it is stopped first.
ScreenScrollCapture::~ScreenScrollCapture()
{
    endLoop();
    close();
}

void ScreenScrollCapture::start()
{
    // A capture cancelled before its start stays ended and shows nothing.
    if (m_started || m_finished)
        return;
    m_started = true;
    Log::debug(Log::capture(), "scroll capture: started");
    m_windowsAside.setAside(qtRect(m_rect));
    // This comes before both show calls, because it settles m_grabbedRect for the outline and
    // m_panelFrame for the panel.
    placePanel();
    showFrame();
    showPanel();
    // The first frame must not find a window that was just ordered out.
    syncWindowSystem();
    Scheduler::main().nextTurn(this, [this] { begin(); });
}

void ScreenScrollCapture::begin()
{
    // Done or Cancel may have come between start() and this turn.
    if (m_finished)
        return;
    const LaunchArguments arguments = LaunchArguments::current();
    const bool synthetic = arguments.has(u"--capture-synthetic");
    std::shared_ptr<ScrollFrameSource> source;
    if (synthetic) {
        const int width = saturatingInt(m_grabbedRect.width() * m_scale);
        const int height = saturatingInt(m_grabbedRect.height() * m_scale);
        source = SyntheticFrameSource::make(width, height);
        if (!source)
            Log::error(Log::capture(), "scroll capture: no synthetic page for frames of %d x %d pixels", width,
                       height);
    } else {
        source = m_makeSource(m_displayID, m_grabbedRect, m_scale);
        if (!source)
            Log::debug(Log::capture(), "scroll capture: the region of display %u cannot be read", m_displayID);
    }
    // Without a source the capture ends as a cancel, so the windows come down and the owner still
    // gets its callback.
    if (!source) {
        cancel();
        return;
    }
    // No frame limit means the loop runs until it is stopped. The debug limit of 12 frames has 11
    // pauses of 0.12 s between them, so that capture takes at least 1.32 s.
    ScrollCaptureLoop::Pacing pacing{synthetic ? syntheticPause : screenPause, std::nullopt};
    if (synthetic && arguments.has(u"--debug-scroll-out"))
        pacing.stopAfter = debugFrameCount;
    // As the parent, the capture keeps the loop until its own end, so m_loop stays valid after a
    // stop and the callbacks may hold a bare `this`.
    m_loop = new ScrollCaptureLoop(std::move(source), m_stitching, m_scale, pacing, this);
    m_loop->onReport = [this](const ScrollStitching::Progress& progress) { report(progress.step, progress.height); };
    m_loop->onEnough = [this] { finish(); };
    m_loop->start();
}

void ScreenScrollCapture::report(ScrollStitcher::Step step, std::int64_t pixelHeight)
{
    if (m_finished)
        return;
    using Phase = ScrollCaptureModel::Phase;
    const Phase before = m_model.phase();
    Phase phase = before;
    switch (step.kind()) {
    case ScrollStitcher::Step::Kind::grew:
        phase = Phase::growing;
        break;
    // Both steps leave any phase but lost as it is. The height compared is that of the previous
    // report, as the new one is set further down: with a grabbed region 400 points high, a lost
    // capture returns to waiting at 400 and to growing at 401.
    case ScrollStitcher::Step::Kind::unchanged:
    case ScrollStitcher::Step::Kind::moved:
        // Back on track after a frame that did not fit: growing when more
        // than one frame's height is already stitched.
        if (before == Phase::lost)
            phase = m_model.height() > saturatingInt64(m_grabbedRect.height()) ? Phase::growing : Phase::waiting;
        break;
    case ScrollStitcher::Step::Kind::lost:
        phase = Phase::lost;
        break;
    case ScrollStitcher::Step::Kind::full:
        phase = Phase::full;
        break;
    }
    if (phase != before)
        Log::debug(Log::capture(), "scroll capture: %s", name(phase));
    m_model.setPhase(phase);
    // Pixels become points here: 1500 pixels at scale 2 are 750 points.
    m_model.setHeight(saturatingRound(double(pixelHeight) / m_scale));
}

void ScreenScrollCapture::finish()
{
    if (m_finished)
        return;
    // From here on cancel() and late reports are ignored, which leaves deliver() as the one place
    // that calls back.
    m_finished = true;
    endLoop();
    Log::debug(Log::capture(), "scroll capture: finishing");
    // The image is taken on the stitching worker, after any step still
    // queued there; the frame and the panel stay up until it is ready.
    const QPointer<ScreenScrollCapture> self(this);
    // The task shares ownership of the stitching, so the image can be taken even when the capture
    // is released meanwhile.
    ScrollStitching::worker().start([self, stitching = m_stitching] {
        std::optional<QImage> image = stitching->takeImage();
        runOnMainThread(self.data(), [self, image = std::move(image)] { self->deliver(image); });
    });
}

void ScreenScrollCapture::deliver(const std::optional<QImage>& image)
{
    // The windows close before either callback, since the handler may release the capture and no
    // member may be touched after that.
    close();
    if (!image) {
        Log::debug(Log::capture(), "scroll capture: nothing was stitched");
        callCancel();
        return;
    }
    Log::debug(Log::capture(), "scroll capture: finished, %d x %d pixels", image->width(), image->height());
    // A copy: the handler may release this capture.
    if (const auto handler = onFinish)
        handler(*image);
}

void ScreenScrollCapture::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    endLoop();
    Log::debug(Log::capture(), "scroll capture: cancelled");
    close();
    callCancel();
}

// Runs a copy of the handler, which stays alive even if the handler releases this capture and
// onCancel with it. Callers must not use the capture afterwards.
void ScreenScrollCapture::callCancel()
{
    if (const auto handler = onCancel)
        handler();
}

// m_loop is still null when the capture ends before begin() has made the loop, or when there was
// no source.
void ScreenScrollCapture::endLoop()
{
    if (m_loop)
        m_loop->stop();
}

// May run more than once, as the destructor calls it again after a normal end; the reset pointers
// then leave no window to hide.
void ScreenScrollCapture::close()
{
    if (m_frameWindow) {
        m_frameWindow->hide();
        m_frameWindow.reset();
    }
    if (m_panel) {
        m_panel->hide();
        m_panel.reset();
    }
    m_windowsAside.restore();
}

void ScreenScrollCapture::placePanel()
{
    const Rect& frame = m_screen.frame;
    // The region counts y down from the display's top, global points count y up. On a display
    // whose maxY is 900, a region from y 100 to 400 gets minY 900 - 400 = 500 and reaches up to
    // 800.
    const Rect region(frame.minX() + m_rect.minX(), frame.maxY() - m_rect.maxY(), m_rect.width(), m_rect.height());
    m_panelFrame = ScrollPanelView::frame(region, m_screen.visibleFrame);
    m_grabbedRect = m_rect;
    if (!m_panelFrame.intersects(region))
        return;
    // Root reads see our windows: frames stop at the panel's top, so they
    // keep one size and never show it. The outline shows that part alone,
    // so what is stitched is what the user saw outlined.
    const double panelTop = frame.maxY() - m_panelFrame.maxY();
    // For a region from y 100 to 400 and a panel whose top is at y 340, 240 points remain. A panel
    // top above the region gives height 0 instead of a negative one; the screen source refuses
    // that, and begin() cancels.
    m_grabbedRect = Rect(m_rect.minX(), m_rect.minY(), m_rect.width(), std::max(0.0, panelTop - m_rect.minY()));
}

void ScreenScrollCapture::showFrame()
{
    auto window = makeWindow<DrawView>();
    window->setObjectName(QStringLiteral("ScrollFrame"));
    applyWindowKind(*window, WindowKind::passiveOverlay, ClickHandling::passesThrough);
    if (m_screen.qtScreen)
        window->setScreen(m_screen.qtScreen);
    // The window covers the whole display from its top left, so regions in display points can be
    // drawn in it without an offset.
    window->setGeometry(qtRect(Rect(0, 0, m_screen.frame.width(), m_screen.frame.height())));
    // Without a compositor translucent pixels show black: then only the
    // outline is drawn, on a ring round the region.
    const bool dimmed = compositorRunning();
    window->onDraw = [region = m_grabbedRect, dimmed](QPainter& painter, const QRectF& bounds) {
        ScrollFrameDrawing::paint(painter, bounds, region, dimmed);
    };
    // Asking for the id makes Qt create the native window now, so the shape is applied before the
    // window first appears.
    window->winId();
    const double ratio = window->devicePixelRatioF();
    const QSize pixels(saturatingInt(roundHalfAwayFromZero(window->width() * ratio)),
                       saturatingInt(roundHalfAwayFromZero(window->height() * ratio)));
    shapeToPixels(*window, ScrollFrameDrawing::shape(m_grabbedRect, m_grabbedRect, m_scale, pixels, dimmed));
    window->show();
    m_frameWindow = std::move(window);
}

void ScreenScrollCapture::showPanel()
{
    auto panel = makeWindow<ScrollPanelView>(m_model);
    if (m_screen.qtScreen)
        panel->setScreen(m_screen.qtScreen);
    const QRectF placed = CoordinateSpaces::toQt(m_panelFrame);
    panel->move(saturatingInt(roundHalfAwayFromZero(placed.x())), saturatingInt(roundHalfAwayFromZero(placed.y())));
    panel->show();
    // Above the frame, which was shown just before.
    panel->raise();
    m_panel = std::move(panel);
}

// Flips y in the same way as placePanel(), so the two must change together.
QRect ScreenScrollCapture::qtRect(const Rect& region) const
{
    const Rect global(m_screen.frame.minX() + region.minX(), m_screen.frame.maxY() - region.maxY(), region.width(),
                      region.height());
    // Rounds outwards, so no edge of the region is cut off: a span from 10.4 to 20.2 becomes 10 to
    // 21.
    return CoordinateSpaces::toQt(global).toAlignedRect();
}

} // namespace kelvra
