#pragma once

// The memory of the running process as the C library's allocator keeps it.
namespace ProcessMemory {

// Hands memory the program has freed back to the system, where the
// allocator would keep it for later: a thread's freed memory is otherwise
// kept for that thread alone. Takes a few milliseconds with a large heap.
void returnFreed();

} // namespace ProcessMemory
