// Thumbnail cards offscreen: their sizes and stacks, the timer and the
// hover with its temporary shortcuts, hiding, the display record, the
// actions and the drag folder, on a fake clock with recording outputs.
#include "app/Hotkey/HotkeyManager.h"
#include "app/Pin/ClosureMenuItem.h"
#include "app/Text/TextRecognizer.h"
#include "app/Thumbnail/ThumbnailCardManager.h"
#include "app/Thumbnail/ThumbnailControls.h"
#include "app/Thumbnail/ThumbnailView.h"
#include "platform/Hotkey/FakeHotkeyBackend.h"
#include "platform/Text/FakeTextEngines.h"

#include "tests/app/Pin/CaptureWindowFixture.h"
#include "tests/support/LogCatcher.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Width and height count pixels, not points; callers multiply by the scale first.
QImage picture(int width, int height, QColor color = QColor(40, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage's constructor leaves the pixels uninitialised, so the fill is what makes the contents
    // defined.
    image.fill(color);
    return image;
}

// Rects here have their origin at the bottom left: a larger y is higher on the screen, as the
// stacking test shows when the older card gets the larger y.
Screen screenAt(std::uint32_t id, const Rect& frame, const Rect& visible)
{
    Screen screen;
    screen.displayID = id;
    screen.frame = frame;
    screen.visibleFrame = visible;
    return screen;
}

// The visible frame leaves out 40 points at the bottom and 30 at the top (1080 - 40 - 1010), so a
// card placed by the full frame instead would end up 40 points too low. The right screen begins at
// x 1920, where this one ends, and reserves nothing.
const Screen leftScreen = screenAt(1, Rect(0, 0, 1920, 1080), Rect(0, 40, 1920, 1010));
const Screen rightScreen = screenAt(2, Rect(1920, 0, 1280, 1024), Rect(1920, 0, 1280, 1024));

// With the defaults the image is 800 × 600 pixels for 400 × 300 points at scale 2. The source rect
// and the selection describe the same area measured from opposite edges of the left screen: 1080 -
// 200 - 300 = 580. That match holds only for this screen and a height of 300.
CaptureResult capture(const Screen& screen = leftScreen, Size points = {400, 300}, bool standalone = false)
{
    CaptureResult result;
    result.image = picture(int(points.width * 2), int(points.height * 2));
    result.scale = 2;
    result.sourceRect = Rect(100, 200, points.width, points.height);
    result.screen = screen;
    // The size has nothing to do with the screen's; the tests check only whether a card holds a
    // display record, and its selection.
    result.displayImage = picture(64, 32, Qt::black);
    result.selection = Rect(100, 580, points.width, points.height);
    result.standalone = standalone;
    return result;
}

// Joins a real manager to a fake shortcut backend, a pointer the tests set by hand and a private
// drag folder. The clock, settings, pasteboard and toasts come from the base fixture. Time moves
// for the cards only when a test advances the clock.
class ThumbnailTest : public CaptureWindowFixture {
protected:
    ThumbnailTest()
    {
        // Zero turns the timeout off, so advancing the clock for another purpose does not close
        // cards. Tests about the timeout set their own value before showing a card.
        settings.setThumbnailTimeout(0);
        // Reads the member at each call, so a test moves the pointer by assigning to it.
        manager.pointerLocation = [this] { return pointer; };
        manager.setHotkeys(&hotkeys);
    }

    // The list runs from oldest to newest, so the card just shown is at the back. The reference is
    // good only until a closed card is freed; tests that go on past that point hold a QPointer
    // instead.
    ThumbnailCard& showCard(const Screen& screen = leftScreen)
    {
        manager.show(capture(screen));
        return *manager.cards().back();
    }

    // Finds the binding by key and modifiers together, since one key can be bound twice with
    // different modifiers. A combination that is not bound at this moment fails the test instead
    // of passing silently.
    void press(std::uint32_t keyCode, std::uint32_t modifiers)
    {
        for (const auto& entry : backend->registered())
            if (entry.keyCode == keyCode && entry.modifiers == modifiers) {
                // The shortcut service's presses arrive from the event loop.
                backend->press(entry.identity);
                // The press is handled here, and that may close the card and release every
                // shortcut. The loop over the registered entries must therefore end right after
                // it.
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no shortcut " << keyCode << "/" << modifiers;
    }

    QTemporaryDir dragBase;
    FakeTextEngines engines;
    // Owned by the manager of shortcuts below, which takes it into a unique_ptr; this pointer only
    // lets the tests look inside and must not be deleted. It has to be declared before that
    // member, because members are initialised in order of declaration.
    FakeHotkeyBackend* backend = new FakeHotkeyBackend;
    HotkeyManager hotkeys{std::unique_ptr<HotkeyBackend>(backend)};
    // Outside both screens, so no card lies under the pointer until a test moves it.
    Point pointer{-1000, -1000};
    // Declared last, so it is built after the members its arguments use and destroyed before them,
    // while the shortcuts and the pointer it refers to still exist. The left screen comes first in
    // the list and serves as the primary.
    ThumbnailCardManager manager{outputs(),
                                 std::make_shared<TextRecognizer>(
                                     std::make_shared<TextEnginePool>(engines.factory(), 1), pasteboard),
                                 DragFolder(dragBase.filePath(QStringLiteral("KelvraDrag"))),
                                 [] { return std::vector<Screen>{leftScreen, rightScreen}; }};
};

} // namespace

// The limit is 220 × 150 points, and the factor is the smallest of 1, 220 / width and 150 /
// height. For 2000 × 100 that is 0.11, giving 220 × 11; for 500 × 1000 it is 0.15, giving 75 ×
// 150.
TEST(ThumbnailCardSizes, FitIntoTheLargestPictureNeverEnlargedInAWindowOfItsShape)
{
    struct Case {
        Size points;
        Size picture;
        Size window;
    };
    // The last two cases are about whole window sizes: 150.5 × 89.5 goes up to 151 × 90, and 0.4 ×
    // 0.4 still gets a window of 1 × 1, never an empty one.
    for (const Case& c : {Case{{2000, 1500}, {200, 150}, {200, 150}}, Case{{100, 50}, {100, 50}, {100, 50}},
                          Case{{2000, 100}, {220, 11}, {220, 11}}, Case{{500, 1000}, {75, 150}, {75, 150}},
                          Case{{150.5, 89.5}, {150.5, 89.5}, {151, 90}}, Case{{0.4, 0.4}, {0.4, 0.4}, {1, 1}}}) {
        const ThumbnailCard::Sizes sizes = ThumbnailCard::sizesFor(c.points);
        EXPECT_NEAR(sizes.picture.width, c.picture.width, 1e-9) << c.points.width;
        EXPECT_NEAR(sizes.picture.height, c.picture.height, 1e-9) << c.points.width;
        EXPECT_EQ(sizes.window, c.window) << c.points.width;
    }
}

TEST_F(ThumbnailTest, A4000By3000CaptureAtScale2MakesA200By150Card)
{
    CaptureResult result = capture();
    // 4000 × 3000 pixels at scale 2 are 2000 × 1500 points, and the height limit gives the factor
    // 150 / 1500 = 0.1.
    result.image = picture(4000, 3000);
    manager.show(result);
    ThumbnailCard& card = *manager.cards().back();
    EXPECT_EQ(card.windowSize(), (Size{200, 150}));
    EXPECT_EQ(card.size(), QSize(200, 150));
    EXPECT_EQ(card.view().pictureRect(), QRect(0, 0, 200, 150));
}

TEST_F(ThumbnailTest, PortraitAndWideCapturesMakeCardsOfTheirShapeWithTheButtonsOnThem)
{
    struct Case {
        QSize pixels; // at scale 2
        QSize card;
        int columns;
    };
    // Halved to points and fitted, 1000 × 2000 pixels become 75 × 150 and 1200 × 3000 become 60 ×
    // 150. For 3000 × 1000 the factor is 220 / 1500, so the height of 73.3 is rounded to 73. The
    // fewer points a card has across, the fewer columns of buttons fit.
    for (const Case& c : {Case{QSize(1000, 2000), QSize(75, 150), 2}, Case{QSize(1200, 3000), QSize(60, 150), 1},
                          Case{QSize(3000, 1000), QSize(220, 73), 4}}) {
        SCOPED_TRACE(c.pixels.width());
        CaptureResult result = capture();
        // Only the image changes; the source rect stays at 400 × 300. The expected shapes thus
        // show that the card's size comes from the pixels and the scale, not from that rect.
        result.image = picture(c.pixels.width(), c.pixels.height());
        manager.show(result);
        ThumbnailCard& card = *manager.cards().back();
        EXPECT_EQ(card.size(), c.card);
        // The picture has to cover the whole view, even where rounding to whole points has changed
        // the shape slightly.
        EXPECT_TRUE(card.view().pictureRect().contains(card.view().rect())) << "no band beside the picture";
        card.view().setControlsVisible(true);
        const ThumbnailControls& controls = card.view().controls();
        EXPECT_EQ(controls.columns(), c.columns);
        EXPECT_TRUE(card.view().rect().contains(controls.geometry())) << "the buttons on the card";
        manager.closeCard(card);
    }
}

// Each screen has its own stack, 16 points in from the visible frame's right and bottom edges with
// 10 points between cards. The target frame is where a card belongs once any movement is over, so
// these checks need no clock.
TEST_F(ThumbnailTest, CardsStackNewestLowestOnTheirOwnScreensFromTheVisibleBottomRight)
{
    ThumbnailCard& first = showCard(leftScreen);
    ThumbnailCard& onRight = showCard(rightScreen);
    ThumbnailCard& second = showCard(leftScreen);
    // 400 × 300 points fit as 200 × 150.
    EXPECT_EQ(second.targetFrame(), Rect(1920 - 16 - 200, 40 + 16, 200, 150));
    // The newer card below takes y 56 to 206, and the gap puts this one at 216.
    EXPECT_EQ(first.targetFrame(), Rect(1920 - 16 - 200, 40 + 16 + 150 + 10, 200, 150));
    EXPECT_EQ(onRight.targetFrame(), Rect(1920 + 1280 - 16 - 200, 16, 200, 150));

    // The gap closes when the lowest card goes.
    manager.close(second, false);
    EXPECT_EQ(first.targetFrame(), Rect(1920 - 16 - 200, 40 + 16, 200, 150));
}

TEST_F(ThumbnailTest, ACardWhoseScreenHasGoneStacksOnThePrimary)
{
    // Display 9 is not in the list the fixture gives the manager, as if it had been unplugged
    // after the capture.
    ThumbnailCard& card = showCard(screenAt(9, Rect(-800, 0, 800, 600), Rect(-800, 0, 800, 600)));
    EXPECT_EQ(card.homeScreen(), std::nullopt);
    EXPECT_EQ(card.targetFrame().maxX(), 1920 - 16);
}

// Five cards may be open at once. The card that has to go leaves the list immediately, while its
// window still needs time to fade and be freed.
TEST_F(ThumbnailTest, TheSixthCardClosesTheOldestAtOnceWithoutSliding)
{
    for (int i = 0; i < 5; ++i)
        showCard();
    // Tracks the card without owning it and turns null when it is deleted, so it can be asked
    // about after the close.
    const QPointer<ThumbnailCard> oldest = manager.cards().front();
    showCard();
    const std::vector<ThumbnailCard*> open = manager.cards();
    EXPECT_EQ(open.size(), 5u);
    EXPECT_EQ(std::count(open.begin(), open.end(), oldest.data()), 0);
    // This is only the length of a plain close. A card sliding out would still be visible now, as
    // the timeout test shows.
    clock.advance(ThumbnailCardManager::closeSeconds);
    settle();
    EXPECT_TRUE(oldest.isNull() || !oldest->isVisible()) << "faded without a slide, then let go";
    EXPECT_TRUE(oldest.isNull()) << "closed cards are freed";
}

// Showing a card takes the display record away from the one before it, so at most one card holds a
// screen's image.
TEST_F(ThumbnailTest, OnlyTheNewestCardKeepsItsDisplayAndAStandaloneResultHasNone)
{
    ThumbnailCard& first = showCard();
    ASSERT_TRUE(first.display().has_value());
    EXPECT_EQ(first.display()->selection, Rect(100, 580, 400, 300));
    ThumbnailCard& second = showCard();
    EXPECT_FALSE(first.display().has_value());
    EXPECT_TRUE(second.display().has_value());
    // A standalone result brings no display record of its own, yet it still clears the previous
    // card's.
    manager.show(capture(leftScreen, {400, 300}, true));
    EXPECT_FALSE(manager.cards().back()->display().has_value());
    EXPECT_FALSE(second.display().has_value());
}

// The timer has run 4 of its 5 seconds when the hover stops it. After the hover it needs the full
// 5 again: the card is there at 4.9 and gone from the list at 5.0. Continuing with the remaining
// second would close it too early.
TEST_F(ThumbnailTest, ATimeoutClosesWithASlideHoverStopsItAndLeavingRestartsItWhole)
{
    settings.setThumbnailTimeout(5);
    const QPointer<ThumbnailCard> card = &showCard();
    clock.advance(4);
    manager.setHovered(card);
    // The pointer must lie on the card before the clock moves, or the watchdog would end the hover
    // and the timer would start again.
    pointer = card->frame().center();
    clock.advance(30);
    ASSERT_EQ(manager.cards().size(), 1u) << "a hovered card stays";
    manager.setHovered(nullptr);
    clock.advance(4.9);
    EXPECT_EQ(manager.cards().size(), 1u) << "the full timeout again";
    clock.advance(0.1);
    EXPECT_TRUE(manager.cards().empty());
    // Sliding out takes longer than a plain close.
    clock.advance(ThumbnailCardManager::closeSeconds + 0.01);
    // The card has left the manager's list but its window is still on screen, sliding.
    EXPECT_TRUE(card && card->isVisible());
    clock.advance(ThumbnailCardManager::slideOutSeconds);
    settle();
    EXPECT_TRUE(card.isNull());
}

TEST_F(ThumbnailTest, ATimeoutBelowOneOrAbsentNeverCloses)
{
    // An invalid QVariant stands for a setting with no value. Three cards stay below the limit of
    // five, so a count of three after an hour means that none was closed, either by time or by
    // number.
    for (const QVariant& timeout : {QVariant(0), QVariant(-3), QVariant()}) {
        settings.set(timeout, QString(SettingsKeys::thumbnailTimeout));
        showCard();
    }
    clock.advance(3600);
    EXPECT_EQ(manager.cards().size(), 3u);
}

TEST_F(ThumbnailTest, HoveringBindsTheSevenKeysInOrderAndLeavingReleasesThem)
{
    ThumbnailCard& card = showCard();
    manager.setHovered(&card);
    EXPECT_TRUE(card.view().controlsVisible());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (const auto& entry : backend->registered())
        keys.emplace_back(entry.keyCode, entry.modifiers);
    // Pairs of key code and modifiers, compared as a sequence, so the order of registration
    // counts. Key 1 appears twice and differs only in its modifiers. Other tests press 8 to copy,
    // 14 to edit and 35 to pin.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{8, 256}, {1, 256}, {1, 768}, {14, 256},
                                                                        {35, 256}, {13, 256}, {53, 0}};
    EXPECT_EQ(keys, expected);
    manager.setHovered(nullptr);
    EXPECT_TRUE(backend->registered().empty());
    EXPECT_FALSE(card.view().controlsVisible());
}

