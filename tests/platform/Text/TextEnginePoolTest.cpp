/*
 * Exercises a pool whose worker threads each make their own text engine through a factory and run
 * queued jobs with it. Fake engines count creations, threads and readings, while atomics and
 * waitUntil let the test thread follow the workers. The tests cover warming up, the limits on
 * workers, starting them on demand, ending idle ones and shutting down with work still queued.
 */
#include "platform/Text/FakeTextEngines.h"
#include "platform/Text/TextEnginePool.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace kelvra;

namespace {

TEST(TextEnginePoolTest, WarmingUpGivesEveryWorkerItsOwnEngineReadingABlankPicture)
{
    FakeTextEngines engines;
    std::mutex mutex;
    std::set<std::pair<int, int>> sizes;
    // This callback runs on the worker threads, possibly at the same time, so the set needs the
    // lock.
    engines.text = [&](const QImage& image, double) {
        const std::lock_guard lock(mutex);
        sizes.insert({image.width(), image.height()});
        return std::vector<EngineLine>{};
    };
    TextEnginePool pool(engines.factory(), 3);
    pool.warmUp();
    ASSERT_TRUE(test::waitUntil([&] { return pool.readyEngines() == 3; }));
    // A second warm-up with three ready engines must add neither an engine nor a reading, so the
    // counts below stay at 3.
    pool.warmUp();
    EXPECT_EQ(engines.created(), 3);
    EXPECT_EQ(engines.creatingThreads(), 3);
    EXPECT_EQ(engines.textReadings(), 3);
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{64, 64}}));
}

TEST(TextEnginePoolTest, JobsRunWithTheEngineOfTheirWorker)
{
    FakeTextEngines engines;
    TextEnginePool pool(engines.factory(), 4);
    std::atomic<int> done{0};
    for (int job = 0; job < 40; ++job)
        pool.run([&](TextEngine& engine) {
            (void)engine.readText(QImage(8, 8, QImage::Format_Grayscale8), 1);
            ++done;
        });
    ASSERT_TRUE(test::waitUntil([&] { return done == 40; }));
    // Quick workers may drain the queue before others have made an engine, so 4 is an upper bound
    // and not the expected count.
    EXPECT_LE(engines.created(), 4);
    EXPECT_EQ(engines.created(), engines.creatingThreads());
    EXPECT_EQ(engines.foreignReadings(), 0);
}

TEST(TextEnginePoolTest, WorkersAreBetweenOneAndEight)
{
    FakeTextEngines engines;
    // Requests are clamped: 0 becomes 1 and 64 becomes 8.
    EXPECT_EQ(TextEnginePool(engines.factory(), 0).workerCount(), 1);
    EXPECT_EQ(TextEnginePool(engines.factory(), 64).workerCount(), TextEnginePool::maximumWorkers);
    EXPECT_EQ(TextEnginePool::maximumWorkers, 8);
    EXPECT_GE(TextEnginePool::defaultWorkerCount(), 1);
    EXPECT_LE(TextEnginePool::defaultWorkerCount(), 8);
    // Constructing a pool must not create an engine; that waits for work or a warm-up.
    EXPECT_EQ(engines.created(), 0);
}

TEST(TextEnginePoolTest, StartsAWorkerOnlyForWorkTheOthersCannotTake)
{
    FakeTextEngines engines;
    TextEnginePool pool(engines.factory(), 4);
    EXPECT_EQ(pool.runningWorkers(), 0);

    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    // Keeps its worker busy until release is set, so further jobs cannot be taken by a worker that
    // is already running.
    const auto held = [&](TextEngine&) {
        while (!release)
            std::this_thread::yield();
        ++done;
    };
    for (int job = 1; job <= 3; ++job) {
        pool.run(held);
        // Read straight after run, so a new worker has to be counted by the time run returns, not
        // when its thread gets going.
        EXPECT_EQ(pool.runningWorkers(), job);
    }
    for (int job = 0; job < 3; ++job)
        pool.run(held);
    // Of the three extra jobs one starts the fourth worker and two stay queued, as the pool is at
    // its limit.
    EXPECT_EQ(pool.runningWorkers(), 4);
    release = true;
    // Waits for all six jobs, since release and done, which they refer to, are destroyed before
    // the pool.
    ASSERT_TRUE(test::waitUntil([&] { return done == 6; }));
    // A worker that starts late may find the jobs taken by another.
    EXPECT_LE(engines.created(), 4);
}

TEST(TextEnginePoolTest, AWorkerIdleForTheIdleTimeEndsWithItsEngineAndANewOneStartsForNewWork)
{
    FakeTextEngines engines;
    TextEnginePool pool(engines.factory(), 3, std::chrono::milliseconds(50));
    pool.warmUp();
    // Waits for the engines first, so that the zero below means workers that have ended and not
    // ones yet to begin.
    ASSERT_TRUE(test::waitUntil([&] { return engines.created() == 3; }));
    ASSERT_TRUE(test::waitUntil([&] { return pool.runningWorkers() == 0; }));
    EXPECT_EQ(pool.readyEngines(), 0);

    std::atomic<int> done{0};
    pool.run([&](TextEngine& engine) {
        (void)engine.readText(QImage(8, 8, QImage::Format_Grayscale8), 1);
        ++done;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done == 1; }));
    // Three engines from the warm-up plus one for the new job: the old ones were not kept, and one
    // job starts one worker.
    EXPECT_EQ(engines.created(), 4);
    EXPECT_EQ(engines.foreignReadings(), 0);
}

TEST(TextEnginePoolTest, GoingAwayDropsQueuedJobsAndAsksRunningOnesToStop)
{
    // Declared outside the pool's block because the running job still writes to them while the
    // pool is being destroyed.
    std::atomic<bool> started{false};
    std::atomic<bool> toldToStop{false};
    std::atomic<int> ran{0};
    {
        TextEnginePool pool(
            [&](std::stop_token shutdown) -> std::unique_ptr<TextEngine> {
                struct Slow final : TextEngine {
                    std::stop_token shutdown;
                    std::atomic<bool>* started;
                    std::atomic<bool>* toldToStop;
                    RecognitionOutcome<std::vector<EngineLine>> readText(const QImage&, double) override
                    {
                        *started = true;
                        // Holds the job until the pool requests a stop through the token handed to
                        // the factory; nothing else ends this loop.
                        while (!shutdown.stop_requested())
                            std::this_thread::yield();
                        *toldToStop = true;
                        return RecognitionError{QStringLiteral("abandoned")};
                    }
                    RecognitionOutcome<std::vector<Rect>> findLines(const QImage&, double) override { return {}; }
                    RecognitionOutcome<std::vector<EngineCode>> readCodes(const QImage&) override { return {}; }
                };
                auto engine = std::make_unique<Slow>();
                engine->shutdown = shutdown;
                engine->started = &started;
                engine->toldToStop = &toldToStop;
                return engine;
            },
            1);
        for (int job = 0; job < 3; ++job)
            pool.run([&](TextEngine& engine) {
                ++ran;
                (void)engine.readText(QImage(), 1);
            });
        // The first job must be running before the pool goes away, or it could be dropped from the
        // queue like the other two.
        ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    }
    // Checked right after the block, so the destructor must have waited for the running job to
    // finish.
    EXPECT_TRUE(toldToStop);
    EXPECT_EQ(ran, 1);
}

} // namespace
