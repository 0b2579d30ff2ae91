/*
 * Checks the mapping from a window's type and its kept-above and override-redirect states to a
 * layer number, then where those numbers lie against the capture filter's limit.
 */
#include "platform/Capture/WindowLayer.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(WindowLayer, KindsAndStatesGiveTheLayersTheCaptureFilterExpects)
{
    struct Case {
        std::optional<WindowType> type;
        bool above, overrideRedirect;
        std::int64_t layer;
    };
    // The rows show which property wins. Kept above lifts a normal window to floating but leaves a
    // desktop where it is. Override-redirect makes a window without a type a pop-up menu, yet one
    // that declares itself normal stays normal.
    const Case cases[] = {
        {std::nullopt, false, false, WindowLayer::normal},
        {WindowType::normal, false, false, WindowLayer::normal},
        {WindowType::dialog, false, false, WindowLayer::normal},
        {WindowType::normal, true, false, WindowLayer::floating},
        {WindowType::utility, false, false, WindowLayer::floating},
        {WindowType::desktop, true, false, WindowLayer::desktop}, // kept above, still the desktop
        {WindowType::dock, true, false, WindowLayer::dock},
        {WindowType::notification, false, false, WindowLayer::status},
        {WindowType::popupMenu, false, true, WindowLayer::popUpMenu},
        {std::nullopt, false, true, WindowLayer::popUpMenu},
        {WindowType::normal, false, true, WindowLayer::normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowLayer::of(c.type, c.above, c.overrideRedirect), c.layer)
            << int(c.type.value_or(WindowType::normal)) << " above " << c.above << " override " << c.overrideRedirect;
    // The capture filter offers layers 0...4: ordinary and kept-above
    // windows, never the desktop, docks, notifications or menus.
    EXPECT_LE(WindowLayer::floating, 4);
    // Of the layers above the limit only the dock's is compared here; the status and menu layers
    // are checked by name in the table.
    EXPECT_GT(WindowLayer::dock, 4);
}