TEST_F(ThumbnailTest, CtrlCOnTheHoveredCardCopiesItAndClosesIt)
{
    ThumbnailCard& card = showCard();
    manager.setHovered(&card);
    // The card is closed by this press, so its reference is not used again below.
    press(8, 256);
    EXPECT_EQ(pasteboard.writeCount(), 1);
    EXPECT_EQ(lastToast(), QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(toasts.back().icon, Lucide::clipboardCheck);
    EXPECT_DOUBLE_EQ(toasts.back().seconds, 1.4);
    EXPECT_TRUE(manager.cards().empty());
    // Closing a hovered card must end the hover as well; otherwise its shortcuts would stay bound
    // with no card to act on.
    EXPECT_EQ(manager.hovered(), nullptr);
    EXPECT_TRUE(backend->registered().empty());
}

TEST_F(ThumbnailTest, TheWatchdogEndsTheHoverOnlyBeyondTwoPointsOutside)
{
    ThumbnailCard& card = showCard();
    // Puts the card at its resting place first, so that the edge measured next does not move while
    // the clock advances.
    card.moveTo(card.targetFrame());
    const Rect frame = card.frame();
    // One point outside is within the tolerance of two, so the hover goes on; three points
    // outside, further down, ends it by the next watchdog tick.
    pointer = Point{frame.maxX() + 1, frame.midY()};
    manager.setHovered(&card);
    clock.advance(1);
    EXPECT_EQ(manager.hovered(), &card);
    pointer = Point{frame.maxX() + 3, frame.midY()};
    clock.advance(ThumbnailCardManager::watchdogSeconds);
    EXPECT_EQ(manager.hovered(), nullptr);
    EXPECT_TRUE(backend->registered().empty());
}

TEST_F(ThumbnailTest, HidingEndsTheHoverHidesEveryCardAndKeepsANewOneHidden)
{
    ThumbnailCard& first = showCard();
    manager.setHovered(&first);
    manager.setHidden(true);
    EXPECT_EQ(manager.hovered(), nullptr);
    EXPECT_FALSE(first.isVisible());
    ThumbnailCard& second = showCard();
    EXPECT_FALSE(second.isVisible());
    // Hiding is a state and not a count: after two calls to hide, a single call to show brings the
    // cards back.
    manager.setHidden(true);
    manager.setHidden(false);
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
}

TEST_F(ThumbnailTest, TheMenuHoldsTheCardsActionsInOrder)
{
    ThumbnailCard& card = showCard();
    // The caller owns the menu.
    std::unique_ptr<QMenu> menu(card.contextMenu());
    QStringList items;
    // Writes each action as text, a bar and its shortcut, and a separator as a dash. An action
    // without a shortcut ends in the bar, as Copy Text and Close All do.
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char('|') + action->shortcut().toString());
    EXPECT_EQ(items, QStringList({"Copy|Ctrl+C", "Copy Text|", "Save|Ctrl+S", "Save As…|Ctrl+Shift+S", "-",
                                  "Edit|Ctrl+E", "Pin to Screen|Ctrl+P", "-", "Close|Ctrl+W", "Close All|"}));
}

