#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace allocationcounter
{
namespace
{
    // Static thread-local storage of the program itself: reading it allocates nothing,
    // which matters inside an allocation function.
    thread_local bool watching = false;
    std::atomic<int> calls { 0 };

    void countCall()  { if (watching) ++calls; }
}

Watch::Watch()   { watching = true; }
Watch::~Watch()  { watching = false; }

bool isWatching()  { return watching; }
int count()        { return calls.load(); }
} // namespace allocationcounter

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define BRENMOOR3_ADDRESS_SANITIZER 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (BRENMOOR3_ADDRESS_SANITIZER)

// AddressSanitizer owns malloc and its family; replacing them would take the heap away
// from its checks. Its allocator calls these hooks for every allocation and every free
// instead (new and delete included, realloc as both).
#include <sanitizer/allocator_interface.h>

namespace
{
    void countAllocation (const volatile void*, size_t)  { allocationcounter::countCall(); }
    void countFree (const volatile void*)                { allocationcounter::countCall(); }

    const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, countFree);
}

#else

// The program's own definitions come first in the search for a symbol, so every library
// and every loaded module calls these; operator new and delete call them in turn. They
// pass the call on to the C library's allocator.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept                          { allocationcounter::countCall(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) noexcept            { allocationcounter::countCall(); return __libc_calloc (count, size); }
    void* realloc (void* block, size_t size) noexcept            { allocationcounter::countCall(); return __libc_realloc (block, size); }
    void free (void* block) noexcept
    {
        // Freeing nothing returns at once, as under the sanitizer: an empty JUCE HeapBlock
        // does it as it goes.
        if (block != nullptr)
            allocationcounter::countCall();

        __libc_free (block);
    }

    void* memalign (size_t alignment, size_t size) noexcept      { allocationcounter::countCall(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) noexcept { allocationcounter::countCall(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** block, size_t alignment, size_t size) noexcept
    {
        allocationcounter::countCall();

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *block = __libc_memalign (alignment, size);
        return *block != nullptr || size == 0 ? 0 : ENOMEM;
    }
}

#endif
