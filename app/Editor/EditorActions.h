#pragma once

#include <functional>

namespace kelvra {

// The editor's output and zoom actions as the palette reaches them: the same
// closures its keys run, so a button and its shortcut do exactly the same.
// Each holds the window controller weakly and does nothing once it is gone.
struct EditorActions {
    std::function<void()> copy;
    std::function<void()> copyText;
    std::function<void()> save;
    std::function<void()> saveAs;
    std::function<void()> pin;
    std::function<void()> close;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> zoomReset;
};

} // namespace kelvra
