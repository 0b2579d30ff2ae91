// The capture coordinator over fakes: every row of its state table, the
// five after-capture actions, the scrolling capture and opening the editor.
#include "tests/app/App/CoordinatorFixture.h"

#include "app/Editor/EditorWindow.h"
#include "app/Editor/EditorWindowController.h"
#include "app/Editor/Export/ClipboardWriter.h"

#include "platform/Pasteboard/RecordingPasteboard.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

using namespace kelvra;
using namespace kelvra::test;
using State = CaptureCoordinator::State;

namespace {

QImage picture(int width, int height, QColor color = QColor(200, 60, 30))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A capture reaches the history some time after userCaptures() returns, so tests wait for the
// count instead of reading it once. The count must match exactly: one record too many fails as
// well.
bool historyGains(const CoordinatorFixture& f, qsizetype count)
{
    return waitUntil([&] { return f.history->records().size() == count; });
}

} // namespace

// The fixture's startCapture() runs until an overlay is shown and returns it; tests that expect
// none call the coordinator's own startCapture() and then turn(). Overlays are let go on a later
// turn, so the returned reference is not used after turn(). `happenedBefore` compares entries in
// the order the fakes noted them.
class CaptureCoordinatorTest : public testing::Test, public CoordinatorFixture {};

// Two moments are covered: a second press before the event loop has turned even once, and a press
// while a scrolling capture runs, when the overlays are gone but the state is still `capturing`.
TEST_F(CaptureCoordinatorTest, ATriggerWhileCapturingOrScrollingIsIgnored)
{
    coordinator->startCapture(CaptureMode::capture);
    coordinator->startCapture(CaptureMode::capture);
    turn();
    EXPECT_EQ(snapshotRequests, 1) << "the second press of a quick double press";
    EXPECT_EQ(overlays.madeCount, 1);
    EXPECT_EQ(coordinator->state(), State::capturing);
    EXPECT_EQ(overlays.live->request.session->mode, CaptureMode::capture);

    overlays.live->userPicksScrollArea(Rect(20, 20, 100, 100));
    ASSERT_TRUE(coordinator->isScrolling());
    coordinator->startCapture(CaptureMode::text);
    turn();
    EXPECT_EQ(snapshotRequests, 1) << "a press during the scrolling capture";
    EXPECT_EQ(coordinator->state(), State::capturing);
}

// The access check comes before anything that would have to be undone: no thumbnails are hidden,
// no application is remembered and no snapshot is asked for.
TEST_F(CaptureCoordinatorTest, WithoutScreenAccessOnlyTheRequestAndThePermissionWindow)
{
    access->granted = false;
    coordinator->startCapture(CaptureMode::capture);
    turn();
    EXPECT_EQ(access->requestCount(), 1);
    EXPECT_EQ(windows.permission->showCount, 1);
    EXPECT_EQ(snapshotRequests, 0);
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_FALSE(coordinator->previousApp());
    EXPECT_TRUE(thumbnails->hiddenChanges.empty());
}

// The panel, 400 × 30, is large enough, so its layer alone keeps it out. The pin, 60 × 60 on layer
// 3, passes both tests, and carrying our own process id does not count against it. The order of
// the list is kept, 7 before 10.
TEST_F(CaptureCoordinatorTest, OverlaysGetTheWindowCandidatesASessionAndTheMouse)
{
    windowList->add(WindowInfo{7, 99, "Terminal", "shell", Rect(10, 10, 200, 100), 0, 1});
    windowList->add(WindowInfo{8, 99, "Tiny", "", Rect(10, 10, 10, 10), 0, 1});      // below 20 points
    windowList->add(WindowInfo{9, 99, "Panel", "", Rect(0, 0, 400, 30), 20, 1});      // above layer 4
    windowList->add(WindowInfo{10, qint32(frontmost->pid), "Kelvra", "Pin", Rect(50, 50, 60, 60), 3, 1});
    auto& shown = startCapture(CaptureMode::measure);
    ASSERT_EQ(shown.request.windows.size(), 2u);
    EXPECT_EQ(shown.request.windows[0].id, 7);
    EXPECT_EQ(shown.request.windows[1].id, 10) << "our own windows can be captured too";
    EXPECT_EQ(shown.request.session->mode, CaptureMode::measure);
    EXPECT_EQ(shown.mouseLocation, mouse);
    EXPECT_EQ(shown.presentCount, 1);
}

