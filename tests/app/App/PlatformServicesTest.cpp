// The screen services handed down through PlatformServices, filled with
// fakes the way the capture code's tests fill them: a scripted window list
// feeds the overlay's window filter and hit test, and a scripted outline
// clips the captured window as an export does.
#include "app/App/PlatformServices.h"
#include "core/Capture/WindowInfo.h"
#include "core/Rendering/ImageExporter.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Capture/FakeScreenCapturer.h"
#include "platform/Capture/FakeWindowList.h"
#include "platform/Capture/FakeWindowShapeService.h"
#include "platform/Screen/FakeDisplayLayoutSource.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace kelvra;

namespace {

// Keeps the fakes under their own types, so a test can script them and count calls while the code
// under test sees the same objects through the services. Changes made after services() was called
// therefore still take effect. The layout source and the capturer are made anew at each call and
// cannot be reached from here.
struct Fakes {
    std::shared_ptr<FakeWindowList> windowList = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeWindowShapeService> windowShapes = std::make_shared<FakeWindowShapeService>();
    std::shared_ptr<FakeScreenCaptureAccess> captureAccess = std::make_shared<FakeScreenCaptureAccess>();

    PlatformServices services() const
    {
        return PlatformServices{std::make_shared<FakeDisplayLayoutSource>(),
                                std::make_shared<FakeScreenCapturer>(),
                                windowList,
                                windowShapes,
                                captureAccess,
                                [](std::uint32_t) { return std::optional<Screen>(); }};
    }
};

WindowInfo window(std::int64_t id, Rect bounds, QString owner, std::int64_t layer = 0)
{
    return WindowInfo{id, 400, std::move(owner), QStringLiteral("title"), bounds, layer, 1};
}

} // namespace

// Follows one window from the raw list through parsing, filtering and the hit test to its outline,
// and then cuts a captured image with that outline.
TEST(PlatformServices, ScriptedWindowsAndOutlinesDriveTheWindowFilterAndTheExport)
{
    Fakes fakes;
    fakes.windowList->add(window(1, Rect(0, 0, 800, 30), QStringLiteral("Dock"), 20)); // above the capture layers
    fakes.windowList->add(window(2, Rect(100, 100, 40, 40), QStringLiteral("Terminal")));
    fakes.windowList->add(window(3, Rect(50, 50, 300, 200), QStringLiteral("Editor")));
    fakes.windowList->windows.append(QVariantMap{{"kCGWindowName", "no number"}}); // left out by the reader
    // Window 3 measures 300 by 200, and its outline is asked for at scale 2 below, hence 600 by
    // 400 pixels.
    const auto mask = ShapeMask::roundedRect(600, 400, 24);
    ASSERT_TRUE(mask);
    fakes.windowShapes->outlines[3] = *mask;
    const PlatformServices services = fakes.services();

    const auto candidates =
        WindowInfo::captureCandidates(WindowInfo::parse(services.windowList->copyWindowInfo()), -1, 20, 4);
    // Four entries go in and two come out: the Dock on layer 20 and the entry without a number are
    // gone.
    ASSERT_EQ(candidates.size(), 2u);
    // The point lies in windows 2 and 3 alike. Window 2 comes first in the list, so it counts as
    // the one in front.
    EXPECT_EQ(WindowInfo::topmost(Point{110, 110}, candidates)->id, 2) << "front to back";
    // Window 2 begins at 100, so only window 3 contains this point.
    const auto hovered = WindowInfo::topmost(Point{60, 60}, candidates);
    ASSERT_TRUE(hovered);
    ASSERT_EQ(hovered->id, 3);
    // Both hit tests used the candidates already read; testing another point must not read the
    // list again.
    EXPECT_EQ(fakes.windowList->readCount(), 1);

    QObject receiver;
    // The outer optional tells whether an answer has come, the inner one whether the window has an
    // outline. A single optional could not tell "not yet" from "none".
    std::optional<std::optional<WindowOutline>> outline;
    services.windowShapes->mask(hovered->id, 2, &receiver, [&](std::optional<WindowOutline> got) { outline = got; });
    EXPECT_FALSE(outline) << "answered later, on the main thread";
    ASSERT_TRUE(test::waitUntil([&] { return outline.has_value(); }));
    ASSERT_TRUE(*outline);
    EXPECT_EQ(fakes.windowShapes->requests(), (std::vector<std::pair<std::int64_t, double>>{{3, 2.0}}));

    QImage captured(600, 400, QImage::Format_ARGB32_Premultiplied);
    captured.fill(Qt::blue);
    const auto clipped = ImageExporter::apply((*outline)->mask, captured);
    ASSERT_TRUE(clipped);
    // The corner's arc has its centre at 24, 24, about 33 pixels from this pixel and so beyond the
    // radius of 24. The middle of the image keeps its colour.
    EXPECT_EQ(qAlpha(clipped->pixel(0, 0)), 0) << "the rounded corner is cut away";
    EXPECT_EQ(clipped->pixel(300, 200), QColor(Qt::blue).rgba());

    std::optional<std::optional<WindowOutline>> none;
    // No outline was scripted for 99, so the callback must still come, carrying an empty answer.
    services.windowShapes->mask(99, 2, &receiver, [&](std::optional<WindowOutline> got) { none = got; });
    ASSERT_TRUE(test::waitUntil([&] { return none.has_value(); }));
    EXPECT_FALSE(*none) << "a window without an outline gets none";
}

// Asking alone changes nothing while the fake is set to refuse. Once it grants when asked, the
// request also changes what later checks report.
TEST(PlatformServices, ARefusedScreenAccessCanBeGrantedWhenAsked)
{
    Fakes fakes;
    fakes.captureAccess->granted = false;
    const PlatformServices services = fakes.services();
    EXPECT_FALSE(services.captureAccess->preflight());
    EXPECT_FALSE(services.captureAccess->request());
    fakes.captureAccess->grantsWhenAsked = true;
    EXPECT_TRUE(services.captureAccess->request());
    EXPECT_TRUE(services.captureAccess->preflight());
    // Only the two requests count, not the checks around them.
    EXPECT_EQ(fakes.captureAccess->requestCount(), 2);
}
