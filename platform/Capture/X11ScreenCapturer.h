#pragma once

#include "platform/Capture/ScreenCapturer.h"
#include "platform/Screen/DisplayLayoutSource.h"

#include <memory>
#include <stop_token>
#include <vector>

namespace kelvra {

// Screenshots from the X server: the displays are its RandR monitors, paired
// with the screens Qt shows for their size in points and their scale; a
// display's picture is its rectangle of the root window, read through MIT
// shared memory (plain GetImage when the server refuses it), with the
// pointer drawn in from XFixes when asked.
class X11ScreenCapturer final : public ScreenCapturer {
public:
    // How the pixels travel from the X server. getImageOnly exists for
    // comparing the two paths in tests and benchmarks.
    enum class Transfer { sharedMemoryWhenAllowed, getImageOnly };

    explicit X11ScreenCapturer(std::shared_ptr<DisplayLayoutSource> displays,
                               Transfer transfer = Transfer::sharedMemoryWhenAllowed)
        : m_displays(std::move(displays)), m_transfer(transfer)
    {
    }

    CaptureOutcome<std::vector<Display>> shareableDisplays() override;
    CaptureOutcome<QImage> screenshot(const Display& display, const ScreenshotConfiguration& configuration) override;
    // From XFixes; none without it.
    std::optional<PointerPicture> pointer() override;
    // Keeps a shared-memory segment for each monitor, attached and with
    // every page in place on both sides (one throw-away read into each),
    // and makes them again when the monitors change. Without shared memory
    // there is nothing to keep.
    void keepWarm(std::stop_token stop, const std::function<void()>& warmed) override;

private:
    // Takes a screenshot of every monitor, as a capture would, and drops
    // them: the pool keeps a segment per monitor whose pages are in place in
    // the server (its write) and here (the opaque pass). The pool learns the
    // sizes first, so it lets go of segments no monitor needs any more and
    // keeps the new ones. The pictures are held until all are taken:
    // released one by one, the next monitor of the same size would only
    // read into the segment just given back.
    void warmDisplays(const std::vector<Monitor>& monitors, const std::stop_token& stop);

    std::shared_ptr<DisplayLayoutSource> m_displays;
    Transfer m_transfer;
};

} // namespace kelvra