// The only entry has a name but no window number, so it cannot serve as a candidate. The capture
// goes on with an empty list instead of failing.
TEST_F(CaptureCoordinatorTest, AnUnreadableWindowListOffersNoWindows)
{
    windowList->windows = {QVariantMap{{"kCGWindowName", "no number"}}};
    auto& shown = startCapture();
    EXPECT_TRUE(shown.request.windows.empty());
    EXPECT_EQ(shown.presentCount, 1) << "areas and displays can still be captured";
}

// The displays lie side by side, x from 0 to 400 and from 400 to 700, so the mouse at 550 is on
// the second, which has index 1.
TEST_F(CaptureCoordinatorTest, TheOverlayUnderTheMouseOnTheSecondDisplayIsKey)
{
    screens = {fakeScreen(1, Rect(0, 0, 400, 300)), fakeScreen(2, Rect(400, 0, 300, 200))};
    nextSnapshots = std::vector<DisplaySnapshot>{fakeSnapshot(screens[0]), fakeSnapshot(screens[1])};
    mouse = Point{550, 100};
    auto& shown = startCapture();
    ASSERT_EQ(shown.request.snapshots.size(), 2u);
    EXPECT_EQ(shown.keyIndex, 1u);
}

// The application in front when the capture starts is remembered, activated once on cancelling and
// then forgotten, so that the next capture remembers afresh.
TEST_F(CaptureCoordinatorTest, CancelReturnsTheFocusToTheApplicationInFront)
{
    auto& shown = startCapture();
    EXPECT_EQ(coordinator->previousApp(), otherApp);
    shown.userCancels();
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_TRUE(shown.isDismissed());
    EXPECT_EQ(frontmost->activated, std::vector<RunningApplication>{otherApp});
    EXPECT_FALSE(coordinator->previousApp());
    EXPECT_EQ(history->records().size(), 0);
    // Dismissed is not yet released: the overlays go on a later turn, after the handler that
    // reported the cancel has returned.
    turn();
    EXPECT_FALSE(coordinator->hasOverlays());
}

// Cancelling returns to where the capture started. With an editor open that is the editor, so no
// application is activated and we are not hidden. The application remembered earlier has to
// survive this, because closing the editor gives the focus back to it.
TEST_F(CaptureCoordinatorTest, CapturingFromTheEditorThenCancellingBringsTheEditorBack)
{
    coordinator->openEditor(picture(80, 60), 1, std::nullopt);
    ASSERT_EQ(coordinator->state(), State::editing);
    frontmost->front = RunningApplication{frontmost->pid, 0x700001}; // the editor is in front now
    auto& shown = startCapture();
    EXPECT_EQ(coordinator->previousApp(), otherApp) << "the application remembered with the editor is kept";
    shown.userCancels();
    EXPECT_EQ(coordinator->state(), State::editing);
    EXPECT_EQ(editors.newest()->frontCount, 1) << "the editor's window, canvas and palette come to the front";
    EXPECT_TRUE(frontmost->activated.empty());
    EXPECT_EQ(frontmost->hideCount, 0);
}

// From an editor there is no focus to hand back, unlike from idle in the next test: the thumbnails
// return, the permission window shows and the state stays as it was.
TEST_F(CaptureCoordinatorTest, ASnapshotFailureWhileEditingStaysEditing)
{
    coordinator->openEditor(picture(80, 60), 1, std::nullopt);
    nextSnapshots = CaptureError::failed(QStringLiteral("the display went away"));
    LogCatcher log;
    coordinator->startCapture(CaptureMode::capture);
    turn();
    EXPECT_EQ(coordinator->state(), State::editing);
    // Hidden for the snapshot and shown again although it failed; without the second change the
    // thumbnails would stay away.
    EXPECT_EQ(thumbnails->hiddenChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(windows.permission->showCount, 1);
    EXPECT_TRUE(frontmost->activated.empty()) << "no focus change";
    EXPECT_EQ(frontmost->hideCount, 0);
    EXPECT_EQ(overlays.madeCount, 0);
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LoggedLine& line) {
        return line.category.endsWith(".capture") && line.message == "snapshot failed: the display went away";
    }));
}

