// Text mode through the real kelvra: the capture shortcut, T, a click on a
// paragraph of another program's window, and the paragraph on the
// clipboard as another program reads it.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/ParagraphsWindow.h"

using namespace kelvra;
using namespace kelvra::test;

TEST_F(KelvraEndToEnd, AClickInTextModeCopiesTheParagraphUnderIt)
{
    ParagraphsWindow paragraphs;
    ASSERT_TRUE(waitUntilShown(paragraphs));
    ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
    startCapture();
    ASSERT_TRUE(xdotool({"key", "t"}));
    ASSERT_TRUE(xdotool({"mousemove", "480", "492", "click", "1"}));
    QString copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            copied = QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))).trimmed();
            return !copied.isEmpty();
        },
        30'000))
        << "text reaches the clipboard";
    EXPECT_EQ(copied, QStringLiteral("Copy this second paragraph"));
    EXPECT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << "the overlay is gone";
}
