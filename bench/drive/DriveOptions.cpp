/*
 * Collects drive options in one list, built on first call so registrars in other source files
 * never find it unconstructed.
 */
#include "DriveOptions.h"

namespace {

std::vector<DriveOption> &registry()
{
    static std::vector<DriveOption> options;
    return options;
}

} // namespace

void registerDriveOption(DriveOption option)
{
    registry().push_back(std::move(option));
}

const std::vector<DriveOption> &driveOptions()
{
    return registry();
}
