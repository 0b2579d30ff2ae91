#pragma once

namespace kelvra {

// A short event sound. Both operations return at once and do their work on
// a background thread; a sound that cannot be loaded or played stays silent
// and reports nothing. Callable from the main thread.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Makes sure the sound is loaded, so that the first play() is quick.
    virtual void preload() = 0;
    virtual void play() = 0;
};

} // namespace kelvra
