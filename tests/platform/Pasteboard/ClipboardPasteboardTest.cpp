/*
 * Puts lists of forms on the clipboard through ClipboardPasteboard and reads them back through
 * Qt's own clipboard, which needs a running QGuiApplication. A form carries its bytes or a
 * callable that makes them when they are read.
 */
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
    // An emptied clipboard may show as no data object or as one without formats.
    EXPECT_TRUE(!emptied || emptied->formats().isEmpty());
}

TEST(ClipboardPasteboard, MakesAFormOnRequestOnlyWhenItIsRead)
{
    int made = 0;
    ClipboardPasteboard pasteboard;
    pasteboard.replaceContents({{"image/png", "png bytes"}, {"image/tiff", {}, [&made] {
                                    ++made;
                                    return QByteArray("tiff bytes");
                                }}});

    const QMimeData* contents = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->formats(), (QStringList{"image/png", "image/tiff"}));
    EXPECT_EQ(contents->data("image/png"), "png bytes");
    // Listing the formats and reading the PNG must not have run the callable.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(contents->data("image/tiff"), "tiff bytes");
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(contents->hasFormat("image/jpeg"));
    // The callable refers to the local made, so its form is taken off the clipboard before that
    // variable goes away.
    pasteboard.replaceContents({});
}
