#pragma once

#include "platform/X11/X11Connection.h"

#include <xcb/shm.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace kelvra::x11 {

// MIT shared-memory segments attached to the X server, kept for reuse.
//
// A fresh segment costs far more than the read itself: every page is faulted
// in on both sides when the server first writes it. Segments taken here go
// back to the pool when the picture that holds them is released, so the next
// capture reads into memory that is already in place. The pool keeps a few
// free segments for the life of the process (about one per display).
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
    // Back into the pool (the oldest free one is dropped beyond the limit).
    // Any thread.
    void give(Segment* segment);

private:
    Segment* create(X11Connection& x, std::size_t size);
    static void destroy(X11Connection& x, Segment* segment);

    std::mutex m_mutex;
    std::vector<Segment*> m_free; // oldest first
    bool m_refused = false;
};

} // namespace kelvra::x11
