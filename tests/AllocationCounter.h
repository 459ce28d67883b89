#pragma once

// Counts the calls of the malloc and new families, frees and deletes included, made on
// a thread while it is being watched. Linked into a test program, it sees the calls of
// everything in the process, a module loaded with dlopen included.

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
} // namespace allocationcounter