TEST_F(CaptureCoordinatorTest, ASnapshotFailureFromIdleRestoresTheApplicationThenAsksForPermission)
{
    nextSnapshots = CaptureError::noDisplays();
    coordinator->startCapture(CaptureMode::capture);
    turn();
    EXPECT_EQ(coordinator->state(), State::idle);
    // The other way round, the application coming to the front could cover the permission window
    // just shown.
    EXPECT_TRUE(happenedBefore("activate 4242", "permission"));
    EXPECT_EQ(thumbnails->hiddenChanges, (std::vector<bool>{true, false}));
}

// userCaptures() ends the overlays but leaves the pasteboard empty; the picture is written on the
// next turn. The toast comes last, after the overlays are released and the focus has gone back.
TEST_F(CaptureCoordinatorTest, CopyPutsPngAndTiffOnThePasteboardSettlesThenToasts)
{
    settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
    auto& shown = startCapture();
    // Copied out before the capture ends, because the overlay and its snapshots are gone after
    // turn() and the toast's screen is still to be compared.
    const CaptureResult result = fakeResult(shown.request.snapshots.front());
    shown.userCaptures(result);
    EXPECT_TRUE(pasteboard->contents().empty()) << "written once the overlays are gone, not beside them";
    turn();
    EXPECT_EQ(coordinator->state(), State::idle);
    ASSERT_EQ(pasteboard->contents().size(), 2);
    EXPECT_EQ(pasteboard->contents()[0].type, ClipboardWriter::pngType);
    EXPECT_EQ(pasteboard->contents()[1].type, ClipboardWriter::tiffType);
    EXPECT_TRUE(happenedBefore("overlays dismissed", "activate 4242"));
    EXPECT_TRUE(happenedBefore("overlays released", "toast Copied to clipboard"));
    EXPECT_TRUE(happenedBefore("activate 4242", "toast Copied to clipboard")) << "the toast after the focus went back";
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].icon, Lucide::clipboardCheck);
    EXPECT_EQ(toasts[0].screen, result.screen);
    EXPECT_TRUE(historyGains(*this, 1));
    EXPECT_EQ(history->records().front().scale, 1);
}

// The reverse of copying: here the toast comes before the focus goes back.
TEST_F(CaptureCoordinatorTest, SaveToastsThenSettles)
{
    settings->setAfterCapture(AfterCaptureAction::saveToFile);
    // Not there yet, so saving has to make it.
    settings->setSaveDirectory(folder.filePath(QStringLiteral("Saved")));
    settings->setPlaySound(true);
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    turn();
    ASSERT_EQ(toasts.size(), 1u);
    const QStringList saved = QDir(folder.filePath(QStringLiteral("Saved"))).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(toasts[0].text, "Saved " + saved.front());
    EXPECT_EQ(toasts[0].icon, Lucide::download);
    EXPECT_TRUE(happenedBefore("toast Saved " + saved.front().toStdString(), "activate 4242"))
        << "the toast before the focus goes back";
    // fakeResult() without an area selects 40 × 30 points, and at scale 1 that is as many pixels.
    EXPECT_EQ(QImage(QDir(folder.filePath(QStringLiteral("Saved"))).filePath(saved.front())).size(), QSize(40, 30));
    EXPECT_EQ(sound->preloadCount(), 1);
    EXPECT_EQ(sound->playCount(), 1);
    EXPECT_TRUE(historyGains(*this, 1));
}

