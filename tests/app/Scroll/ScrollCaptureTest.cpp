#include "app/Scroll/ScreenScrollCapture.h"

#include "app/Scroll/ScrollStitching.h"
#include "app/Scroll/SyntheticFrameSource.h"
#include "platform/Support/MainThread.h"
#include "platform/Capture/FakeScreenCapturer.h"
#include "support/LaunchArguments.h"
#include "tests/app/Scroll/ScrollTestSupport.h"
#include "tests/support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSignalSpy>

#include <algorithm>
#include <iterator>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;
using Phase = ScrollCaptureModel::Phase;
using Step = ScrollStitcher::Step;
using Entry = ScriptedFrameSource::Entry;

namespace {

// A capture of `rect` whose frames come from a scripted source over a page
// of distinct rows, and what it called back.
struct ScriptedCapture {
    std::shared_ptr<ScriptedFrameSource> source;
    std::unique_ptr<ScreenScrollCapture> capture;
    int finishes = 0;
    int cancels = 0;
    QImage image;

    ScriptedCapture(const Rect& rect, double scale, std::vector<Entry> script, int pageRows = 4000)
    {
        const int width = int(rect.width() * scale);
        const int height = int(rect.height() * scale);
        source = std::make_shared<ScriptedFrameSource>(distinctRowsPage(width, pageRows), height, std::move(script));
        capture = std::make_unique<ScreenScrollCapture>(rect, testSnapshot(scale),
                                                  [this](std::uint32_t, const Rect&, double) { return source; });
        capture->onFinish = [this](const QImage& stitched) {
            ++finishes;
            image = stitched;
        };
        capture->onCancel = [this] { ++cancels; };
    }
    ~ScriptedCapture()
    {
        capture.reset();
        // Work still in flight ends before the source it holds is checked.
        ScrollStitching::worker().waitForDone();
    }
    int callbacks() const { return finishes + cancels; }
    bool ended() { return waitUntil([&] { return callbacks() > 0; }); }
};

} // namespace

TEST(ScrollCaptureModel, NotifiesOnlyRealChanges)
{
    ScrollCaptureModel model;
    QSignalSpy phase(&model, &ScrollCaptureModel::phaseChanged);
    QSignalSpy height(&model, &ScrollCaptureModel::heightChanged);
    model.setPhase(Phase::waiting);
    model.setHeight(0);
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(height.count(), 0);
    model.setPhase(Phase::growing);
    model.setPhase(Phase::growing);
    model.setHeight(12);
    model.setHeight(12);
    EXPECT_EQ(phase.count(), 1);
    EXPECT_EQ(height.count(), 1);
}

TEST(ScreenScrollCapture, ReportsFollowThePhaseRules)
{
    // A 300-point region at scale 2: frames of 600 rows.
    ScreenScrollCapture capture(Rect(10, 20, 400, 300), testSnapshot(2), ScreenScrollCapture::FrameSourceMaker());
    ScrollCaptureModel& model = capture.model();
    struct Case {
        Step step;
        std::int64_t pixels;
        Phase phase;
        std::int64_t points;
    };
    const Case cases[] = {
        {Step::unchanged(), 600, Phase::waiting, 300},   // the first frame
        {Step::moved(), 600, Phase::waiting, 300},       // outside lost nothing changes
        {Step::lost(), 600, Phase::lost, 300},           //
        {Step::unchanged(), 600, Phase::waiting, 300},   // 600 rows are one frame: waiting
        {Step::grew(1), 601, Phase::growing, 301},       // 300.5 points shows as 301
        {Step::lost(), 601, Phase::lost, 301},           //
        {Step::moved(), 601, Phase::growing, 301},       // beyond one frame: growing
        {Step::unchanged(), 601, Phase::growing, 301},   //
        {Step::full(), 601, Phase::full, 301},           //
        {Step::unchanged(), 601, Phase::full, 301},      // full is left only by grew or lost
        {Step::grew(1400), 2001, Phase::growing, 1001},  // 1000.5 rounds away from zero
        {Step::lost(), 2001, Phase::lost, 1001},         //
        {Step::full(), 2001, Phase::full, 1001},         //
    };
    for (const Case& c : cases) {
        capture.report(c.step, c.pixels);
        EXPECT_EQ(model.phase(), c.phase) << "after " << int(c.step.kind()) << " at " << c.pixels;
        EXPECT_EQ(model.height(), c.points) << "after " << int(c.step.kind()) << " at " << c.pixels;
    }
    capture.cancel();
    capture.report(Step::grew(10), 2011);
    EXPECT_EQ(model.height(), 1001) << "reports after the end are ignored";
}

