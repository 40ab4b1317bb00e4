#pragma once

// Limits of the running process that the program adjusts for itself.
namespace ProcessLimits {

// Raises the soft limit on open descriptors to the hard limit, so that a
// search of a wide tree is not starved by a low default (ulimit -n). Returns
// the soft limit in force afterwards, or -1 when it cannot be read.
long raiseDescriptorLimit();

// Fixes the size from which the allocator takes blocks straight from the
// system and gives them back when they are freed (128 KiB). Left to itself,
// the C library raises that size each time such a block is freed, and with
// it how much free memory each thread's heap may keep: what a search's
// threads free at its end would then stay with the process or not,
// depending on the order of frees. Call it first thing, before any thread.
void returnLargeBlocksPromptly();

} // namespace ProcessLimits
