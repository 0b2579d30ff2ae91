#pragma once

#include "app/App/CaptureOverlays.h"

#include <string>
#include <vector>

namespace kelvra {

// Overlays for tests: the factory's overlays record what they were made of
// and asked, and the test acts as their user. The user's acts call the
// request's callbacks from inside a call on the overlays that goes on using
// them afterwards, as the real overlays' handlers do (so overlays released
// too early show under the address sanitizer). `onEvent` hears "overlays
// presented", "overlays dismissed" and "overlays released".
class RecordingOverlays final {
public:
    class Overlays final : public CaptureOverlays {
    public:
        Overlays(RecordingOverlays& owner, OverlayRequest request) : request(std::move(request)), m_owner(&owner) {}
        ~Overlays() override
        {
            if (m_owner->live == this)
                m_owner->live = nullptr;
            tell("overlays released");
        }

        OverlayRequest request;
        std::optional<Point> mouseLocation;
        int presentCount = 0;
        int dismissCount = 0;
        // The overlay that got the keyboard, as the real ones choose it.
        std::optional<std::size_t> keyIndex;
        std::vector<QString> poses;
        std::vector<Rect> captures;

        void present(std::optional<Point> mouse) override
        {
            ++presentCount;
            mouseLocation = mouse;
            keyIndex = request.snapshots.empty() ? std::nullopt : std::optional<std::size_t>(0);
            for (std::size_t i = 0; i < request.snapshots.size(); ++i)
                if (mouse && request.snapshots[i].screen.frame.contains(*mouse))
                    keyIndex = i;
            tell("overlays presented");
        }
        void dismiss() override
        {
            ++dismissCount;
            if (m_dismissed)
                return;
            m_dismissed = true;
            tell("overlays dismissed");
        }
        bool isDismissed() const { return m_dismissed; }

        bool hasFirstOverlay() const override { return !m_dismissed && !request.snapshots.empty(); }
        Rect firstBounds() const override
        {
            if (request.snapshots.empty())
                return Rect();
            const Rect frame = request.snapshots.front().screen.frame;
            return Rect(0, 0, frame.width(), frame.height());
        }
        void debugShow(const QString& pose) override { poses.push_back(pose); }
        void capture(const Rect& localRect) override { captures.push_back(localRect); }

        // The user's acts.
        void userCaptures(const CaptureResult& result)
        {
            if (const auto onCapture = request.onCapture)
                onCapture(result);
            ++m_acts;
        }
        void userCancels()
        {
            if (const auto onCancel = request.onCancel)
                onCancel();
            ++m_acts;
        }
        void userPicksScrollArea(const Rect& area, std::size_t display = 0)
        {
            if (const auto onScroll = request.onScroll)
                onScroll(area, request.snapshots.at(display));
            ++m_acts;
        }

    private:
        void tell(const std::string& event) const
        {
            if (m_owner->onEvent)
                m_owner->onEvent(event);
        }

        RecordingOverlays* m_owner;
        bool m_dismissed = false;
        int m_acts = 0;
    };

    std::function<void(const std::string&)> onEvent;
    // The overlays made last, while they exist.
    Overlays* live = nullptr;
    int madeCount = 0;

    OverlayFactory factory()
    {
        return [this](OverlayRequest request, SettingsStore&) {
            auto overlays = std::make_unique<Overlays>(*this, std::move(request));
            live = overlays.get();
            ++madeCount;
            return overlays;
        };
    }
};

} // namespace kelvra
