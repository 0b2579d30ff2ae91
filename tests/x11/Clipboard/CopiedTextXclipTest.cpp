/*
 * Copies a recognized text through TextRecognizer to the real clipboard and has xclip, a separate
 * process, ask for it under two target names. Both answers must decode to the same string.
 */
#include "app/Support/Scheduler.h"
#include "app/Text/TextRecognizer.h"
#include "platform/Pasteboard/ClipboardPasteboard.h"
#include "platform/Text/FakeTextEngines.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>

using namespace kelvra;

// Recognized text reaches other programs as UTF-8 text.
TEST(CopiedTextXclip, AnotherProgramReadsTheTextAsUtf8)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    FakeClock clock;
    FakeTextEngines engines;
    ClipboardPasteboard pasteboard;
    const TextRecognizer recognizer(std::make_shared<TextEnginePool>(engines.factory(), 1), pasteboard);
    // Umlauts, Chinese characters and a line break: a conversion to Latin-1 would lose part of
    // this, and plain ASCII would hide that.
    const QString text = QStringLiteral("Grüße aus 世界\nzweite Zeile");
    ASSERT_TRUE(recognizer.copy(RecognizedContent::text(text), std::nullopt));

    for (const char* target : {"UTF8_STRING", "text/plain"}) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
        // This process owns the selection: the event loop answers xclip.
        ASSERT_TRUE(test::waitUntil([&] { return xclip.state() == QProcess::NotRunning; }));
        EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), text) << target;
    }
    clock.advance(10);
    // Carries out pending deleteLater calls while the pasteboard and the engines still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
