// What the heap does while a test runs a piece of the program: the allocations the calling thread makes
// while an AllocationCount lives, and the bytes allocated in the whole process. Both come from the
// sanitizers' allocator, which every test build has (AddressSanitizer, or ThreadSanitizer in
// scripts/tsan.sh); without one isAvailable() is false and a test skips what it would count.
//
// A text or list that grows an element at a time allocates again every few elements: counting the
// allocations shows such work growing with the input, however busy the machine is.
#pragma once

#include <cstddef>

namespace testsupport
{
class AllocationCount
{
public:
    AllocationCount();
    ~AllocationCount();

    static bool isAvailable();

    // Allocations made by this thread since construction.
    long long count() const noexcept { return allocations; }

    // Bytes the whole process holds allocated now; 0 without a sanitizer.
    static std::size_t currentlyAllocatedBytes();

private:
    long long allocations = 0;
    long long* outer = nullptr;

    AllocationCount (const AllocationCount&) = delete;
    AllocationCount& operator= (const AllocationCount&) = delete;
};
} // namespace testsupport
