#include "platform/X11/SharedMemoryPool.h"

#include "platform/X11/XcbPointer.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace kelvra::x11 {

namespace {

// Free segments kept: enough for the displays of a desk.
constexpr std::size_t keptFree = 4;

} // namespace

SharedMemoryPool& SharedMemoryPool::shared()
{
    // Never destroyed, like the connection it belongs to: pictures released
    // late in the process still give their segments back.
    static SharedMemoryPool* const pool = new SharedMemoryPool;
    return *pool;
}

SharedMemoryPool::Segment* SharedMemoryPool::take(std::size_t size)
{
    X11Connection* x = X11Connection::shared();
    if (!x || !x->hasSharedMemory())
        return nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_refused)
            return nullptr;
        // The smallest free segment that fits, so a small display does not
        // hold on to a large display's segment.
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if ((*it)->size >= size && (best == m_free.end() || (*it)->size < (*best)->size))
                best = it;
        if (best != m_free.end()) {
            Segment* segment = *best;
            m_free.erase(best);
            return segment;
        }
    }
    return create(*x, size);
}

void SharedMemoryPool::give(Segment* segment)
{
    Segment* dropped = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(segment);
        if (m_free.size() > keptFree) {
            dropped = m_free.front();
            m_free.erase(m_free.begin());
        }
    }
    if (dropped)
        destroy(*X11Connection::shared(), dropped);
}

SharedMemoryPool::Segment* SharedMemoryPool::create(X11Connection& x, std::size_t size)
{
    const int systemID = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (systemID < 0)
        return nullptr;
    void* const address = shmat(systemID, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(systemID, IPC_RMID, nullptr);
        return nullptr;
    }
    xcb_connection_t* c = x.get();
    const xcb_shm_seg_t id = xcb_generate_id(c);
    const XcbError refused(xcb_request_check(c, xcb_shm_attach_checked(c, id, std::uint32_t(systemID), 0)));
    // Marked for removal at once: it goes away with the last detach, even if
    // this process dies.
    shmctl(systemID, IPC_RMID, nullptr);
    if (refused) {
        shmdt(address);
        const std::lock_guard lock(m_mutex);
        m_refused = true;
        return nullptr;
    }
    return new Segment{id, systemID, address, size};
}

void SharedMemoryPool::destroy(X11Connection& x, Segment* segment)
{
    xcb_discard_reply(x.get(), xcb_shm_detach_checked(x.get(), segment->id).sequence);
    xcb_flush(x.get());
    shmdt(segment->address);
    delete segment;
}

} // namespace kelvra::x11
