#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// True when anything stands at the system path `path` (a link is not
// followed).
inline bool standsAt(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// A temporary folder that goes away with everything in it when the test is
// done, whatever bytes the names below it hold and however deep it goes.
// QTemporaryDir removes through text names, so a name that is not UTF-8
// stays behind, and with it the folder; this one removes by the system's own
// bytes, folder by folder through descriptors, links not followed.
class TempTree
{
public:
    TempTree() { m_dir.setAutoRemove(false); }
    ~TempTree()
    {
        if (!m_dir.isValid())
            return;
        const QByteArray root = QFile::encodeName(m_dir.path());
        ::chmod(root.constData(), 0700);
        const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            removeInside(fd);
            ::close(fd);
        }
        ::rmdir(root.constData());
    }
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    static void removeInside(int folder)
    {
        QByteArrayList names;
        const int listed = ::dup(folder);
        DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!dir)
            return;
        while (const dirent *e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
        for (const QByteArray &name : names) {
            struct stat st;
            if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (!S_ISDIR(st.st_mode)) {
                ::unlinkat(folder, name.constData(), 0);
                continue;
            }
            // A folder a test left unreadable is opened up first.
            ::fchmodat(folder, name.constData(), 0700, 0);
            const int child = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                removeInside(child);
                ::close(child);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        }
    }

    QTemporaryDir m_dir;
};
