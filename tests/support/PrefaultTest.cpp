#include "support/Prefault.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

using namespace kelvra;

namespace {

// How many pages of [address, address + bytes) are in memory.
std::size_t residentPages(void* address, std::size_t bytes)
{
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + pageSize - 1) / pageSize);
    if (mincore(address, bytes, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (const unsigned char page : resident)
        count += page & 1;
    return count;
}

} // namespace

// A buffer that starts inside a page and ends inside another, as an image's
// pixels after a header do: every page it touches is mapped, those beyond
// are not.
TEST(Prefault, MapsEveryPageARangeTouchesAndNoOther)
{
    const auto pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    constexpr std::size_t pages = 64;
    void* const mapping = mmap(nullptr, pages * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* const bytes = static_cast<unsigned char*>(mapping);
    ASSERT_EQ(residentPages(mapping, pages * pageSize), 0u);

    // From 100 bytes into page 2 to 100 bytes into page 40.
    prefaultForWriting(bytes + 2 * pageSize + 100, 38 * pageSize);
    EXPECT_EQ(residentPages(bytes, 2 * pageSize), 0u);
    EXPECT_EQ(residentPages(bytes + 2 * pageSize, 39 * pageSize), 39u);
    EXPECT_EQ(residentPages(bytes + 41 * pageSize, 23 * pageSize), 0u);

    // Nothing for nothing.
    prefaultForWriting(bytes + 50 * pageSize, 0);
    prefaultForWriting(nullptr, pageSize);
    EXPECT_EQ(residentPages(bytes + 41 * pageSize, 23 * pageSize), 0u);
    munmap(mapping, pages * pageSize);
}
