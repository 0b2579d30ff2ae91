// The poses that copy, through the real kelvra on its generated display:
// the text poses into the file "--debug-ocr" names, the measure pose onto
// the clipboard as another program reads it.
#include "tests/e2e/EndToEndSupport.h"

#include <QDir>
#include <QFile>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// What the pose copied into the "--debug-ocr" file, once there. Recognising
// text is long in a sanitized build: a generous bound.
QString textCopiedByPose(const QString& pose)
{
    KelvraProcess kelvra(kelvraBinary());
    const QString out = QDir(kelvra.scratchDir()).filePath(QStringLiteral("ocr.txt"));
    if (!kelvra.start({"--capture", "--capture-synthetic", pose, "--debug-ocr", out}))
        return QStringLiteral("(kelvra did not start)");
    QString text;
    waitUntil(
        [&] {
            QFile file(out);
            if (file.open(QIODevice::ReadOnly))
                text = QString::fromUtf8(file.readAll());
            return !text.isEmpty();
        },
        2 * generousWait);
    kelvra.terminate();
    return text;
}

bool oneToOne() { return QGuiApplication::primaryScreen()->devicePixelRatio() == 1; }

} // namespace

TEST(OverlayPosesEndToEnd, TheTextPosesCopyWhatTheyRead)
{
    if (!oneToOne())
        GTEST_SKIP() << "for a display of one pixel per point";
    EXPECT_EQ(textCopiedByPose(QStringLiteral("text")).split(u'\n').value(0).trimmed(),
              QStringLiteral("Kelvra reads text on screen"));
    EXPECT_EQ(textCopiedByPose(QStringLiteral("textcopy")).trimmed(), QStringLiteral("text on"));
    EXPECT_EQ(textCopiedByPose(QStringLiteral("qr")).trimmed(), QStringLiteral("https://example.com/kelvra/qr-test"));
}

TEST(OverlayPosesEndToEnd, TheMeasurePoseCopiesTheSnappedBarsSize)
{
    if (!oneToOne())
        GTEST_SKIP() << "for a display of one pixel per point";
    KelvraProcess kelvra(kelvraBinary());
    ASSERT_TRUE(kelvra.start({"--timing", "--capture", "--capture-synthetic", "measure"}));
    QString copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            copied = QString::fromUtf8(xclipRead(QStringLiteral("UTF8_STRING"))).trimmed();
            return !copied.isEmpty();
        }))
        << "the size reaches the clipboard";
    EXPECT_EQ(copied, QStringLiteral("220 \u00D7 60 pt"));
}
