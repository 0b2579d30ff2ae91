/*
 * Checks that picture files come back whole up to the largest capture size, and that a file which
 * cannot be opened gives a reason instead of an image. Each test writes its files into a temporary
 * folder, mostly with writeBandedPng, and reads them through ImageFileReader::read. Its result
 * holds the image, an optional failure and a size, and describe turns the last two into the
 * message.
 */
#include "core/Rendering/ImageFileReader.h"

#include "core/Capture/CaptureLimits.h"
#include "tests/support/BandedPng.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kelvra {
namespace {

using test::bandGrey;
using test::writeBandedPng;

// gtest builds a new fixture for each test, and QTemporaryDir deletes its folder when destroyed,
// so these very large files do not outlive the test that wrote them.
class ImageFileReaderTest : public testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// Every picture kelvra makes opens whole, the largest included: Qt alone
// stops at 128 MiB.
TEST_F(ImageFileReaderTest, EveryPictureKelvraMakesOpensWhole)
{
    const struct {
        const char* what;
        QSize size;
    } pictures[] = {
        {"a scrolling capture of a full-HD display to the row limit", {1920, int(CaptureLimits::stitchedRowLimit)}},
        {"two 5K displays side by side", {10240, 2880}},
        {"a whole 8K display", {7680, 4320}},
        {"the largest: a scrolling capture of an 8K display to the row limit",
         {int(CaptureLimits::widestDisplayPixels), int(CaptureLimits::stitchedRowLimit)}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.what);
        const QString file = path(QStringLiteral("capture.png"));
        ASSERT_TRUE(writeBandedPng(file, picture.size.width(), picture.size.height()));
        // Even at one byte a pixel, the 7680 x 40000 picture takes about 293 MiB, well past the
        // limit named above.
        const ImageFileReader::Result read = ImageFileReader::read(file);
        ASSERT_FALSE(read.failure) << ImageFileReader::describe(*read.failure, read.size).toStdString();
        ASSERT_EQ(read.image.size(), picture.size);
        // A band's grey depends on its row, so the first and the very last pixel together show
        // that decoding reached the end of the file.
        const int last = picture.size.height() - 1;
        EXPECT_EQ(qGray(read.image.pixel(0, 0)), bandGrey(0, picture.size.height()));
        EXPECT_EQ(qGray(read.image.pixel(picture.size.width() - 1, last)), bandGrey(last, picture.size.height()));
    }
}

TEST_F(ImageFileReaderTest, FilesThatDoNotOpenSayWhy)
{
    const QString garbage = path(QStringLiteral("garbage.png"));
    {
        // The inner block closes the file, which writes out its buffered bytes before the reader
        // opens it.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }
    const QString empty = path(QStringLiteral("empty.png"));
    // The temporary QFile creates the file and closes it within this statement, leaving it with no
    // bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    // Half its rows, the header naming all of them.
    const QString truncated = path(QStringLiteral("truncated.png"));
    ASSERT_TRUE(writeBandedPng(truncated, 640, 480, 240));
    // One pixel more than the largest capture: refused from its header, no
    // gigabytes decoded.
    const QString tooLarge = path(QStringLiteral("too-large.png"));
    const int overWidth = int(CaptureLimits::widestDisplayPixels) + 1;
    // Only one row is written: a reader that began decoding before checking the header's size
    // would meet a damaged file, not one that is too large.
    ASSERT_TRUE(writeBandedPng(tooLarge, overWidth, int(CaptureLimits::stitchedRowLimit), 1));

    const struct {
        QString file;
        ImageFileReader::Failure failure;
        QString reason;
    } cases[] = {
        {garbage, ImageFileReader::Failure::notAPicture, QStringLiteral("the file is not a picture")},
        {empty, ImageFileReader::Failure::notAPicture, QStringLiteral("the file is not a picture")},
        {truncated, ImageFileReader::Failure::damaged, QStringLiteral("the picture is damaged or incomplete")},
        {tooLarge, ImageFileReader::Failure::tooLarge,
         QStringLiteral("the picture is too large (7681 \u00D7 40000 pixels)")},
        {path(QStringLiteral("missing.png")), ImageFileReader::Failure::unreadable,
         QStringLiteral("the file cannot be read")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file.toStdString());
        const ImageFileReader::Result read = ImageFileReader::read(each.file);
        EXPECT_TRUE(read.image.isNull());
        ASSERT_TRUE(read.failure);
        EXPECT_EQ(*read.failure, each.failure);
        // The size must be set even though the image is null, since the message for the too large
        // picture quotes it: 7680 + 1 = 7681.
        EXPECT_EQ(ImageFileReader::describe(*read.failure, read.size), each.reason);
    }
}

} // namespace
} // namespace kelvra
