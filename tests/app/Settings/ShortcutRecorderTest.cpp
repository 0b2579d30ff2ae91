/*
 * Feeds keys and clicks to a shortcut recorder field and checks what it writes, shows, beeps and
 * paints. A small window plays the owner: the field reports a change through its callback, the
 * owner stores and logs it, then refreshes the field from the store. Recording starts with a click
 * and ends when a shortcut is accepted, cleared or given up, or when focus or the window goes. A
 * table covers the single keys, and separate tests cover window shortcuts, Tab, loss of focus,
 * refreshes during recording and the painted result. Most steps need an active window, so the
 * tests check that first.
 */
#include "app/Settings/ShortcutRecorder.h"

#include "platform/Keys/FakeKeyboardMap.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <cctype>
#include <string>
#include <vector>

#include <ostream>

using namespace kelvra;

// Readable failures: texts as text, shortcuts as they are shown.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
namespace kelvra {
// Kept in the namespace of HotkeySpec, since GoogleTest finds PrintTo by argument-dependent
// lookup. Outside it, failures would fall back to a less readable form.
void PrintTo(const HotkeySpec& spec, std::ostream* out)
{
    *out << spec.displayString().toStdString() << " (" << spec.keyCode << ", 0x" << std::hex << spec.modifiers
         << std::dec << ")";
}
} // namespace kelvra

namespace {

// Specs are stored with Carbon modifiers and Carbon key codes, not Qt ones. Qt's Ctrl is recorded
// as command, so Ctrl+X becomes {7, command}.
constexpr std::uint32_t command = CarbonModifiers::command;
constexpr std::uint32_t shift = CarbonModifiers::shift;
constexpr std::uint32_t option = CarbonModifiers::option;
constexpr std::uint32_t control = CarbonModifiers::control;

// X keycodes of Xvfb's evdev keyboard, and what they type unmodified.
constexpr quint32 scanEscape = 9, scanOne = 10, scanBackspace = 22, scanTab = 23, scanReturn = 36;
constexpr quint32 scanControl = 37, scanA = 38, scanShift = 50, scanX = 53, scanAlt = 64, scanCapsLock = 66;
constexpr quint32 scanKeypadEnter = 104, scanAltGr = 108, scanDelete = 119, scanSuper = 133, scanPlay = 172;
constexpr quint32 scanCyrillicEf = 200; // a key of a Russian layout, where A is on the US one

// Maps X keycodes to keysyms, so the results do not depend on the keyboard of the machine.
// Printable keys use their character code, such as keycode 38 for 'a'.
std::shared_ptr<const KeyboardMap> evdevKeyboard()
{
    // clang-format off
    return std::make_shared<FakeKeyboardMap>(std::map<std::uint32_t, std::uint32_t>{
        {scanEscape, 0xff1b},      {scanOne, '1'},          {scanBackspace, 0xff08}, {scanTab, 0xff09},
        {scanReturn, 0xff0d},      {scanControl, 0xffe3},   {scanA, 'a'},            {scanShift, 0xffe1},
        {scanX, 'x'},              {scanAlt, 0xffe9},       {scanCapsLock, 0xffe5},  {scanKeypadEnter, 0xff8d},
        {scanAltGr, 0xfe03},       {scanDelete, 0xffff},    {scanSuper, 0xffeb},     {scanPlay, 0x1008ff14},
        {scanCyrillicEf, 0x6c6},
    });
    // clang-format on
}

// A settings window with another control and one recorder field, owned the
// way the settings panes own theirs: a store they write on every change and
// a refresh of the field from the store afterwards.
class RecorderWindow {
public:
    // Chooses which owner the window imitates: the capture shortcut, which always has a value, or
    // the text shortcut, which may be empty.
    enum class Field { capture, text };

