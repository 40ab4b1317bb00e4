#include "platform/Volumes.h"
#include "platform/DirectoryWalker.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>

#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Mount-table fields escape blank, TAB, LF and backslash as \ooo.
QByteArray unescapeField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            bool octal = true;
            int value = 0;
            for (int k = 1; k <= 3; ++k) {
                const char d = field[i + k];
                octal = octal && d >= '0' && d <= '7';
                value = value * 8 + (d - '0');
            }
            if (octal) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace

namespace Volumes {

std::vector<Mount> mounted()
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // The table is generated on read; readAll() reads it to its end.
    return parseMountTable(table.readAll());
}

std::vector<Mount> parseMountTable(const QByteArray &text)
{
    std::vector<Mount> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        mounts.push_back({PathCodec::decode(unescapeField(fields[1])), QString::fromLatin1(fields[2]),
                          PathCodec::decode(unescapeField(fields[0])),
                          fields.size() > 3 ? QString::fromLatin1(fields[3]) : QString()});
    }
    return mounts;
}

User currentUser()
{
    User user;
    user.uid = ::getuid();
    user.name = qEnvironmentVariable("USER");
    user.home = QDir::homePath();
    return user;
}

bool isOffered(const Mount &mount, const User &user)
{
    if (isVirtualType(mount.type))
        return false;
    const QString &at = mount.folder;
    const auto inside
        = [&at](const QString &folder) { return !folder.isEmpty() && (at == folder || at.startsWith(folder + u'/')); };
    const bool userMedia = !user.name.isEmpty()
        && (inside(QStringLiteral("/run/media/") + user.name) || inside(QStringLiteral("/media/") + user.name));
    const bool inHome = !user.home.isEmpty() && user.home != u"/" && inside(user.home);
    // Where the system keeps its own mounts: never a volume to search.
    for (const char *system : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/snap", "/var/lib/snapd",
                               "/var/lib/docker", "/var/lib/containers", "/var/lib/flatpak"}) {
        if (inside(QString::fromLatin1(system)) && !userMedia)
            return false;
    }
    // A FUSE mount the user made carries the user's id.
    if (mount.type.startsWith(QStringLiteral("fuse"))) {
        const QString own = QStringLiteral("user_id=") + QString::number(user.uid);
        for (const QString &option : mount.options.split(u',')) {
            if (option == own)
                return true;
        }
    }
    if (userMedia || inHome)
        return true;
    // A disk: a block device, not a loop device holding a package image.
    if (mount.source.startsWith(QStringLiteral("/dev/")))
        return !(mount.source.startsWith(QStringLiteral("/dev/loop")) && mount.type == u"squashfs");
    return false;
}

bool isVirtualType(const QString &type)
{
    // Plain literals, not a static list: a scanner thread may still ask while
    // the process exits.
    static constexpr const char *types[] = {
        "proc",    "sysfs",       "devtmpfs", "devpts",   "cgroup",     "cgroup2",   "securityfs",
        "debugfs", "tracefs",     "pstore",   "bpf",      "mqueue",     "hugetlbfs", "configfs",
        "fusectl", "binfmt_misc", "autofs",   "efivarfs", "rpc_pipefs", "nsfs",      "selinuxfs",
    };
    for (const char *t : types) {
        if (type == QLatin1String(t))
            return true;
    }
    return false;
}

namespace {

// The type numbers of the kernel's own file systems (linux/magic.h and the
// file systems' sources), by the names isVirtualType() knows them by.
struct VirtualMagic
{
    const char *type;
    quint64 magic;
};
constexpr VirtualMagic VirtualMagics[] = {
    {"proc", 0x9fa0},         {"sysfs", 0x62656572},      {"devpts", 0x1cd1},          {"cgroup", 0x27e0eb},
    {"cgroup2", 0x63677270},  {"securityfs", 0x73636673}, {"debugfs", 0x64626720},     {"tracefs", 0x74726163},
    {"pstore", 0x6165676c},   {"bpf", 0xcafe4a11},        {"mqueue", 0x19800202},      {"hugetlbfs", 0x958458f6},
    {"configfs", 0x62656570}, {"fusectl", 0x65735543},    {"binfmt_misc", 0x42494e4d}, {"autofs", 0x0187},
    {"efivarfs", 0xde5e81e4}, {"rpc_pipefs", 0x67596969}, {"nsfs", 0x6e736673},        {"selinuxfs", 0xf97cff8c},
};

} // namespace

bool isVirtualMagic(quint64 magic)
{
    for (const VirtualMagic &m : VirtualMagics) {
        if (m.magic == magic)
            return true;
    }
    return false;
}

std::vector<quint64> virtualDevices()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return virtualDevicesOf(table.readAll());
}

std::vector<quint64> virtualDevicesOf(const QByteArray &mountInfo)
{
    // "36 35 98:0 /root /mount/point options... - type source options":
    // the third field is the mount's device, the type follows the " - ".
    std::vector<quint64> devices;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const qsizetype dash = line.indexOf(" - ");
        const QList<QByteArray> fields = line.left(dash).split(' ');
        if (dash < 0 || fields.size() < 3)
            continue;
        const QByteArray type = line.mid(dash + 3).split(' ').value(0);
        if (!isVirtualType(QString::fromLatin1(type)))
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        bool majorOk = false;
        bool minorOk = false;
        const uint major = numbers.value(0).toUInt(&majorOk);
        const uint minor = numbers.value(1).toUInt(&minorOk);
        if (numbers.size() == 2 && majorOk && minorOk)
            devices.push_back(quint64(makedev(major, minor)));
    }
    std::sort(devices.begin(), devices.end());
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    return devices;
}

QStringList subfolders(const QString &folder)
{
    QStringList names;
    FolderListing listing;
    if (!listing.open(PathCodec::encode(folder)))
        return names;
    FolderListing::Entry e;
    while (listing.next(e)) {
        if (e.length == 0 || e.name[0] == '.')
            continue;
        // The picker shows links to folders too: a place the user names is
        // entered even when it is a link.
        bool isFolder = e.kind == FolderListing::Kind::Folder;
        if (e.kind == FolderListing::Kind::NeedsLookup || e.kind == FolderListing::Kind::Link)
            isFolder = listing.leadsToFolder(e.name);
        if (isFolder)
            names.append(PathCodec::decode(e.name, qsizetype(e.length)));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    return names;
}

} // namespace Volumes
