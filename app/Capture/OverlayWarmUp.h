#pragma once

// The overlay's first frame must not wait for fonts to load or shadows to be
// blurred: start-up runs this once the program has launched, so that the
// first capture finds them ready.
namespace kelvra {

class ScreenSnapshotService;
class WindowList;

namespace OverlayWarmUp {

// Loads the overlay's fonts at the sizes it draws and blurs the shadows of
// its mode switch, key hints and window holes at the pixel ratio of every
// screen. With a snapshot service it also freezes every display once and
// drops the pictures at once: the first snapshot of a process sets up the
// shared memory the server writes the pictures into, which would otherwise
// make the first capture wait. With a window list it reads the list once
// and drops it: the first read looks up the names of the properties it
// reads, one round trip to the server each. Main thread; tens of
// milliseconds, the snapshot in the background.
void run(const ScreenSnapshotService* snapshots = nullptr, WindowList* windows = nullptr);

} // namespace OverlayWarmUp

} // namespace kelvra
