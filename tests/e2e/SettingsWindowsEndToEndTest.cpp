// The permission, welcome and settings windows of the real kelvra, driven
// with real keys and clicks: what the user records or chooses there reaches
// the capture and text shortcuts, the after-capture action and the
// capture's file.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/WindowTwin.h"
#include "tests/support/MemoryWindowServices.h"

#include "app/App/OnboardingView.h"
#include "app/App/OnboardingWindowController.h"
#include "app/App/PermissionView.h"
#include "app/App/PermissionWindowController.h"
#include "app/Settings/ShortcutRecorder.h"
#include "app/Hotkey/HotkeyManager.h"
#include "app/Settings/ExportPane.h"
#include "app/Settings/GeneralPane.h"
#include "app/Settings/SettingsDetail.h"
#include "app/Settings/SettingsWindowController.h"
#include "app/Settings/Switch.h"
#include "platform/Hotkey/X11HotkeyBackend.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <utility>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The real window has the keys, as after a click on one of its fields: keys
// typed now reach that field, since kelvra reads the click and the keys in
// the order they came.
bool takesKeys(const KelvraProcess::Window& real)
{
    return waitUntil([&] { return KelvraProcess::takesKeys(real.id); });
}

// How long a window's frame or a field's look must stay the same to count as
// still.
constexpr int stillFor = 300;

// Its windows that are viewable now and were not before.
std::vector<KelvraProcess::Window> windowsAdded(const KelvraProcess& kelvra,
                                                const std::vector<KelvraProcess::Window>& before)
{
    std::vector<KelvraProcess::Window> added;
    for (const KelvraProcess::Window& window : kelvra.viewableWindows())
        if (std::none_of(before.begin(), before.end(), [&](const auto& was) { return was.id == window.id; }))
            added.push_back(window);
    return added;
}

bool onePixelPerPoint() { return QGuiApplication::primaryScreen()->devicePixelRatio() == 1; }

QJsonObject storedSettings(const KelvraProcess& kelvra)
{
    QFile file(kelvra.configDir() + QStringLiteral("/kelvra/settings.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The capture shortcut pressed: the overlay covers the screen; Escape ends
// it.
bool shortcutCaptures(KelvraProcess& kelvra, const QString& keys)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    if (!xdotool({"key", keys}) || !waitUntil([&] { return kelvra.overlayTakesKeys(screen); }))
        return false;
    xdotool({"key", "Escape"});
    return waitUntil([&] { return kelvra.overlaysCovering(screen) == 0; });
}

// Processes of this kelvra binary whose runtime folder is the given one,
// other than `except`: a relaunched instance the test did not start itself.
std::vector<qint64> instancesUsing(const QString& runtimeDir, qint64 except)
{
    std::vector<qint64> found;
    const QByteArray marker = "XDG_RUNTIME_DIR=" + runtimeDir.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == except)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != kelvraBinary())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            found.push_back(pid);
    }
    return found;
}

// The settings window made again in this process and never shown on the
// display: where its controls lie tells where the real window's are.
class SettingsWindowTwin {
public:
    SettingsWindowTwin()
    {
        m_controller.window()->setAttribute(Qt::WA_DontShowOnScreen);
        m_controller.showWindow();
    }

    QWidget* window() const { return m_controller.window(); }

    template <typename Pane>
    Pane* pane(SettingsTab tab) const
    {
        return static_cast<Pane*>(m_controller.detail()->pane(tab));
    }

private:
    MemoryWindowServices m_services;
    SettingsWindowController m_controller{*m_services.settings, nullptr, m_services.services};
};

} // namespace

