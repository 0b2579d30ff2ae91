// The colour panel opened from a palette-like window stacks above it.
#include "app/Editor/Palettes/ColorPanelBridge.h"
#include "platform/Window/WindowKind.h"

#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QRegularExpression>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The client windows from the bottom to the top, as the window manager
// stacks them.
std::vector<qulonglong> stacking()
{
    const QString line = runTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<qulonglong> windows;
    const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = id.globalMatch(line); it.hasNext();)
        windows.push_back(it.next().captured().toULongLong(nullptr, 16));
    return windows;
}

std::ptrdiff_t placeOf(const std::vector<qulonglong>& order, qulonglong window)
{
    const auto found = std::find(order.begin(), order.end(), window);
    return found == order.end() ? -1 : found - order.begin();
}

} // namespace

TEST(ColorPanelX11, ThePanelStacksAboveThePaletteItWasShownFor)
{
    QWidget palette;
    applyWindowKind(palette, WindowKind::panel);
    fillWithColor(palette, QColor(31, 31, 31));
    palette.setGeometry(300, 300, 400, 120);
    palette.show();
    ASSERT_TRUE(waitUntilShown(palette));

    ColorPanelBridge& bridge = ColorPanelBridge::shared();
    bridge.show(QColor(255, 90, 31), &palette, [](const QColor&) {});
    ASSERT_TRUE(waitUntilShown(*bridge.dialog()));
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<qulonglong> order = stacking();
        const auto panel = placeOf(order, bridge.dialog()->winId());
        return panel >= 0 && panel > placeOf(order, palette.winId());
    }));
    // Raising the palette again does not put it over the panel.
    palette.raise();
    EXPECT_TRUE(staysFalseFor(100, [&] {
        const std::vector<qulonglong> order = stacking();
        return placeOf(order, bridge.dialog()->winId()) <= placeOf(order, palette.winId());
    }));
    bridge.close();
}
