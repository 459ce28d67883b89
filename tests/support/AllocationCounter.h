#pragma once

// Counts the calls of the malloc and new families, frees and deletes included, made on
// a thread while it is being watched. Linked into a test program on Linux, it sees the
// calls of everything in the process, a module loaded with dlopen included. On Windows
// every module imports the C library's allocator for itself, so a loaded module's calls
// are seen once watchModule has been given it.

namespace allocationcounter
{
/** Watches the calling thread for as long as it lives. */
struct Watch
{
    Watch();
    ~Watch();
};

/** True while the calling thread is being watched. */
bool isWatching();

/** The calls counted so far, on every watched thread. */
int count();

/** Has the calls of the module that holds this address counted as well: on Windows its
    imports of the C library's allocator are pointed at the counter. Nothing to do on
    Linux, where the program's own allocator functions serve every module. */
void watchModule (const void* addressInModule);
} // namespace allocationcounter
