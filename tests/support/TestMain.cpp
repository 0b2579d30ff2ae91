// The main of every test program. Tests that paint or use Qt objects need an
// application object; programs built for the offscreen platform force it so
// that they run without a display. Listing the tests (which CTest does to
// discover them) creates no application at all.
//
// A test program runs all its tests in one process, one after another: what
// a test left to the event loop (a window let go with deleteLater, an object
// released from a queued call) goes when the test ends, so that it never
// receives an event of the next test's event loop, after the settings or
// fakes it points to are gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <cstring>
#include <memory>

#ifndef KELVRA_TEST_PLATFORM
#define KELVRA_TEST_PLATFORM "offscreen"
#endif

namespace {

class ReleaseLeftovers final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // The deferred deletions first: a window deleted now takes its own
        // pending events (a repaint, a layout) with it, unhandled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Then the queued calls, whose held objects may let go of more.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (std::strcmp(KELVRA_TEST_PLATFORM, "offscreen") == 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!listing) {
        app = std::make_unique<QApplication>(argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseLeftovers);
    }
    return RUN_ALL_TESTS();
}
