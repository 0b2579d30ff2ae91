/*
 * Stands in for a real thumbnail manager by recording into plain members. show() turns a capture
 * result into a Card, setHidden() notes a real change, and both end in tell(), which passes an
 * event name to the listener. The state is stored before tell() runs, so a listener that looks at
 * the cards or at hidden() finds the new values.
 */
#pragma once

#include "app/Thumbnail/ThumbnailManager.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvra {

// Thumbnails for tests: a card per shown result, and every change of
// `hidden` that acted. `onEvent` hears "thumbnail", "hide thumbnails" and
// "show thumbnails".
class RecordingThumbnailManager final : public ThumbnailManager {
public:
    struct Card final : ThumbnailWindow {
        QImage picture;
        double pixelsPerPoint = 1;
        std::optional<Screen> home;
        std::optional<ThumbnailDisplay> kept;

        QImage image() const override { return picture; }
        double scale() const override { return pixelsPerPoint; }
        std::optional<Screen> homeScreen() const override { return home; }
        const std::optional<ThumbnailDisplay>& display() const override { return kept; }
    };

    std::function<void(const std::string&)> onEvent;
    // Held by pointer, so a Card's address stays good while the vector grows.
    std::vector<std::unique_ptr<Card>> cards;
    // Each change of `hidden`, in order.
    std::vector<bool> hiddenChanges;
    int debugHoverCount = 0;

    bool hidden() const override { return m_hidden; }
    void setHidden(bool hidden) override
    {
        // Starting from false, the calls false, true, true, false leave only {true, false} in
        // hiddenChanges and send two events.
        if (hidden == m_hidden)
            return;
        m_hidden = hidden;
        hiddenChanges.push_back(hidden);
        tell(hidden ? "hide thumbnails" : "show thumbnails");
    }

    HotkeyManager* hotkeys() const override { return m_hotkeys; }
    void setHotkeys(HotkeyManager* hotkeys) override { m_hotkeys = hotkeys; }

    void show(const CaptureResult& result) override
    {
        // Only the newest card may keep its display. The older ones lose theirs even when the new
        // result is standalone, and then no card has one.
        for (const auto& card : cards)
            card->kept.reset();
        auto card = std::make_unique<Card>();
        card->picture = result.image;
        card->pixelsPerPoint = result.scale;
        card->home = result.screen;
        if (!result.standalone)
            card->kept = ThumbnailDisplay{result.displayImage, result.selection, result.measurements, result.shape};
        cards.push_back(std::move(card));
        tell("thumbnail");
    }

    void debugHover() override { ++debugHoverCount; }

private:
    void tell(const std::string& event) const
    {
        if (onEvent)
            onEvent(event);
    }

    bool m_hidden = false;
    HotkeyManager* m_hotkeys = nullptr;
};

} // namespace kelvra
