#include "platform/FileSystem.h"
#include "platform/FolderChain.h"
#include "platform/PathCodec.h"
#include "platform/PrivateName.h"
#include "platform/RemovalSeam.h"
#include "platform/RenameNoReplace.h"
#include "platform/StatX.h"
#include "platform/Trash.h"
#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Private names, from a sequence seeded once from the system's random
// source, so that no other program can tell one before it appears. A run
// gives every file the same name while it is free: a file holds it only
// between its rename and its removal, and one name a run keeps the folder's
// index from growing a new entry, and the cache a forgotten name, for every
// file (ext4 spends an eighth less time a file so).
class PrivateNames
{
public:
    PrivateNames()
        : m_state(QRandomGenerator::system()->generate64())
    {
        std::memcpy(m_name, PrivateName::Prefix, PrivateName::PrefixLength);
        m_name[sizeof m_name - 1] = '\0';
        next();
    }

    // The name in use, valid until next().
    const char *current() const { return m_name; }

    // Another name, for when the one in use is taken.
    const char *next()
    {
        // splitmix64
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t i = 0; i < PrivateName::DigitCount; ++i)
            m_name[PrivateName::PrefixLength + i] = "0123456789abcdef"[(z >> (60 - 4 * i)) & 0xF];
        return m_name;
    }

private:
    quint64 m_state;
    char m_name[PrivateName::PrefixLength + PrivateName::DigitCount + 1];
};

// The user the file system takes this thread for, who owns what it makes
// (the effective user, unless the thread took another with setfsuid()).
uid_t fileSystemUser()
{
    return uid_t(::setfsuid(uid_t(-1)));
}

DeleteOutcome notFound()
{
    return {DeleteOutcome::Result::NotFound, -1, QString()};
}

DeleteOutcome failed(const QString &reason)
{
    return {DeleteOutcome::Result::Failed, -1, reason};
}

// Whether no other user may rename an entry of the folder: it is this
// user's and nobody else may write in it.
bool onlyThisUserWritesIn(int folder)
{
    struct stat st;
    return ::fstat(folder, &st) == 0 && st.st_uid == fileSystemUser() && (st.st_mode & 022) == 0;
}

DeleteOutcome failedWith(int error)
{
    return failed(QString::fromLocal8Bit(std::strerror(error)));
}

QString folderChanged()
{
    return QCoreApplication::translate("PosixFileSystem", "The folder changed since the search");
}

QString fileChanged()
{
    return QCoreApplication::translate("PosixFileSystem", "The file changed since the search");
}

class PosixFileSystem final : public FileSystem
{
public:
    bool removeFile(const QString &path) override
    {
        int error = 0;
        return reachFolderOf(path, 0, false, error) == FolderChain::Reached::Yes && m_nameLength > 0
            && ::unlinkat(m_chain.descriptor(), m_name, 0) == 0;
    }

    bool pathExists(const QString &path) override
    {
        int error = 0;
        switch (reachFolderOf(path, 0, false, error)) {
        case FolderChain::Reached::NotFound: return false;
        case FolderChain::Reached::Changed:
        case FolderChain::Reached::Failed: return true; // cannot tell
        case FolderChain::Reached::Yes: break;
        }
        if (m_nameLength == 0)
            return true;
        struct stat st;
        return ::fstatat(m_chain.descriptor(), m_name, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
    }

    DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed) override
    {
        return removeListed(path, listed, false);
    }

    DeleteOutcome trashListedFile(const QString &path, const ListedFile &listed) override
    {
        return removeListed(path, listed, true);
    }

