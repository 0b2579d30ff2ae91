/*
 * Makes QR codes with qrCodeImage and lets the ZXing reader decode them, so the check does not
 * rest on the code's exact pattern.
 */
#include "platform/Text/QrCodeImage.h"

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

using namespace kelvra;

TEST(QrCodeImageTest, ReadsBackAsTheTextItWasMadeOf)
{
    const QString link = QStringLiteral("https://example.com/kelvra/qr-test?q=ü");
    const std::optional<QImage> code = qrCodeImage(link, 2);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->width(), code->height());
    // The image has one pixel per module and a margin of 2, so (0, 0) lies in the margin and (2,
    // 2) is the first module of the code.
    EXPECT_EQ(code->pixel(0, 0), 0xffffffff) << "the quiet zone";
    EXPECT_EQ(code->pixel(2, 2), 0xff000000) << "a finder pattern's corner module";
    // Scaled up without smoothing, as the scene draws it.
    const QImage grey = code->scaled(code->size() * 6).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
        hints);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(QString::fromStdString(result.text()), link);
}

TEST(QrCodeImageTest, TextTooLongForAnyCodeGivesNone)
{
    // Even the largest QR code holds fewer than 8000 characters in any mode, so there must be no
    // image.
    EXPECT_FALSE(qrCodeImage(QString(8000, u'x'), 2));
}
