#include "platform/FileSystem.h"
#include "platform/PathCodec.h"
#include "platform/StatX.h"
#include "platform/Trash.h"

#include <cstring>
#include <optional>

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
    // A name encoded alone, in the open folder `folder`.
    PathSplit(QByteArrayView openFolder, const QByteArray &encodedName)
        : folder(openFolder)
        , name(encodedName.constData())
        , nameLength(encodedName.size())
    {
    }
    QByteArrayView folder; // empty: the current folder
    const char *name; // ends with a zero byte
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

    // The open folder's path as text, once its caller has told it; files
    // named after it need not have it encoded again.
    void setText(const QString &text) { m_text = text; }
    // The name after the open folder's text and a separator in `path`; null
    // when `path` does not start so, or names nothing further.
    QStringView nameIn(QStringView path) const
    {
        const qsizetype folder = m_text.size();
        if (m_fd < 0 || m_text.isNull() || path.size() <= folder + 1 || path[folder] != u'/'
            || !path.startsWith(m_text))
            return {};
        return path.mid(folder + 1);
    }
    int descriptor() const { return m_fd; }
    QByteArrayView path() const { return m_path; }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_path.clear();
        m_text = QString();
        m_identity = {};
    }

private:
    int m_fd = -1;
    QByteArray m_path;
    QString m_text;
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
        Checked checked = checkListed(path, listed);
        if (checked.refusal)
            return *checked.refusal;
        if (::unlinkat(checked.folder, m_split.name, 0) == 0)
            return {DeleteOutcome::Result::Deleted, checked.size, QString()};
        const int unlinkError = errno;
        return meansGone(unlinkError) ? gone() : failedWith(unlinkError);
    }

    DeleteOutcome trashListedFile(const QString &path, const ListedFile &listed) override
    {
        Checked checked = checkListed(path, listed);
        if (checked.refusal)
            return *checked.refusal;
        const Trash::Outcome moved = m_trash.moveEntry(checked.folder, m_split.name);
        switch (moved.result) {
        case Trash::Result::Moved: return {DeleteOutcome::Result::Trashed, checked.size, QString()};
        case Trash::Result::Gone: return gone();
        case Trash::Result::Failed: break;
        }
        return failed(moved.reason);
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
        m_trash.release();
        m_path = QByteArray();
    }

private:
    // A listed file found still to be itself, or the outcome that ends the
    // call before anything is done to it.
    struct Checked
    {
        std::optional<DeleteOutcome> refusal;
        int folder = -1; // the checked folder, open; the name is m_split.name
        qint64 size = -1;
    };

    // The checks a listed file passes before it is removed in any way: the
    // folder at its path, opened, is the folder the search listed, and the
    // entry in it, looked at on that descriptor with no link followed, is a
    // regular file with the identity the search recorded.
    Checked checkListed(const QString &path, const ListedFile &listed)
    {
        Checked checked;
        int error = 0;
        const int fd = openFolderOf(path, error);
        if (fd == -1) {
            checked.refusal = meansGone(error) ? gone() : failedWith(error);
            return checked;
        }
        if (m_split.nameLength == 0) {
            checked.refusal = failedWith(EISDIR); // a path ending in a separator names a folder
            return checked;
        }
        StatX::Result st;
        if (!StatX::ofEntry(fd, m_split.name, st)) {
            const int lookUpError = errno;
            checked.refusal = meansGone(lookUpError) ? gone() : failedWith(lookUpError);
        } else if (fd == AT_FDCWD || !listed.folder.isKnown() || m_folder.identity() != listed.folder) {
            checked.refusal = failed(QStringLiteral("The folder changed since the search"));
        } else if (listed.file == 0) {
            checked.refusal = failed(QStringLiteral("The search could not record this file"));
        } else if (!st.isRegular || st.identity.fingerprint() != listed.file) {
            checked.refusal = failed(QStringLiteral("The file changed since the search"));
        }
        checked.folder = fd;
        checked.size = st.size;
        return checked;
    }

    // Encodes `path` into the reused buffer, splits it and opens its folder.
    int openFolderOf(const QString &path, int &error)
    {
        // Files of one folder follow each other: while the folder open is
        // this file's, only the name is encoded. What follows the folder's
        // text is the name when its bytes hold no separator; a name whose
        // bytes hold one, or a zero, goes the whole way, to be split and
        // refused exactly as the whole path is.
        const QStringView rest = m_folder.nameIn(path);
        if (!rest.isNull()) {
            PathCodec::encodeInto(rest, m_name);
            if (!m_name.contains('/') && !m_name.contains('\0')) {
                m_split = PathSplit(m_folder.path(), m_name);
                return m_folder.descriptor();
            }
        }
        const qsizetype slash = path.lastIndexOf(u'/');
        const QStringView name = slash > 0 ? QStringView(path).mid(slash + 1) : QStringView();
        PathCodec::encodeInto(path, m_path);
        m_split = PathSplit(m_path);
        // No file has a zero byte in its path: the system would read such a
        // path only up to it, and so name another file.
        if (m_path.contains('\0')) {
            error = EINVAL;
            return -1;
        }
        const int fd = m_folder.open(m_split.folder, error);
        // The text before the last separator names the folder opened when
        // the bytes split there too.
        if (fd >= 0 && slash > 0 && m_split.folder.size() == m_folder.path().size()
            && m_split.folder.size() + 1 + m_split.nameLength == m_path.size()
            && m_split.nameLength == PathCodec::encode(name).size())
            m_folder.setText(path.left(slash));
        return fd;
    }

    OpenFolder m_folder;
    Trash m_trash;
    QByteArray m_path; // the latest path, encoded
    QByteArray m_name; // the latest name, encoded alone
    PathSplit m_split{m_path};
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