TEST(SettingsWindowsEndToEnd, ThePermissionWindowHidesOnEscapeAndRelaunchesTheProgram)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--permission", "--timing"}));
    ASSERT_TRUE(realWindowNamed(kelvra, QStringLiteral("Screen Access")));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Screen Access")); }));
    ASSERT_EQ(kelvra.terminate(), 0);

    ASSERT_TRUE(kelvra.start({"--permission", "--timing"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("Screen Access"));
    ASSERT_TRUE(real);
    MemoryWindowServices twinServices;
    PermissionWindowController twin(twinServices.services.access, twinServices.services.permissions);
    twin.show();
    ASSERT_TRUE(putAway(*twin.window()));
    const qint64 first = kelvra.pid();
    ASSERT_TRUE(clickLikeTwin(*real, *twin.view()->relaunchButton()));
    EXPECT_EQ(kelvra.waitForExit(), 0) << "the old one ends";
    std::vector<qint64> relaunched;
    ASSERT_TRUE(waitUntil([&] { return !(relaunched = instancesUsing(kelvra.runtimeDir(), first)).empty(); }));
    // It answers on the single-instance socket the old one gave up.
    EXPECT_TRUE(waitUntil([&] { return kelvra.runSecondInstance() == 0; }));
    // One new kelvra, once the forks that started it have gone: until it
    // runs its own program, a fork of the old one has its name too.
    EXPECT_TRUE(waitUntil([&] { return (relaunched = instancesUsing(kelvra.runtimeDir(), first)).size() == 1; }))
        << relaunched.size() << " kelvras";
    for (const qint64 pid : relaunched)
        ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return instancesUsing(kelvra.runtimeDir(), first).empty(); }));
}

