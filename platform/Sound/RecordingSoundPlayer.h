#pragma once

#include "platform/Sound/SoundPlayer.h"

namespace kelvra {

// A sound player that counts what it was asked to do: for tests.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    void preload() override { ++m_preloadCount; }
    void play() override { ++m_playCount; }

    int preloadCount() const { return m_preloadCount; }
    int playCount() const { return m_playCount; }

private:
    int m_preloadCount = 0;
    int m_playCount = 0;
};

} // namespace kelvra
