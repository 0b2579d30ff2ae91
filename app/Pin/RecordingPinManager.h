/*
 * Stands in for the pin manager in tests, keeping each pin as plain data on the heap. pin() and
 * close() change the list first and report the event after, so a listener finds the list already
 * up to date. The pointers given out stay valid while the list grows, until their own pin is
 * closed.
 */
#pragma once

#include "app/Pin/PinManager.h"

#include <memory>
#include <string>

namespace kelvra {

// Pins for tests: each pin is a record of what was pinned; closing removes
// it at once. `onEvent` hears "pin" and "close pin".
class RecordingPinManager final : public PinManager {
public:
    struct Pin final : PinWindow {
        QImage image;
        double scale = 1;
        Rect frame;
        bool mouseThrough = false;

        bool clickThrough() const override { return mouseThrough; }
        void setClickThrough(bool on) override { mouseThrough = on; }
    };

    std::function<void(const std::string&)> onEvent;
    int closeCount = 0;

    std::vector<PinWindow*> pins() const override
    {
        std::vector<PinWindow*> open;
        for (const auto& pin : m_pins)
            open.push_back(pin.get());
        return open;
    }

    PinWindow* pin(const QImage& image, double scale, const Rect& frame) override
    {
        auto pin = std::make_unique<Pin>();
        pin->image = image;
        pin->scale = scale;
        pin->frame = frame;
        m_pins.push_back(std::move(pin));
        tell("pin");
        return m_pins.back().get();
    }

    void close(PinWindow& pin) override
    {
        // The match is by address, so pins with equal content stay distinct. A pin that is not in
        // the list removes nothing, yet is still counted and reported.
        std::erase_if(m_pins, [&](const auto& open) { return open.get() == &pin; });
        ++closeCount;
        tell("close pin");
    }

    // Needs at least one open pin, since back() on an empty vector is undefined.
    Pin& last() const { return *m_pins.back(); }

private:
    void tell(const std::string& event) const
    {
        if (onEvent)
            onEvent(event);
    }

    std::vector<std::unique_ptr<Pin>> m_pins;
};

} // namespace kelvra
