#include "platform/Text/OpenMpThreadLimit.h"

#include <cstdlib>
#include <unistd.h>

namespace kelvra {

void restartWithOpenMpThreadLimit(char** argv)
{
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if ((limit && *limit) || !argv || !argv[0])
        return;
    if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    // The running program itself, wherever it was started from.
    execv("/proc/self/exe", argv);
}

} // namespace kelvra
