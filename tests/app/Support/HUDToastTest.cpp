/*
 * Checks when a toast message appears, is replaced and goes away, and where and in what colours it
 * is drawn. Time comes from a FakeClock made at the start of a test, so durations pass by calling
 * advance instead of waiting. HUDToast keeps one current panel for the whole program, so tests let
 * their message run out and then flush the deferred deletions, which leaves nothing behind for the
 * next test.
 */
#include "app/Support/HUDToast.h"
#include "app/Support/Scheduler.h"
#include "app/Support/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using namespace kelvra;

namespace {

// The panel on screen now, if it is showing.
QWidget* shown()
{
    QWidget* panel = HUDToast::current();
    // A panel that is current but hidden counts as not showing.
    return panel && panel->isVisible() ? panel : nullptr;
}

// No event loop runs in these tests, so widgets handed to deleteLater stay alive until their
// DeferredDelete events are sent by hand.
void releaseDeletedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(HUDToast, ASecondMessageReplacesTheFirstAtOnceAndKeepsItsOwnDuration)
{
    FakeClock clock;
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    // A QPointer turns null when its widget is deleted. That keeps the later checks valid whether
    // the replaced panel is hidden or already gone, and lets the last line prove the deletion.
    const QPointer<QWidget> first = shown();
    ASSERT_TRUE(first);
    clock.advance(0.8);
    HUDToast::show(QStringLiteral("Saved Kelvra 2025-01-01 at 10.00.00.png"), Lucide::circleCheck);
    QWidget* second = shown();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    // The first message's hide time (1.4 s after it) passes: nothing happens.
    clock.advance(1.0);
    EXPECT_EQ(shown(), second);
    // 1.4 s after the second: it fades out over 0.25 s, then it is gone.
    clock.advance(0.4);
    EXPECT_EQ(shown(), second);
    clock.advance(0.25);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(HUDToast::current(), nullptr);
    releaseDeletedWindows();
    EXPECT_FALSE(first);
}

TEST(HUDToast, AMessageWithAnActionStaysAtLeastFiveSeconds)
{
    // The time on screen is the larger of the asked duration and 5 s: 1.4 is raised to 5, while 8
    // stays 8.
    for (const auto& [duration, stays] : {std::pair{1.4, 5.0}, {8.0, 8.0}}) {
        SCOPED_TRACE(duration);
        FakeClock clock;
        HUDToast::show(QStringLiteral("Text copied"), Lucide::copy, std::nullopt, duration,
                       HUDToast::Action{QStringLiteral("Undo"), [] {}});
        clock.advance(stays - 0.01);
        EXPECT_NE(shown(), nullptr);
        // The first 0.01 completes the stay and the rest covers the fade, during which the panel
        // is still visible.
        clock.advance(0.01 + HUDToast::fadeOut);
        EXPECT_EQ(shown(), nullptr);
    }
    releaseDeletedWindows();
}

TEST(HUDToast, TheButtonRunsTheActionThenTheMessageGoes)
{
    FakeClock clock;
    int runs = 0;
    HUDToast::show(QStringLiteral("Pinned image passes clicks through"), Lucide::pin, std::nullopt, 2.4,
                   HUDToast::Action{QStringLiteral("Turn Off"), [&] { ++runs; }});
    QWidget* panel = shown();
    ASSERT_TRUE(panel);
    auto* button = panel->findChild<QPushButton*>(QStringLiteral("HUDToastButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Turn Off");
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    button->click();
    EXPECT_EQ(runs, 1);
    // The clock has not moved since the click, so the panel goes at once, without the fade.
    EXPECT_EQ(shown(), nullptr);
    // The old hide task finds nothing to do.
    clock.advance(10);
    EXPECT_EQ(runs, 1);
    releaseDeletedWindows();

    // Without an action there is no button, and clicks pass through.
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->findChild<QPushButton*>(), nullptr);
    EXPECT_TRUE(shown()->windowFlags() & Qt::WindowTransparentForInput);
    clock.advance(5);
    releaseDeletedWindows();
}

TEST(HUDToast, WithoutAScreenItShowsOnTheMainScreenAboveItsBottom)
{
    FakeClock clock;
    // A screen that has gone (its Qt screen is no more) counts as none.
    Screen gone{std::nullopt, Rect(5000, 0, 800, 600), 1, nullptr, Rect(5000, 0, 800, 600)};
    for (const std::optional<Screen>& screen : {std::optional<Screen>(), std::optional<Screen>(gone)}) {
        HUDToast::show(QStringLiteral("Save failed"), Lucide::circleAlert, screen);
        QWidget* panel = shown();
        ASSERT_TRUE(panel);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_NEAR(panel->geometry().center().x(), available.center().x(), 1);
        // QRect::bottom() is the last row inside the rectangle, one less than the edge, hence the
        // + 1 on both sides. With an available area from 0 to 1080 the panel's lower edge lies at
        // 1020.
        EXPECT_EQ(panel->geometry().bottom() + 1, available.bottom() + 1 - 60);
        // Longer than the 1.4 s stay and the 0.25 s fade together, so the next round starts
        // without a panel.
        clock.advance(2);
    }
    releaseDeletedWindows();
}

TEST(HUDToast, PlacementOnScreensWithAPanel)
{
    struct Case {
        Rect visibleFrame;
        // x is the middle of the visible frame less half the width of 300, and y is its bottom
        // plus 60. The third case gives 1920 + 640 - 150 = 2410 and 56 + 60 = 116.
        Rect expected;
    };
    // Global points, y up: a bottom panel of 40 lifts the visible frame's
    // bottom to 40; a second screen to the right; a screen above.
    const Case cases[] = {
        {Rect(0, 0, 1920, 1080), Rect(960 - 150, 60, 300, 56)},
        {Rect(0, 40, 1920, 1040), Rect(960 - 150, 100, 300, 56)},
        {Rect(1920, 56, 1280, 1000), Rect(1920 + 640 - 150, 116, 300, 56)},
        {Rect(100, 1080, 1600, 900), Rect(900 - 150, 1140, 300, 56)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HUDToast::frame(QSizeF(300, 56), c.visibleFrame), c.expected);
}

TEST(HUDToast, ItsTextIsLightOnTheDarkCapsuleWhateverThePalette)
{
    FakeClock clock;
    // The palette belongs to the whole application, so it is kept here and put back for the tests
    // that follow.
    const QPalette original = QApplication::palette();
    QPalette light = original;
    // Black on light grey: a label that took its colour from the application would come out dark
    // on the capsule.
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QApplication::setPalette(light);
    HUDToast::show(QStringLiteral("Copied to clipboard"), Lucide::clipboardCheck);
    QWidget* panel = shown();
    ASSERT_TRUE(panel);
    auto* text = panel->findChild<QLabel*>(QStringLiteral("HUDToastText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->palette().color(text->foregroundRole()), Theme::Dark::label());
    // In the picture: the text's brightest pixels are light.
    const QImage image = panel->grab().toImage();
    // Glyph edges are blended with the capsule, so only the brightest pixel tells the text's own
    // colour.
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    EXPECT_GT(brightest, 180);
    QApplication::setPalette(original);
    clock.advance(5);
    releaseDeletedWindows();
}
