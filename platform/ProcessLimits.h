#pragma once

// Limits of the running process that the program adjusts for itself.
namespace ProcessLimits {

// Raises the soft limit on open descriptors to the hard limit, so that a
// search of a wide tree is not starved by a low default (ulimit -n). Returns
// the soft limit in force afterwards, or -1 when it cannot be read.
long raiseDescriptorLimit();

// Keeps every large block (the file list's arrays and names, a window's
// pixels) in a mapping of its own: such a block grows in place without a
// copy, and its pages go back to the system as soon as it is freed. Left to
// itself the allocator raises that bound to the largest block freed so far,
// after which large blocks come from the shared heap, are copied to grow
// and leave holes that stay resident.
void mapLargeBlocks();

} // namespace ProcessLimits
