// The editor window on the real display: it covers its screen, takes the
// keyboard from the window manager, and keys and drags typed through the X
// server pick a tool, draw, undo, copy and close.
#include "app/Editor/EditorBackdropView.h"

#include "tests/app/Editor/EditorWindowFixture.h"
#include "tests/x11/Support/X11TestTools.h"

#include <QTest>
#include <QWindow>

using namespace kelvra;
using namespace kelvra::test;

namespace {

bool xkey(const char* keys) { return xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}); }

bool xdrag(QPoint from, QPoint to)
{
    const auto at = [](QPoint point) { return QStringList{QString::number(point.x()), QString::number(point.y())}; };
    return xdotool(QStringList{QStringLiteral("mousemove")} + at(from)) &&
           xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) &&
           xdotool(QStringList{QStringLiteral("mousemove")} + at((from + to) / 2)) &&
           xdotool(QStringList{QStringLiteral("mousemove")} + at(to)) &&
           xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace

class EditorWindowX11 : public EditorWindowFixture {};

TEST_F(EditorWindowX11, KeysAndADragThroughTheServerDrawUndoCopyAndClose)
{
    const std::optional<Screen> main = Screen::main();
    ASSERT_TRUE(main);
    screen = *main;
    EditorWindowController& editor = openEditor(ImageBuilder(600, 400, grey(200)).toQImage());
    int closed = 0;
    editor.onClose = [&] { ++closed; };
    editor.present();
    EditorWindow& window = editor.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, generousWait));
    // Over the whole screen, the keyboard with the canvas.
    EXPECT_EQ(window.frameGeometry(), screen.qtScreen->geometry());
    EXPECT_EQ(focusedWindow(), window.winId());
    ASSERT_TRUE(waitUntil([&] { return editor.canvas().hasFocus(); }));

    ASSERT_TRUE(xkey("shift+r"));
    ASSERT_TRUE(waitUntil([&] { return editor.state().tool() == ToolKind::rect; }));
    const QPoint corner = editor.canvas().mapToGlobal(QPoint(40, 40));
    ASSERT_TRUE(xdrag(corner, corner + QPoint(200, 120)));
    ASSERT_TRUE(waitUntil([&] { return editor.state().document().annotations.size() == 1; }));

    ASSERT_TRUE(xkey("ctrl+z"));
    ASSERT_TRUE(waitUntil([&] { return editor.state().document().annotations.isEmpty(); }));
    ASSERT_TRUE(xkey("ctrl+shift+z"));
    ASSERT_TRUE(waitUntil([&] { return editor.state().document().annotations.size() == 1; }));

    // Return copies without closing when the setting says so.
    settings->setCloseAfterCopy(false);
    ASSERT_TRUE(xkey("Return"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard->writeCount() == 1; }));
    EXPECT_EQ(closed, 0);

    ASSERT_TRUE(xkey("Escape"));
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}
