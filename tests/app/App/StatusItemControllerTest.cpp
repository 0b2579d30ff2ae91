// The status menu in process, with a fake pin manager, history and updater.
#include "app/App/StatusItemController.h"

#include "app/Pin/RecordingPinManager.h"
#include "app/Update/FakeUpdater.h"
#include "app/Update/UpdateController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QStyle>

using namespace kelvra;

namespace {

// Flattens a menu to its row texts, with a separator as "---", so that a whole menu compares in
// one expectation. Visibility is read from each action's own flag, so the menu need not be on
// screen.
QStringList titles(const QMenu& menu, bool visibleOnly = true)
{
    QStringList result;
    for (const QAction* action : menu.actions())
        if (!visibleOnly || action->isVisible())
            result << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return result;
}

// No file is written: entry(2) only names /tmp/history/1002.png. The thumbnail is 96 × 64 pixels
// at ratio 2, which makes it 48 × 32 points, the size the icon checks below expect.
HistoryEntry entry(int i, bool withThumbnail = true)
{
    HistoryEntry e;
    e.url = QUrl::fromLocalFile(QStringLiteral("/tmp/history/%1.png").arg(1000 + i));
    e.title = QStringLiteral("Capture %1").arg(i);
    if (withThumbnail) {
        QImage thumbnail(96, 64, QImage::Format_ARGB32_Premultiplied);
        thumbnail.fill(Qt::darkCyan);
        thumbnail.setDevicePixelRatio(2);
        e.thumbnail = thumbnail;
    }
    return e;
}

class StatusItemControllerTest : public testing::Test {
protected:
    // Takes the place of the user opening a menu. Rows are brought up to date in menuNeedsUpdate,
    // so a test calls this after changing pins, updates or history and before it reads the rows.
    void open(QMenu& menu) { status.menuNeedsUpdate(&menu); }

    StatusItemController status{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)};
    RecordingPinManager pins;
};

} // namespace