TEST_F(CaptureCoordinatorTest, AFailedSaveToastsAndTheCaptureStaysInTheHistory)
{
    settings->setAfterCapture(AfterCaptureAction::saveToFile);
    // A folder under a plain file can be made by nobody, root included.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->setSaveDirectory(folder.filePath(QStringLiteral("file/Saved")));
    LogCatcher log;
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    turn();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Save failed: the folder %1 could not be created")
                                  .arg(folder.filePath(QStringLiteral("file/Saved"))));
    EXPECT_EQ(toasts[0].icon, Lucide::triangleAlert);
    // A failed save still has to settle: left in `capturing`, the coordinator would ignore the
    // next trigger.
    EXPECT_EQ(coordinator->state(), State::idle);
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LoggedLine& line) {
        // The prefix is 13 characters long, so a longer message means that a reason follows it.
        return line.category.endsWith(".editor") && line.message.startsWith("save failed: ") && line.message.size() > 13;
    }));
    EXPECT_TRUE(historyGains(*this, 1));
}

// A pin takes the captured area's own frame, so it lies exactly over what was captured. Both
// actions end in `idle` and add to the history, which therefore counts 1 and then 2.
TEST_F(CaptureCoordinatorTest, PinAndThumbnailActions)
{
    settings->setAfterCapture(AfterCaptureAction::pinToScreen);
    auto& first = startCapture();
    const CaptureResult pinned = fakeResult(first.request.snapshots.front());
    first.userCaptures(pinned);
    turn();
    ASSERT_EQ(pins->pins().size(), 1u);
    EXPECT_EQ(pins->last().frame, pinned.sourceRect);
    EXPECT_EQ(pins->last().scale, 1);
    EXPECT_TRUE(happenedBefore("pin", "activate 4242"));

    settings->setAfterCapture(AfterCaptureAction::showThumbnail);
    auto& second = startCapture();
    second.userCaptures(fakeResult(second.request.snapshots.front()));
    turn();
    ASSERT_EQ(thumbnails->cards.size(), 1u);
    EXPECT_TRUE(thumbnails->cards[0]->display());
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_TRUE(historyGains(*this, 2)) << "every capture is kept, whatever the action";
}

// Focus can go back only to another application. When our own window was in front, or nothing was,
// there is none to activate and we hide ourselves instead, once for each of the two captures.
TEST_F(CaptureCoordinatorTest, WithOurOwnWindowInFrontCopyingHidesUs)
{
    settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
    frontmost->front = RunningApplication{frontmost->pid, 0x800001}; // the settings window
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    turn();
    EXPECT_EQ(frontmost->hideCount, 1);
    EXPECT_TRUE(frontmost->activated.empty());

    frontmost->front.reset(); // nothing in front: no window manager
    auto& again = startCapture();
    again.userCaptures(fakeResult(again.request.snapshots.front()));
    turn();
    EXPECT_EQ(frontmost->hideCount, 2);
}

// Each start of a capture hides the thumbnails and each end shows them. A scrolling capture does
// so twice, once for the overlays and once for the scroll itself, so that no card lies in the area
// while it is being taken.
TEST_F(CaptureCoordinatorTest, ThumbnailsAreHiddenFromTheStartToTheDismissalAndForAWholeScroll)
{
    auto& shown = startCapture();
    EXPECT_EQ(thumbnails->hiddenChanges, std::vector<bool>{true});
    shown.userCancels();
    EXPECT_EQ(thumbnails->hiddenChanges, (std::vector<bool>{true, false}));

    thumbnails->hiddenChanges.clear();
    auto& scrolling = startCapture(CaptureMode::scroll);
    scrolling.userPicksScrollArea(Rect(20, 20, 100, 100));
    EXPECT_EQ(thumbnails->hiddenChanges, (std::vector<bool>{true, false, true})) << "dismissed, then hidden again";
    ASSERT_TRUE(scrolls.live);
    scrolls.live->cancel();
    EXPECT_EQ(thumbnails->hiddenChanges, (std::vector<bool>{true, false, true, false}));
}

