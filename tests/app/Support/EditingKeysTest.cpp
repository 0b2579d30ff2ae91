/*
 * Checks how key presses become editing actions and how those actions reach the focused widget.
 * The first case asks EditingKeys::action for the name that belongs to a press. The others put
 * widgets in an active TextWindow and either send real key clicks or call perform, which acts on
 * the window's focus widget and returns whether it could. Focus therefore has to be set before
 * each group of keys.
 */
#include "app/Support/EditingKeys.h"
#include "app/Support/TextWindow.h"

#include "core/Settings/KeyTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvra;

namespace {

// A widget with the editing slots and no keys of its own: what it gets came
// through the window.
class SlotRecorder final : public QWidget {
    Q_OBJECT

public:
    SlotRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QStringList calls;

public slots:
    // There is no slot for cut, undo or selectAll, so a test can send a table key that this widget
    // cannot serve.
    void copy() { calls << "copy"; }
    void paste() { calls << "paste"; }
    void redo() { calls << "redo"; }
};

QKeyEvent press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool capsLock = false)
{
    // Qt has no modifier flag for Caps Lock, so its state travels in the native modifiers as the X
    // lock bit.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, 0, 0, capsLock ? KeyTable::xLockMask : 0);
}

} // namespace

TEST(EditingKeys, TheTable)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        // No value means that the press is not an editing key.
        std::optional<QByteArray> action;
    };
    // Modifiers must match exactly: Ctrl alone, or Ctrl with Shift for Z only. One more modifier,
    // the keypad flag or Caps Lock turns a known key into no action.
    const Case cases[] = {
        {Qt::Key_X, ctrl, false, "cut"},
        {Qt::Key_C, ctrl, false, "copy"},
        {Qt::Key_V, ctrl, false, "paste"},
        {Qt::Key_A, ctrl, false, "selectAll"},
        {Qt::Key_Z, ctrl, false, "undo"},
        {Qt::Key_Z, ctrl | Qt::ShiftModifier, false, "redo"},
        {Qt::Key_C, ctrl | Qt::ShiftModifier, false, std::nullopt},
        {Qt::Key_C, ctrl | Qt::AltModifier, false, std::nullopt},
        {Qt::Key_V, ctrl | Qt::MetaModifier, false, std::nullopt},
        {Qt::Key_V, ctrl | Qt::KeypadModifier, false, std::nullopt},
        {Qt::Key_Q, ctrl, false, std::nullopt},
        {Qt::Key_C, Qt::NoModifier, false, std::nullopt},
        {Qt::Key_C, Qt::ShiftModifier, false, std::nullopt},
        {Qt::Key_C, ctrl, true, std::nullopt},
        {Qt::Key_Z, ctrl | Qt::ShiftModifier, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const QKeyEvent event = press(c.key, c.modifiers, c.capsLock);
        EXPECT_EQ(EditingKeys::action(event), c.action)
            << QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString()
            << (c.capsLock ? " with Caps Lock" : "");
    }
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, ctrl);
    QWidget window;
    EXPECT_FALSE(EditingKeys::perform(const_cast<QKeyEvent*>(&release), window));
}

TEST(EditingKeys, AFieldOfATextWindowTakesTheKeys)
{
    TextWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("hello"));
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    // The field gets keyboard focus only in an active window, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Each step builds on the one before: copying leaves the selection in place, so cut empties
    // the field, undo brings hello back, redo empties it again, and the paste then stands alone.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "hello");
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "hello");
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "hello");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), "");
    clipboard->setText(QStringLiteral("pasted"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "pasted");

    // Through perform: a read-only field cannot paste, a label has no slot.
    field->setReadOnly(true);
    QKeyEvent paste = press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(EditingKeys::perform(&paste, window));
    QKeyEvent copy = press(Qt::Key_C, Qt::ControlModifier);
    // Nothing is selected after the paste, yet this returns true: the result does not say that
    // text was copied.
    EXPECT_TRUE(EditingKeys::perform(&copy, window));
    auto* label = new QLabel(QStringLiteral("no slots"));
    label->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(label);
    label->show();
    label->setFocus();
    // perform gets only the window, so the refusal below means something only if the label really
    // holds the focus.
    ASSERT_EQ(window.focusWidget(), label);
    EXPECT_FALSE(EditingKeys::perform(&copy, window));
    // A spin box edits through its line edit.
    auto* spin = new QSpinBox;
    layout->addWidget(spin);
    spin->show();
    spin->setValue(42);
    spin->setFocus();
    // Selecting first gives the copy the whole value, so the clipboard must change from its
    // earlier text to 42.
    QKeyEvent selectAll = press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EditingKeys::perform(&selectAll, window));
    EXPECT_TRUE(EditingKeys::perform(&copy, window));
    EXPECT_EQ(clipboard->text(), "42");
}

TEST(EditingKeys, ATextWindowSendsTheKeysAlongBeforeItsShortcuts)
{
    TextWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* recorder = new SlotRecorder;
    layout->addWidget(recorder);
    // A shortcut of the window on the same key does not get it.
    int shortcutFired = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++shortcutFired; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    recorder->setFocus();

    // Five presses, three recorded calls: the last two leave no entry in the list.
    QTest::keyClick(recorder, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(recorder, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(recorder, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(recorder, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); // not a table key
    QTest::keyClick(recorder, Qt::Key_A, Qt::ControlModifier);                     // no slot for it
    EXPECT_EQ(recorder->calls, (QStringList{"copy", "paste", "redo"}));
    // Qt tries shortcuts before it delivers a key press. A recorded paste with no shortcut fired
    // shows that the window claimed Ctrl+V ahead of the action.
    EXPECT_EQ(shortcutFired, 0);
}

#include "EditingKeysTest.moc"
