#pragma once

#include "platform/Sound/SoundPlayer.h"

#include <QByteArray>

#include <memory>

namespace kelvra {

// A freedesktop event sound (a name from the sound theme, e.g.
// "screen-capture") played through libcanberra, which picks the sound server
// or ALSA. Without a sound card it is silent.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer(QByteArray applicationName, QByteArray eventId);
    ~CanberraSoundPlayer() override;

    void preload() override;
    void play() override;

private:
    struct Context;
    // Shared with the background tasks, which may outlive this player.
    std::shared_ptr<Context> m_context;
};

} // namespace kelvra