// Follows a scroll from the chosen area to the pin: the overlays go, the application gets the
// focus so that it can be scrolled, three temporary keys are registered, and a key press ends the
// capture. The result then takes the same after-capture action as any other.
TEST_F(CaptureCoordinatorTest, AScrollingCaptureRunsWithItsTemporaryKeysAndEndsAsAStandaloneResult)
{
    settings->setAfterCapture(AfterCaptureAction::pinToScreen);
    auto& shown = startCapture(CaptureMode::scroll);
    shown.userPicksScrollArea(Rect(20, 30, 100, 80));
    EXPECT_TRUE(shown.isDismissed());
    EXPECT_EQ(frontmost->activated, std::vector<RunningApplication>{otherApp}) << "the application that scrolls";
    // Kept because the end of the scroll activates it a second time.
    EXPECT_EQ(coordinator->previousApp(), otherApp) << "still remembered";
    EXPECT_EQ(coordinator->state(), State::capturing);
    ASSERT_TRUE(scrolls.live);
    EXPECT_EQ(scrolls.live->area, Rect(20, 30, 100, 80));
    EXPECT_EQ(scrolls.live->startCount, 1);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (const auto& key : hotkeyBackend->registered())
        keys.emplace_back(key.keyCode, key.modifiers);
    // Registered in this order and without modifiers. Their ids count up from firstTransientId, so
    // the second key is pressed below as +1, and the third in the cancelling test as +2.
    EXPECT_EQ(keys, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{36, 0}, {76, 0}, {53, 0}}));

    // Set before the key is pressed, since the fake hands it over when the capture ends.
    scrolls.live->stitched = picture(100, 500); // taller than the 300-point screen
    hotkeyBackend->press({HotkeyManager::signature, HotkeyManager::firstTransientId + 1}); // keypad Enter
    ASSERT_TRUE(waitUntil([&] { return !coordinator->isScrolling(); }));
    EXPECT_TRUE(hotkeyBackend->registered().empty()) << "the temporary keys are gone";
    ASSERT_EQ(pins->pins().size(), 1u);
    // The top of the area stays put while the picture grows downwards. Counted up from the bottom
    // of the 300-point screen the top is at 270, and 500 points below that the frame starts at
    // -230.
    EXPECT_EQ(pins->last().frame, Rect(20, 300 - 30 - 500, 100, 500)) << "reaching below the screen";
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_TRUE(historyGains(*this, 1));
}

// 600 × 4000 pixels at scale 2 are 300 × 2000 points. The screen reaches from y = -200 up to 880,
// and the area's top is 50 below that, at 830, so the frame starts at 830 - 2000 = -1170. Its x is
// 1512 + 100 = 1612. The area's own height, 200, plays no part, because the stitched picture sets
// the height.
TEST_F(CaptureCoordinatorTest, TheScrollResultOfAStitchedPictureAtScaleTwo)
{
    const Screen screen = fakeScreen(3, Rect(1512, -200, 1920, 1080), 2);
    const CaptureResult result =
        CaptureCoordinator::scrollResult(picture(600, 4000), Rect(100, 50, 300, 200), fakeSnapshot(screen));
    EXPECT_TRUE(result.standalone);
    EXPECT_EQ(result.scale, 2);
    EXPECT_EQ(result.selection, Rect(0, 0, 300, 2000));
    EXPECT_EQ(result.sourceRect, Rect(1612, 880 - 50 - 2000, 300, 2000));
    EXPECT_EQ(result.displayImage.size(), QSize(600, 4000));
    EXPECT_TRUE(result.measurements.empty());
    EXPECT_FALSE(result.shape);
}

TEST_F(CaptureCoordinatorTest, ACancelledScrollSettlesWithoutAResult)
{
    auto& shown = startCapture(CaptureMode::scroll);
    shown.userPicksScrollArea(Rect(20, 30, 100, 80));
    hotkeyBackend->press({HotkeyManager::signature, HotkeyManager::firstTransientId + 2}); // Escape
    ASSERT_TRUE(waitUntil([&] { return !coordinator->isScrolling(); }));
    EXPECT_EQ(coordinator->state(), State::idle);
    // Once when the area was picked, so that the application could be scrolled, and once when the
    // capture ended.
    EXPECT_EQ(frontmost->activated.size(), 2u);
    EXPECT_TRUE(hotkeyBackend->registered().empty());
    // Gives posted work its turn, so that a result wrongly on its way has a chance to show.
    turn();
    EXPECT_EQ(history->records().size(), 0);
}

