/*
 * Puts one image on the real clipboard and reads it back through xclip, a separate process, so the
 * bytes cross the X server. The test first asks which formats are offered, then fetches the PNG
 * and the TIFF and checks pixels or colour along with the size in points that each encoding
 * carries.
 */
#include "app/Editor/Export/ClipboardWriter.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"

#include "tests/support/EncodedImageSize.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

using namespace kelvra;

namespace {

// Reads the clipboard as another program does. The event loop keeps running
// meanwhile: this process owns the selection and has to answer xclip.
QByteArray xclipRead(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    if (!test::waitUntil([&] { return xclip.state() == QProcess::NotRunning; })) {
        // A process that outlived the wait is killed and reaped before its QProcess goes out of
        // scope, and the caller gets an empty array.
        xclip.kill();
        xclip.waitForFinished();
        ADD_FAILURE() << "xclip did not finish";
        return {};
    }
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return xclip.readAllStandardOutput();
}

} // namespace

TEST(ClipboardXclip, AnotherProgramReadsPngAndTiffSizedInPoints)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    QImage image(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 90));
    ClipboardPasteboard pasteboard;
    ClipboardWriter::write(pasteboard, image, 2);

    const QStringList targets = QString::fromUtf8(xclipRead("TARGETS")).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(targets.contains("image/png")) << targets.join(' ').toStdString();
    EXPECT_TRUE(targets.contains("image/tiff")) << targets.join(' ').toStdString();

    const QByteArray png = xclipRead("image/png");
    EXPECT_EQ(png, *ImageExporter::encodePng(image, 2));
    EXPECT_EQ(QImage::fromData(png, "png").size(), QSize(2000, 1000));
    // At 2 pixels per point, 2000 × 1000 pixels make 1000 × 500 points, and the encoded bytes have
    // to carry that.
    EXPECT_EQ(test::pointSizeOfEncodedImage(png).toSize(), QSize(1000, 500));

    const QByteArray tiff = xclipRead("image/tiff");
    EXPECT_EQ(QImage::fromData(tiff, "tiff").pixelColor(5, 5), QColor(200, 40, 90));
    EXPECT_EQ(test::pointSizeOfEncodedImage(tiff).toSize(), QSize(1000, 500));
}
