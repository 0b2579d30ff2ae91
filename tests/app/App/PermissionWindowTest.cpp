/*
 * Checks the screen access window: its size and place, its keys and buttons, the relaunch it
 * starts and the layout of its step texts. The fixture joins a controller to an access object and
 * relaunch callbacks that append to one shared list of events. A test can therefore compare the
 * exact order of what happened, and an empty list proves that nothing was requested or relaunched.
 * The text tests need no controller and use PermissionView directly.
 */
#include "app/App/GuideWindow.h"
#include "app/App/PermissionView.h"
#include "app/App/PermissionWindowController.h"
#include "app/Settings/TextStyle.h"
#include "support/LaunchArguments.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Events = std::vector<std::string>;

// Screen access whose requests are written into the shared list of events.
class RecordingAccess final : public ScreenCaptureAccess {
public:
    explicit RecordingAccess(std::shared_ptr<Events> events) : m_events(std::move(events)) {}
    // Not written to the list: only a request leaves a trace, so a mere check of access cannot
    // disturb the expected events.
    bool preflight() override { return false; }
    bool request() override
    {
        m_events->push_back("request");
        return false;
    }

private:
    std::shared_ptr<Events> m_events;
};

// The order of the members matters, since the permissions and the controller are built from the
// list above them. The start callback holds a pointer to the fixture, so a fixture must stay where
// it was made.
struct PermissionFixture {
    std::shared_ptr<Events> events = std::make_shared<Events>();
    // Read when the start callback runs, not when the fixture is built, so a test can still change
    // it before the click.
    bool starts = true;
    std::shared_ptr<Permissions> permissions = std::make_shared<Permissions>(
        Permissions::Relaunch{
            [events = events] { events->push_back("release guard"); },
            [this](const QString& program) {
                events->push_back("start " + program.toStdString());
                return starts;
            },
            [events = events] { events->push_back("quit"); },
            QStringLiteral("/usr/bin/kelvra"),
        });
    PermissionWindowController controller{std::make_shared<RecordingAccess>(events), permissions};
};

// The available area leaves out panels and docks, so its centre can differ from that of the whole
// screen.
QPoint centreOfPrimary() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

TEST(PermissionWindow, IsOneFixedWindowCentredAtEveryShow)
{
    PermissionFixture fixture;
    fixture.controller.show();
    GuideWindow* window = fixture.controller.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Screen Access");
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->width(), 440);
    EXPECT_GT(window->height(), 300);
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_LE((window->frameGeometry().center() - centreOfPrimary()).manhattanLength(), 1);

    // Off centre by 320 pixels in all, so the last check passes only if the second show centres
    // the same window again.
    window->move(window->pos() + QPoint(200, 120));
    fixture.controller.show();
    EXPECT_EQ(fixture.controller.window(), window);
    EXPECT_LE((window->frameGeometry().center() - centreOfPrimary()).manhattanLength(), 1);
}

