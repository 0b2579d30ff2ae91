// Shows a small settings window with both shortcut fields, clicks and types
// into them with xdotool as a user would, and writes what the screen shows
// after each step:
//   recorder-idle.png             the capture field with Ctrl+Shift+X, the text field
//                                 with "None"
//   recorder-recording.png        the capture field clicked: "Press
//                                 shortcut…" with the accent border
//   recorder-error.png            Ctrl+Alt+K recorded and refused by the shortcut
//                                 service: red border, the words below
//   recorder-error-recording.png  the refused field clicked again: still red
//   recorder-text.png             ctrl+shift+1 in the text field: Ctrl+Shift+1
//   recorder-none.png             ⌫ in both fields: the capture field back at
//                                 Ctrl+Shift+X, the text field cleared to "None"
// Needs an X display with a window manager (scripts/preview gives one) and
// xdotool. Exits non-zero when a step does not end as it should.
//
//   RecorderPreview [out-folder]

#include "app/Settings/ShortcutRecorder.h"
#include "platform/Keys/X11KeyboardMap.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

using namespace kelvra;

namespace {

const QString refused = QStringLiteral("This shortcut is already used by another app.");
constexpr HotkeySpec commandOptionK{40, CarbonModifiers::command | CarbonModifiers::option};
constexpr HotkeySpec commandShiftOne{18, CarbonModifiers::command | CarbonModifiers::shift};

// The settings pane's shortcut rows: each field over its stored value, the
// refusal's words in red under the capture field.
class ShortcutsWindow {
public:
    ShortcutsWindow()
    {
        auto keyboard = std::make_shared<X11KeyboardMap>();
        capture = new ShortcutRecorder(keyboard, &window);
        text = new ShortcutRecorder(keyboard, &window);
        errorLabel = new QLabel(&window);
        QPalette red = errorLabel->palette();
        red.setColor(QPalette::WindowText, ShortcutRecorder::errorColor(red));
        errorLabel->setPalette(red);

        auto* form = new QFormLayout(&window);
        form->addRow(QStringLiteral("Shortcut"), capture);
        form->addRow(QString(), errorLabel);
        form->addRow(QStringLiteral("Text shortcut"), text);
        window.setWindowTitle(QStringLiteral("Shortcuts"));

        capture->setOnChange(ShortcutRecorder::captureShortcutWriter([this](HotkeySpec spec) {
            captureShortcut = spec;
            refresh();
        }));
        text->setOnChange([this](std::optional<HotkeySpec> spec) {
            textShortcut = spec;
            refresh();
        });
        refresh();
    }

    void refresh()
    {
        capture->refreshCaptureShortcut(captureShortcut, captureError);
        text->refresh(textShortcut, std::nullopt, std::nullopt);
        errorLabel->setText(captureError.value_or(QString()));
        errorLabel->setVisible(captureError.has_value());
        window.adjustSize();
    }

    QWidget window;
    ShortcutRecorder* capture = nullptr;
    ShortcutRecorder* text = nullptr;
    QLabel* errorLabel = nullptr;
    HotkeySpec captureShortcut = HotkeySpec::defaultSpec();
    std::optional<HotkeySpec> textShortcut;
    std::optional<QString> captureError;
};

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

bool click(ShortcutRecorder* field)
{
    // X counts device pixels; Qt's global points are those over the scale.
    const QPointF centre = QPointF(field->mapToGlobal(field->rect().center())) * field->devicePixelRatioF();
    return xdotool({QStringLiteral("mousemove"), QString::number(qRound(centre.x())),
                    QString::number(qRound(centre.y())), QStringLiteral("click"), QStringLiteral("1")}) &&
           test::waitUntil([field] { return field->isRecording(); });
}

bool type(ShortcutRecorder* field, const char* keys)
{
    return xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}) &&
           test::waitUntil([field] { return !field->isRecording(); });
}

// What the X server shows of the window, frame excluded.
void write(const ShortcutsWindow& shortcuts, const QDir& folder, const char* name)
{
    preview::settle();
    preview::write(preview::screenshot(shortcuts.window), folder.path(), QString::fromLatin1(name));
}

bool fail(const char* step)
{
    std::fprintf(stderr, "RecorderPreview: %s\n", step);
    return false;
}

bool run(ShortcutsWindow& shortcuts, const QDir& folder)
{
    ShortcutRecorder* capture = shortcuts.capture;
    ShortcutRecorder* text = shortcuts.text;
    if (capture->labelText() != QStringLiteral("Ctrl+Shift+X") || text->labelText() != QStringLiteral("None"))
        return fail("the fields do not start at Ctrl+Shift+X and None");
    write(shortcuts, folder, "recorder-idle.png");

    if (!click(capture))
        return fail("a click did not start recording");
    write(shortcuts, folder, "recorder-recording.png");

    if (!type(capture, "ctrl+alt+k") || shortcuts.captureShortcut != commandOptionK)
        return fail("ctrl+alt+k was not recorded as Ctrl+Alt+K");
    // The shortcut service's answer comes back through the owner.
    shortcuts.captureError = refused;
    shortcuts.refresh();
    write(shortcuts, folder, "recorder-error.png");
    if (!click(capture))
        return fail("a click on the refused field did not start recording");
    write(shortcuts, folder, "recorder-error-recording.png");
    if (!type(capture, "Escape") || shortcuts.captureShortcut != commandOptionK)
        return fail("Escape changed the shortcut");

    if (!click(text) || !type(text, "ctrl+shift+1") || shortcuts.textShortcut != commandShiftOne)
        return fail("ctrl+shift+1 was not recorded as Ctrl+Shift+1");
    write(shortcuts, folder, "recorder-text.png");
    if (!click(text) || !type(text, "BackSpace") || shortcuts.textShortcut)
        return fail("Backspace did not clear the text shortcut");
    if (!click(capture) || !type(capture, "BackSpace") || shortcuts.captureShortcut != HotkeySpec::defaultSpec())
        return fail("Backspace did not bring back Ctrl+Shift+X");
    shortcuts.captureError.reset();
    shortcuts.refresh();
    write(shortcuts, folder, "recorder-none.png");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "RecorderPreview: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    ShortcutsWindow shortcuts;
    shortcuts.window.move(200, 200);
    preview::showAndWait(shortcuts.window);
    shortcuts.window.activateWindow();
    if (!test::waitUntil([&] { return shortcuts.window.isActiveWindow(); }, 5000)) {
        std::fprintf(stderr, "RecorderPreview: the window did not become active\n");
        return 1;
    }
    return run(shortcuts, folder) ? 0 : 1;
}
