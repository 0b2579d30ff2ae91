/*
 * Takes a screenshot of each listed display on worker threads and hands the caller one combined
 * result on the main thread. The display list is read first; then one task per display writes into
 * a shared Batch, and the task that brings its count to zero posts the final step. That step
 * either reports the recorded error or matches each picture with its screen. The tasks hold their
 * own copies of the capturer pointer, the batch pointer and the lookup, so none of them needs the
 * service object to outlive the call.
 */
#include "platform/Capture/ScreenSnapshotService.h"

#include "core/Geometry/Rounding.h"
#include "platform/Support/MainThread.h"
#include "support/Log.h"

#include <atomic>
#include <mutex>

namespace kelvra {

namespace {

// The requests of one snapshot, filled in as they finish.
struct Batch {
    explicit Batch(std::size_t count) : shots(count), remaining(count) {}
    // Guards shots, error and remaining while requests run. The final step reads them without it,
    // which works because it is posted only once the last request has stored its result.
    std::mutex mutex;
    std::vector<std::optional<RawShot>> shots; // by display position
    std::optional<CaptureError> error;         // the first failure to finish
    std::size_t remaining;
    // Set by the first failure: requests that have not started yet are not
    // made, as their pictures would be dropped.
    std::atomic<bool> cancelled{false};
};

CaptureOutcome<std::vector<DisplaySnapshot>> pairWithScreens(
    const std::vector<RawShot>& shots, const std::optional<PointerPicture>& pointer,
    const ScreenSnapshotService::ScreenLookup& screenForDisplay)
{
    std::vector<DisplaySnapshot> snapshots;
    for (const RawShot& shot : shots) {
        auto screen = screenForDisplay(shot.displayID);
        if (!screen) {
            Log::error(Log::capture(), "no screen for display %u", shot.displayID);
            continue;
        }
        // Taken from the picture actually received, not from the display's stated scale: 3840
        // pixels over a frame 1920 points wide give 2.
        const double scale = double(shot.image.width()) / screen->frame.width();
        Log::debug(Log::capture(), "display %u: %ldx%ld scale %f", shot.displayID, long(shot.image.width()),
                   long(shot.image.height()), scale);
        snapshots.push_back(
            DisplaySnapshot{shot.displayID, std::move(*screen), shot.image, scale, shot.pixelOrigin, pointer});
    }
    if (snapshots.empty())
        return CaptureError::noDisplays();
    return snapshots;
}

} // namespace

ScreenSnapshotService::ScreenSnapshotService(std::shared_ptr<ScreenCapturer> capturer, ScreenLookup screenForDisplay)
    : m_capturer(std::move(capturer)), m_screenForDisplay(std::move(screenForDisplay))
{
}

ScreenshotConfiguration ScreenSnapshotService::configuration(const Display& display, bool showCursor)
{
    // For example, 1463 by 823 points at scale 1.75 are 2560.25 by 1440.25, so 2560 by 1440 pixels
    // are asked for.
    const double scale = display.pointPixelScale;
    return {QSize(saturatingInt(roundHalfAwayFromZero(display.width * scale)),
                  saturatingInt(roundHalfAwayFromZero(display.height * scale))),
            showCursor, std::nullopt};
}

CaptureOutcome<RawShot> ScreenSnapshotService::capture(ScreenCapturer& capturer, const Display& display,
                                                       bool showCursor)
{
    auto image = capturer.screenshot(display, configuration(display, showCursor));
    if (auto* error = std::get_if<CaptureError>(&image))
        return std::move(*error);
    QImage& picture = std::get<QImage>(image);
    if (picture.isNull())
        return CaptureError::failed(
            QStringLiteral("The screenshot of display %1 came back empty.").arg(display.displayID));
    return RawShot{display.displayID, std::move(picture), PixelPoint{display.pixels.x, display.pixels.y}};
}

void ScreenSnapshotService::snapshotAllDisplays(bool showCursor, QObject* receiver, Completion completion) const
{
    const QPointer<QObject> guard(receiver);
    auto listed = m_capturer->shareableDisplays();
    if (auto* error = std::get_if<CaptureError>(&listed)) {
        runOnMainThread(guard, [completion, error = *error] { completion(error); });
        return;
    }
    const std::vector<Display> displays = std::get<std::vector<Display>>(std::move(listed));
    // Has to be answered here: with no request to count down, nothing would ever call finish.
    if (displays.empty()) {
        runOnMainThread(guard, [completion] { completion(CaptureError::noDisplays()); });
        return;
    }

    // The pictures never hold the pointer: the overlay shows them and reads
    // their pixels. It is kept aside for the captured picture alone.
    std::optional<PointerPicture> pointer;
    if (showCursor)
        pointer = m_capturer->pointer();
    auto batch = std::make_shared<Batch>(displays.size());
    const auto finish = [batch, guard, completion, pointer, screenForDisplay = m_screenForDisplay] {
        runOnMainThread(guard, [batch, completion, pointer, screenForDisplay] {
            if (batch->error) {
                completion(*batch->error);
                return;
            }
            std::vector<RawShot> shots;
            // Each slot is filled by now: a request leaves its slot empty only when it failed or
            // was skipped, and both imply a recorded error, handled above.
            for (auto& shot : batch->shots)
                shots.push_back(std::move(*shot));
            completion(pairWithScreens(shots, pointer, screenForDisplay));
        });
    };
    for (std::size_t i = 0; i < displays.size(); ++i) {
        screenReadThreads().start([capturer = m_capturer, batch, finish, display = displays[i], i] {
            // Stays empty when the request is skipped; a skipped request still has to count down
            // below, or the completion would never run.
            std::optional<CaptureOutcome<RawShot>> outcome;
            if (!batch->cancelled)
                outcome = capture(*capturer, display, false);
            // Taken after the screenshot, so the slow reads can overlap and only the bookkeeping
            // waits.
            const std::lock_guard lock(batch->mutex);
            if (outcome) {
                if (auto* error = std::get_if<CaptureError>(&*outcome)) {
                    if (!batch->error)
                        batch->error = std::move(*error);
                    batch->cancelled = true;
                } else {
                    // Storing by index keeps the display order, whatever order the requests finish
                    // in.
                    batch->shots[i] = std::get<RawShot>(std::move(*outcome));
                }
            }
            if (--batch->remaining == 0)
                finish();
        });
    }
}

} // namespace kelvra
