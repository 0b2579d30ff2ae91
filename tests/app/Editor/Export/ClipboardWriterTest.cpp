/*
 * Checks which forms of a picture reach the pasteboard, in what order and at what size, through a
 * recording pasteboard that keeps the items and counts the writes. The tests write a picture at
 * scale 2, then read back the item types and, where size and alpha matter, the encoded bytes.
 */
#include "app/Editor/Export/ClipboardWriter.h"

#include "platform/Pasteboard/RecordingPasteboard.h"
#include "tests/support/EncodedImageSize.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

QImage image2000x1000()
{
    QImage image(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    // Half-transparent, so that a form that drops alpha shows when it is decoded.
    image.fill(QColor(20, 120, 220, 128));
    return image;
}

QStringList types(const QList<PasteboardItem>& items)
{
    QStringList list;
    for (const PasteboardItem& item : items)
        list << item.type;
    return list;
}

} // namespace

TEST(ClipboardWriter, OffersPngThenTiffBothSizedInPoints)
{
    RecordingPasteboard pasteboard;
    ClipboardWriter::write(pasteboard, image2000x1000(), 2);
    ASSERT_EQ(types(pasteboard.contents()), (QStringList{"image/png", "image/tiff"}));
    EXPECT_EQ(pasteboard.writeCount(), 1);

    const QByteArray& png = pasteboard.contents()[0].data;
    // The TIFF is the picture uncompressed: made when a reader asks.
    EXPECT_TRUE(pasteboard.contents()[1].data.isEmpty());
    const QByteArray tiff = pasteboard.contents()[1].bytes();
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
    // 2000 × 1000 pixels at scale 2 are 1000 × 500 points; the pixel count itself stays, as the
    // decoded size below shows.
    EXPECT_EQ(test::pointSizeOfEncodedImage(png).toSize(), QSize(1000, 500));
    EXPECT_EQ(test::pointSizeOfEncodedImage(tiff).toSize(), QSize(1000, 500));
    const QImage decoded = QImage::fromData(tiff, "tiff");
    EXPECT_EQ(decoded.size(), QSize(2000, 1000));
    EXPECT_EQ(decoded.pixelColor(7, 7).alpha(), 128);
}

TEST(ClipboardWriter, LeavesOutAFormThatCannotBeMade)
{
    // Takes the place of the PNG encoder and gives no bytes, so only the TIFF is offered.
    const auto failing = [](const QImage&, double) { return std::optional<QByteArray>(); };
    RecordingPasteboard pasteboard;
    ClipboardWriter::write(pasteboard, image2000x1000(), 2, failing);
    EXPECT_EQ(types(pasteboard.contents()), QStringList{"image/tiff"});

    // Neither form: the pasteboard is emptied, not left with older contents.
    ClipboardWriter::write(pasteboard, QImage(), 2);
    EXPECT_TRUE(pasteboard.contents().isEmpty());
    // One write for each call: the empty picture counts as a write too.
    EXPECT_EQ(pasteboard.writeCount(), 2);
}
