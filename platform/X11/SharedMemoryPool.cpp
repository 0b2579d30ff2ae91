#include "platform/X11/SharedMemoryPool.h"

#include "platform/X11/XcbPointer.h"
#include "support/Prefault.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <functional>

namespace kelvra::x11 {

namespace {

// Free segments kept while the displays' sizes are not known: none, so that
// a capture's pictures go back to the system when it ends; a tray program
// waits far longer than a segment takes to make.
constexpr std::size_t keptFree = 0;

// The smallest segment of the list that holds the size; end when none does.
template <typename Iterator>
Iterator closestFit(Iterator begin, Iterator end, std::size_t size)
{
    Iterator best = end;
    for (Iterator it = begin; it != end; ++it)
        if ((*it)->size >= size && (best == end || (*it)->size < (*best)->size))
            best = it;
    return best;
}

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
        if (const auto best = closestFit(m_free.begin(), m_free.end(), size); best != m_free.end()) {
            Segment* segment = *best;
            m_free.erase(best);
            return segment;
        }
    }
    return create(*x, size);
}

void SharedMemoryPool::give(Segment* segment)
{
    std::vector<Segment*> surplus;
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(segment);
        surplus = takeSurplus();
    }
    destroyAll(surplus);
}

void SharedMemoryPool::keepFor(std::vector<std::size_t> sizes)
{
    std::vector<Segment*> surplus;
    {
        const std::lock_guard lock(m_mutex);
        m_wanted = std::move(sizes);
        surplus = takeSurplus();
    }
    destroyAll(surplus);
}

std::vector<std::size_t> SharedMemoryPool::freeSizes() const
{
    std::vector<std::size_t> sizes;
    {
        const std::lock_guard lock(m_mutex);
        for (const Segment* segment : m_free)
            sizes.push_back(segment->size);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::vector<SharedMemoryPool::Segment*> SharedMemoryPool::takeSurplus()
{
    std::vector<Segment*> surplus;
    if (m_wanted.empty()) {
        while (m_free.size() > keptFree) {
            surplus.push_back(m_free.front());
            m_free.erase(m_free.begin());
        }
        return surplus;
    }
    // The largest display chooses first, so a smaller one cannot take the
    // only segment that holds it.
    std::vector<std::size_t> wanted = m_wanted;
    std::sort(wanted.begin(), wanted.end(), std::greater<>());
    std::vector<Segment*> kept;
    for (const std::size_t size : wanted) {
        if (const auto best = closestFit(m_free.begin(), m_free.end(), size); best != m_free.end()) {
            kept.push_back(*best);
            m_free.erase(best);
        }
    }
    surplus = std::move(m_free);
    m_free = std::move(kept);
    return surplus;
}

void SharedMemoryPool::destroyAll(const std::vector<Segment*>& segments)
{
    if (segments.empty())
        return;
    X11Connection& x = *X11Connection::shared();
    for (Segment* segment : segments)
        destroy(x, segment);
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
    // The server writes a whole display into it at once, and the picture is
    // then read through every page.
    prefaultForWriting(address, size);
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
    ++m_made;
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