TEST(ScreenScrollCapture, LoopStitchesFirstUnchangedLostRegainedAndUnreadableFrames)
{
    FakeClock clock;
    LogCatcher log;
    QLoggingCategory::setFilterRules(QStringLiteral("org.kelvra.Kelvra.capture.debug=true"));
    // 300 points at scale 2: 600-row frames, 40 ignored columns of 64.
    ScriptedCapture run(Rect(0, 0, 32, 300), 2,
                        {ScriptedFrameSource::at(0), ScriptedFrameSource::at(0), ScriptedFrameSource::otherSize(),
                         ScriptedFrameSource::at(0), ScriptedFrameSource::at(1), ScriptedFrameSource::missing(),
                         ScriptedFrameSource::unreadable(), ScriptedFrameSource::at(500),
                         ScriptedFrameSource::at(120), ScriptedFrameSource::at(120)});
    const ScrollCaptureModel& model = run.capture->model();
    run.capture->start();
    struct Expected {
        std::size_t frames;
        Phase phase;
        std::int64_t height;
    };
    const Expected steps[] = {
        {1, Phase::waiting, 300}, // the first frame
        {2, Phase::waiting, 300}, // the same again
        {3, Phase::lost, 300},    // a frame of another size
        {4, Phase::waiting, 300}, // matches again with one frame stitched
        {5, Phase::growing, 301}, // one row further: 601 rows
        {6, Phase::growing, 301}, // no frame: skipped
        {7, Phase::growing, 301}, // an unreadable frame: skipped
        {8, Phase::growing, 550}, // 499 rows further: 1100 rows
        {9, Phase::growing, 550}, // back up: moved
    };
    for (const Expected& step : steps) {
        ASSERT_TRUE(runUntilServed(clock, *run.source, step.frames + 1)) << step.frames;
        EXPECT_EQ(model.phase(), step.phase) << "after frame " << step.frames;
        EXPECT_EQ(model.height(), step.height) << "after frame " << step.frames;
    }
    run.capture->finish();
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.finishes, 1);
    ASSERT_EQ(run.image.size(), QSize(64, 1100));
    EXPECT_TRUE(sameRGBA(run.image, distinctRowsPage(64, 4000).copy(0, 0, 64, 1100)));

    std::vector<QString> logged;
    for (const LoggedLine& line : log.lines())
        if (line.type == QtDebugMsg && line.message.startsWith(QLatin1String("scroll capture: ")))
            logged.push_back(line.message.mid(16));
    QLoggingCategory::setFilterRules(QString());
    const std::vector<QString> phases = {"lost", "waiting", "growing"};
    std::vector<QString> logPhases;
    std::copy_if(logged.begin(), logged.end(), std::back_inserter(logPhases),
                 [](const QString& m) { return m == "lost" || m == "waiting" || m == "growing" || m == "full"; });
    EXPECT_EQ(logPhases, phases) << "each phase change is logged once";
}

