// The capture coordinator with every real service on the test display: the
// application in front is another program's window, the shortcut's capture
// is a drag on the real overlay, and the copy reaches another program's
// clipboard read. Pictures of the overlay mid-drag and of the toast are left
// in the build folder (coordinator-*.png) for a person to look at.
#include "app/App/AppServices.h"
#include "app/App/CaptureCoordinator.h"
#include "app/App/PlatformServices.h"
#include "app/App/RecordingShellWindows.h"
#include "app/History/HistoryStore.h"
#include "app/Settings/SettingsStore.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"
#include "platform/Window/X11FrontmostApplication.h"

#include "tests/support/DisplayScene.h"
#include "tests/x11/Support/X11TestTools.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>

using namespace kelvra;

namespace {

// Another program's window, active.
class OtherProgram {
public:
    OtherProgram()
    {
        m_process.start(QStringLiteral("xmessage"),
                        {"-geometry", "600x400+250+150", "-title", "Other program",
                         "The window in front when the capture starts"});
        m_window = test::waitUntil([&] {
            const QString found = test::xdotoolOutput({"search", "--sync", "--name", "Other program"});
            m_id = found.split(u'\n', Qt::SkipEmptyParts).value(0).toULongLong();
            return m_id != 0;
        });
        if (m_window) {
            test::xdotool({"windowactivate", "--sync", QString::number(m_id)});
            m_window = test::waitUntil([&] { return test::activeWindow() == m_id; });
        }
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool shown() const { return m_window; }
    qulonglong window() const { return m_id; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    qulonglong m_id = 0;
    bool m_window = false;
};

QByteArray xclipRead(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    test::waitUntil([&] { return xclip.state() == QProcess::NotRunning; });
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

void saveScreen(const QString& name) { QGuiApplication::primaryScreen()->grabWindow(0).save(name); }

} // namespace

TEST(FrontmostApplicationX11, TellsAndBringsBackTheWindowInFront)
{
    OtherProgram other;
    ASSERT_TRUE(other.shown());
    X11FrontmostApplication frontmost;
    const auto front = frontmost.current();
    ASSERT_TRUE(front);
    // xmessage names no process (_NET_WM_PID): its window is what counts.
    EXPECT_TRUE(front->pid == other.pid() || front->pid == 0) << front->pid;
    EXPECT_EQ(front->window, other.window());

    auto mine = test::backdropWindow(Qt::darkCyan, QRect(100, 100, 300, 200));
    test::xdotool({"windowactivate", "--sync", QString::number(mine->winId())});
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == mine->winId(); }));
    frontmost.activate(*front);
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == other.window(); }));

    frontmost.activate(RunningApplication{123, 0x7ffffff}); // gone: nothing
    EXPECT_EQ(frontmost.ownPid(), QCoreApplication::applicationPid());
}

TEST(CaptureCoordinatorX11, ACopyCaptureOfADragReachesAnotherProgramAndTheFocusReturns)
{
    OtherProgram other;
    ASSERT_TRUE(other.shown());
    SettingsStore settings(std::make_unique<MemoryUserDefaults>());
    settings.defaults().registerDefaults(SettingsKeys::defaults());
    settings.setAfterCapture(AfterCaptureAction::copyToClipboard);
    settings.setPlaySound(false);
    QTemporaryDir folder;
    HistoryStore history(20, folder.path());
    RecordingShellWindows windows;
    CaptureServices services = makeCaptureServices(PlatformServices::x11(), settings);
    services.permission = windows.permission;
    CaptureCoordinator coordinator(settings, history, std::move(services));

    const QImage before = test::rootGrab();
    coordinator.startCapture(CaptureMode::capture);
    ASSERT_TRUE(test::waitUntil([&] { return coordinator.hasOverlays(); }));
    // Mapped over the whole screen, so that the drag reaches it.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_TRUE(test::waitUntil([&] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const QWindow* window) { return window->isExposed() && window->geometry().size() == screen; });
    }));
    ASSERT_TRUE(test::xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "500", "350"}));
    // The pictures saved are for a person to look at: a moment for them to
    // show the drag and the toast, not a wait the test relies on.
    test::letTimePass(200);
    saveScreen(QStringLiteral("coordinator-overlay-drag.png"));
    ASSERT_TRUE(test::xdotool({"mousemove", "700", "500", "mouseup", "1"}));
    ASSERT_TRUE(test::waitUntil([&] { return coordinator.state() == CaptureCoordinator::State::idle; }));
    // Copied in the turn after the overlays go.
    QImage copied;
    ASSERT_TRUE(test::waitUntil(
        [&] { return !(copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png")).isNull(); }));
    test::letTimePass(300);
    saveScreen(QStringLiteral("coordinator-copied-toast.png"));

    ASSERT_EQ(copied.size(), QSize(400, 300));
    const QImage expected = before.copy(QRect(300, 200, 400, 300));
    const QImage got = copied.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            differing += got.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == other.window(); }))
        << "the other program's window is active again";
    EXPECT_TRUE(test::waitUntil([&] { return history.records().size() == 1; }));
}