// A press on the background followed by a move of 40 by 25 must shift the window by exactly that
// much.
TEST(PermissionWindow, WithoutAWindowManagerADragOnTheBackgroundMovesIt)
{
    PermissionFixture fixture;
    fixture.controller.show();
    GuideWindow* window = fixture.controller.window();
    const QPoint before = window->pos();
    // A point 12 pixels inside the right edge at half height, meant to miss the labels and
    // buttons, which could take the press themselves.
    const QPoint grab(window->width() - 12, window->height() / 2);
    QTest::mousePress(window, Qt::LeftButton, {}, grab);
    // A move names no button as the cause but lists the left one as held, as in a real drag. The
    // global position is worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 25)),
                     QPointF(window->mapToGlobal(grab + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, {}, grab + QPoint(40, 25));
    EXPECT_EQ(window->pos(), before + QPoint(40, 25));
}

TEST(PermissionWindow, NoButtonHasTheFocusAfterShow)
{
    PermissionFixture fixture;
    fixture.controller.show();
    // Focus can be settled by events posted during the show, so these are run before looking.
    QApplication::processEvents();
    PermissionView* view = fixture.controller.view();
    for (QPushButton* button : {view->laterButton(), view->relaunchButton()}) {
        EXPECT_FALSE(button->hasFocus()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault());
    }
    // A default button answers Return without having the focus, so the key works although no
    // button is highlighted by focus.
    EXPECT_TRUE(view->relaunchButton()->isDefault());
    EXPECT_EQ(view->findChildren<QPushButton*>().size(), 2) << "no button that does nothing";
}

// Hiding keeps the window alive, so the next show must bring back the same pointer and not a new
// window.
TEST(PermissionWindow, EscapeHidesItAndTheNextShowBringsItBack)
{
    PermissionFixture fixture;
    fixture.controller.show();
    GuideWindow* window = fixture.controller.window();
    QTest::keyClick(window->content(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    fixture.controller.show();
    EXPECT_EQ(fixture.controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    // "Later" and the close button hide it the same way.
    fixture.controller.view()->laterButton()->click();
    EXPECT_FALSE(window->isVisible());
    fixture.controller.show();
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Three shows and three ways of hiding have run by now, and none of them may ask for access or
    // relaunch.
    EXPECT_TRUE(fixture.events->empty());
}

TEST(PermissionWindow, ReturnRelaunches)
{
    PermissionFixture fixture;
    fixture.controller.show();
    QPushButton* later = fixture.controller.view()->laterButton();
    // Focus goes to the other button on purpose. As it is not auto-default, it leaves Return alone
    // and the default button gets it.
    later->setFocus();
    QTest::keyClick(later, Qt::Key_Return);
    EXPECT_EQ(*fixture.events, (Events{"release guard", "start /usr/bin/kelvra", "quit"}));
}

// The guard is released before the start, so that the new process does not find the old one still
// holding it. Quitting follows even if the start fails.
TEST(PermissionWindow, RelaunchReleasesTheGuardStartsAndQuitsEvenWhenTheStartFails)
{
    for (const bool starts : {true, false}) {
        PermissionFixture fixture;
        fixture.starts = starts;
        // Catches lines from here on, so it has to exist before the click.
        test::LogCatcher log;
        fixture.controller.show();
        fixture.controller.view()->relaunchButton()->click();
        EXPECT_EQ(*fixture.events, (Events{"release guard", "start /usr/bin/kelvra", "quit"}));
        bool logged = false;
        for (const test::LoggedLine& line : log.lines())
            logged = logged || (line.category.endsWith(QLatin1String(".app")) &&
                                line.message.contains(QLatin1String("relaunch")));
        // A line about the relaunch is expected exactly when the start fails; a successful start
        // must not log one.
        EXPECT_EQ(logged, !starts);
    }
}

TEST(PermissionWindow, FloatsWithTheFloatOption)
{
    // Declared before the fixture, so it is in force when the window is made and is destroyed
    // after it.
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--float")});
    PermissionFixture fixture;
    fixture.controller.show();
    EXPECT_TRUE(fixture.controller.window()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Double asterisks become bold tags, a line feed becomes a line break, and ampersands and angle
// brackets in the text are escaped so that they show as typed.
TEST(PermissionView, StepTextsKeepBoldAmpersandsAndLineFeeds)
{
    EXPECT_EQ(PermissionView::richText(QStringLiteral("turn on **Kelvra** & <b>\nnext")),
              "turn on <b>Kelvra</b> &amp; &lt;b&gt;<br>next");
    // Parsing the result back checks a real step as it is displayed, free of markup.
    QTextDocument document;
    document.setHtml(PermissionView::richText(PermissionView::steps()[0]));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("In a Wayland session Kelvra cannot capture.\n"
                                                     "Log out and choose an X11 session at login."));
    const QTextBlock first = document.begin();
    bool kelvraBold = false;
    // A change of format starts a new fragment, so the bold phrase stands alone in one. If it were
    // split or missing, nothing would match and the flag would stay false.
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.text() == QLatin1String("Wayland session"))
            kelvraBold = fragment.charFormat().fontWeight() >= QFont::Bold;
        else
            EXPECT_LT(fragment.charFormat().fontWeight(), QFont::Bold) << fragment.text().toStdString();
    }
    EXPECT_TRUE(kelvraBold);
}

TEST(PermissionView, ShowsEveryTextOfThePanel)
{
    PermissionView view({});
    QStringList texts;
    // Gathers the texts without regard to order, so moving a label or adding one does not break
    // the test.
    for (const QLabel* label : view.findChildren<QLabel*>())
        texts += label->text();
    EXPECT_TRUE(texts.contains("Kelvra Cannot Read the Screen"));
    EXPECT_TRUE(texts.contains("It needs an X11 session that lets it read the screen."));
    EXPECT_EQ(view.laterButton()->text(), "Later");
    EXPECT_EQ(view.relaunchButton()->text(), "Relaunch");
}

} // namespace

TEST(PermissionView, ALineFeedBreaksOnlyWhereTheLineBeforeItFits)
{
    const QFont font = TextStyle::systemFont(12.5);
    const QString step = PermissionView::steps()[1];
    // The line is measured in the regular font, but part of it is drawn bold and wider, so a fifth
    // is added. A line measuring 300 pixels gives a width of 360.
    const int lineWidth = int(std::ceil(QFontMetricsF(font).horizontalAdvance(
                              QStringLiteral("If the X server refuses to be read, start Kelvra")) * 1.2));
    EXPECT_EQ(PermissionView::fittedBreaks(step, font, lineWidth), step) << "it fits: kept";
    // Half the width is about 0.6 of the measured line, so the line must wrap in any case. Keeping
    // the line feed would then leave a short stump, so it becomes a space.
    EXPECT_EQ(PermissionView::fittedBreaks(step, font, lineWidth / 2),
              QStringLiteral("If the **X server refuses** to be read, start Kelvra in your own desktop session, "
                             "then click **Relaunch**."))
        << "it wraps anyway: a space";
    // With no line feed there is nothing to decide, and even a width of 1 leaves the text
    // unchanged.
    EXPECT_EQ(PermissionView::fittedBreaks(QStringLiteral("one"), font, 1), QStringLiteral("one"));
}
