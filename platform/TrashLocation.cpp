#include "platform/TrashLocation.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using TrashLocation::Found;

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Which folder, on which mount. A rename works only within one mount, so a
// trash must be on the file's mount, not merely on its device: a bind mount
// shows the same device through another mount.
struct Node
{
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mount = 0;
    bool mountKnown = false;

    bool sameObject(const Node &other) const { return device == other.device && inode == other.inode; }
    bool sameMount(const Node &other) const
    {
        if (mountKnown && other.mountKnown)
            return mount == other.mount;
        return device == other.device; // older kernels tell no mount id
    }
};

bool lookUp(int fd, const char *path, int flags, Node &out)
{
    struct statx st;
    if (::statx(fd, path, flags | AT_NO_AUTOMOUNT, STATX_INO | STATX_MNT_ID, &st) != 0)
        return false;
    out.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    out.inode = st.stx_ino;
    out.mountKnown = (st.stx_mask & STATX_MNT_ID) != 0;
    out.mount = out.mountKnown ? st.stx_mnt_id : 0;
    return true;
}

QByteArray fullPathOfFolder(int fd, const Node &folder)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray path(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), path.data(), size_t(path.size()));
    if (length <= 0 || length >= path.size())
        return {};
    path.truncate(length);
    Node there;
    if (!path.startsWith('/') || !lookUp(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, there)
        || !there.sameObject(folder))
        return {};
    return path;
}

// Where `path` is, or the nearest folder above it that exists (a home trash
// is made only when it is used); links are followed. False when that cannot
// be looked up.
bool nearestNode(QByteArray path, Node &out)
{
    for (;;) {
        if (lookUp(AT_FDCWD, path.constData(), 0, out))
            return true;
        if (errno != ENOENT)
            return false;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return false;
        path.truncate(slash > 0 ? slash : 1);
    }
}

// Makes every missing folder of the full path `path` with mode 0700.
bool makeFolders(const QByteArray &path, QString &problem)
{
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        if (::mkdir(path.left(i).constData(), 0700) != 0 && errno != EEXIST) {
            problem = reasonOf(errno);
            return false;
        }
    }
    return true;
}

