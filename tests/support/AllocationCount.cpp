#include "support/AllocationCount.h"

// The sanitizers' allocator interface; weak, so a build without a sanitizer links and finds them null.
extern "C"
{
    int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, std::size_t),
                                                   void (*onFree) (const volatile void*)) __attribute__ ((weak));
    std::size_t __sanitizer_get_current_allocated_bytes() __attribute__ ((weak));
}

namespace testsupport
{
namespace
{
// Constant-initialised, so reading it inside the allocator allocates nothing.
thread_local long long* threadCounter = nullptr;

void onMalloc (const volatile void*, std::size_t)
{
    if (threadCounter != nullptr)
        ++*threadCounter;
}

void onFree (const volatile void*) {}

bool hooksInstalled()
{
    // The sanitizers take a few hook pairs and never remove one: installed once per process.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr
                                  && __sanitizer_install_malloc_and_free_hooks (&onMalloc, &onFree) != 0;
    return installed;
}
} // namespace

AllocationCount::AllocationCount()
{
    if (hooksInstalled())
    {
        outer = threadCounter;
        threadCounter = &allocations;
    }
}

AllocationCount::~AllocationCount()
{
    if (hooksInstalled())
    {
        threadCounter = outer;

        // Counted for an enclosing count too.
        if (outer != nullptr)
            *outer += allocations;
    }
}

bool AllocationCount::isAvailable()
{
    return hooksInstalled();
}

std::size_t AllocationCount::currentlyAllocatedBytes()
{
    return __sanitizer_get_current_allocated_bytes != nullptr ? __sanitizer_get_current_allocated_bytes() : 0;
}
} // namespace testsupport