TEST_F(ThumbnailTest, CloseAllClosesEveryCardFromOneCardsMenu)
{
    ThumbnailCard& card = showCard();
    showCard();
    showCard();
    std::unique_ptr<QMenu> menu(card.contextMenu());
    // Close All is the last entry, as the test of the menu's order establishes.
    menu->actions().back()->trigger();
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailTest, EditAndPinCloseTheCardThenHandItOn)
{
    ThumbnailWindow* edited = nullptr;
    manager.onEdit = [&](ThumbnailWindow& card) { edited = &card; };
    std::optional<Rect> pinnedOver;
    // Pinning hands over the full image, not the card's small picture, and the frame is the place
    // the capture came from: 100, 200 with 400 × 300 points. The pin can thus cover the original
    // spot.
    manager.onPin = [&](const QImage& image, double scale, const Rect& frame) {
        EXPECT_EQ(image.size(), QSize(800, 600));
        EXPECT_EQ(scale, 2);
        pinnedOver = frame;
    };
    ThumbnailCard& first = showCard();
    manager.setHovered(&first);
    press(14, 256);
    // Only the address is compared, because the card has already been closed.
    EXPECT_EQ(edited, &first);
    EXPECT_TRUE(manager.cards().empty());

    showCard();
    manager.setHovered(manager.cards().back());
    press(35, 256);
    EXPECT_EQ(pinnedOver, Rect(100, 200, 400, 300));
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailTest, SavingClosesTheCardAndAFailedSaveKeepsIt)
{
    ThumbnailCard& card = showCard();
    manager.save(card);
    // Only the start is checked, since the rest of the name depends on the time of saving.
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Saved Kelvra "))) << lastToast().toStdString();
    EXPECT_TRUE(manager.cards().empty());

    // A regular file used as the save directory makes the write fail whatever the user's
    // permissions, even for root.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    settings.setSaveDirectory(blocker.fileName());
    ThumbnailCard& kept = showCard();
    manager.save(kept);
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Save failed: "))) << lastToast().toStdString();
    EXPECT_TRUE(lastToast().contains(blocker.fileName())) << "with the reason";
    EXPECT_EQ(toasts.back().icon, Lucide::triangleAlert);
    EXPECT_EQ(manager.cards().size(), 1u);
}

