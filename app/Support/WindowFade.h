#pragma once

class QWidget;

namespace kelvra {

// Fades a translucent window's opacity where a compositing manager runs to
// show it; without one the opacity would not show, so it is set at once.
// The callers time what follows a fade (hiding the window) on the
// scheduler, with the same durations either way.
void fadeWindow(QWidget& window, double toOpacity, double seconds);

} // namespace kelvra
