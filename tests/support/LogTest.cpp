/*
 * Checks how log calls become text: placeholder rendering, routing by category and level, and the
 * separate timing lines. The rendering tests compare returned strings, the routing test reads what
 * Qt's message handler received, and the timing tests look at captured standard error or a real
 * file. LogCatcher's list is shared by the whole process and cleared when a catcher is made, so
 * one has to be alive before the first log call under test.
 */
#include "support/Log.h"

#include "tests/support/LocaleGuard.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <thread>
#include <vector>

using namespace kelvra;
using test::LogCatcher;

TEST(Log, PlaceholdersTakeTheirArgumentsAndArgumentsAreNeverFormats)
{
    // In a locale with a decimal comma, the C library's own formatting would give "2,000000" for
    // the %f below.
    const test::GermanLocale german;
    EXPECT_EQ(renderLogMessage("display %u: %ldx%ld scale %f",
                               {logText(69733378u), logText(2880L), logText(1800L), logText(2.0)}),
              "display 69733378: 2880x1800 scale 2.000000");
    EXPECT_EQ(renderLogMessage("shortcut refused: %d", {logText(-9878)}), "shortcut refused: -9878");
    EXPECT_EQ(renderLogMessage("100%% of %s", {logText("it")}), "100% of it");
    // A file name full of conversions is inserted as it stands.
    EXPECT_EQ(renderLogMessage("save failed: %s", {logText(QStringLiteral("/tmp/%s %n %d%%.png"))}),
              "save failed: /tmp/%s %n %d%%.png");
}

TEST(Log, LinesGoToTheirCategoryAtTheirLevel)
{
    EXPECT_STREQ(Log::app().categoryName(), "org.kelvra.Kelvra.app");
    EXPECT_STREQ(Log::capture().categoryName(), "org.kelvra.Kelvra.capture");
    EXPECT_STREQ(Log::editor().categoryName(), "org.kelvra.Kelvra.editor");
    EXPECT_STREQ(Log::hotkey().categoryName(), "org.kelvra.Kelvra.hotkey");

    const LogCatcher catcher;
    Log::error(Log::editor(), "save failed: %s", QStringLiteral("No space left on device"));
    Log::info(Log::hotkey(), "Registered hotkey %s", QStringLiteral("Ctrl+Shift+X"));
    // With debug off this call must leave no entry, so exactly two lines are expected; the size is
    // asserted because the checks after it index into the list.
    Log::debug(Log::capture(), "display %u: %ldx%ld scale %f", 1u, 10L, 10L, 1.0); // off by default
    ASSERT_EQ(catcher.lines().size(), 2u);
    EXPECT_EQ(catcher.lines()[0].type, QtCriticalMsg);
    EXPECT_EQ(catcher.lines()[0].category, "org.kelvra.Kelvra.editor");
    EXPECT_EQ(catcher.lines()[0].message, "save failed: No space left on device");
    EXPECT_EQ(catcher.lines()[1].type, QtInfoMsg);
    EXPECT_EQ(catcher.lines()[1].message, QStringLiteral("Registered hotkey Ctrl+Shift+X"));
}

TEST(Log, WithoutTheOptionNothingIsBuiltOrWritten)
{
    // Asserted first, since with timing on the lambda would rightly run and the checks below would
    // mean nothing.
    ASSERT_FALSE(Log::timingEnabled()); // the test program is never started with "--timing"
    bool built = false;
    testing::internal::CaptureStderr();
    Log::timing([&] {
        built = true;
        return QStringLiteral("startCapture");
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(built);
}

TEST(Log, TimingLineStampsWrapEveryHundredSeconds)
{
    // The stamp is the time modulo 100000, without leading zeros: 123456789 gives 56789 and 100007
    // gives 7. A plain C++ remainder of -1 would be -1, so negative times must wrap upwards to
    // 99999.
    EXPECT_EQ(Log::timingLine(123'456'789, u"startCapture"), "[timing 56789] startCapture\n");
    EXPECT_EQ(Log::timingLine(200'000, u"capture: begin"), "[timing 0] capture: begin\n");
    EXPECT_EQ(Log::timingLine(99'999, u"x"), "[timing 99999] x\n");
    EXPECT_EQ(Log::timingLine(100'007, u"x"), "[timing 7] x\n");
    EXPECT_EQ(Log::timingLine(-1, u"x"), "[timing 99999] x\n");
    // The literal is split before "e" because a hex escape takes every hex digit that follows:
    // "\x9fe" would be read as one escape.
    EXPECT_EQ(Log::timingLine(5, QStringLiteral("größe")), QByteArray("[timing 5] gr\xc3\xb6\xc3\x9f"
                                                                      "e\n"));
}

TEST(Log, TimingLinesFromThreadsStayWhole)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 200;
    {
        // Leaving this scope joins the threads, so every write is done before the file is read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                // Long enough that a line written in pieces would be torn.
                const QString message = QStringLiteral("thread %1 ").arg(t) + QString(300, QChar(u'a' + t));
                for (int i = 0; i < linesPerThread; ++i)
                    Log::writeTimingLine(file.handle(), message);
            });
        }
    }
    QFile written(file.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray all = written.readAll();
    ASSERT_TRUE(all.endsWith('\n'));
    // The last newline is cut off first, or split would add an empty piece to the 1600 lines.
    const QList<QByteArray> lines = all.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), threadCount * linesPerThread);
    const QRegularExpression shape(QStringLiteral("^\\[timing (0|[1-9][0-9]{0,4})\\] thread ([0-7]) ([a-h]{300})$"));
    for (const QByteArray& line : lines) {
        const auto match = shape.match(QString::fromUtf8(line));
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // The letter must belong to the thread number, 3 going with "d", which also catches a line
        // that joins pieces of two threads.
        EXPECT_EQ(match.captured(3), QString(300, QChar(u'a' + match.captured(2).toInt())));
    }
}