    void releaseFolders() override
    {
        removePrivateFolder();
        m_chain.close();
        m_folderKnown = false;
        m_trash.release();
        m_privateNames.next(); // each run a name of its own
    }

private:
    // Moves the listed file into the run's private folder in its own folder
    // (a folder of this user's alone, mode 0700), looks at what then stands
    // there, and removes that only when it is the listed file: a name swapped
    // in before the move (another file renamed over it, or exchanged with
    // it) is moved back and refused, and once in the private folder no other
    // user can rename anything in or out.
    DeleteOutcome removeListed(const QString &path, const ListedFile &listed, bool toTrash)
    {
        std::optional<DeleteOutcome> refusal;
        StatX::Result before;
        bool lookedFirst = false;
        // The way to a file that goes to the trash is checked for every file:
        // the trash records the path it was at.
        checkListed(path, listed, toTrash, refusal, before, lookedFirst);
        if (refusal)
            return *refusal;
        const int folder = m_chain.descriptor();
        int error = 0;
        if (!reachPrivateFolder(error)) {
            // No right to write in the folder, or a read-only volume: no
            // removal could be done there at all, and the reason says so.
            if (error == EACCES || error == EROFS)
                return failedWith(error);
            // A full volume (or a folder that takes no more folders) is when
            // space is wanted most. Where nobody else may rename anything in
            // the folder, a private name beside the file is as safe.
            if (!onlyThisUserWritesIn(folder) || (error != ENOSPC && error != EDQUOT && error != EMLINK))
                return failed(
                    QCoreApplication::translate("PosixFileSystem", "No private folder can be made for the removal: ")
                    + QString::fromLocal8Bit(std::strerror(error)));
            m_hidden = folder;
            m_hiddenName = m_privateNames.current();
        }
        RemovalSeam::at(RemovalSeam::Moment::Checked, folder, m_name);

        const int hidden = m_hidden;
        int renamed = RenameNoReplace::rename(folder, m_name, hidden, m_hiddenName);
        for (int tries = 0; tries < 8 && renamed != 0 && errno == EEXIST && hidden == folder; ++tries) {
            m_hiddenName = m_privateNames.next();
            renamed = RenameNoReplace::rename(folder, m_name, hidden, m_hiddenName);
        }
        if (renamed != 0) {
            error = errno;
            if (error != ENOENT)
                return failedWith(error);
            // Gone from its name since the look just before: not found, unless
            // something stands there again.
            struct stat st;
            const bool stands = ::fstatat(folder, m_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            return stands ? failed(fileChanged()) : notFound();
        }
        RemovalSeam::at(RemovalSeam::Moment::Renamed, hidden, m_hiddenName);

        StatX::Result after;
        if (!StatX::ofEntry(hidden, m_hiddenName, after))
            return giveBack(path, failedWith(errno).reason);
        // Without a birth time the listed identity holds the change time,
        // which the move itself changes: the file was looked at before it.
        const bool same = lookedFirst
            ? StatX::sameAfterRename(before, after)
            : after.isRegular && after.identity.hasBirthTime() && after.identity.fingerprint() == listed.file;
        if (!same)
            return giveBack(path, fileChanged());
        // On the same look: the file must still be within the bounds of the
        // filter it was chosen under.
        if (!listed.bounds.passes(after.modifiedSeconds, after.size))
            return giveBack(path,
                            QCoreApplication::translate("PosixFileSystem", "The file no longer matches the filter: ")
                                + listed.bounds.whyNot(after.modifiedSeconds, after.size));
        RemovalSeam::at(RemovalSeam::Moment::Verified, hidden, m_hiddenName);
        if (!toTrash) {
            if (::unlinkat(hidden, m_hiddenName, 0) == 0)
                return {DeleteOutcome::Result::Deleted, after.size, QString()};
            return giveBack(path, failedWith(errno).reason);
        }
        const QByteArray folderPath = m_chain.fullPath();
        if (folderPath.isEmpty())
            return giveBack(
                path,
                QCoreApplication::translate("PosixFileSystem", "The full path of the file's folder cannot be told"));
        const QByteArray name(m_name, m_nameLength);
        const Trash::Outcome moved = m_trash.moveEntry(folder, folderPath, hidden, m_hiddenName, name);
        switch (moved.result) {
        case Trash::Result::Moved: return {DeleteOutcome::Result::Trashed, after.size, QString()};
        case Trash::Result::Gone: return failed(fileChanged());
        case Trash::Result::Failed: break;
        }
        return giveBack(path, moved.reason);
    }

    // Puts the entry moved into the private folder back under its own name
    // in its folder, never over anything that took that name meanwhile, and
    // fails with `reason`; when the name cannot be given back, the reason
    // says where the entry was left.
    DeleteOutcome giveBack(const QString &path, const QString &reason)
    {
        DeleteOutcome outcome = failed(reason);
        if (RenameNoReplace::rename(m_hidden, m_hiddenName, m_chain.descriptor(), m_name) != 0 && errno != ENOENT) {
            const qsizetype slash = path.lastIndexOf(u'/');
            const QString privateName = QString::fromLatin1(m_privateNames.current());
            outcome.reason += QCoreApplication::translate("PosixFileSystem", "\nThe file was left as ")
                + path.left(slash + 1)
                + (m_hidden == m_chain.descriptor() ? privateName : privateName + u'/' + path.mid(slash + 1));
        }
        return outcome;
    }

    // Makes the private folder in the folder the chain is at, unless it is
    // made already; the one of the folder before is removed. The folder is
    // made under a fresh private name, opened with no link followed, and
    // taken only when it is a folder of this user's alone on the same
    // volume: one put in its place between the two calls is not.
    bool reachPrivateFolder(int &error)
    {
        const FileIdentity &at = m_chain.identity();
        if (m_private.valid() && m_privateParentId.sameNode(at)) {
            m_hidden = m_private.get();
            m_hiddenName = m_name;
            return true;
        }
        removePrivateFolder();
        const int folder = m_chain.descriptor();
        const char *name = m_privateNames.current();
        int made = ::mkdirat(folder, name, 0700);
        for (int tries = 0; tries < 8 && made != 0 && errno == EEXIST; ++tries) {
            name = m_privateNames.next();
            made = ::mkdirat(folder, name, 0700);
        }
        if (made != 0) {
            error = errno;
            return false;
        }
        RemovalSeam::at(RemovalSeam::Moment::PrivateMade, folder, name);
        UniqueFd opened(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!opened.valid() || ::fstat(opened.get(), &st) != 0) {
            error = errno;
            return false;
        }
        if (st.st_uid != fileSystemUser() || (st.st_mode & 077) != 0 || quint64(st.st_dev) != at.device) {
            error = EPERM;
            return false;
        }
        m_privateParent = UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!m_privateParent.valid()) {
            error = errno;
            ::unlinkat(folder, name, AT_REMOVEDIR);
            return false;
        }
        m_private = std::move(opened);
        m_privateId = {quint64(st.st_dev), quint64(st.st_ino), 0};
        m_privateParentId = at;
        m_hidden = m_private.get();
        m_hiddenName = m_name;
        return true;
    }

