#pragma once

#include <cstddef>

namespace kelvra {

// Maps every page of [address, address + bytes) for writing in one call
// (MADV_POPULATE_WRITE), where the first write to each page would otherwise
// stop on a page fault of its own. A fresh buffer of an 8K display is 33,000
// pages; taking them in one call costs a fraction of 33,000 faults. The
// range is widened to whole pages. Best effort: on a kernel without it
// (before Linux 5.14) the pages come one fault at a time, as before.
void prefaultForWriting(const void* address, std::size_t bytes);

} // namespace kelvra