// The editor is given the whole display together with the selection, not the cut-out piece. It is
// presented before the overlays are dismissed, so there is no moment with neither of them on the
// screen.
TEST_F(CaptureCoordinatorTest, TheEditorActionOpensOnTheDisplayWithTheSelectionThenDismisses)
{
    auto& shown = startCapture();
    CaptureResult result = fakeResult(shown.request.snapshots.front());
    // The mask has the size of the default selection, 40 × 30 at scale 1.
    const auto mask = ShapeMask::roundedRect(40, 30, 4);
    ASSERT_TRUE(mask);
    result.shape = *mask;
    shown.userCaptures(result);
    ASSERT_TRUE(editors.newest());
    const EditorRequest& request = editors.newest()->request;
    EXPECT_EQ(request.image.size(), QSize(400, 300)) << "the whole display";
    EXPECT_EQ(request.selection, result.selection);
    EXPECT_TRUE(request.shape);
    EXPECT_EQ(request.screen, result.screen);
    EXPECT_TRUE(happenedBefore("editor present", "overlays dismissed"));
    EXPECT_EQ(coordinator->state(), State::editing);
    EXPECT_TRUE(frontmost->activated.empty()) << "the editor takes the focus itself";

    // A close by the user is what ends `editing`, and only then does the focus go back to the
    // remembered application.
    editors.newest()->userCloses();
    EXPECT_EQ(coordinator->state(), State::idle);
    EXPECT_EQ(frontmost->activated, std::vector<RunningApplication>{otherApp});
}

// Replacing an editor must not run the ending that a user's close runs: that would set the state
// to `idle` and activate the other application just as the new editor takes over.
TEST_F(CaptureCoordinatorTest, AnEditorOverAnOpenEditorClosesItWithoutAStateReset)
{
    coordinator->openEditor(picture(80, 60), 2, std::nullopt);
    auto* first = editors.newest();
    frontmost->front = RunningApplication{frontmost->pid, 0x700001};
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(editors.madeCount, 2);
    EXPECT_EQ(coordinator->state(), State::editing);
    EXPECT_TRUE(frontmost->activated.empty()) << "closing the first reset nothing";
    // The first editor is closed at once but released only here, so `first` can be asked above and
    // must not be used from now on.
    turn();
    EXPECT_EQ(editors.live.size(), 1u) << "the first is let go";

    editors.newest()->userCloses();
    EXPECT_EQ(frontmost->activated, std::vector<RunningApplication>{otherApp})
        << "the application remembered before the first editor";
    EXPECT_EQ(coordinator->state(), State::idle);
}

// An editor can be opened from a pin while a scroll runs. The state has to remain `capturing`
// until the scroll ends, or a trigger would start a second capture on top of it.
TEST_F(CaptureCoordinatorTest, AnEditorOpenedDuringAScrollLeavesTheScrollInCharge)
{
    auto& shown = startCapture(CaptureMode::scroll);
    shown.userPicksScrollArea(Rect(20, 30, 100, 80));
    pins->onEdit(picture(50, 50), 2, std::nullopt); // a pin's Edit
    EXPECT_EQ(coordinator->state(), State::capturing);
    coordinator->startCapture(CaptureMode::capture);
    turn();
    EXPECT_EQ(snapshotRequests, 1) << "triggers are still ignored";
    EXPECT_EQ(scrolls.madeCount, 1);

    // Closing that editor only forgets it; the scroll's end settles.
    editors.newest()->userCloses();
    EXPECT_EQ(coordinator->state(), State::capturing);
    EXPECT_TRUE(coordinator->isScrolling());
    // This second editor stays open, so the end of the scroll has one to return to and settles in
    // `editing` instead of `idle`.
    pins->onEdit(picture(50, 50), 2, std::nullopt);
    scrolls.live->cancel();
    EXPECT_EQ(coordinator->state(), State::editing) << "back to the editor opened meanwhile";
    EXPECT_EQ(editors.newest()->frontCount, 1);
}

