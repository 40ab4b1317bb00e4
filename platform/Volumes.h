#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The machine's mounted volumes, read from the system's mount table.
namespace Volumes {

struct Mount
{
    QString folder; // mount point, as PathCodec text
    QString type;   // file-system type, e.g. "ext4", "proc"
};

// Every mount in the order of the mount table.
std::vector<Mount> mounted();

// Kernel file systems that hold no user files (proc, sysfs, cgroup...). The
// scanner does not enter them and the volume picker does not offer them.
bool isVirtualType(const QString &type);

// Device numbers of the roots of the mounted virtual file systems: a folder
// on one of these devices is a system folder.
std::vector<quint64> virtualDevices();

// The subfolders of `folder` (links to folders included), hidden ones left
// out, in ordinal order of their names.
QStringList subfolders(const QString &folder);

} // namespace Volumes