TEST(ScreenScrollCapture, StopsGrowingAtTheRowLimitAsFull)
{
    FakeClock clock;
    // 2000-row frames moving 1000 rows each time: the 38th move reaches
    // 40000 rows, the 39th would pass them.
    std::vector<Entry> script;
    for (int i = 0; i <= 39; ++i)
        script.push_back(ScriptedFrameSource::at(1000 * i));
    ScriptedCapture run(Rect(0, 0, 24, 2000), 1, script, 2000 + 1000 * 39);
    run.capture->start();
    ASSERT_TRUE(runUntilServed(clock, *run.source, 40));
    EXPECT_EQ(run.capture->model().phase(), Phase::growing);
    EXPECT_EQ(run.capture->model().height(), 40000);
    ASSERT_TRUE(runUntilServed(clock, *run.source, 42));
    EXPECT_EQ(run.capture->model().phase(), Phase::full);
    EXPECT_EQ(run.capture->model().height(), 40000) << "nothing added beyond the limit";
    run.capture->finish();
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.image.height(), 40000);
}

TEST(ScreenScrollCapture, FramesArePacedFromTheEndOfEachPass)
{
    for (const bool synthetic : {false, true}) {
        FakeClock clock;
        std::optional<LaunchArguments::Override> arguments;
        if (synthetic)
            arguments.emplace(QStringList{QStringLiteral("kelvra"), QStringLiteral("--capture-synthetic")});
        // Synthetic frames of 500 rows move 200 rows at a time.
        ScriptedCapture run(Rect(0, 0, 600, 500), 1, {ScriptedFrameSource::at(0), ScriptedFrameSource::at(200)});
        const double pause = synthetic ? 0.120 : 0.030;
        run.capture->start();
        // The pause starts once the first frame's report is in.
        ASSERT_TRUE(waitUntil([&] { return run.capture->model().height() == 500; }));
        clock.advance(pause - 0.001);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(run.capture->model().height(), 500) << "synthetic: " << synthetic;
        clock.advance(0.001);
        EXPECT_TRUE(waitUntil([&] { return run.capture->model().height() == 700; })) << "synthetic: " << synthetic;
        EXPECT_EQ(run.source->served(), synthetic ? 0u : 2u);
    }
}

TEST(ScreenScrollCapture, EndsExactlyOnceWhateverAsksFirst)
{
    FakeClock clock;
    struct Order {
        const char* name;
        std::function<void(ScreenScrollCapture&)> act;
        int finishes;
        int cancels;
    };
    const Order orders[] = {
        {"finish, finish", [](ScreenScrollCapture& c) { c.finish(); c.finish(); }, 1, 0},
        {"finish, cancel", [](ScreenScrollCapture& c) { c.finish(); c.cancel(); }, 1, 0},
        {"cancel, finish", [](ScreenScrollCapture& c) { c.cancel(); c.finish(); }, 0, 1},
        {"cancel, cancel", [](ScreenScrollCapture& c) { c.cancel(); c.cancel(); }, 0, 1},
        {"Done, then Return", [](ScreenScrollCapture& c) { c.model().done(); c.finish(); }, 1, 0},
        {"Cancel button, then Done", [](ScreenScrollCapture& c) { c.model().cancel(); c.model().done(); }, 0, 1},
    };
    for (const Order& order : orders) {
        ScriptedCapture run(Rect(0, 0, 32, 100), 1, {ScriptedFrameSource::at(0)});
        run.capture->start();
        ASSERT_TRUE(runUntilServed(clock, *run.source, 2)) << order.name;
        order.act(*run.capture);
        ASSERT_TRUE(run.ended()) << order.name;
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(run.finishes, order.finishes) << order.name;
        EXPECT_EQ(run.cancels, order.cancels) << order.name;
        EXPECT_TRUE(run.capture->isFinished());
    }
}

