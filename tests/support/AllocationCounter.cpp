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

    // Freeing nothing is not counted: it returns at once (the sanitizer's allocator does not
    // even call its hook), and an empty JUCE HeapBlock does it as it goes.
    void countFree (const volatile void* block)  { if (block != nullptr) countCall(); }
}

Watch::Watch()   { watching = true; }
Watch::~Watch()  { watching = false; }

bool isWatching()  { return watching; }
int count()        { return calls.load(); }

#if ! _WIN32
void watchModule (const void*)  {}
#endif
} // namespace allocationcounter

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define BRENMOOR3_ADDRESS_SANITIZER 1
 #endif
#endif

#if _WIN32

// A module linked against msvcrt.dll calls its allocator through the module's own import
// table (operator new and delete of the statically linked C++ library included), so the
// counter replaces those entries in the module it is given, and passes each call on.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
    using allocationcounter::countCall;
    using allocationcounter::countFree;

    void* countedMalloc (size_t size)                   { countCall(); return std::malloc (size); }
    void* countedCalloc (size_t count, size_t size)     { countCall(); return std::calloc (count, size); }
    void* countedRealloc (void* block, size_t size)     { countCall(); return std::realloc (block, size); }
    void countedFree (void* block)                      { countFree (block); std::free (block); }
    void* countedAlignedMalloc (size_t size, size_t alignment)                  { countCall(); return _aligned_malloc (size, alignment); }
    void* countedAlignedRealloc (void* block, size_t size, size_t alignment)    { countCall(); return _aligned_realloc (block, size, alignment); }
    void countedAlignedFree (void* block)               { countFree (block); _aligned_free (block); }

    struct Replacement { const char* name; void* function; };

    const Replacement replacements[] = {
        { "malloc",           reinterpret_cast<void*> (countedMalloc) },
        { "calloc",           reinterpret_cast<void*> (countedCalloc) },
        { "realloc",          reinterpret_cast<void*> (countedRealloc) },
        { "free",             reinterpret_cast<void*> (countedFree) },
        { "_aligned_malloc",  reinterpret_cast<void*> (countedAlignedMalloc) },
        { "_aligned_realloc", reinterpret_cast<void*> (countedAlignedRealloc) },
        { "_aligned_free",    reinterpret_cast<void*> (countedAlignedFree) },
    };

    void replaceEntry (ULONG_PTR& entry, void* function)
    {
        DWORD oldProtection = 0;
        VirtualProtect (&entry, sizeof (entry), PAGE_READWRITE, &oldProtection);
        entry = reinterpret_cast<ULONG_PTR> (function);
        VirtualProtect (&entry, sizeof (entry), oldProtection, &oldProtection);
    }
}

void allocationcounter::watchModule (const void* addressInModule)
{
    HMODULE module = nullptr;
    GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                        static_cast<LPCWSTR> (addressInModule), &module);

    if (module == nullptr)
        return;

    auto* base = reinterpret_cast<BYTE*> (module);
    const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* ntHeaders = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dosHeader->e_lfanew);
    const auto& imports = ntHeaders->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress);
         imports.VirtualAddress != 0 && library->Name != 0; ++library)
    {
        if (_stricmp (reinterpret_cast<const char*> (base + library->Name), "msvcrt.dll") != 0)
            continue;

        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++entries)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* name = reinterpret_cast<const char*> (reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData)->Name);

            for (const auto& replacement : replacements)
                if (std::strcmp (name, replacement.name) == 0)
                    replaceEntry (entries->u1.Function, replacement.function);
        }
    }
}

#elif defined (__SANITIZE_ADDRESS__) || defined (BRENMOOR3_ADDRESS_SANITIZER)

// AddressSanitizer owns malloc and its family; replacing them would take the heap away
// from its checks. Its allocator calls these hooks for every allocation and every free
// instead (new and delete included, realloc as both).
#include <sanitizer/allocator_interface.h>

namespace
{
    void countAllocation (const volatile void*, size_t)  { allocationcounter::countCall(); }

    const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, allocationcounter::countFree);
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
    void free (void* block) noexcept                             { allocationcounter::countFree (block); __libc_free (block); }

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
