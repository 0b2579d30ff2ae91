#pragma once

namespace kelvra {

// The text engine runs OpenMP threads of its own unless OMP_THREAD_LIMIT
// limits them, and the OpenMP runtime reads that variable only while the
// program loads. Beside the engine pool's workers those threads crowd the
// cores: tiles read about nine times slower. A program that reads text calls
// this first thing in main, with main's argv: when the variable is unset or
// empty, it sets it to 1 and starts the program again in place, once.
// Returns when there was nothing to do or the restart failed; the program
// then runs as it is.
void restartWithOpenMpThreadLimit(char** argv);

} // namespace kelvra