// The folder `name` in `parent`, made with mode 0700 when missing. Links
// are followed only in the user's own home trash: elsewhere a link in place
// of a trash folder could lead another user's files into it.
UniqueFd openSubfolder(int parent, const QByteArray &name, bool followLinks, QString &problem)
{
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        problem = reasonOf(errno);
        return {};
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    UniqueFd fd(::openat(parent, name.constData(), flags));
    if (!fd.valid()) {
        // Opening a link as a folder without following it fails with
        // ENOTDIR, as for a file: the entry itself tells which.
        const int error = errno;
        struct stat st;
        if ((error == ENOTDIR || error == ELOOP) && ::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            problem = QString::fromLatin1(name)
                + (S_ISLNK(st.st_mode) ? QCoreApplication::translate("Trash", " is a link")
                                       : QCoreApplication::translate("Trash", " is not a folder"));
        else
            problem = reasonOf(error);
    }
    return fd;
}

// As openSubfolder(), links not followed, and the folder must be the user's.
UniqueFd openOwnFolder(int parent, const QByteArray &name, QString &problem)
{
    UniqueFd fd = openSubfolder(parent, name, false, problem);
    struct stat st;
    if (!fd.valid())
        return fd;
    if (::fstat(fd.get(), &st) != 0) {
        problem = reasonOf(errno);
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        problem = QString::fromLatin1(name) + QCoreApplication::translate("Trash", " belongs to another user");
        return {};
    }
    return fd;
}

// The user's trash folder at the root of a mount, open as `top`; `name` is
// set to its path below the root.
UniqueFd openTopTrash(int top, QByteArray &name, QString &problem)
{
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    // A .Trash the administrator made for everyone is used only while it is
    // a real folder with the sticky bit, which keeps users from removing or
    // replacing each other's folders in it. Anything else there is passed
    // over, even for the user's own files.
    struct stat st;
    if (::fstatat(top, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        UniqueFd shared(::openat(top, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (shared.valid() && ::fstat(shared.get(), &opened) == 0 && (opened.st_mode & S_ISVTX)) {
            QString unusable; // the user's own trash below is the answer then
            UniqueFd own = openOwnFolder(shared.get(), uid, unusable);
            if (own.valid()) {
                name = ".Trash/" + uid;
                return own;
            }
        }
    }
    name = ".Trash-" + uid;
    return openOwnFolder(top, name, problem);
}

// The root of the mount the folder open as `folderFd` sits on, reached by
// climbing "..", which leaves a mount at its root for the folder it is
// mounted on. `levels` tells how many folders were climbed.
UniqueFd mountRootOf(int folderFd, const Node &folder, int &levels, Node &root, QString &problem)
{
    UniqueFd current(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    root = folder;
    levels = 0;
    while (current.valid()) {
        UniqueFd parent(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Node up;
        if (!parent.valid() || !lookUp(parent.get(), "", AT_EMPTY_PATH, up))
            break;
        if (up.sameObject(root) || !up.sameMount(root))
            return current; // the root of everything, or of this mount
        current = std::move(parent);
        root = up;
        ++levels;
    }
    problem = reasonOf(errno);
    return {};
}

// The home trash at `homeTrash`, made as needed, when it lies on the mount
// of `folder`. False with `problem` empty when it does not lie there.
bool chooseHomeTrash(const Node &folder, const QByteArray &folderPath, const QByteArray &homeTrash, Found &out,
                     QString &problem)
{
    Node home;
    if (homeTrash.isEmpty() || !nearestNode(homeTrash + "/files", home) || !home.sameMount(folder))
        return false;
    if (!makeFolders(homeTrash, problem))
        return false;
    UniqueFd trash(::open(homeTrash.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trash.valid()) {
        problem = reasonOf(errno);
        return false;
    }
    out.files = openSubfolder(trash.get(), "files", true, problem);
    if (out.files.valid())
        out.info = openSubfolder(trash.get(), "info", true, problem);
    if (!out.info.valid())
        return false;
    // A files/ that leads to another mount (a link the user made) cannot
    // take the file by a rename; the trash of the file's own mount can.
    Node into;
    if (!lookUp(out.files.get(), "", AT_EMPTY_PATH, into) || !into.sameMount(folder))
        return false;
    out.prefix = folderPath == "/" ? folderPath : folderPath + '/';
    out.path = homeTrash;
    return true;
}

// The trash at the root of the mount of `folder`, open as `folderFd`.
bool chooseTopTrash(int folderFd, const Node &folder, const QByteArray &folderPath, Found &out, QString &problem)
{
    int levels = 0;
    Node rootNode;
    UniqueFd root = mountRootOf(folderFd, folder, levels, rootNode, problem);
    if (!root.valid())
        return false;
    // Path= counts from the mount's root: the last `levels` folders of the
    // full path. The folders before them must name that root, or the full
    // path is not the way the folder was reached.
    QByteArrayList parts = folderPath.split('/');
    parts.removeAll(QByteArray());
    Node named;
    const QByteArray rootPath
        = levels > parts.size() ? QByteArray() : '/' + parts.mid(0, parts.size() - levels).join('/');
    if (rootPath.isEmpty() || !lookUp(AT_FDCWD, rootPath.constData(), AT_SYMLINK_NOFOLLOW, named)
        || !named.sameObject(rootNode)) {
        problem = QCoreApplication::translate("Trash", "the root of its mount cannot be told");
        return false;
    }
    QByteArray trashName;
    UniqueFd trash = openTopTrash(root.get(), trashName, problem);
    if (trash.valid())
        out.files = openSubfolder(trash.get(), "files", false, problem);
    if (out.files.valid())
        out.info = openSubfolder(trash.get(), "info", false, problem);
    if (!out.info.valid())
        return false;
    out.prefix = levels > 0 ? parts.mid(parts.size() - levels).join('/') + '/' : QByteArray();
    out.path = (rootPath.endsWith('/') ? rootPath : rootPath + '/') + trashName;
    return true;
}

} // namespace

namespace TrashLocation {

QByteArray homeTrashPath()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        data = home + "/.local/share";
    }
    return data + "/Trash";
}

QByteArray fullPathOf(int folderFd)
{
    Node folder;
    if (!lookUp(folderFd, "", AT_EMPTY_PATH, folder))
        return {};
    return fullPathOfFolder(folderFd, folder);
}

bool find(int folderFd, const QByteArray &folderPath, const QByteArray &homeTrash, Found &out, QString &problem)
{
    Node folder;
    if (!lookUp(folderFd, "", AT_EMPTY_PATH, folder)) {
        problem = reasonOf(errno);
        return false;
    }
    if (chooseHomeTrash(folder, folderPath, homeTrash, out, problem))
        return true;
    if (!problem.isEmpty())
        return false;
    out = Found();
    return chooseTopTrash(folderFd, folder, folderPath, out, problem);
}

} // namespace TrashLocation