TEST_F(ThumbnailTest, SaveAsEndsTheHoverACancelledPanelKeepsTheCardQuietlyAndAFailureSaysWhy)
{
    ThumbnailCard& card = showCard();
    manager.setHovered(&card);
    // No answer has been given to the panel, which counts as cancelling: the hover ends, but there
    // is no toast and the card stays.
    manager.saveAs(card);
    EXPECT_EQ(manager.hovered(), nullptr);
    EXPECT_TRUE(backend->registered().empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(manager.cards().size(), 1u);

    // A folder that is not there: the card stays, and the toast says why.
    savePanel.answer(folder.filePath(QStringLiteral("gone/chosen.png")));
    manager.saveAs(card);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(lastToast().startsWith(QStringLiteral("Save failed: "))) << lastToast().toStdString();
    EXPECT_TRUE(lastToast().contains(folder.filePath(QStringLiteral("gone")))) << "with the reason";
    EXPECT_EQ(toasts.back().icon, Lucide::triangleAlert);
    EXPECT_EQ(manager.cards().size(), 1u);

    savePanel.answer(folder.filePath(QStringLiteral("chosen.png")));
    manager.saveAs(card);
    EXPECT_EQ(lastToast(), QStringLiteral("Saved chosen.png"));
    EXPECT_TRUE(manager.cards().empty());
}

TEST_F(ThumbnailTest, CopyTextOnACardWithoutTextShowsTheFeedbackAndKeepsTheCard)
{
    ThumbnailCard& card = showCard();
    manager.copyText(card);
    // Recognition finishes outside the fake clock, so the test keeps processing events until the
    // toast arrives instead of advancing time.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !toasts.empty();
    }));
    EXPECT_EQ(lastToast(), QStringLiteral("No text found"));
    EXPECT_EQ(toasts.back().icon, Lucide::circleAlert);
    EXPECT_EQ(manager.cards().size(), 1u);
    EXPECT_EQ(pasteboard.writeCount(), 0);
}

