#pragma once

#include "platform/X11/X11Connection.h"

#include <xcb/shm.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace kelvra::x11 {

// MIT shared-memory segments attached to the X server, kept for reuse.
//
// A fresh segment costs far more than the read itself: every page is faulted
// in on both sides when the server first writes it (about 190 ms each side
// for a 5K display, against 5-9 ms for a later read). Segments taken here go
// back to the pool when the picture that holds them is released, so the next
// capture reads into memory that is already in place. Once the displays'
// sizes are known (keepFor), the pool keeps one free segment for each display
// and lets the others go, so it never holds more than one capture's worth;
// before that it keeps none, so that a capture's memory goes back to the
// system when its pictures are released.
class SharedMemoryPool {
public:
    struct Segment {
        xcb_shm_seg_t id = 0;
        int systemID = -1;
        void* address = nullptr;
        std::size_t size = 0;
    };

    // The pool of the shared connection.
    static SharedMemoryPool& shared();

    // A segment of at least the size, attached; none when there is no
    // connection, the server refuses shared memory (another machine, another
    // IPC namespace; then it is not asked again) or memory runs out. Any
    // thread.
    Segment* take(std::size_t size);
    // Back into the pool; a segment no display needs is let go. Any thread.
    void give(Segment* segment);
    // The sizes in bytes of the displays' pictures: from now on the pool
    // keeps one free segment for each (the closest fit) and lets the other
    // free ones go, now and whenever one comes back. Any thread.
    void keepFor(std::vector<std::size_t> sizes);

    // The sizes of the free segments, smallest first, and how many segments
    // the pool has made: for tests.
    std::vector<std::size_t> freeSizes() const;
    std::size_t segmentsMade() const { return m_made.load(); }

private:
    Segment* create(X11Connection& x, std::size_t size);
    static void destroy(X11Connection& x, Segment* segment);
    // Takes the free segments the pool no longer keeps out of the free list.
    // Under the mutex.
    std::vector<Segment*> takeSurplus();
    void destroyAll(const std::vector<Segment*>& segments);

    mutable std::mutex m_mutex;
    std::vector<Segment*> m_free; // oldest first
    std::vector<std::size_t> m_wanted;
    bool m_refused = false;
    std::atomic<std::size_t> m_made{0};
};

} // namespace kelvra::x11
