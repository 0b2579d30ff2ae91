/*
 * Checks the names and key letters of the capture modes, and that a session starts with its mode
 * and both axes and calls its observers in the order they were added.
 */
#include "app/Capture/CaptureSession.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;

TEST(CaptureMode, NamesAndLettersInTheSwitchOrder)
{
    const std::vector<std::pair<QString, QString>> expected{
        {"Capture", "X"}, {"Measure", "D"}, {"Text", "T"}, {"Scroll", "S"}};
    // Stops the test on a size mismatch, before the loop indexes both lists.
    ASSERT_EQ(allCaptureModes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(name(allCaptureModes[i]), expected[i].first);
        EXPECT_EQ(keyLetter(allCaptureModes[i]), expected[i].second);
    }
}

TEST(CaptureSession, StartsInItsModeOnBothAxesAndNotifiesInRegistrationOrder)
{
    CaptureSession session(CaptureMode::text);
    EXPECT_EQ(session.mode, CaptureMode::text);
    EXPECT_EQ(session.axis, MeasureAxis::both);
    EXPECT_TRUE(session.observers.empty());

    std::vector<int> calls;
    bool added = false;
    session.observers.push_back([&] { calls.push_back(1); });
    // This observer grows the list while it is being walked. A push_back may reallocate, which
    // would invalidate iterators held by the walk.
    session.observers.push_back([&] {
        calls.push_back(2);
        // An observer added while notifying runs in the same round, last.
        if (!added)
            session.observers.push_back([&] { calls.push_back(3); });
        added = true;
    });
    session.notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    calls.clear();
    // The flag is set by now, so the second round adds nothing and the same three run.
    session.notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}
