/*
 * Builds a new sound player on each call, owned by the caller as a SoundPlayer.
 */
#include "app/Support/CaptureSound.h"

#include "platform/Sound/CanberraSoundPlayer.h"

namespace kelvra {

std::unique_ptr<SoundPlayer> makeCaptureSound()
{
    return std::make_unique<CanberraSoundPlayer>(QByteArrayLiteral("Kelvra"), QByteArrayLiteral("screen-capture"));
}

} // namespace kelvra