    // Removes the private folder, while it still stands under its name in
    // its folder and is empty: one that holds a file that could not be given
    // back stays.
    void removePrivateFolder()
    {
        if (!m_private.valid())
            return;
        const char *name = m_privateNames.current();
        struct stat st;
        if (::fstatat(m_privateParent.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && quint64(st.st_dev) == m_privateId.device && quint64(st.st_ino) == m_privateId.inode)
            ::unlinkat(m_privateParent.get(), name, AT_REMOVEDIR);
        m_private.reset();
        m_privateParent.reset();
        m_privateParentId = {};
    }

    // The checks a listed file passes before anything is done to it: the
    // folder reached from its place is the folder the search listed, and the
    // entry in it, looked at on that descriptor with no link followed, is a
    // regular file with the identity the search recorded (`before`).
    // Where the folder's volume keeps birth times, the entry is looked at
    // only once it is in the private folder (`lookedFirst` false).
    void checkListed(const QString &path, const ListedFile &listed, bool checkAgain,
                     std::optional<DeleteOutcome> &refusal, StatX::Result &before, bool &lookedFirst)
    {
        int error = 0;
        switch (reachFolderOf(path, listed.placeLength, checkAgain, error)) {
        case FolderChain::Reached::Yes: break;
        case FolderChain::Reached::NotFound: refusal = notFound(); return;
        case FolderChain::Reached::Changed: refusal = failed(folderChanged()); return;
        case FolderChain::Reached::Failed: refusal = failedWith(error); return;
        }
        if (m_nameLength == 0) {
            refusal = failedWith(EISDIR); // a path ending in a separator names a folder
            return;
        }
        lookedFirst = !m_chain.identity().hasBirthTime();
        if (!lookedFirst) {
            if (!listed.folder.isKnown() || m_chain.identity() != listed.folder)
                refusal = failed(folderChanged());
            else if (listed.file == 0)
                refusal
                    = failed(QCoreApplication::translate("PosixFileSystem", "The search could not record this file"));
        } else if (!StatX::ofEntry(m_chain.descriptor(), m_name, before)) {
            const int lookUpError = errno;
            refusal = lookUpError == ENOENT ? notFound() : failedWith(lookUpError);
        } else if (!listed.folder.isKnown() || m_chain.identity() != listed.folder) {
            refusal = failed(folderChanged());
        } else if (listed.file == 0) {
            refusal = failed(QCoreApplication::translate("PosixFileSystem", "The search could not record this file"));
        } else if (!before.isRegular || before.identity.fingerprint() != listed.file) {
            refusal = failed(fileChanged());
        }
    }

    // Opens the folder of `path` from its place down, and points m_name at
    // the file's name. The place is the first `placeLength` code units of
    // the path; when that is 0 (not known), the file's own folder.
    FolderChain::Reached reachFolderOf(const QString &path, qsizetype placeLength, bool checkAgain, int &error)
    {
        // Files of one folder follow each other: while the chain is at this
        // file's folder, only the name is encoded. A name whose bytes hold a
        // separator or a zero goes the whole way, to be split and refused as
        // the whole path is.
        if (!checkAgain && m_folderKnown && placeLength == m_placeLength && path.size() > m_folderText.size() + 1
            && path[m_folderText.size()] == u'/' && path.startsWith(m_folderText)) {
            PathCodec::encodeInto(QStringView(path).mid(m_folderText.size() + 1), m_nameBytes);
            if (!m_nameBytes.contains('/') && !m_nameBytes.contains('\0')) {
                m_name = m_nameBytes.constData();
                m_nameLength = m_nameBytes.size();
                return FolderChain::Reached::Yes;
            }
        }
        m_folderKnown = false;
        PathCodec::encodeInto(path, m_path);
        // No file has a zero byte in its path: the system would read such a
        // path only up to it, and so name another file.
        const qsizetype slash = m_path.lastIndexOf('/');
        if (m_path.contains('\0')) {
            error = EINVAL;
            return FolderChain::Reached::Failed;
        }
        if (slash < 0)
            return FolderChain::Reached::Changed; // no folder: not a path a search gives
        QByteArrayView place;
        if (placeLength > 0) {
            PathCodec::encodeInto(QStringView(path).left(placeLength), m_placeBytes);
            const qsizetype end = m_placeBytes.size();
            // The place must end where a name does, before the file's name.
            if (placeLength > path.size() || end > slash + (slash == 0 ? 1 : 0) || !m_path.startsWith(m_placeBytes)
                || (m_path[end] != '/' && !m_placeBytes.endsWith('/')))
                return FolderChain::Reached::Changed;
            place = m_placeBytes;
        } else {
            place = slash == 0 ? QByteArrayView("/") : QByteArrayView(m_path.constData(), slash);
        }
        m_names.clear();
        for (qsizetype at = place.size(); at < slash;) {
            qsizetype next = m_path.indexOf('/', at);
            if (next < 0 || next > slash)
                next = slash;
            const QByteArrayView name(m_path.constData() + at, next - at);
            if (name == "." || name == "..")
                return FolderChain::Reached::Changed;
            if (!name.isEmpty())
                m_names.push_back(name);
            at = next + 1;
        }
        m_name = m_path.constData() + slash + 1; // the path's own terminating zero ends it
        m_nameLength = m_path.size() - slash - 1;
        const FolderChain::Reached reached = m_chain.reach(place, m_names, checkAgain, error);
        // The text before the last separator names the folder reached when
        // the bytes split there too.
        const qsizetype textSlash = path.lastIndexOf(u'/');
        if (reached == FolderChain::Reached::Yes && textSlash >= 0
            && PathCodec::encode(QStringView(path).mid(textSlash + 1)).size() == m_nameLength) {
            m_folderText = path.left(textSlash);
            m_placeLength = placeLength;
            m_folderKnown = true;
        }
        return reached;
    }

    FolderChain m_chain;
    Trash m_trash;
    PrivateNames m_privateNames;
    // The private folder (named m_privateNames.current()) and the folder it
    // was made in, open.
    UniqueFd m_private;
    UniqueFd m_privateParent;
    // Where the file being removed is moved for its check: the private
    // folder under its own name, or, on a full volume, its own folder under
    // the private name.
    int m_hidden = -1;
    const char *m_hiddenName = nullptr;
    FileIdentity m_privateId;
    FileIdentity m_privateParentId;
    // The folder the chain is at, as text, when m_folderKnown.
    QString m_folderText;
    qsizetype m_placeLength = 0;
    bool m_folderKnown = false;
    QByteArray m_path; // the latest path, encoded
    QByteArray m_placeBytes; // its place, encoded
    QByteArray m_nameBytes; // the latest name, encoded alone
    std::vector<QByteArrayView> m_names; // the folders between the place and the file, in m_path
    const char *m_name = ""; // the file's name, zero-terminated
    qsizetype m_nameLength = 0;
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
