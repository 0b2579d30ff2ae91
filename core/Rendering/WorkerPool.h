#pragma once

#include <functional>

namespace kelvra {

// Spreads independent pieces of one job (bands of an encode, rows of a blur)
// over a few threads that outlive the job, so a job pays no thread start-up.
// The calling thread works on the pieces too and the call returns when all
// are done: a job never waits for a pool thread to become free, so jobs may
// be started from pool threads or from several threads at once without
// deadlock. The threads are kept while the program runs, so a save after a
// while idle finds them, and what they keep, in place.
class WorkerPool {
public:
    // The machine's hardware threads (at least 1).
    static int idealThreads();

    // Calls piece(i) once for each i in [0, count), on up to `threads` threads
    // (the caller's included). Pieces must not throw. Blocks until every
    // piece has returned.
    static void run(int count, int threads, const std::function<void(int)>& piece);

    // Starts every thread of the pool now and calls prepare once on each of
    // them and on the caller, so that the first job pays neither thread
    // start-up nor what each thread sets up on first use (the pool's
    // threads are kept for the life of the process). Blocks until all have
    // prepared.
    static void warmUp(const std::function<void()>& prepare);
};

} // namespace kelvra
