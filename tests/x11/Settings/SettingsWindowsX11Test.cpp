// The permission, welcome and settings windows on the real display, driven
// with xdotool as a user would: keys through the X server, clicks at the
// windows' places, and what the window manager is told read back with xprop.
#include "app/App/GuideWindow.h"
#include "app/App/OnboardingView.h"
#include "app/App/OnboardingWindowController.h"
#include "app/App/PermissionWindowController.h"
#include "app/Settings/ExportPane.h"
#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsStore.h"
#include "app/Settings/SettingsWindowController.h"
#include "app/Settings/ShortcutRecorder.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/Capture/FakeScreenCaptureAccess.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "platform/Login/RecordingLoginItem.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "support/LaunchArguments.h"
#include "tests/support/MemoryWindowServices.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace kelvra;

namespace {

bool clickOn(const QWidget& widget)
{
    // X counts device pixels; Qt's global points are those over the scale.
    const QPointF centre = QPointF(widget.mapToGlobal(widget.rect().center())) * widget.devicePixelRatioF();
    return test::xdotool({QStringLiteral("mousemove"), QString::number(qRound(centre.x())),
                          QString::number(qRound(centre.y())), QStringLiteral("click"), QStringLiteral("1")});
}

bool activate(QWidget& window)
{
    return test::waitUntilShown(window) && test::waitUntil([&] {
               window.activateWindow();
               QApplication::processEvents();
               return window.isActiveWindow();
           });
}

TEST(SettingsWindowsX11, EscapeHidesThePermissionWindowTitledScreenRecording)
{
    PermissionWindowController controller(std::make_shared<FakeScreenCaptureAccess>(),
                                          std::make_shared<Permissions>(Permissions::Relaunch{}));
    controller.show();
    ASSERT_TRUE(activate(*controller.window()));
    EXPECT_TRUE(test::xprop(*controller.window()).contains("WM_NAME(UTF8_STRING) = \"Screen Access\""));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(test::waitUntil([&] { return !controller.window()->isVisible(); }));
}

TEST(SettingsWindowsX11, ADragOnThePermissionWindowsBackgroundMovesIt)
{
    PermissionWindowController controller(std::make_shared<FakeScreenCaptureAccess>(),
                                          std::make_shared<Permissions>(Permissions::Relaunch{}));
    controller.show();
    GuideWindow* window = controller.window();
    ASSERT_TRUE(activate(*window));
    const QPoint before = window->frameGeometry().topLeft();
    // A point of the background between the heading and the card.
    const QPoint grab = window->mapToGlobal(QPoint(window->width() - 12, window->height() / 2));
    const auto at = [](const QPoint& point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
    ASSERT_TRUE(test::xdotool(QStringList{QStringLiteral("mousemove")} + at(grab)));
    ASSERT_TRUE(test::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 4; ++step) {
        test::xdotool(QStringList{QStringLiteral("mousemove")} + at(grab + QPoint(30, 20) * step));
        QApplication::processEvents();
    }
    ASSERT_TRUE(test::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(test::waitUntil([&] { return window->frameGeometry().topLeft() != before; }));
    EXPECT_GT(window->frameGeometry().left(), before.x() + 60);
}

TEST(SettingsWindowsX11, TheSettingsWindowOpensOnItsTabAndFloats)
{
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--settings-tab"),
                                               QStringLiteral("shortcuts"), QStringLiteral("--float")});
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    controller.showWindow();
    ASSERT_TRUE(test::waitUntilShown(*controller.window()));
    EXPECT_TRUE(test::waitUntil([&] {
        const QString properties = test::xprop(*controller.window());
        return properties.contains("WM_NAME(UTF8_STRING) = \"Shortcuts\"") &&
               properties.contains("_NET_WM_STATE_ABOVE");
    }));
}

TEST(SettingsWindowsX11, AShortcutRecordedInTheWelcomeWindowIsStoredAndDoneClosesIt)
{
    test::MemoryWindowServices real;
    OnboardingWindowController::show(*real.settings, std::nullopt, real.services);
    OnboardingWindowController* controller = OnboardingWindowController::shared();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(activate(*controller->window()));
    ShortcutRecorder* recorder = controller->view()->recorder();
    ASSERT_TRUE(clickOn(*recorder));
    ASSERT_TRUE(test::waitUntil([&] { return recorder->isRecording(); }));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}));
    const HotkeySpec commandOptionK{40, CarbonModifiers::command | CarbonModifiers::option};
    EXPECT_TRUE(test::waitUntil([&] { return real.settings->hotkey() == commandOptionK; }));
    ASSERT_TRUE(clickOn(*controller->view()->doneButton()));
    EXPECT_TRUE(test::waitUntil([&] { return OnboardingWindowController::shared() == nullptr; }));
    EXPECT_TRUE(real.settings->defaults().boolForKey(QString(SettingsKeys::onboardingDone)));
}

TEST(SettingsWindowsX11, AFolderTypedIntoTheRealDialogBecomesTheSaveFolder)
{
    QTemporaryDir folder;
    test::MemoryWindowServices real;
    SettingsWindowController controller(*real.settings, nullptr, real.services);
    controller.nav().setTab(SettingsTab::export_);
    controller.showWindow();
    ASSERT_TRUE(activate(*controller.window()));
    auto* pane = static_cast<ExportPane*>(controller.detail()->pane(SettingsTab::export_));

    // The dialog runs modally inside the click's handler: a timer in its
    // loop types the folder's path and Return once the dialog has the focus.
    bool typed = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (typed || !dialog || !dialog->isActiveWindow())
            return;
        typed = true;
        test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        test::xdotool({QStringLiteral("type"), folder.path()});
        test::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    });
    typist.start(100);
    ASSERT_TRUE(clickOn(*pane->chooseButton()));
    EXPECT_TRUE(test::waitUntil(
        [&] { return real.settings->defaults().stringForKey(QString(SettingsKeys::saveDirectory)) == folder.path(); },
        10'000));
    EXPECT_TRUE(typed);
    EXPECT_EQ(real.settings->saveDirectory(), folder.path());
    if (QWidget* left = QApplication::activeModalWidget())
        left->close();
}

} // namespace
