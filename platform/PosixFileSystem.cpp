#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/StatX.h"

#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the folder part of an encoded path ends and the file's name begins.
struct PathSplit
{
    explicit PathSplit(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        name = path.constData() + slash + 1; // the path's own terminating zero ends it
        nameLength = path.size() - slash - 1;
        if (slash == 0)
            folder = QByteArrayView("/");
        else if (slash > 0)
            folder = QByteArrayView(path.constData(), slash);
    }
    QByteArrayView folder; // empty: the current folder
    const char *name;
    qsizetype nameLength;
};

// The folder of the latest file handled, kept open while files of one folder
// follow each other, as they do in a deletion run. It is opened once (a link
// is followed, as it was for a place that is a link) and its identity taken
// then; working from its descriptor keeps the folder that was checked the one
// the name is looked up in, and reaches files whose full path is longer than
// the system takes.
class OpenFolder
{
public:
    ~OpenFolder() { close(); }

    // The descriptor of `folder`, or -1 with `error` set.
    int open(QByteArrayView folder, int &error)
    {
        if (folder.isEmpty())
            return AT_FDCWD;
        if (m_fd >= 0 && folder == m_path)
            return m_fd;
        close();
        m_path = folder.toByteArray();
        m_fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            error = errno;
            close();
            return -1;
        }
        StatX::Result st;
        if (!StatX::ofDescriptor(m_fd, st)) {
            error = errno;
            close();
            return -1;
        }
        m_identity = st.identity;
        return m_fd;
    }

    FileIdentity identity() const { return m_identity; }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_path.clear();
        m_identity = {};
    }

private:
    int m_fd = -1;
    QByteArray m_path;
    FileIdentity m_identity;
};

// Errors that prove nothing stands at the path.
bool meansGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

DeleteOutcome gone()
{
    return {DeleteOutcome::Result::Gone, -1, QString()};
}

DeleteOutcome failed(const QString &reason)
{
    return {DeleteOutcome::Result::Failed, -1, reason};
}

DeleteOutcome failedWith(int error)
{
    return failed(QString::fromLocal8Bit(std::strerror(error)));
}

class PosixFileSystem final : public FileSystem
{
public:
    bool removeFile(const QString &path) override
    {
        int error = 0;
        const int fd = openFolderOf(path, error);
        if (fd == -1 || m_split.nameLength == 0)
            return false;
        return ::unlinkat(fd, m_split.name, 0) == 0;
    }

    DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed) override
    {
        int error = 0;
        const int fd = openFolderOf(path, error);
        if (fd == -1)
            return meansGone(error) ? gone() : failedWith(error);
        if (m_split.nameLength == 0)
            return failedWith(EISDIR); // a path ending in a separator names a folder
        // The file is looked at on the folder that was opened and checked,
        // right before it is unlinked there; no link is followed.
        StatX::Result st;
        if (!StatX::ofEntry(fd, m_split.name, st)) {
            const int lookUpError = errno;
            return meansGone(lookUpError) ? gone() : failedWith(lookUpError);
        }
        if (fd == AT_FDCWD || !listed.folder.isKnown() || m_folder.identity() != listed.folder)
            return failed(QStringLiteral("The folder changed since the search"));
        if (listed.file == 0)
            return failed(QStringLiteral("The search could not record this file"));
        if (!st.isRegular || st.identity.fingerprint() != listed.file)
            return failed(QStringLiteral("The file changed since the search"));
        if (::unlinkat(fd, m_split.name, 0) == 0)
            return {DeleteOutcome::Result::Deleted, st.size, QString()};
        const int unlinkError = errno;
        return meansGone(unlinkError) ? gone() : failedWith(unlinkError);
    }

    bool pathExists(const QString &path) override
    {
        int error = 0;
        const int fd = openFolderOf(path, error);
        if (fd == -1)
            return !meansGone(error);
        if (m_split.nameLength == 0)
            return true;
        struct stat st;
        if (::fstatat(fd, m_split.name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            return true;
        return !meansGone(errno);
    }

    void releaseFolders() override
    {
        m_folder.close();
        m_path = QByteArray();
    }

private:
    // Encodes `path` into the reused buffer, splits it and opens its folder.
    int openFolderOf(const QString &path, int &error)
    {
        PathCodec::encodeInto(path, m_path);
        m_split = PathSplit(m_path);
        // No file has a zero byte in its path: the system would read such a
        // path only up to it, and so name another file.
        if (m_path.contains('\0')) {
            error = EINVAL;
            return -1;
        }
        return m_folder.open(m_split.folder, error);
    }

    OpenFolder m_folder;
    QByteArray m_path; // the latest path, encoded
    PathSplit m_split{m_path};
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
