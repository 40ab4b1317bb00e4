#include "platform/Volumes.h"
#include "platform/DirectoryWalker.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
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

std::vector<quint64> virtualDevices()
{
    std::vector<quint64> devices;
    for (const Mount &m : mounted()) {
        if (!isVirtualType(m.type))
            continue;
        struct stat st;
        if (::stat(PathCodec::encode(m.folder).constData(), &st) == 0)
            devices.push_back(quint64(st.st_dev));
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
