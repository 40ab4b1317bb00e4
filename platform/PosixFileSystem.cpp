#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder that holds `path`, opened (links followed, as the listing
// followed them), and the file's name in it. Working from the folder's
// descriptor keeps the folder that was checked the one the name is looked up
// in, and reaches files whose full path is longer than the system takes.
class ParentFolder
{
public:
    explicit ParentFolder(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0) {
            m_fd = AT_FDCWD;
            m_name = path;
            m_open = true;
            return;
        }
        m_name = path.mid(slash + 1);
        const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_open = m_fd >= 0;
        m_error = m_open ? 0 : errno;
    }
    ~ParentFolder()
    {
        if (m_open && m_fd != AT_FDCWD)
            ::close(m_fd);
    }
    ParentFolder(const ParentFolder &) = delete;
    ParentFolder &operator=(const ParentFolder &) = delete;

    bool isOpen() const { return m_open; }
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    const char *name() const { return m_name.constData(); }
    bool hasName() const { return !m_name.isEmpty(); }

    bool is(FolderListing::Identity identity) const
    {
        struct stat st;
        if (::fstat(m_fd, &st) != 0)
            return false;
        return quint64(st.st_dev) == identity.device && quint64(st.st_ino) == identity.inode;
    }

private:
    int m_fd = -1;
    bool m_open = false;
    int m_error = 0;
    QByteArray m_name;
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
        const ParentFolder parent(PathCodec::encode(path));
        if (!parent.isOpen() || !parent.hasName())
            return false;
        if (folder != FolderListing::Identity{} && !parent.is(folder))
            return false;
        return ::unlinkat(parent.fd(), parent.name(), 0) == 0;
    }

    bool pathExists(const QString &path) override
    {
        const ParentFolder parent(PathCodec::encode(path));
        if (!parent.isOpen())
            return !meansGone(parent.error());
        if (!parent.hasName())
            return true; // a path ending in a separator names a folder
        struct stat st;
        if (::fstatat(parent.fd(), parent.name(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return true;
        return !meansGone(errno);
    }
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
