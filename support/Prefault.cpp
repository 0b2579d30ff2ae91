/*
 * Rounds a byte range out to page boundaries and asks the kernel to populate it.
 */
#include "support/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace kelvra {

void prefaultForWriting(const void* address, std::size_t bytes)
{
    if (!address || bytes == 0)
        return;
    static const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start: with 4096-byte pages 0x1234 becomes 0x1000, and the
    // length grows by 0x234.
    const auto first = std::uintptr_t(address) & ~(pageSize - 1);
    const auto end = std::uintptr_t(address) + bytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace kelvra