TEST(ScreenScrollCapture, EndsOnceWhenAskedFromInsideAReportOrItsOwnCallback)
{
    FakeClock clock;
    for (const bool finishing : {true, false}) {
        ScriptedCapture run(Rect(0, 0, 32, 100), 1, {ScriptedFrameSource::at(0), ScriptedFrameSource::at(30)});
        ScreenScrollCapture* capture = run.capture.get();
        // The report of the second frame (grew) ends the capture; the
        // callback asks again, and releases it as the coordinator does.
        QObject::connect(&capture->model(), &ScrollCaptureModel::phaseChanged, capture, [&] {
            if (finishing)
                capture->finish();
            else
                capture->cancel();
        });
        capture->onFinish = [&](const QImage& image) {
            ++run.finishes;
            run.image = image;
            capture->cancel();
            capture->finish();
            run.capture.release()->deleteLater();
        };
        capture->onCancel = [&] {
            ++run.cancels;
            capture->finish();
            capture->cancel();
            run.capture.release()->deleteLater();
        };
        capture->start();
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(0.030);
            return run.callbacks() > 0;
        }));
        for (int i = 0; i < 10; ++i) {
            clock.advance(0.030);
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(run.finishes, finishing ? 1 : 0);
        EXPECT_EQ(run.cancels, finishing ? 0 : 1);
        if (finishing) {
            EXPECT_EQ(run.image.height(), 130) << "the reported frame is part of the image";
        }
        EXPECT_EQ(run.source->served(), 2u) << "no frame after the end";
    }
}

TEST(ScreenScrollCapture, CancelRightAfterStartCallsBackOnceAndReadsNothing)
{
    FakeClock clock;
    ScriptedCapture run(Rect(0, 0, 32, 100), 1, {ScriptedFrameSource::at(0)});
    run.capture->start();
    run.capture->cancel();
    EXPECT_EQ(run.cancels, 1) << "at once";
    for (int i = 0; i < 10; ++i) {
        clock.advance(0.030);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(run.cancels, 1);
    EXPECT_EQ(run.finishes, 0);
    EXPECT_EQ(run.source->served(), 0u);
}

TEST(ScreenScrollCapture, DoneWithNothingStitchedCancels)
{
    FakeClock clock;
    ScriptedCapture run(Rect(0, 0, 32, 100), 1, {ScriptedFrameSource::missing()});
    run.capture->start();
    ASSERT_TRUE(runUntilServed(clock, *run.source, 3));
    run.capture->finish();
    EXPECT_EQ(run.callbacks(), 0) << "the result is looked for on the stitching worker first";
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.cancels, 1);
    EXPECT_EQ(run.finishes, 0);
}

TEST(ScreenScrollCapture, NoFrameSourceCancelsByItself)
{
    FakeClock clock;
    ScreenScrollCapture capture(Rect(0, 0, 100, 100), testSnapshot(1),
                          [](std::uint32_t, const Rect&, double) { return std::shared_ptr<ScrollFrameSource>(); });
    int cancels = 0;
    capture.onCancel = [&] { ++cancels; };
    capture.start();
    EXPECT_EQ(cancels, 0) << "not from inside start()";
    EXPECT_TRUE(waitUntil([&] { return cancels == 1; }));
}

TEST(ScreenScrollCapture, FrameInFlightOutlivesTheCapture)
{
    FakeClock clock;
    auto run = std::make_unique<ScriptedCapture>(Rect(0, 0, 32, 100), 1, std::vector<Entry>{ScriptedFrameSource::at(0)});
    const std::shared_ptr<ScriptedFrameSource> source = run->source;
    source->hold(true);
    run->capture->start();
    ASSERT_TRUE(waitUntil([&] { return source->isWaiting(); }));
    run->capture.reset();
    source->hold(false);
    run.reset();
    screenReadThreads().waitForDone();
    ScrollStitching::worker().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(source->served(), 1u);
}

