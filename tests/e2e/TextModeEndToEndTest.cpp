// Text mode through the real kelvra: the capture shortcut, T, a click on a
// paragraph of another program's window, and the paragraph on the
// clipboard as another program reads it.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/DisplayScene.h"

#include <QPainter>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Two paragraphs far apart, in a plain font a reader has no doubt about.
class ParagraphsWindow final : public QWidget {
public:
    ParagraphsWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        fillWithColor(*this, Qt::white);
        setGeometry(300, 200, 900, 500);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(40, 80), QStringLiteral("The first paragraph is here"));
        painter.drawText(QPointF(40, 300), QStringLiteral("Copy this second paragraph"));
    }
};

} // namespace

TEST_F(KelvraEndToEnd, AClickInTextModeCopiesTheParagraphUnderIt)
{
    ParagraphsWindow paragraphs;
    paragraphs.show();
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
