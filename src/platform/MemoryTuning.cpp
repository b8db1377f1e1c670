// Process-wide settings of the memory allocator.
#include "platform/MemoryTuning.h"

#include <cstdlib> // defines __GLIBC__ where it applies
#include <sys/prctl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace slidecaster {

void KeepResidentMemoryLow()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}

} // namespace slidecaster