TEST(SettingsWindowsEndToEnd, AShortcutRecordedInTheWelcomeWindowCaptures)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    // A first run: no settings but quiet.
    KelvraProcess kelvra(kelvraBinary(), QJsonObject{{"capture.playSound", false}});
    // Without any argument, or no welcome window shows.
    ASSERT_TRUE(kelvra.start({}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("Welcome to Kelvra"));
    ASSERT_TRUE(real);
    MemoryWindowServices twinServices;
    OnboardingWindowController::show(*twinServices.settings, std::nullopt, twinServices.services);
    OnboardingWindowController* twin = OnboardingWindowController::shared();
    ASSERT_TRUE(twin);
    ASSERT_TRUE(putAway(*twin->window()));
    ASSERT_TRUE(clickLikeTwin(*real, *twin->view()->recorder()));
    ASSERT_TRUE(takesKeys(*real));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("Registered hotkey Ctrl+Alt+K"))) << "recorded and registered";
    ASSERT_TRUE(clickLikeTwin(*real, *twin->view()->doneButton()));
    EXPECT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Welcome to Kelvra")); }));
    EXPECT_TRUE(shortcutCaptures(kelvra, QStringLiteral("ctrl+alt+k")));
    ASSERT_EQ(kelvra.terminate(), 0);

    // Onboarded: the next start shows no welcome window.
    ASSERT_TRUE(kelvra.start({}));
    EXPECT_TRUE(staysFalseFor(1'500, [&] { return kelvra.showsWindowNamed(QStringLiteral("Welcome to Kelvra")); }));
    ASSERT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, OnboardingOnRequestLeavesTheFirstRunFlagAlone)
{
    KelvraProcess kelvra(kelvraBinary(), QJsonObject{{"capture.playSound", false}});
    for (const QStringList& arguments : {QStringList{"--onboarding", "permission"}, QStringList{"--onboarding"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        ASSERT_TRUE(kelvra.start(arguments));
        EXPECT_TRUE(realWindowNamed(kelvra, QStringLiteral("Welcome to Kelvra")));
        ASSERT_EQ(kelvra.terminate(), 0);
        EXPECT_FALSE(storedSettings(kelvra).value(QStringLiteral("onboarding.done")).toBool());
    }
}

TEST(SettingsWindowsEndToEnd, TheSettingsWindowOpensOnItsTabAndFloats)
{
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--settings", "--settings-tab", "shortcuts", "--float"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("Shortcuts"));
    ASSERT_TRUE(real);
    EXPECT_TRUE(waitUntil([&] {
        return KelvraProcess::tool(QStringLiteral("xprop"), {"-id", QString::number(real->id)})
            .contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    })) << "kept above";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, SettingsInTheTrayMenuOpensTheWindowOnItsFirstTab)
{
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start());
    ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); }));
    // Second from the bottom: Settings…, above Quit Kelvra.
    ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Return"}, 0));
    EXPECT_TRUE(realWindowNamed(kelvra, QStringLiteral("General")));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, TheSettingsWindowAskedForOverTheEditorOpensInFrontOfIt)
{
    // The editor over the whole screen, then kelvra started again: the
    // settings window it opens takes the keys, so it must not lie hidden
    // under the editor.
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--debug-synthetic"}));
    const QString editorTitle = QStringLiteral("Kelvra Editor");
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(editorTitle); })) << "the editor is up";
    const std::optional<qulonglong> editor = kelvra.windowNamed(editorTitle);
    ASSERT_TRUE(editor);
    ASSERT_EQ(kelvra.runSecondInstance(), 0);
    const std::optional<KelvraProcess::Window> settings = realWindowNamed(kelvra, QStringLiteral("General"));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(takesKeys(*settings));
    // The window manager's stacking order, bottom to top.
    const auto stacking = [] {
        std::vector<qulonglong> ids;
        const QString list = KelvraProcess::tool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        for (const QString& id : list.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
            ids.push_back(id.trimmed().toULongLong(nullptr, 16));
        return ids;
    };
    const auto place = [](const std::vector<qulonglong>& ids, qulonglong id) {
        return std::find(ids.begin(), ids.end(), id) - ids.begin();
    };
    std::vector<qulonglong> order;
    EXPECT_TRUE(waitUntil([&] {
        order = stacking();
        return place(order, settings->id) < std::ssize(order) && place(order, *editor) < std::ssize(order) &&
               place(order, settings->id) > place(order, *editor);
    })) << "in front of the editor";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, TheGeneralPaneShowsARefusedShortcutAndRecordsOneThatCaptures)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    // Another program holds Ctrl+Alt+J before kelvra starts with it as its
    // capture shortcut.
    HotkeyManager holder(std::make_unique<X11HotkeyBackend>());
    const HotkeySpec commandOptionJ{38, CarbonModifiers::command | CarbonModifiers::option};
    ASSERT_FALSE(holder.registerSpec(commandOptionJ, HotkeyManager::Slot::capture));
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("hotkey")] = QStringLiteral("Ctrl+Alt+J");
    KelvraProcess kelvra(kelvraBinary(), settings);
    ASSERT_TRUE(kelvra.start({"--settings", "--timing"}));
    EXPECT_TRUE(kelvra.hasLine(QStringLiteral("This shortcut is already used by another app.")));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("General"));
    ASSERT_TRUE(real);
    const auto redPixels = [&] {
        const QImage window = screenPixels().copy(real->geometry);
        qsizetype red = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QColor c = window.pixelColor(x, y);
                red += c.red() > 170 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    };
    qsizetype redWithError = 0;
    EXPECT_TRUE(waitUntil([&] { return (redWithError = redPixels()) > 100; })) << "the error shows in red";

    // Ctrl+Alt+K recorded in "Shortcut" with real keys: registered, the error
    // gone, and the shortcut captures.
    SettingsWindowTwin twin;
    auto* general = twin.pane<GeneralPane>(SettingsTab::general);
    ASSERT_TRUE(clickLikeTwin(*real, *general->shortcutRecorder()));
    ASSERT_TRUE(takesKeys(*real));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("Registered hotkey Ctrl+Alt+K")));
    EXPECT_TRUE(waitUntil([&] { return redPixels() < redWithError / 4; })) << "the error goes";
    EXPECT_TRUE(shortcutCaptures(kelvra, QStringLiteral("ctrl+alt+k")));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, ATextShortcutIsRecordedAndBackspaceResetsTheCaptureShortcutOrRemovesTheTextOne)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    // Ctrl+Alt+K as the capture shortcut, no text shortcut.
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("hotkey")] = QStringLiteral("Ctrl+Alt+K");
    KelvraProcess kelvra(kelvraBinary(), settings);
    ASSERT_TRUE(kelvra.start({"--settings", "--timing"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("General"));
    ASSERT_TRUE(real);
    SettingsWindowTwin twin;
    auto* general = twin.pane<GeneralPane>(SettingsTab::general);
    const HotkeySpec shiftCommandT{17, CarbonModifiers::command | CarbonModifiers::shift};
    const auto isFree = [](const HotkeySpec& spec) {
        HotkeyManager other(std::make_unique<X11HotkeyBackend>());
        return !other.registerSpec(spec, HotkeyManager::Slot::capture).has_value();
    };

    // "Text shortcut": Ctrl+Shift+T recorded with real keys; Backspace in
    // "Shortcut": the capture shortcut back to Ctrl+Shift+X. Both start a capture.
    qsizetype from = kelvra.lineCount();
    ASSERT_TRUE(clickLikeTwin(*real, *general->textShortcutRecorder()));
    ASSERT_TRUE(takesKeys(*real));
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+t"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("Registered hotkey Ctrl+Shift+T"), generousWait, from));
    EXPECT_TRUE(waitUntil([&] {
        return storedSettings(kelvra).value(QStringLiteral("text.hotkey")) == QStringLiteral("Ctrl+Shift+T");
    })) << "stored as the text it shows";
    from = kelvra.lineCount();
    ASSERT_TRUE(clickLikeTwin(*real, *general->shortcutRecorder()));
    ASSERT_TRUE(takesKeys(*real));
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("Registered hotkey Ctrl+Shift+X"), generousWait, from));
    EXPECT_TRUE(waitUntil([&] { return isFree(HotkeySpec{40, CarbonModifiers::command | CarbonModifiers::option}); }))
        << "Ctrl+Alt+K released";
    // A capture begun over its own settings window puts Kelvra away after.
    EXPECT_TRUE(shortcutCaptures(kelvra, QStringLiteral("ctrl+shift+t")));
    EXPECT_TRUE(shortcutCaptures(kelvra, QStringLiteral("ctrl+shift+x")));

    // Backspace in "Text shortcut", in the window shown again: no text
    // shortcut, the keys free for other programs.
    ASSERT_EQ(kelvra.runSecondInstance(), 0);
    ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("General")); }));
    // Where the window manager has put it back: its frame once it stays.
    std::optional<KelvraProcess::Window> again;
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<KelvraProcess::Window> was = again;
        letTimePass(stillFor);
        again = realWindowNamed(kelvra, QStringLiteral("General"));
        return again && was && again->geometry == was->geometry;
    }));
    // Clicked once the field shows still; it then shows that it records.
    const QRect field(again->geometry.topLeft() + general->textShortcutRecorder()->mapTo(twin.window(), QPoint()),
                      general->textShortcutRecorder()->size());
    QImage shown = screenPixels().copy(field);
    ASSERT_TRUE(waitUntil([&] {
        letTimePass(stillFor);
        const QImage now = screenPixels().copy(field);
        return differingPixels(std::exchange(shown, now), now) == 0;
    }));
    ASSERT_TRUE(clickLikeTwin(*again, *general->textShortcutRecorder()));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(field), shown) > 0; })) << "recording";
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    EXPECT_TRUE(waitUntil([&] { return !storedSettings(kelvra).contains(QStringLiteral("text.hotkey")); }))
        << "removed";
    EXPECT_TRUE(waitUntil([&] { return isFree(shiftCommandT); })) << "released";
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, TheAfterCaptureChoiceDecidesWhereTheNextCaptureGoes)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--settings", "--timing"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("General"));
    ASSERT_TRUE(real);
    SettingsWindowTwin twin;
    auto* general = twin.pane<GeneralPane>(SettingsTab::general);

    // "After capture": its list opened by a click, the row below "Open
    // editor" chosen with the keys.
    const std::vector<KelvraProcess::Window> windowsBefore = kelvra.viewableWindows();
    const QImage screenBefore = screenPixels();
    ASSERT_TRUE(clickLikeTwin(*real, *general->afterCapturePicker()));
    std::vector<KelvraProcess::Window> list;
    ASSERT_TRUE(waitUntil([&] { return !(list = windowsAdded(kelvra, windowsBefore)).empty(); })) << "the list opens";
    // Drawn: shown, and so holding the keyboard.
    const QRect listArea = list.front().geometry;
    ASSERT_TRUE(waitUntil([&] { return differingPixels(screenPixels().copy(listArea), screenBefore.copy(listArea)) > 0; }));
    ASSERT_TRUE(xdotool({"key", "Down", "Return"}));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(kelvra).value(QStringLiteral("capture.afterCapture")).toString() ==
               QStringLiteral("copyToClipboard");
    })) << "Copy to clipboard";

    // The next capture of the whole display goes to the clipboard.
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenPixels().size()); }));
    const QByteArray before = xclipRead(QStringLiteral("image/png"));
    ASSERT_TRUE(xdotool({"key", "space"}));
    const QImage copied = xclipNewImage(before);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), screenPixels().size());
    EXPECT_FALSE(kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")));
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, AFolderChosenInTheRealDialogReceivesTheCapture)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    QJsonObject settings = KelvraProcess::quietSettings();
    settings[QStringLiteral("capture.afterCapture")] = QStringLiteral("saveToFile");
    KelvraProcess kelvra(kelvraBinary(), settings);
    QTemporaryDir folder;
    ASSERT_TRUE(kelvra.start({"--settings", "--settings-tab", "export", "--timing"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("Export"));
    ASSERT_TRUE(real);
    const LaunchArguments::Override onExport({"kelvra", "--settings-tab", "export"});
    SettingsWindowTwin twin;
    auto* pane = twin.pane<ExportPane>(SettingsTab::export_);
    const std::vector<KelvraProcess::Window> windowsBefore = kelvra.viewableWindows();
    ASSERT_TRUE(clickLikeTwin(*real, *pane->chooseButton()));
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<KelvraProcess::Window> added = windowsAdded(kelvra, windowsBefore);
        return std::any_of(added.begin(), added.end(), [](const auto& window) { return KelvraProcess::takesKeys(window.id); });
    })) << "the dialog opens and has the keys";
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", folder.path()}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(kelvra).value(QStringLiteral("export.saveDirectory")).toString() == folder.path();
    })) << "stored";

    ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
    ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented")));
    ASSERT_TRUE(waitUntil([&] { return kelvra.overlayTakesKeys(screenPixels().size()); }));
    ASSERT_TRUE(xdotool({"key", "space"}));
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] { return !(saved = QDir(folder.path()).entryList(QDir::Files)).isEmpty(); }));
    EXPECT_TRUE(isDefaultFileName(saved.front())) << saved.front().toStdString();
    EXPECT_EQ(kelvra.terminate(), 0);
}

