#include "Platform/Diagnostics/HeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Corvane::HeapTrim {

bool returnFreePages()
{
#if defined(__GLIBC__)
    // Every arena, the other threads' (the scene graph's) too; 0 keeps no
    // slack at the top of the main heap.
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

} // namespace Corvane::HeapTrim
