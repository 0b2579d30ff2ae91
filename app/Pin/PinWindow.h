#pragma once

namespace kelvra {

// One pinned image as the rest of the program sees it: a floating window
// over the place it was captured from. The pin manager owns it.
class PinWindow {
public:
    virtual ~PinWindow() = default;

    // Whether the pin lets the mouse through to what lies below it.
    virtual bool clickThrough() const = 0;
    virtual void setClickThrough(bool on) = 0;
};

} // namespace kelvra