    explicit RecorderWindow(Field field) : m_field(field)
    {
        // The window owns the layout and both controls as their parent, so the raw pointers below
        // are never deleted here.
        auto* layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        recorder = new ShortcutRecorder(evdevKeyboard(), &window);
        layout->addWidget(other);
        layout->addWidget(recorder);
        // Counts the beeps in place of sounding them.
        recorder->setBeep([this] { ++beeps; });
        if (field == Field::capture)
            recorder->setOnChange(ShortcutRecorder::captureShortcutWriter([this](HotkeySpec spec) {
                // The writer hands over a plain spec and not an optional one. Clearing the field
                // therefore arrives as the default shortcut, which the Alt+Backspace row of the
                // table expects.
                captureShortcut = spec;
                written.push_back(spec);
                refresh();
            }));
        else
            recorder->setOnChange([this](std::optional<HotkeySpec> spec) {
                // An empty value means that the shortcut was cleared. It is stored and logged like
                // any other write.
                textShortcut = spec;
                written.push_back(spec);
                refresh();
            });
        // The callbacks only run on a change, so the field needs this first refresh to show the
        // stored shortcut.
        refresh();
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. The result is kept so that each test can stop at
        // once if activation failed, and not fail later on a key that went nowhere.
        activated = QTest::qWaitForWindowActive(&window);
    }

    // Passes the stored value and the error to the field without touching the log, so written
    // holds only what the field itself reported.
    void refresh()
    {
        if (m_field == Field::capture)
            recorder->refreshCaptureShortcut(captureShortcut, error);
        else
            recorder->refresh(textShortcut, std::nullopt, error);
    }

    void click() { QTest::mouseClick(recorder, Qt::LeftButton); }

    // A key as the xcb plugin delivers it to the focused widget: the shortcut
    // check first, then the press, both with the X keycode. Returns whether
    // the field took the press (an idle field lets it go on to the window).
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
    {
        // Without a focused widget the key goes to the window. The target is fixed once, so the
        // release goes to the same widget even when the press made the field give up its focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent shortcutCheck(QEvent::ShortcutOverride, key, modifiers, scanCode, 0, 0);
        // Qt creates key events as accepted. Ignoring this one first means that a later isAccepted
        // shows a real decision by a widget.
        shortcutCheck.ignore();
        QApplication::sendEvent(target, &shortcutCheck);
        shortcutOverridden = shortcutCheck.isAccepted();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        // Ignored beforehand for the same reason. An ignored press travels on to the parent
        // widget, so false means that neither the field nor the window took it.
        press.ignore();
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(target, &release);
        return press.isAccepted();
    }

