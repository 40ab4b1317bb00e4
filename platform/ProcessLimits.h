#pragma once

// Limits of the running process that the program adjusts for itself.
namespace ProcessLimits {

// Raises the soft limit on open descriptors to the hard limit, so that a
// search of a wide tree is not starved by a low default (ulimit -n). Returns
// the soft limit in force afterwards, or -1 when it cannot be read.
long raiseDescriptorLimit();

// The soft limit on open descriptors in force, or -1 when it cannot be read
// or there is none.
long descriptorLimit();

} // namespace ProcessLimits