TEST(ScreenScrollCapture, RealFramesAreRoundedAndSyntheticOnesTruncated)
{
    FakeClock clock;
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {kelvra::Display{1, PixelRect{0, 0, 2000, 1600}, 1000, 800, 2}};
    const Rect rect(100, 50, 400, 300.25);
    for (const bool synthetic : {false, true}) {
        std::optional<LaunchArguments::Override> arguments;
        if (synthetic)
            arguments.emplace(QStringList{QStringLiteral("kelvra"), QStringLiteral("--capture-synthetic")});
        ScreenScrollCapture capture(rect, testSnapshot(2), capturer);
        capture.start();
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(0.030);
            return capture.model().height() > 0;
        }));
        // The first frame's height, in points.
        EXPECT_EQ(capture.model().height(), synthetic ? 300 : 301) << "800 x 600 synthetic, 800 x 601 real";
        capture.cancel();
    }
    ASSERT_FALSE(capturer->requests().empty());
    const ScreenshotConfiguration asked = capturer->requests().front().second;
    EXPECT_EQ(asked.size, QSize(800, 601));
    EXPECT_EQ(asked.sourceRect, rect);
    EXPECT_FALSE(asked.showsCursor);
    ScrollStitching::worker().waitForDone();
}

TEST(ScreenScrollCapture, FactoryMakesCapturesThatReadTheScreen)
{
    FakeClock clock;
    auto capturer = std::make_shared<FakeScreenCapturer>();
    capturer->displays = {kelvra::Display{1, PixelRect{0, 0, 2000, 1600}, 1000, 800, 2}};
    const std::unique_ptr<ScrollCapture> capture =
        ScreenScrollCapture::factory(capturer)(Rect(100, 50, 400, 300.25), testSnapshot(2));
    ASSERT_TRUE(capture);
    QImage stitched;
    capture->onFinish = [&](const QImage& image) { stitched = image; };
    capture->start();
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0.030);
        return capturer->requests().size() >= 2;
    }));
    capture->finish();
    ASSERT_TRUE(waitUntil([&] { return !stitched.isNull(); }));
    EXPECT_EQ(stitched.size(), QSize(800, 601));
    EXPECT_EQ(stitched.pixel(0, 0), FakeScreenCapturer::colorOf(1));
}

TEST(ScreenScrollCapture, SyntheticPageThatCannotBeMadeLogsOnceAndCancels)
{
    FakeClock clock;
    LogCatcher log;
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--capture-synthetic")});
    ScreenScrollCapture capture(Rect(0, 0, 100, 700'000'000), testSnapshot(1), ScreenScrollCapture::FrameSourceMaker());
    int cancels = 0;
    capture.onCancel = [&] { ++cancels; };
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return cancels == 1; }));
    int errors = 0;
    for (const LoggedLine& line : log.lines())
        errors += line.type == QtCriticalMsg;
    EXPECT_EQ(errors, 1);
}

TEST(ScreenScrollCapture, DebugOutputEndsByItselfAfterTwelveStitchedFrames)
{
    FakeClock clock;
    const LaunchArguments::Override arguments({QStringLiteral("kelvra"), QStringLiteral("--capture-synthetic"),
                                               QStringLiteral("--debug-scroll-out"), QStringLiteral("out.png")});
    // 500 points at scale 1: the page is 2000 rows, reached at the ninth
    // frame; the twelfth ends the capture.
    ScreenScrollCapture capture(Rect(0, 0, 600, 500), testSnapshot(1), ScreenScrollCapture::FrameSourceMaker());
    QImage image;
    int finishes = 0;
    int heightChanges = 0;
    QObject::connect(&capture.model(), &ScrollCaptureModel::heightChanged, [&] { ++heightChanges; });
    capture.onFinish = [&](const QImage& stitched) {
        ++finishes;
        image = stitched;
    };
    capture.start();
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(0.120);
        return finishes > 0;
    }));
    EXPECT_EQ(heightChanges, 9) << "500, then 200 rows at a time up to 2000";
    EXPECT_TRUE(sameRGBA(image, SyntheticFrameSource::page(600, 500)));
}