    QWidget window;
    QLineEdit* other = nullptr;
    ShortcutRecorder* recorder = nullptr;
    bool activated = false;
    // Must equal captureDefault below, which the table expects after a reset.
    HotkeySpec captureShortcut = HotkeySpec::defaultSpec();
    std::optional<HotkeySpec> textShortcut;
    std::optional<QString> error;
    // Each report from the field in order. An empty list means that nothing was written, while an
    // entry without a value means that the shortcut was cleared.
    std::vector<std::optional<HotkeySpec>> written;
    bool shortcutOverridden = false;
    int beeps = 0;

private:
    Field m_field;
};

using Field = RecorderWindow::Field;

// One key pressed in one starting state, with everything that must follow from it. The rows fall
// into three groups: keys that finish or clear the shortcut, keys that leave the field recording
// with or without a beep, and keys sent to an idle field.
struct KeyCase {
    const char* name;
    Field field;
    // For the capture field an empty value is replaced by captureDefault, because that shortcut
    // cannot be missing.
    std::optional<HotkeySpec> shown; // the stored shortcut before the key
    bool recording;                  // clicked before the key
    // The key as Qt names it, which can depend on Shift. Ctrl+Shift+1 arrives as Key_Exclam, yet
    // keycode 10 identifies the 1 key and the result is {18, command | shift}.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // With 0 there is no physical key to look up, so the field must go by the Qt key: Ctrl+X still
    // gives {7, command}, and keypad Enter is still told apart by its keypad modifier.
    quint32 scanCode; // 0: a synthesized event
    std::vector<std::optional<HotkeySpec>> written;
    bool stillRecording;
    // Refused keys beep, such as Shift+A or Tab. A modifier pressed alone stays silent, since it
    // may be the start of a shortcut.
    bool beeps;
    const char* label; // after the owner's refresh
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const std::optional<HotkeySpec> none;
// Key code 0 is the A key and a valid value, so a missing shortcut has to be an empty optional and
// cannot be marked by a zero code.
const std::optional<HotkeySpec> commandA = HotkeySpec{0, command};
// Shown as Ctrl+Shift+X; key code 7 is the X key.
const HotkeySpec captureDefault{7, command | shift};
constexpr auto noModifier = Qt::NoModifier;
constexpr auto ctrl = Qt::ControlModifier;
constexpr auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// clang-format off
const KeyCase keyCases[] = {
    {"Shift+A has no Cmd, Alt or Ctrl", Field::text, none, true, Qt::Key_A, Qt::ShiftModifier, scanA, {}, true, true,
     "Press shortcut\u2026"},
    {"Escape with Ctrl stops", Field::capture, captureDefault, true, Qt::Key_Escape, ctrl, scanEscape, {}, false,
     false, "Ctrl+Shift+X"},
    {"Alt+Backspace writes the capture default", Field::capture, commandA, true, Qt::Key_Backspace,
     Qt::AltModifier, scanBackspace, {captureDefault}, false, false, "Ctrl+Shift+X"},
    {"Alt+Backspace clears the text shortcut", Field::text, commandA, true, Qt::Key_Backspace, Qt::AltModifier,
     scanBackspace, {none}, false, false, "None"},
    {"Tab", Field::text, none, true, Qt::Key_Tab, noModifier, scanTab, {}, true, true, "Press shortcut\u2026"},
    {"Shift+Tab", Field::text, none, true, Qt::Key_Backtab, Qt::ShiftModifier, scanTab, {}, true, true,
     "Press shortcut\u2026"},
    {"Return", Field::text, none, true, Qt::Key_Return, noModifier, scanReturn, {}, true, true,
     "Press shortcut\u2026"},
    {"all four modifiers, shown in their fixed order", Field::text, none, true, Qt::Key_X,
     Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier, scanX,
     {HotkeySpec{7, control | option | shift | command}}, false, false, "Meta+Ctrl+Alt+Shift+X"},
    {"Ctrl+Shift+1 is the 1 key, which Qt calls !", Field::capture, captureDefault, true, Qt::Key_Exclam, ctrlShift,
     scanOne, {HotkeySpec{18, command | shift}}, false, false, "Ctrl+Shift+1"},
    {"Ctrl with keypad Enter", Field::text, none, true, Qt::Key_Enter, ctrl | Qt::KeypadModifier, scanKeypadEnter,
     {HotkeySpec{76, command}}, false, false, "Ctrl+Num+Enter"},
    {"Ctrl with keypad Enter, synthesized", Field::text, none, true, Qt::Key_Enter, ctrl | Qt::KeypadModifier, 0,
     {HotkeySpec{76, command}}, false, false, "Ctrl+Num+Enter"},
    {"Ctrl+X, synthesized", Field::text, none, true, Qt::Key_X, ctrl, 0, {HotkeySpec{7, command}}, false, false,
     "Ctrl+X"},
    {"Ctrl with forward Delete is an ordinary key", Field::text, none, true, Qt::Key_Delete, ctrl, scanDelete,
     {HotkeySpec{117, command}}, false, false, "Ctrl+Del"},
    {"Control alone", Field::text, none, true, Qt::Key_Control, ctrl, scanControl, {}, true, false,
     "Press shortcut\u2026"},
    {"Shift alone", Field::text, none, true, Qt::Key_Shift, Qt::ShiftModifier, scanShift, {}, true, false,
     "Press shortcut\u2026"},
    {"Alt alone", Field::text, none, true, Qt::Key_Alt, Qt::AltModifier, scanAlt, {}, true, false,
     "Press shortcut\u2026"},
    {"Super alone", Field::text, none, true, Qt::Key_Super_L, Qt::MetaModifier, scanSuper, {}, true, false,
     "Press shortcut\u2026"},
    {"Meta alone", Field::text, none, true, Qt::Key_Meta, Qt::MetaModifier, scanSuper, {}, true, false,
     "Press shortcut\u2026"},
    {"AltGr alone", Field::text, none, true, Qt::Key_AltGr, noModifier, scanAltGr, {}, true, false,
     "Press shortcut\u2026"},
    {"Caps Lock alone", Field::text, none, true, Qt::Key_CapsLock, noModifier, scanCapsLock, {}, true, false,
     "Press shortcut\u2026"},
    {"a media key", Field::text, none, true, Qt::Key_MediaPlay, ctrl, scanPlay, {}, true, true,
     "Press shortcut\u2026"},
    {"a media key, synthesized", Field::text, none, true, Qt::Key_MediaPlay, ctrl, 0, {}, true, true,
     "Press shortcut\u2026"},
    {"a letter of another alphabet", Field::text, none, true, Qt::Key(0x0424), ctrl, scanCyrillicEf, {}, true, true,
     "Press shortcut\u2026"},
    {"idle, keys go on to the window", Field::text, commandA, false, Qt::Key_X, ctrl, scanX, {}, false, false,
     "Ctrl+A"},
    {"idle, Escape goes on to the window", Field::capture, captureDefault, false, Qt::Key_Escape, noModifier,
     scanEscape, {}, false, false, "Ctrl+Shift+X"},
};
// clang-format on

class ShortcutRecorderKeys : public testing::TestWithParam<KeyCase> {};

} // namespace

// Sets the stored shortcut, brings the field into the starting state, sends one key and compares
// every result with the row.
TEST_P(ShortcutRecorderKeys, RecordsBeepsOrGivesUp)
{
    const KeyCase& c = GetParam();
    RecorderWindow field(c.field);
    ASSERT_TRUE(field.activated);
    if (c.field == Field::capture)
        field.captureShortcut = c.shown.value_or(captureDefault);
    else
        field.textShortcut = c.shown;
    // The constructor has already refreshed the field from the initial values, so the row's
    // shortcut has to be pushed again.
    field.refresh();
    if (c.recording) {
        field.click();
        ASSERT_TRUE(field.recorder->isRecording());
        ASSERT_TRUE(field.recorder->hasFocus());
    } else {
        // Focus is given directly because a click would start recording.
        field.recorder->setFocus(Qt::TabFocusReason);
    }

    const bool taken = field.press(c.key, c.modifiers, c.scanCode);

    // While recording, the field takes even the keys it refuses. Otherwise a refused key could
    // still trigger something in the window.
    EXPECT_EQ(taken, c.recording);
    EXPECT_EQ(field.shortcutOverridden, c.recording);
    EXPECT_EQ(field.written, c.written);
    EXPECT_EQ(field.recorder->isRecording(), c.stillRecording);
    // One key arrives as a shortcut check, a press and a release, but may beep only once.
    EXPECT_EQ(field.beeps, c.beeps ? 1 : 0);
    // The label is read after the owner's refresh, so it reflects the stored value and not just
    // what the field remembered.
    EXPECT_EQ(field.recorder->labelText(), QString::fromUtf8(c.label));
    // Ending leaves the field without focus; going on keeps it.
    if (c.recording) {
        EXPECT_EQ(field.recorder->hasFocus(), c.stillRecording);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShortcutRecorderKeys, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "Shift+Tab" becomes Shift_Tab. Two row names must not become equal
                             // this way, as GoogleTest requires unique names.
                             std::string name;
                             // The cast is needed because std::isalnum is undefined for negative
                             // values, which a plain char can have.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ShortcutRecorder, TakesTheWindowsShortcutWhileRecordingAndLeavesItWhenIdle)
{
    RecorderWindow field(Field::text);
    ASSERT_TRUE(field.activated);
    int closes = 0;
    // A window shortcut competes with the field for Ctrl+W. QTest::keyClick offers the key to
    // shortcuts before delivering it, which the direct events of press do not do.
    QShortcut closeWindow(QKeySequence(Qt::CTRL | Qt::Key_W), &field.window);
    QObject::connect(&closeWindow, &QShortcut::activated, [&] { ++closes; });

    field.click();
    QTest::keyClick(field.recorder, Qt::Key_W, Qt::ControlModifier);
    // The field claimed the key at the shortcut check, so the window's shortcut did not fire and
    // the key was recorded instead.
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(field.written, (std::vector<std::optional<HotkeySpec>>{HotkeySpec{13, command}}));
    EXPECT_FALSE(field.recorder->isRecording());

    // Tab brings the focus back without recording; keys then pass by.
    field.other->setFocus();
    QTest::keyClick(field.other, Qt::Key_Tab);
    ASSERT_TRUE(field.recorder->hasFocus());
    EXPECT_FALSE(field.recorder->isRecording());
    // The same key as before, but the idle field does not claim it. The window's shortcut fires
    // once and the log keeps its single earlier entry.
    QTest::keyClick(field.recorder, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(field.written.size(), 1u);
}

TEST(ShortcutRecorder, TabWhileRecordingStaysInTheField)
{
    RecorderWindow field(Field::text);
    ASSERT_TRUE(field.activated);
    field.click();
    // Tab and Shift+Tab normally move the focus. A recording field has to hold them back, refusing
    // each with a beep, or recording would end by accident.
    QTest::keyClick(field.recorder, Qt::Key_Tab);
    QTest::keyClick(field.recorder, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field.recorder->hasFocus());
    EXPECT_TRUE(field.recorder->isRecording());
    EXPECT_EQ(field.beeps, 2);
}

TEST(ShortcutRecorder, EndsWithoutWritingWhenFocusOrWindowGoes)
{
    {
        SCOPED_TRACE("another control clicked");
        RecorderWindow field(Field::capture);
        ASSERT_TRUE(field.activated);
        field.click();
        // The click moves the focus to the line edit, and that loss ends the recording without a
        // write.
        QTest::mouseClick(field.other, Qt::LeftButton);
        EXPECT_TRUE(field.other->hasFocus());
        EXPECT_FALSE(field.recorder->isRecording());
        EXPECT_TRUE(field.written.empty());
    }
    {
        SCOPED_TRACE("window closed");
        RecorderWindow field(Field::capture);
        ASSERT_TRUE(field.activated);
        field.click();
        // Closing hides the field. Recording must not go on unseen and be found still running when
        // the window is shown again.
        field.window.close();
        EXPECT_FALSE(field.recorder->isRecording());
        EXPECT_TRUE(field.written.empty());
    }
    {
        SCOPED_TRACE("a second click");
        RecorderWindow field(Field::capture);
        ASSERT_TRUE(field.activated);
        field.click();
        // A click does not toggle: on a field that is already recording it changes nothing.
        field.click();
        EXPECT_TRUE(field.recorder->isRecording());
        EXPECT_TRUE(field.written.empty());
    }
}

TEST(ShortcutRecorder, KeepsRecordingWhileAnotherWindowIsActive)
{
    RecorderWindow field(Field::text);
    ASSERT_TRUE(field.activated);
    field.click();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Waiting is needed because activation happens asynchronously; checked at once, the field
    // might not have lost its window yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(field.recorder->isRecording());

    field.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field.window));
    // Qt returns the focus to the widget that had it in this window, so recording goes on without
    // another click.
    EXPECT_TRUE(field.recorder->hasFocus());
    field.press(Qt::Key_X, Qt::ControlModifier, scanX);
    EXPECT_EQ(field.written, (std::vector<std::optional<HotkeySpec>>{HotkeySpec{7, command}}));
}

TEST(ShortcutRecorder, OwnersRefreshesRedrawWithoutChangingTheState)
{
    RecorderWindow field(Field::text);
    ASSERT_TRUE(field.activated);
    field.click();
    // Each of these calls would alter an idle label, but the prompt has to stay while the field
    // waits for a key.
    field.recorder->refresh(commandA, captureDefault, QStringLiteral("Already used by another Kelvra shortcut."));
    field.recorder->setSpec(none);
    field.recorder->setFallback(none);
    field.recorder->setErrorText(std::nullopt);
    EXPECT_TRUE(field.recorder->isRecording());
    EXPECT_EQ(field.recorder->labelText(), QStringLiteral("Press shortcut\u2026"));

    // Escape ends the recording, so the next refresh becomes visible. An error changes the border
    // but not the label, which shows Ctrl+A.
    field.press(Qt::Key_Escape, Qt::NoModifier, scanEscape);
    field.recorder->refresh(commandA, none, QStringLiteral("This shortcut is already used by another app."));
    EXPECT_FALSE(field.recorder->isRecording());
    EXPECT_EQ(field.recorder->labelText(), QStringLiteral("Ctrl+A"));
    EXPECT_TRUE(field.written.empty());

    // A stored key without a name shows its number.
    field.recorder->setSpec(HotkeySpec{10, command});
    EXPECT_EQ(field.recorder->labelText(), QStringLiteral("Ctrl+Key10"));
}

namespace {

// Light colours with a pure accent, so that each probe names one colour.
constexpr QRgb white = 0xffffffff;
// Set as the palette's highlight, from which the recording border and fill take their colour.
constexpr QRgb accentBlue = 0xff0000ff;
// Not part of the palette below, so the error border has to bring this colour itself.
constexpr QRgb systemRed = 0xffff3b30;

void paintLight(QWidget& window)
{
    // Changes a copy and sets it on the window, from where it reaches the recorder as a child
    // widget.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    palette.setColor(QPalette::Highlight, accentBlue);
    window.setPalette(palette);
}

// Renders the field into an image of a known format, so that pixels can be read as plain red,
// green and blue values.
QImage picture(ShortcutRecorder& recorder) { return recorder.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Each channel within two of the expected value.
testing::AssertionResult near(QRgb actual, QRgb expected)
{
    // The margin absorbs rounding when translucent colours are blended. Alpha is not compared.
    const bool close = std::abs(qRed(actual) - qRed(expected)) <= 2 &&
                       std::abs(qGreen(actual) - qGreen(expected)) <= 2 &&
                       std::abs(qBlue(actual) - qBlue(expected)) <= 2;
    if (close)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << qRed(actual) << "," << qGreen(actual) << "," << qBlue(actual)
                                       << " expected " << qRed(expected) << "," << qGreen(expected) << ","
                                       << qBlue(expected);
}

} // namespace

TEST(ShortcutRecorder, BorderAndFillFollowTheState)
{
    RecorderWindow field(Field::capture);
    ASSERT_TRUE(field.activated);
    paintLight(field.window);
    // The probe points fit this size only: the middle of the top edge, the middle of the left
    // edge, and a spot just inside the border, away from the centred label.
    ASSERT_EQ(field.recorder->size(), QSize(120, 24));
    const QPoint topEdge(60, 0), leftEdge(0, 12), inside(4, 12);
    // Black at 0.08 and blue at 0.18 over white.
    const QRgb idleFill = qRgb(235, 235, 235), recordingFill = qRgb(209, 209, 255);

    QImage image = picture(*field.recorder);
    // Black at 0.08 leaves 255 × 0.92 = 234.6, rounded to 235 in all channels.
    EXPECT_TRUE(near(image.pixel(inside), idleFill));
    // The fill is 235, so a value of at least 240 means that the outermost pixels are lighter than
    // the fill and carry no border.
    EXPECT_GE(qRed(image.pixel(topEdge)), 240) << "no border when idle";
    EXPECT_GE(qRed(image.pixel(leftEdge)), 240);

    field.click();
    image = picture(*field.recorder);
    EXPECT_TRUE(near(image.pixel(topEdge), accentBlue));
    EXPECT_TRUE(near(image.pixel(leftEdge), accentBlue));
    // Blue at 0.18 lowers red and green to 255 × 0.82 = 209.1, while blue stays at 255.
    EXPECT_TRUE(near(image.pixel(inside), recordingFill));

    field.error = QStringLiteral("This shortcut is already used by another app.");
    field.refresh();
    image = picture(*field.recorder);
    // An error takes precedence over the accent for the border, while the fill still tells that
    // the field is recording.
    EXPECT_TRUE(near(image.pixel(topEdge), systemRed)) << "red also while recording";
    EXPECT_TRUE(near(image.pixel(inside), recordingFill));

    field.press(Qt::Key_Escape, Qt::NoModifier, scanEscape);
    image = picture(*field.recorder);
    // Escape wrote nothing and the owner's error still stands, so the border stays red while the
    // fill returns to idle.
    EXPECT_TRUE(near(image.pixel(topEdge), systemRed));
    EXPECT_TRUE(near(image.pixel(leftEdge), systemRed));
    EXPECT_TRUE(near(image.pixel(inside), idleFill));
}

TEST(ShortcutRecorder, LabelIsCentred)
{
    RecorderWindow field(Field::capture);
    ASSERT_TRUE(field.activated);
    paintLight(field.window);
    // The idle label is measured first, then the click switches the same field to the longer
    // prompt.
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "Press shortcut…" : "Ctrl+Shift+X");
        if (recording)
            field.click();
        const QImage image = picture(*field.recorder);
        // The limits start reversed. If no dark pixel is found, right stays at -1 and left at the
        // image width, and the check after the loops fails with its message.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        // Two pixels are skipped on every side so that the border is not taken for text.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (qGreen(image.pixel(x, y)) < 160) {
                    // Both fills are well above the limit of 160, with green at 235 when idle and
                    // 209 when recording, so the pixels that count here belong to the label.
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "no ink";
        // Both ends are inclusive, hence the added one: ink from 20 to 99 has its centre at (20 +
        // 99 + 1) / 2 = 60, the middle of a field 120 wide. The vertical margin is wider because
        // letters do not fill the line evenly above and below.
        EXPECT_NEAR((left + right + 1) / 2.0, 60, 2.5);
        EXPECT_NEAR((top + bottom + 1) / 2.0, 12, 3);
    }
}
