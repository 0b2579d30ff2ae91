// Real clicks and keys on the canvas: xdotool goes through the X server, so
// the text tool, the in-place editor and its keys meet the events a user's
// mouse and keyboard make.
#include "app/Editor/CanvasView.h"
#include "app/Editor/TextEditorOverlay.h"
#include "platform/Pasteboard/RecordingPasteboard.h"

#include "tests/app/Editor/EditorFixture.h"
#include "tests/x11/Support/X11TestTools.h"

#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

class CanvasTextX11 : public EditorFixture {};

TEST_F(CanvasTextX11, ClickTypeAndReturnMakeOneTwoLineText)
{
    const auto state = open(ImageBuilder(400, 240, grey(230)).toQImage());
    state->setTool(ToolKind::text);
    RecordingPasteboard pasteboard;
    CanvasView canvas(*state, pasteboard);
    canvas.setWindowFlag(Qt::FramelessWindowHint);
    canvas.setGeometry(100, 100, 400, 240);
    canvas.show();
    ASSERT_TRUE(waitUntilShown(canvas));
    canvas.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas, generousWait));

    const QPoint at = canvas.mapToGlobal(QPoint(60, 50));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return canvas.textEditor() && canvas.textEditor()->hasFocus(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("Hello")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+Return")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("world")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitUntil([&] { return !state->document().annotations.isEmpty(); }));
    // The focus loss that follows commits nothing more.
    ASSERT_TRUE(staysFalseFor(200, [&] { return state->document().annotations.size() != 1; }));
    const TextShape* text = state->document().annotations[0].textShape();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("Hello\nworld"));
    EXPECT_EQ(text->origin, (Point{60, 50}));
    EXPECT_EQ(canvas.textEditor(), nullptr);
}