TEST_F(ThumbnailTest, TheDragFileIsNamedLikeASaveInTheFormatOfTheSettings)
{
    ThumbnailCard& card = showCard();
    // A fixed date makes the file name predictable; the time is written with dots between its
    // parts.
    const QDateTime date(QDate(2026, 3, 3), QTime(14, 5, 9));
    const std::optional<QString> png = manager.dragFile(card, date);
    ASSERT_TRUE(png);
    EXPECT_EQ(QFileInfo(*png).fileName(), QStringLiteral("Kelvra 2026-03-03 at 14.05.09.png"));
    EXPECT_EQ(QImage(*png).size(), QSize(800, 600));

    // The format is read anew for each drag, so a change applies to a card that is already open.
    settings.setImageFormat(ImageFormat::jpeg);
    const std::optional<QString> jpeg = manager.dragFile(card, date);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->endsWith(QStringLiteral(".jpg")));
    QFile file(*jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // JPEG data begins with these three bytes, so this checks the contents and not just the ending
    // of the name.
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
    // The same second writes the same name again.
    EXPECT_EQ(manager.dragFile(card, date), jpeg);
}

TEST(DragFolder, IsMadePrivateAndClearedWithoutFollowingLinks)
{
    QTemporaryDir base;
    const DragFolder drag(base.filePath(QStringLiteral("KelvraDrag")));
    ASSERT_TRUE(drag.ensure());
    struct stat status {};
    // lstat looks at the entry itself, so a link would not pass with its target's permissions. The
    // mask below drops the bits for the file type and leaves the access bits.
    ASSERT_EQ(::lstat(QFile::encodeName(drag.path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Another folder's files, linked from inside the drag folder.
    const QString others = base.filePath(QStringLiteral("others"));
    QDir().mkpath(others);
    QFile(others + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    // One link lies directly in the drag folder and another in a subfolder, since clearing has to
    // remove links as links at every depth, not walk through them into the target.
    ASSERT_TRUE(QFile::link(others, drag.path() + QStringLiteral("/link")));
    QDir().mkpath(drag.path() + QStringLiteral("/inner"));
    ASSERT_TRUE(QFile::link(others, drag.path() + QStringLiteral("/inner/link")));
    QFile(drag.path() + QStringLiteral("/old.png")).open(QIODevice::WriteOnly);
    drag.clear();
    // Hidden and system entries are included, so a leftover such as a broken link would count as
    // well.
    EXPECT_TRUE(QDir(drag.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden));
    EXPECT_TRUE(QFileInfo::exists(others + QStringLiteral("/keep.txt")));
}

// Each folder breaks one rule and keeps the others where it can, so the refusal has a single
// cause. The linked target, for instance, is private, which leaves the link as the reason.
TEST(DragFolder, APlantedLinkAnOpenFolderOrAnotherOwnersFolderIsRefused)
{
    QTemporaryDir base;
    const QString others = base.filePath(QStringLiteral("others"));
    QDir().mkpath(others);
    ::chmod(QFile::encodeName(others).constData(), 0700);
    QFile(others + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);

    const DragFolder linked(base.filePath(QStringLiteral("linked")));
    ASSERT_TRUE(QFile::link(others, linked.path()));
    const DragFolder open(base.filePath(QStringLiteral("open")));
    QDir().mkpath(open.path());
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    QFile(open.path() + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);

    std::vector<DragFolder> refused{linked, open};
    // Only root may give a folder to another user, so this case is added only when the tests run
    // as root.
    if (::getuid() == 0) {
        const DragFolder foreign(base.filePath(QStringLiteral("foreign")));
        QDir().mkpath(foreign.path());
        ::chmod(QFile::encodeName(foreign.path()).constData(), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(foreign.path()).constData(), 65534, 65534), 0);
        refused.push_back(foreign);
    }
    for (const DragFolder& drag : refused) {
        LogCatcher log;
        EXPECT_FALSE(drag.ensure()) << drag.path().toStdString();
        // Clearing must refuse as well as creating: the files checked below survive only if
        // nothing is deleted through the link or in the open folder.
        drag.clear();
    }
    EXPECT_TRUE(QFileInfo::exists(others + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(open.path() + QStringLiteral("/keep.txt")));
}

TEST_F(ThumbnailTest, ADragFileThatCannotBeWrittenIsLoggedAndThereIsNone)
{
    ThumbnailCard& card = showCard();
    ::chmod(QFile::encodeName(dragBase.path()).constData(), 0700);
    // Made in advance with mode 0755, the folder is not private, so the manager refuses it and has
    // nowhere to write the file.
    QDir().mkpath(manager.dragFolder().path());
    ::chmod(QFile::encodeName(manager.dragFolder().path()).constData(), 0755);
    LogCatcher log;
    EXPECT_EQ(manager.dragFile(card), std::nullopt);
    const std::vector<LoggedLine> lines = log.lines();
    // Looks for the message among all caught lines, since the refusal may log lines of its own.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LoggedLine& line) {
        return line.message.startsWith(QStringLiteral("thumbnail drag file failed: "));
    }));
}
