#include "platform/Sound/CanberraSoundPlayer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThreadPool>

using namespace kelvra;

// Whether a sound is heard depends on the machine (these have no sound card);
// what must hold everywhere is that playing never blocks the caller or fails
// loudly, also when the player goes away while a sound is on its way.
TEST(CanberraSoundPlayer, PlaysWithoutBlockingAndSurvivesItsOwnerGoingAway)
{
    QElapsedTimer timer;
    timer.start();
    {
        CanberraSoundPlayer player("Kelvra tests", "screen-capture");
        player.preload();
        player.play();
        player.play();
    }
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
}