TEST_F(StatusItemControllerTest, TheTenRowsInOrder)
{
    // Hidden rows are asked for too, because the pin and update rows stay hidden until there is
    // something for them. The indexes below count hidden rows and separators: Settings… is 7 and
    // Quit Kelvra is 9.
    const QStringList all = titles(status.menu(), false);
    EXPECT_EQ(all, (QStringList{"Capture", "Recent Captures", "---", "Turn Off Click Through",
                                "Close All Pinned Images", "---", "Check for Updates…", "Settings…", "---",
                                "Quit Kelvra"}));
    EXPECT_EQ(status.menu().actions()[1]->menu(), &status.historyMenu());
    EXPECT_EQ(status.captureItem()->shortcut().toString(QKeySequence::NativeText), "Ctrl+Shift+X");
    EXPECT_EQ(status.menu().actions()[7]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(status.menu().actions()[9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(status.item().toolTip(), "Kelvra");
    EXPECT_EQ(status.item().contextMenu(), &status.menu());
}

TEST_F(StatusItemControllerTest, PinRowsFollowThePins)
{
    open(status.menu());
    // Only two of the three separators are left: one belongs to the pin rows and hides with them,
    // or two separators would stand next to each other.
    EXPECT_EQ(titles(status.menu()), (QStringList{"Capture", "Recent Captures", "---", "Settings…", "---",
                                                  "Quit Kelvra"}))
        << "no pin manager: no pin rows, no update row without a feed";

    status.setPins(&pins);
    open(status.menu());
    EXPECT_FALSE(status.closePinsItem()->isVisible()) << "no pins";
    EXPECT_FALSE(status.pinItems().front()->isVisible());

    pins.pin(QImage(), 1, Rect());
    open(status.menu());
    EXPECT_TRUE(status.pinItems().front()->isVisible()) << "the separator";
    EXPECT_TRUE(status.closePinsItem()->isVisible());
    EXPECT_FALSE(status.clickThroughItem()->isVisible()) << "the pin takes clicks";

    // The first pin still takes clicks, so one pin that lets them through is enough to show the
    // row.
    pins.pin(QImage(), 1, Rect())->setClickThrough(true);
    open(status.menu());
    EXPECT_TRUE(status.clickThroughItem()->isVisible());
    // Triggering the row changes the pins at once, but the row itself is hidden only when the menu
    // is next opened.
    status.clickThroughItem()->trigger();
    for (PinWindow* pin : pins.pins())
        EXPECT_FALSE(pin->clickThrough());
    open(status.menu());
    EXPECT_FALSE(status.clickThroughItem()->isVisible());
}

// Each close takes a pin off the list being worked through. Three pins are needed to show a skip:
// an index running over the live list would close the first, then the third, and stop with one
// left.
TEST_F(StatusItemControllerTest, CloseAllClosesEveryPinAsTheListShrinks)
{
    status.setPins(&pins);
    for (int i = 0; i < 3; ++i)
        pins.pin(QImage(), 1, Rect());
    open(status.menu());
    status.closePinsItem()->trigger();
    EXPECT_TRUE(pins.pins().empty());
    EXPECT_EQ(pins.closeCount, 3);
}

TEST_F(StatusItemControllerTest, TheUpdateRow)
{
    auto updater = std::make_unique<FakeUpdater>();
    // Taken before the move, since the controller owns the updater from then on; the pointer is
    // good for as long as updates lives.
    FakeUpdater* fake = updater.get();
    UpdateController updates(std::move(updater));
    status.setUpdates(&updates);
    open(status.menu());
    EXPECT_TRUE(status.updateItem()->isVisible());
    EXPECT_EQ(status.updateItem()->text(), "Check for Updates…");

    fake->delegate->willHandleShowingUpdate(false, AvailableUpdate{QStringLiteral("2.1"), std::nullopt});
    // No event loop runs in this test, so whatever the delegate call has posted must be delivered
    // by hand before the menu is read.
    QCoreApplication::sendPostedEvents();
    open(status.menu());
    EXPECT_EQ(status.updateItem()->text(), "Install Update 2.1…");
    status.updateItem()->trigger();
    EXPECT_EQ(fake->userChecks, 1);

    // The rebuild replaces the actions, so the title has to come from the controller's state and
    // not from the old row. That is also why updateItem() is asked for again each time.
    status.buildMenu(QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
    open(status.menu());
    EXPECT_EQ(status.updateItem()->text(), "Install Update 2.1…") << "the rebuilt menu keeps it";
    status.setUpdates(nullptr);
    open(status.menu());
    EXPECT_FALSE(status.updateItem()->isVisible()) << "no feed, no update row";
}

TEST_F(StatusItemControllerTest, AnEmptyHistoryShowsOneDisabledRow)
{
    open(status.historyMenu());
    ASSERT_EQ(status.historyMenu().actions().size(), 1);
    EXPECT_EQ(status.historyMenu().actions()[0]->text(), "No captures yet");
    EXPECT_FALSE(status.historyMenu().actions()[0]->isEnabled());

    // Having no provider, as above, and having one that returns nothing must look the same to the
    // user.
    status.historyProvider = [] { return QList<HistoryEntry>(); };
    open(status.historyMenu());
    EXPECT_EQ(titles(status.historyMenu()), QStringList{"No captures yet"});
}

TEST_F(StatusItemControllerTest, TwentyEntriesNewestFirstWithTheirThumbnails)
{
    QList<HistoryEntry> entries;
    // Entry 5 gets no thumbnail. The rows are expected in exactly the provider's order, so newest
    // first is up to the provider and the menu does not sort.
    for (int i = 0; i < 20; ++i)
        entries << entry(i, i != 5);
    status.historyProvider = [&] { return entries; };
    open(status.historyMenu());
    open(status.historyMenu()); // opened again: the rows are made anew, not added
    const QList<QAction*> rows = status.historyMenu().actions();
    ASSERT_EQ(rows.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rows[i]->text(), entries[i].title);
        EXPECT_EQ(rows[i]->data().toUrl(), entries[i].url);
    }
    EXPECT_EQ(rows[0]->icon().actualSize(QSize(48, 48)), QSize(48, 32));
    // Drawn in the menu's 48-point square on a plain and a doubled display:
    // the whole thumbnail, its proportions kept, at the display's density.
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap drawn = rows[0]->icon().pixmap(QSize(48, 48), ratio);
        EXPECT_EQ(drawn.size(), QSize(48, 32) * ratio) << ratio;
        EXPECT_EQ(drawn.devicePixelRatio(), ratio);
        // The far corner pixel shows that the picture fills the pixmap: drawn at the wrong
        // density, it would end short of the corner or be cut off.
        EXPECT_EQ(drawn.toImage().pixelColor(drawn.width() - 1, drawn.height() - 1), QColor(Qt::darkCyan)) << ratio;
    }
    EXPECT_TRUE(rows[5]->icon().isNull()) << "a file that could not be read";
    // QMenu takes its icon size from this metric of its style, so without the 48 here the
    // thumbnails would be drawn at the ordinary small icon size.
    EXPECT_EQ(status.historyMenu().style()->pixelMetric(QStyle::PM_SmallIconSize), 48);
    EXPECT_GE(status.historyMenu().sizeHint().height(), 20 * 32) << "rows tall enough for their thumbnails";
}

TEST_F(StatusItemControllerTest, AHistoryRowOpensItsFileEvenWhenItHasGone)
{
    QList<QUrl> opened;
    status.onOpenHistory = [&](const QUrl& url) { opened << url; };
    QList<HistoryEntry> entries{entry(1), entry(2)};
    status.historyProvider = [&] { return entries; };
    open(status.historyMenu());
    entries.clear(); // deleted after the menu opened
    // Row 1 is entry(2), so 1002.png must be reported although the provider's list is empty by
    // now: the row carries its own URL and does not look it up again.
    status.historyMenu().actions()[1]->trigger();
    EXPECT_EQ(opened, QList<QUrl>{entry(2).url});
}

TEST_F(StatusItemControllerTest, ActionsAndANewCaptureTitle)
{
    int captures = 0, settings = 0;
    status.onCapture = [&] { ++captures; };
    status.onSettings = [&] { ++settings; };
    status.captureItem()->trigger();
    status.menu().actions()[7]->trigger();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(settings, 1);

    // The callbacks outlive the rebuild, but actions fetched before it are not to be reused, so
    // captureItem() is asked for again below.
    status.buildMenu(QKeySequence(Qt::META | Qt::ALT | Qt::Key_K));
    EXPECT_EQ(status.menu().actions()[0]->text(), "Capture");
    EXPECT_EQ(status.captureItem()->shortcut().toString(QKeySequence::NativeText), "Meta+Alt+K");
    EXPECT_EQ(status.menu().actions().size(), 10) << "built anew, not added to";
    status.captureItem()->trigger();
    EXPECT_EQ(captures, 2);
}
