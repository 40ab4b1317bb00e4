#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `path` cut into the folder that holds it and the file's name in it.
struct PathParts
{
    explicit PathParts(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0) {
            name = path;
            return;
        }
        name = path.mid(slash + 1);
        folder = slash == 0 ? QByteArray("/") : path.left(slash);
    }
    QByteArray folder; // empty: the current folder
    QByteArray name;
};

// The folder of the latest file handled, kept open while files of one folder
// follow each other, as they do in a deletion run. It is opened once (links
// followed, as the listing followed them) and its identity taken then;
// working from its descriptor keeps the folder that was checked the one the
// name is looked up in, and reaches files whose full path is longer than the
// system takes.
class OpenFolder
{
public:
    ~OpenFolder() { close(); }

    // The descriptor of `folder`, or -1 with `error` set.
    int open(const QByteArray &folder, int &error)
    {
        if (folder.isEmpty())
            return AT_FDCWD;
        if (m_fd >= 0 && folder == m_path)
            return m_fd;
        close();
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            error = errno;
            return -1;
        }
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            error = errno;
            close();
            return -1;
        }
        m_path = folder;
        m_identity = {quint64(st.st_dev), quint64(st.st_ino)};
        return m_fd;
    }

    FolderListing::Identity identity() const { return m_identity; }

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
    FolderListing::Identity m_identity;
};

// Errors that prove nothing stands at the path.
bool meansGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

class PosixFileSystem final : public FileSystem
{
public:
    bool removeFile(const QString &path) override
    {
        return removeListedFile(path, {});
    }

    bool removeListedFile(const QString &path, FolderListing::Identity folder) override
    {
        const PathParts parts(PathCodec::encode(path));
        int error = 0;
        const int fd = m_folder.open(parts.folder, error);
        if (fd == -1 || parts.name.isEmpty())
            return false;
        if (folder != FolderListing::Identity{} && fd != AT_FDCWD && m_folder.identity() != folder)
            return false;
        return ::unlinkat(fd, parts.name.constData(), 0) == 0;
    }

    bool pathExists(const QString &path) override
    {
        const PathParts parts(PathCodec::encode(path));
        int error = 0;
        const int fd = m_folder.open(parts.folder, error);
        if (fd == -1)
            return !meansGone(error);
        if (parts.name.isEmpty())
            return true; // a path ending in a separator names a folder
        struct stat st;
        if (::fstatat(fd, parts.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return true;
        return !meansGone(errno);
    }

    void releaseFolders() override { m_folder.close(); }

private:
    OpenFolder m_folder;
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