TEST_F(CaptureCoordinatorTest, ThumbnailAndPinCallbacksReachTheEditorAndThePins)
{
    settings->setAfterCapture(AfterCaptureAction::showThumbnail);
    auto& shown = startCapture();
    // An area of its own, 70 × 40, tells the card's picture from the 400 × 300 display in the
    // sizes below.
    const CaptureResult result = fakeResult(shown.request.snapshots.front(), Rect(5, 6, 70, 40));
    shown.userCaptures(result);
    turn();
    ASSERT_EQ(thumbnails->cards.size(), 1u);

    thumbnails->onEdit(*thumbnails->cards[0]);
    ASSERT_TRUE(editors.newest());
    EXPECT_EQ(editors.newest()->request.image.size(), QSize(400, 300)) << "the card keeps its display";
    EXPECT_EQ(editors.newest()->request.selection, Rect(5, 6, 70, 40));

    // Without the kept display only the card's picture is left to open, and with no display around
    // it there is no selection to pass on.
    thumbnails->cards[0]->kept.reset();
    thumbnails->onEdit(*thumbnails->cards[0]);
    EXPECT_EQ(editors.newest()->request.image.size(), QSize(70, 40)) << "an older card opens its own picture";
    EXPECT_FALSE(editors.newest()->request.selection);

    // Two ways to pin, from a thumbnail and from the editor, lead to the same pins, each with the
    // frame it was given.
    thumbnails->onPin(picture(10, 10), 2, Rect(1, 2, 5, 5));
    editors.newest()->onPin(picture(10, 10), 2, Rect(3, 4, 5, 5));
    ASSERT_EQ(pins->pins().size(), 2u);
    EXPECT_EQ(pins->last().frame, Rect(3, 4, 5, 5));
}

// This folder is not the history's, so no record tells the picture's scale and 2 is assumed. A
// file that holds no picture despite its name, and one that does not exist, leave the editor
// already open as it is.
TEST_F(CaptureCoordinatorTest, OpeningAHistoryFile)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("1700000000000.png"));
    ASSERT_TRUE(picture(64, 48).save(png));
    coordinator->openHistory(QUrl::fromLocalFile(png));
    ASSERT_TRUE(editors.newest());
    EXPECT_EQ(editors.newest()->request.scale, 2) << "a file the history does not know";
    EXPECT_EQ(editors.newest()->request.image.size(), QSize(64, 48));
    // The file names no display either, so the first screen is used.
    EXPECT_EQ(editors.newest()->request.screen, screens.front());
    EXPECT_FALSE(editors.newest()->request.selection);

    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    coordinator->openHistory(QUrl::fromLocalFile(text));
    coordinator->openHistory(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))));
    EXPECT_EQ(editors.madeCount, 1) << "nothing opens";
}

TEST_F(CaptureCoordinatorTest, AHistoryFileOpensAtItsRecordedScale)
{
    settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
    nextSnapshots = std::vector<DisplaySnapshot>{fakeSnapshot(fakeScreen(1, Rect(0, 0, 200, 150), 2))};
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    ASSERT_TRUE(historyGains(*this, 1));
    // A record holds only the file's name, so the path is built from the history's folder.
    const QUrl kept = QUrl::fromLocalFile(QDir(history->dir()).filePath(history->records().front().file));
    coordinator->openHistory(kept);
    ASSERT_TRUE(editors.newest());
    EXPECT_EQ(editors.newest()->request.scale, 2);
}

TEST_F(CaptureCoordinatorTest, ARecentCaptureWhoseFileIsGoneSaysSoAndLeavesTheList)
{
    settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
    for (int capture = 0; capture < 2; ++capture) {
        auto& shown = startCapture();
        shown.userCaptures(fakeResult(shown.request.snapshots.front()));
        // Waits in each round, so that both captures are recorded with their files before one is
        // taken away.
        ASSERT_TRUE(historyGains(*this, capture + 1));
    }
    ASSERT_EQ(history->entries().size(), 2);
    // Both entries are copied, because opening the missing one changes the list they come from.
    const HistoryEntry gone = history->entries().front();
    const HistoryEntry kept = history->entries().back();
    // Each copy brought a toast as well; clearing them leaves only what openHistory() adds.
    toasts.clear();
    // Deleted after the menu listed it.
    ASSERT_TRUE(QFile::remove(gone.url.toLocalFile()));
    coordinator->openHistory(gone.url);
    EXPECT_FALSE(editors.newest()) << "nothing opens";
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("The capture’s file is gone"));
    const auto listed = [&] {
        QStringList files;
        for (const HistoryEntry& entry : history->entries())
            files << entry.url.fileName();
        return files;
    };
    EXPECT_EQ(listed(), QStringList{kept.url.fileName()});
    // The index no longer names it: a history read again lists the other.
    ASSERT_EQ(history->records().size(), 1);
    HistoryStore reread(history->limit(), history->dir());
    ASSERT_EQ(reread.records().size(), 1);
    EXPECT_EQ(reread.records().front().file, kept.url.fileName());
    // The one still there opens as before.
    coordinator->openHistory(kept.url);
    EXPECT_TRUE(editors.newest());
}