TEST(SettingsWindowsEndToEnd, LaunchAtLoginWritesTheAutostartEntryAndRemovesIt)
{
    if (!onePixelPerPoint())
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--settings", "--timing"}));
    const std::optional<KelvraProcess::Window> real = realWindowNamed(kelvra, QStringLiteral("General"));
    ASSERT_TRUE(real);
    SettingsWindowTwin twin;
    auto* general = twin.pane<GeneralPane>(SettingsTab::general);
    const QDir autostart(kelvra.configDir() + QStringLiteral("/autostart"));
    const auto entries = [&] { return autostart.entryList({QStringLiteral("*.desktop")}, QDir::Files); };
    ASSERT_TRUE(entries().isEmpty());

    ASSERT_TRUE(clickLikeTwin(*real, *general->launchAtLoginSwitch()));
    QStringList written;
    ASSERT_TRUE(waitUntil([&] { return !(written = entries()).isEmpty(); })) << "switched on: an entry";
    QFile entry(autostart.filePath(written.front()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=")) << "it starts a program";
    ASSERT_TRUE(clickLikeTwin(*real, *general->launchAtLoginSwitch()));
    EXPECT_TRUE(waitUntil([&] { return entries().isEmpty(); })) << "switched off: gone";
    EXPECT_EQ(kelvra.terminate(), 0);
}
