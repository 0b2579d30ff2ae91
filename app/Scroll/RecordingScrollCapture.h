#pragma once

#include "app/Scroll/ScrollCapture.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace kelvra {

// Scrolling captures for tests. The factory makes captures that do nothing
// by themselves; the test plays their loop: stitched() finishes with a
// picture as the loop would, from inside a call on the capture, which is
// still used after the callback returns (so a capture released too early
// shows under the address sanitizer).
class RecordingScrollCaptures final {
public:
    class Capture final : public ScrollCapture {
    public:
        Capture(RecordingScrollCaptures& owner, Rect area, DisplaySnapshot snapshot)
            : area(area), snapshot(std::move(snapshot)), m_owner(&owner)
        {
        }
        ~Capture() override
        {
            if (m_owner && m_owner->live == this)
                m_owner->live = nullptr;
        }

        Rect area;
        DisplaySnapshot snapshot;
        int startCount = 0;
        int finishCount = 0;
        int cancelCount = 0;
        // What the loop has stitched so far; finish() hands it over.
        QImage stitched;

        void start() override
        {
            ++startCount;
            tell("scroll start");
        }
        void finish() override
        {
            ++finishCount;
            if (m_ended)
                return;
            m_ended = true;
            if (stitched.isNull())
                callCancel();
            else
                callFinish(stitched);
            tell("scroll finished");
        }
        void cancel() override
        {
            ++cancelCount;
            if (m_ended)
                return;
            m_ended = true;
            callCancel();
            tell("scroll cancelled");
        }

    private:
        void callFinish(const QImage& image)
        {
            if (const auto finish = onFinish)
                finish(image);
        }
        void callCancel()
        {
            if (const auto cancel = onCancel)
                cancel();
        }
        void tell(const std::string& event) const
        {
            if (m_owner && m_owner->onEvent)
                m_owner->onEvent(event);
        }

        RecordingScrollCaptures* m_owner;
        bool m_ended = false;
    };

    std::function<void(const std::string&)> onEvent;
    // The capture made last, while it exists.
    Capture* live = nullptr;
    int madeCount = 0;

    ScrollCaptureFactory factory()
    {
        return [this](const Rect& area, const DisplaySnapshot& snapshot) {
            auto capture = std::make_unique<Capture>(*this, area, snapshot);
            live = capture.get();
            ++madeCount;
            return capture;
        };
    }
};

} // namespace kelvra
