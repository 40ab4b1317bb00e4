#pragma once

#include "support/DeleteFixture.h"
#include "support/FakeDialogs.h"
#include "support/FakeShell.h"
#include "support/OrdinaryUser.h"
#include "support/ScanFixture.h"
#include "support/TempTree.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Faults that the system produces for real. Where a test needs a permission
// check to fail, also as root, it takes an ordinary user's file-system
// identity (AsOrdinaryUser).
namespace FaultFixture {

using AsOrdinaryUser = ::AsOrdinaryUser;

inline bool setMode(const QByteArray &path, mode_t mode)
{
    return ::chmod(path.constData(), mode) == 0;
}

// chattr +i / -i: the one failure even root meets. False when the tool, the
// capability or the file system's support is missing.
inline bool setImmutable(const QString &path, bool on)
{
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

// Creates `levels` nested folders named `name` below `root` by descriptor, so
// that the chain may grow longer than any path the system accepts, and
// returns the full path of the deepest one. Empty on failure.
inline QByteArray makeDeepFolders(const QByteArray &root, const QByteArray &name, int levels)
{
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    QByteArray path = root;
    for (int i = 0; i < levels && fd >= 0; ++i) {
        if (::mkdirat(fd, name.constData(), 0755) != 0) {
            ::close(fd);
            return {};
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += '/' + name;
    }
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

// Runs `call(fd, name)` in the folder of `path` reached by descriptor, for
// paths too long to be given to the system whole.
template <typename Call>
inline int atDeepPath(const QByteArray &path, Call call)
{
    const QByteArrayList parts = path.split('/');
    int fd = ::open("/", O_RDONLY | O_DIRECTORY);
    for (qsizetype i = 0; i + 1 < parts.size() && fd >= 0; ++i) {
        if (parts[i].isEmpty())
            continue;
        const int next = ::openat(fd, parts[i].constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return -1;
    const int result = call(fd, parts.last().constData());
    ::close(fd);
    return result;
}

inline bool deepFileExists(const QByteArray &path)
{
    return atDeepPath(path,
                      [](int fd, const char *name) {
                          struct stat st;
                          return ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW);
                      })
        == 0;
}

inline bool makeDeepFile(const QByteArray &path)
{
    return atDeepPath(path,
                      [](int fd, const char *name) {
                          const int f = ::openat(fd, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
                          if (f < 0)
                              return -1;
                          const bool ok = ::write(f, "12345", 5) == 5;
                          ::close(f);
                          return ok ? 0 : -1;
                      })
        == 0;
}

// A workspace on the real file system, answered without a person, and a
// temporary folder to make faults in.
struct NativeSetup
{
    FakeDialogs dialogs;
    FakeShell shell;
    Workspace ws{dialogs, shell, FileSystem::native()};
    TempTree dir;
};

} // namespace FaultFixture
