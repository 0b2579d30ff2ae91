#pragma once

#include "platform/Capture/ScreenCapturer.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvra {

// A screen-capture service for tests: scripted displays whose pictures are
// filled with one colour per display, failures on chosen displays (and on
// regions that do not lie on their display, as the real one has it), and an
// order in which the screenshots are made to finish.
class FakeScreenCapturer final : public ScreenCapturer {
public:
    std::vector<Display> displays;
    // When set, listing the displays fails with it.
    std::optional<CaptureError> listingError;
    // Displays whose screenshot fails with the error.
    std::map<std::uint32_t, CaptureError> failures;
    // Displays whose screenshot comes back empty.
    std::vector<std::uint32_t> emptyPictures;
    // When not empty: the display ids in the order their screenshots must
    // finish. Each waits (up to a second) for the one before it.
    std::vector<std::uint32_t> finishOrder;
    // How often keepWarm was called.
    std::atomic<int> warmRounds{0};
    // What pointer() answers.
    std::optional<PointerPicture> pointerPicture;

    CaptureOutcome<std::vector<Display>> shareableDisplays() override
    {
        if (listingError)
            return *listingError;
        return displays;
    }

    CaptureOutcome<QImage> screenshot(const Display& display, const ScreenshotConfiguration& configuration) override
    {
        waitForTurn(display.displayID);
        CaptureOutcome<QImage> result = picture(display, configuration);
        finished(display.displayID, configuration);
        return result;
    }

    std::optional<PointerPicture> pointer() override { return pointerPicture; }

    // Nothing to set up: one round, then waits for the stop.
    void keepWarm(std::stop_token stop, const std::function<void()>& warmed) override
    {
        ++warmRounds;
        if (warmed)
            warmed();
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait(lock, stop, [] { return false; });
    }

    // What each display was asked for, in the order the screenshots finished.
    std::vector<std::pair<std::uint32_t, ScreenshotConfiguration>> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // The colour of a display's picture.
    static QRgb colorOf(std::uint32_t displayID) { return qRgb(int(displayID * 40 % 256), 90, 200); }

private:
    CaptureOutcome<QImage> picture(const Display& display, const ScreenshotConfiguration& configuration) const
    {
        if (const auto failure = failures.find(display.displayID); failure != failures.end())
            return failure->second;
        if (std::find(emptyPictures.begin(), emptyPictures.end(), display.displayID) != emptyPictures.end())
            return QImage();
        if (configuration.sourceRect && !display.regionPixels(*configuration.sourceRect))
            return CaptureError::failed(QStringLiteral("The region does not lie on the display."));
        QImage image(configuration.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(colorOf(display.displayID));
        return image;
    }

    void waitForTurn(std::uint32_t displayID)
    {
        const auto position = std::find(finishOrder.begin(), finishOrder.end(), displayID);
        if (position == finishOrder.end() || position == finishOrder.begin())
            return;
        const std::uint32_t before = *(position - 1);
        std::unique_lock lock(m_mutex);
        m_turn.wait_for(lock, std::chrono::seconds(1), [&] {
            return std::any_of(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.first == before; });
        });
    }

    void finished(std::uint32_t displayID, const ScreenshotConfiguration& configuration)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requests.emplace_back(displayID, configuration);
        }
        m_turn.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    std::vector<std::pair<std::uint32_t, ScreenshotConfiguration>> m_requests;
};

} // namespace kelvra
