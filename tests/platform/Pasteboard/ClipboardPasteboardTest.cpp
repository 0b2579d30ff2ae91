#include "platform/Pasteboard/ClipboardPasteboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace kelvra;

TEST(ClipboardPasteboard, ReplacesTheClipboardWithTheFormsInOrder)
{
    ClipboardPasteboard pasteboard;
    pasteboard.replaceContents({{"text/plain", "older"}});
    pasteboard.replaceContents({{"image/png", "png bytes"}, {"image/tiff", "tiff bytes"}});

    const QMimeData* contents = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->formats(), (QStringList{"image/png", "image/tiff"}));
    EXPECT_EQ(contents->data("image/png"), "png bytes");
    EXPECT_EQ(contents->data("image/tiff"), "tiff bytes");

    pasteboard.replaceContents({});
    const QMimeData* emptied = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!emptied || emptied->formats().isEmpty());
}