// Under the address sanitizer these show an object released inside its own
// handler.
TEST_F(CaptureCoordinatorTest, ObjectsEndingInsideTheirOwnHandlersAreLetGoLater)
{
    // Three endings are run: a capture, a cancel and a finished scroll. Each is reported from
    // inside a call on the very object that ends, so the coordinator must not destroy it there.
    // The null pointers after the last turn show that the release was put off and not forgotten.
    settings->setAfterCapture(AfterCaptureAction::copyToClipboard);
    auto& shown = startCapture();
    shown.userCaptures(fakeResult(shown.request.snapshots.front()));
    turn();
    auto& again = startCapture();
    again.userCancels();

    auto& scrolling = startCapture(CaptureMode::scroll);
    scrolling.userPicksScrollArea(Rect(0, 0, 100, 100));
    scrolls.live->stitched = picture(100, 100);
    scrolls.live->finish();
    turn();
    EXPECT_EQ(scrolls.live, nullptr);
    EXPECT_EQ(overlays.live, nullptr);
}

TEST_F(CaptureCoordinatorTest, TheEditorWindowClosesFromItsOwnKeysAndPinsThroughThePinPort)
{
    // Real editor windows take the place of the fakes, so that keys pass through the window's own
    // handling. The factory is handed over at construction, which is why the coordinator is made
    // anew.
    CaptureServices s = services();
    s.editors = EditorWindowController::factory(std::make_shared<RecordingPasteboard>(), nullptr);
    coordinator = std::make_unique<CaptureCoordinator>(*settings, *history, std::move(s));
    coordinator->openEditor(picture(120, 80), 1, std::nullopt);
    ASSERT_TRUE(coordinator->hasEditor());
    // The coordinator does not hand its window out, so it is looked for among the visible
    // top-level widgets.
    EditorWindow* window = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<EditorWindow*>(candidate); editor && editor->isVisible())
            window = editor;
    ASSERT_TRUE(window);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(coordinator->hasEditor());
    EXPECT_EQ(coordinator->state(), State::idle);
    turn();

    // The first window may still be fading out.
    const QPointer<EditorWindow> first(window);
    coordinator->openEditor(picture(120, 80), 1, std::nullopt);
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<EditorWindow*>(candidate); editor && editor != first && editor->isVisible())
            window = editor;
    ASSERT_NE(window, first.data());
    // Ctrl+P does two things: the picture goes to the pins, unscaled at 120 × 80, and the editor
    // closes.
    QKeyEvent pin(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QCoreApplication::sendEvent(window, &pin);
    EXPECT_FALSE(coordinator->hasEditor());
    ASSERT_EQ(pins->pins().size(), 1u);
    EXPECT_EQ(pins->last().image.size(), QSize(120, 80));
    // Lets the closed editor go before the fixture is taken apart.
    turn();
}

// A factory may return null, and openEditor() has to take that as nothing opened. In `editing`
// without an editor there would be no window whose closing could end the state.
TEST_F(CaptureCoordinatorTest, APictureNoEditorCanOpenLeavesTheCoordinatorIdle)
{
    CaptureServices s = services();
    s.editors = [](EditorRequest, SettingsStore&) { return std::unique_ptr<EditorController>(); };
    coordinator = std::make_unique<CaptureCoordinator>(*settings, *history, std::move(s));
    coordinator->openEditor(picture(120, 80), 1, std::nullopt);
    EXPECT_FALSE(coordinator->hasEditor());
    EXPECT_EQ(coordinator->state(), State::idle);
}
