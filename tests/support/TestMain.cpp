// The main of every test program. Tests that paint or use Qt objects need an
// application object; programs built for the offscreen platform force it so
// that they run without a display. Listing the tests (which CTest does to
// discover them) creates no application at all.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <memory>

#ifndef KELVRA_TEST_PLATFORM
#define KELVRA_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (std::strcmp(KELVRA_TEST_PLATFORM, "offscreen") == 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!listing)
        app = std::make_unique<QApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
