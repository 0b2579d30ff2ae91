// The real kelvra's editor, driven as a user drives it: a capture opens it
// over the screen, a letter picks the rectangle tool, a drag draws one,
// Ctrl+C copies the edited image for another program and closes the window;
// Escape closes it without output.
#include "tests/e2e/EndToEndSupport.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QPoint dragFrom(300, 200);
const QPoint dragTo(700, 500);
const QString editorTitle = QStringLiteral("Kelvra Editor");

// The editor opens after each capture by default.
class EditorEndToEnd : public KelvraEndToEnd {
protected:
    // The capture shortcut and a drag: the editor opens on the area.
    void captureIntoEditor()
    {
        startCapture();
        ASSERT_TRUE(drag(dragFrom, dragTo));
        ASSERT_TRUE(waitUntil([&] { return editorWindow().has_value(); }, 15'000)) << "the editor opens";
        // The window manager hands it the keyboard.
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == editorWindow(); })) << "the editor is active";
    }

    std::optional<qulonglong> editorWindow() const
    {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == editorTitle)
                return window.id;
        return std::nullopt;
    }
};

} // namespace

TEST_F(EditorEndToEnd, ARectangleDrawnWithKeysAndADragIsCopiedThenEscapeCloses)
{
    const QImage before = screenPixels().copy(QRect(dragFrom, QSize(400, 300)));
    captureIntoEditor();
    // The area fits the screen: the editor shows it where it was, at zoom 1.
    // The X server delivers the key, the drag and the copy in this order.
    ASSERT_TRUE(xdotool({"key", "r"}));
    ASSERT_TRUE(drag(dragFrom + QPoint(60, 60), dragFrom + QPoint(260, 200)));
    ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
    QImage copied;
    ASSERT_TRUE(waitUntil([&] {
        copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png");
        return !copied.isNull();
    }));
    ASSERT_EQ(copied.size(), QSize(400, 300));
    // The picture, with the rectangle's outline through (60, 60) .. (260, 200).
    const QImage plain = before.convertToFormat(QImage::Format_RGB32);
    const QImage edited = copied.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(edited.pixel(20, 20), plain.pixel(20, 20));
    EXPECT_NE(edited.pixel(160, 60), plain.pixel(160, 60)) << "the top edge";
    EXPECT_NE(edited.pixel(60, 130), plain.pixel(60, 130)) << "the left edge";
    EXPECT_EQ(edited.pixel(160, 130), plain.pixel(160, 130)) << "an outline, not filled";
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); })) << "copying closed it";

    // Escape closes the next editor and leaves the clipboard as it was.
    const QByteArray clipboard = xclipRead(QStringLiteral("image/png"));
    ASSERT_TRUE(fixture.showActive());
    captureIntoEditor();
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitUntil([&] { return !editorWindow().has_value(); }));
    EXPECT_EQ(xclipRead(QStringLiteral("image/png")), clipboard);
    EXPECT_EQ(kelvra.terminate(), 0);
}
