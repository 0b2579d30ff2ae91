#pragma once

#include "app/Pin/PinManager.h"
#include "app/Thumbnail/ThumbnailManager.h"

#include <QString>

#include <memory>

// What the capture flow uses in place of the windows that are not built yet:
// pinned images and thumbnails log one line each.
// Each goes once its real window is there.
namespace kelvra {

class StandInPinManager final : public PinManager {
public:
    std::vector<PinWindow*> pins() const override { return {}; }
    // Logs the pin it would show; shows nothing.
    PinWindow* pin(const QImage& image, double scale, const Rect& frame) override;
    void close(PinWindow&) override {}
};

class StandInThumbnailManager final : public ThumbnailManager {
public:
    bool hidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    HotkeyManager* hotkeys() const override { return m_hotkeys; }
    void setHotkeys(HotkeyManager* hotkeys) override { m_hotkeys = hotkeys; }
    // Logs the card it would show; shows nothing.
    void show(const CaptureResult& result) override;
    void debugHover() override;

private:
    bool m_hidden = false;
    HotkeyManager* m_hotkeys = nullptr;
};

// "(x, y, width, height)" in points, without the locale.
QString rectText(const Rect& rect);

} // namespace kelvra
