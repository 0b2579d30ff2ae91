// Copying what was read: the pasteboard or the developer's file, then the
// confirmation toast.
#include "app/Support/HUDToast.h"
#include "app/Support/Scheduler.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/RecordingPasteboard.h"
#include "platform/Text/FakeTextEngines.h"
#include "support/LaunchArguments.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kelvra;

namespace {

// Runs the recognizer's copy() against a recorded pasteboard, a clock moved by hand and a list in
// place of a browser. The toast is found through HUDToast::current(), which outlives a single
// call, so each test has to clear it away at its end.
class TextRecognizerCopyTest : public testing::Test {
protected:
    ~TextRecognizerCopyTest() override
    {
        // This body runs before the members are destroyed, so the clock can still be moved on for
        // a toast left showing. Widgets given to deleteLater() wait for an event loop, which no
        // test here runs, so their deletion is sent by hand.
        clock.advance(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString toastText()
    {
        QWidget* panel = HUDToast::current();
        // The label is looked up by its object name. Without a toast or a label the result is a
        // null string, which fails a comparison with the expected words instead of crashing.
        const auto* label = panel ? panel->findChild<QLabel*>(QStringLiteral("HUDToastText")) : nullptr;
        return label ? label->text() : QString();
    }

    static QPushButton* toastButton()
    {
        QWidget* panel = HUDToast::current();
        // Null means either no toast or a toast without a button, so tests that expect no button
        // also check the toast's text.
        return panel ? panel->findChild<QPushButton*>(QStringLiteral("HUDToastButton")) : nullptr;
    }

    FakeClock clock;
    FakeTextEngines engines;
    RecordingPasteboard pasteboard;
    // Links opened from a toast, in order; the recognizer's callback below appends to it.
    QList<QUrl> opened;
    // Comes last because it is built from the engines and the pasteboard above and its callback
    // uses the list: they are made before it and destroyed after it.
    TextRecognizer recognizer{std::make_shared<TextEnginePool>(engines.factory(), 1), pasteboard,
                              [this](const QUrl& link) { opened.append(link); }};
};

TEST_F(TextRecognizerCopyTest, NothingIsNotCopiedAndShowsNothing)
{
    EXPECT_FALSE(recognizer.copy(RecognizedContent::nothing(), std::nullopt));
    EXPECT_EQ(pasteboard.writeCount(), 0);
    EXPECT_EQ(HUDToast::current(), nullptr);
}

TEST_F(TextRecognizerCopyTest, TextGoesOnThePasteboardAsPlainTextAndIsConfirmedForAMoment)
{
    const QString text = QStringLiteral("Grüße aus 世界\nsecond line");
    EXPECT_TRUE(recognizer.copy(RecognizedContent::text(text), std::nullopt));
    // Comparing the whole list also proves that there is a single item and a single type, with the
    // line feed and the characters beyond ASCII kept as UTF-8.
    EXPECT_EQ(pasteboard.contents(), (QList<PasteboardItem>{{QStringLiteral("text/plain"), text.toUtf8()}}));
    EXPECT_EQ(toastText(), QStringLiteral("Copied “Grüße aus 世界…”"));
    EXPECT_EQ(toastButton(), nullptr);
    // The clock stops a hundredth of a second short of the end, where the toast must still be
    // there. The next step covers that hundredth and the fade, after which it must be gone.
    clock.advance(HUDToast::defaultDuration - 0.01);
    EXPECT_NE(HUDToast::current(), nullptr);
    clock.advance(0.01 + HUDToast::fadeOut);
    EXPECT_EQ(HUDToast::current(), nullptr);
}

TEST_F(TextRecognizerCopyTest, ALinkCanBeOpenedFromTheToast)
{
    EXPECT_TRUE(recognizer.copy(RecognizedContent::code(QStringLiteral("https://example.org/a?b=1\n")), std::nullopt));
    // The payload is copied unchanged, with its line feed, while the link opened below comes
    // without it.
    EXPECT_EQ(pasteboard.contents().value(0).data, QByteArray("https://example.org/a?b=1\n"));
    EXPECT_EQ(toastText(), QStringLiteral("Copied link"));
    QPushButton* open = toastButton();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    open->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a?b=1"))});
}

TEST_F(TextRecognizerCopyTest, OtherCodesHaveNoOpen)
{
    // The first item has to be the current payload each time round, so a copy replaces what the
    // one before it wrote.
    for (const char* payload : {"ftp://example.org/file", "file:///etc/passwd", "javascript:alert(1)", "WIFI:S:x;;"}) {
        EXPECT_TRUE(recognizer.copy(RecognizedContent::code(QString::fromLatin1(payload)), std::nullopt));
        EXPECT_EQ(pasteboard.contents().value(0).data, QByteArray(payload));
        EXPECT_EQ(toastText(), QStringLiteral("Copied QR code")) << payload;
        EXPECT_EQ(toastButton(), nullptr) << payload;
    }
}

TEST_F(TextRecognizerCopyTest, DebugOptionWritesTheFileInsteadOfThePasteboard)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ocr.txt"));
    {
        // The block bounds the override's life, so that each part of the test copies under its own
        // arguments.
        const LaunchArguments::Override arguments({"kelvra", "--debug-ocr", file});
        EXPECT_TRUE(recognizer.copy(RecognizedContent::text(QStringLiteral("Grüße 世界")), std::nullopt));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QStringLiteral("Grüße 世界").toUtf8());
    EXPECT_EQ(pasteboard.writeCount(), 0);
    EXPECT_EQ(toastText(), QStringLiteral("Copied “Grüße 世界”"));

    // A file that cannot be written is let go; the toast shows all the same.
    {
        const LaunchArguments::Override arguments({"kelvra", "--debug-ocr", folder.filePath("missing/ocr.txt")});
        EXPECT_TRUE(recognizer.copy(RecognizedContent::code(QStringLiteral("payload")), std::nullopt));
    }
    EXPECT_EQ(pasteboard.writeCount(), 0);
    EXPECT_EQ(toastText(), QStringLiteral("Copied QR code"));

    // Given last, the option has no file: the pasteboard is used.
    {
        const LaunchArguments::Override arguments({"kelvra", "--debug-ocr"});
        EXPECT_TRUE(recognizer.copy(RecognizedContent::text(QStringLiteral("on the pasteboard")), std::nullopt));
    }
    // Nothing was written to the pasteboard before this copy, so these bytes can come from no
    // other.
    EXPECT_EQ(pasteboard.contents().value(0).data, QByteArray("on the pasteboard"));
}

} // namespace
