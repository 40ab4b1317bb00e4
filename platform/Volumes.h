#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The machine's mounted volumes, read from the system's mount table.
namespace Volumes {

struct Mount
{
    QString folder; // mount point, as PathCodec text
    QString type; // file-system type, e.g. "ext4", "proc"
    QString source; // what is mounted, e.g. "/dev/sda1", "tmpfs"
    QString options; // e.g. "rw,relatime,user_id=1000"
};

// Every mount in the order of the mount table.
std::vector<Mount> mounted();
// The mounts of a mount table's text (the format of /proc/self/mounts).
std::vector<Mount> parseMountTable(const QByteArray &text);

// Who asks: the user's id, name and home folder.
struct User
{
    uint uid = 0;
    QString name;
    QString home;
};
User currentUser();

// True for a volume a user means when picking a drive: a file system on a
// block device (a disk, a partition, a mapped or network-attached disk) and
// the user's own mounts (a FUSE mount made by the user, anything mounted in
// the user's home or media folders). Not offered: kernel and memory file
// systems (proc, cgroup, tmpfs such as /dev/shm and /run/...), anything
// mounted below /proc, /sys, /dev or /run (but the user's /run/media), snap
// and container images, and sandbox mounts.
bool isOffered(const Mount &mount, const User &user);

// Kernel file systems that hold no user files (proc, sysfs, cgroup...). The
// scanner does not enter them and the volume picker does not offer them.
bool isVirtualType(const QString &type);

// The same for the type number statfs() gives an open folder (f_type). Every
// type above has a number of its own but devtmpfs, which gives tmpfs's: its
// mounts are known by their devices (virtualDevices()).
bool isVirtualMagic(quint64 magic);

// Device numbers of the mounted virtual file systems, each as the mount
// table gives it for the mount itself (/proc/self/mountinfo), so that a file
// system mounted over another's mount point keeps its own.
std::vector<quint64> virtualDevices();
// The devices of the virtual mounts in a text of /proc/self/mountinfo.
std::vector<quint64> virtualDevicesOf(const QByteArray &mountInfo);

// The subfolders of `folder` (links to folders included), hidden ones left
// out, in ordinal order of their names.
QStringList subfolders(const QString &folder);

} // namespace Volumes
