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
// keeps a few names (the two private folders it takes turns with, and the
// name a file gets beside itself on a full volume) for every folder while
// they are free: one name a run keeps the folder's index from growing a new
// entry, and the cache a forgotten name, for every folder.
class PrivateNames
{
public:
    static constexpr int Slots = 3;
    static constexpr std::size_t Size = PrivateName::PrefixLength + PrivateName::DigitCount + 1;

    PrivateNames()
        : m_state(QRandomGenerator::system()->generate64())
    {
        for (int slot = 0; slot < Slots; ++slot) {
            std::memcpy(m_names[slot], PrivateName::Prefix, PrivateName::PrefixLength);
            m_names[slot][Size - 1] = '\0';
            fresh(slot);
        }
    }

    // The name in use in `slot`, valid until fresh(slot).
    const char *name(int slot) const { return m_names[slot]; }

    // Another name for `slot`, for when the one in use is taken.
    const char *fresh(int slot)
    {
        // splitmix64
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t i = 0; i < PrivateName::DigitCount; ++i)
            m_names[slot][PrivateName::PrefixLength + i] = "0123456789abcdef"[(z >> (60 - 4 * i)) & 0xF];
        return m_names[slot];
    }

private:
    quint64 m_state;
    char m_names[Slots][Size];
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

// A run's private folder in one folder, and that folder, both open: held by
// the file system while the run is in the folder and by every file moved
// into it until that file is removed or given back. The last to let go
// removes it, while it still stands under its name and is empty: one that
// holds a file that could not be given back stays. On a full volume, where
// no private folder could be made, `folder` is not valid and files are
// given a private name in `parent` itself.
struct AsideFolder
{
    UniqueFd parent;
    UniqueFd folder;
    FileIdentity identity; // of `folder`
    char name[PrivateNames::Size] = {};

    AsideFolder() = default;
    AsideFolder(const AsideFolder &) = delete;
    AsideFolder &operator=(const AsideFolder &) = delete;
    ~AsideFolder()
    {
        struct stat st;
        if (folder.valid() && ::fstatat(parent.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && quint64(st.st_dev) == identity.device && quint64(st.st_ino) == identity.inode)
            ::unlinkat(parent.get(), name, AT_REMOVEDIR);
    }
};

// A listed file moved aside (into a private folder under its own name, or
// beside itself under a private name) and checked there. Dropped unfinished,
// it gives the file back.
class AsideFile final : public StagedRemoval
{
public:
    AsideFile(std::shared_ptr<const AsideFolder> aside, QByteArrayView name, const char *hiddenName,
              const QString &path)
        : m_aside(std::move(aside))
        , m_name(name.toByteArray())
        , m_hiddenName(m_aside->folder.valid() ? m_name : QByteArray(hiddenName))
        , m_path(path)
    {
    }
    AsideFile(const AsideFile &) = delete;
    AsideFile &operator=(const AsideFile &) = delete;
    ~AsideFile() override
    {
        if (!m_done)
            giveBack();
    }

    int hiddenFolder() const { return m_aside->folder.valid() ? m_aside->folder.get() : m_aside->parent.get(); }
    const char *hiddenName() const { return m_hiddenName.constData(); }
    void setSize(qint64 size) { m_size = size; }
    // The entry left the private folder by another way (into the trash).
    void forget() { m_done = true; }

    DeleteOutcome remove() override
    {
        m_done = true;
        if (::unlinkat(hiddenFolder(), hiddenName(), 0) == 0)
            return {DeleteOutcome::Result::Deleted, m_size, QString()};
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }

    QString giveBack() override
    {
        m_done = true;
        const int parent = m_aside->parent.get();
        if (RenameNoReplace::rename(hiddenFolder(), hiddenName(), parent, m_name.constData()) == 0) {
            RemovalSeam::at(RemovalSeam::Moment::GivenBack, parent, m_name.constData());
            return QString();
        }
        if (errno == ENOENT)
            return QString();
        const qsizetype slash = m_path.lastIndexOf(u'/');
        const QString hidden = QString::fromLatin1(m_aside->folder.valid() ? m_aside->name : hiddenName());
        return QCoreApplication::translate("PosixFileSystem", "The file was left as ") + m_path.left(slash + 1)
            + (m_aside->folder.valid() ? hidden + u'/' + m_path.mid(slash + 1) : hidden);
    }

    // Gives the file back and fails with `reason`, to which the words of
    // where it was left are added when its name could not be given back.
    DeleteOutcome refuse(const QString &reason)
    {
        DeleteOutcome outcome = failed(reason);
        const QString left = giveBack();
        if (!left.isEmpty())
            outcome.reason += u'\n' + left;
        return outcome;
    }

private:
    std::shared_ptr<const AsideFolder> m_aside;
    QByteArray m_name; // its own name in its folder
    QByteArray m_hiddenName; // its name where it was moved
    QString m_path;
    qint64 m_size = -1;
    bool m_done = false;
};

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
        DeleteOutcome outcome;
        const std::unique_ptr<AsideFile> aside = stage(path, listed, false, outcome);
        return aside ? aside->remove() : outcome;
    }

    std::unique_ptr<StagedRemoval> stageListedFile(const QString &path, const ListedFile &listed,
                                                   DeleteOutcome &outcome) override
    {
        return stage(path, listed, false, outcome);
    }

    DeleteOutcome trashListedFile(const QString &path, const ListedFile &listed) override
    {
        DeleteOutcome outcome;
        stage(path, listed, true, outcome);
        return outcome;
    }

    void releaseFolders() override
    {
        leaveAsideFolders();
        m_chain.close();
        m_folderKnown = false;
        m_trash.release();
        for (int slot = 0; slot < PrivateNames::Slots; ++slot)
            m_privateNames.fresh(slot); // each run names of its own
    }

    // Files moved into one private folder of a folder before the next goes
    // into the other: a run that removes files on one thread while it moves
    // the next ones aside on another then seldom has both wait for the same
    // folder's lock.
    static constexpr int TurnLength = 64;

private:
    // Moves the listed file into a private folder of the run in its own
    // folder (a folder of this user's alone, mode 0700), looks at what then
    // stands there, and hands that over for removal only when it is the
    // listed file: a name swapped in before the move (another file renamed
    // over it, or exchanged with it) is moved back and refused, and once in
    // the private folder no other user can rename anything in or out. With
    // `toTrash`, the file goes on into the trash at once, and the result is
    // always in `outcome`.
    std::unique_ptr<AsideFile> stage(const QString &path, const ListedFile &listed, bool toTrash,
                                     DeleteOutcome &outcome)
    {
        std::optional<DeleteOutcome> refusal;
        StatX::Result before;
        bool lookedFirst = false;
        // The way to a file that goes to the trash is checked for every file:
        // the trash records the path it was at.
        checkListed(path, listed, toTrash, refusal, before, lookedFirst);
        if (refusal) {
            outcome = *refusal;
            return nullptr;
        }
        const int folder = m_chain.descriptor();
        int error = 0;
        std::shared_ptr<const AsideFolder> aside = reachAsideFolder(error);
        if (!aside) {
            // No right to write in the folder, or a read-only volume: no
            // removal could be done there at all, and the reason says so.
            if (error == EACCES || error == EROFS) {
                outcome = failedWith(error);
                return nullptr;
            }
            // A full volume (or a folder that takes no more folders) is when
            // space is wanted most. Where nobody else may rename anything in
            // the folder, a private name beside the file is as safe.
            if (!onlyThisUserWritesIn(folder) || (error != ENOSPC && error != EDQUOT && error != EMLINK)) {
                outcome = failed(
                    QCoreApplication::translate("PosixFileSystem", "No private folder can be made for the removal: ")
                    + QString::fromLocal8Bit(std::strerror(error)));
                return nullptr;
            }
            aside = besideItself(error);
            if (!aside) {
                outcome = failedWith(error);
                return nullptr;
            }
        }
        RemovalSeam::at(RemovalSeam::Moment::Checked, folder, m_name);

        const int hidden = aside->folder.valid() ? aside->folder.get() : folder;
        const char *hiddenName = aside->folder.valid() ? m_name : m_privateNames.name(BesideSlot);
        int renamed = RenameNoReplace::rename(folder, m_name, hidden, hiddenName);
        for (int tries = 0; tries < 8 && renamed != 0 && errno == EEXIST && hidden == folder; ++tries) {
            hiddenName = m_privateNames.fresh(BesideSlot);
            renamed = RenameNoReplace::rename(folder, m_name, hidden, hiddenName);
        }
        if (renamed != 0) {
            error = errno;
            if (error != ENOENT) {
                outcome = failedWith(error);
                return nullptr;
            }
            // Gone from its name since the look just before: not found, unless
            // something stands there again.
            struct stat st;
            const bool stands = ::fstatat(folder, m_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            outcome = stands ? failed(fileChanged()) : notFound();
            return nullptr;
        }
        auto moved
            = std::make_unique<AsideFile>(std::move(aside), QByteArrayView(m_name, m_nameLength), hiddenName, path);
        if (hidden == folder)
            m_privateNames.fresh(BesideSlot); // the next file beside itself needs a name of its own
        RemovalSeam::at(RemovalSeam::Moment::Renamed, hidden, moved->hiddenName());

        StatX::Result after;
        if (!StatX::ofEntry(hidden, moved->hiddenName(), after)) {
            outcome = moved->refuse(failedWith(errno).reason);
            return nullptr;
        }
        // Without a birth time the listed identity holds the change time,
        // which the move itself changes: the file was looked at before it.
        const bool same = lookedFirst
            ? StatX::sameAfterRename(before, after)
            : after.isRegular && after.identity.hasBirthTime() && after.identity.fingerprint() == listed.file;
        if (!same) {
            outcome = moved->refuse(fileChanged());
            return nullptr;
        }
        // On the same look: the file must still be within the bounds of the
        // filter it was chosen under.
        if (!listed.bounds.passes(after.modifiedSeconds, after.size)) {
            outcome = moved->refuse(
                QCoreApplication::translate("PosixFileSystem", "The file no longer matches the filter: ")
                + listed.bounds.whyNot(after.modifiedSeconds, after.size));
            return nullptr;
        }
        moved->setSize(after.size);
        RemovalSeam::at(RemovalSeam::Moment::Verified, hidden, moved->hiddenName());
        if (!toTrash)
            return moved;
        const QByteArray folderPath = m_chain.fullPath();
        if (folderPath.isEmpty()) {
            outcome = moved->refuse(
                QCoreApplication::translate("PosixFileSystem", "The full path of the file's folder cannot be told"));
            return nullptr;
        }
        const QByteArray name(m_name, m_nameLength);
        const Trash::Outcome trashed = m_trash.moveEntry(folder, folderPath, hidden, moved->hiddenName(), name);
        switch (trashed.result) {
        case Trash::Result::Moved:
            moved->forget();
            outcome = {DeleteOutcome::Result::Trashed, after.size, QString()};
            return nullptr;
        case Trash::Result::Gone:
            moved->forget();
            outcome = failed(fileChanged());
            return nullptr;
        case Trash::Result::Failed: break;
        }
        outcome = moved->refuse(trashed.reason);
        return nullptr;
    }

    // The private folder of the run in the folder the chain is at that the
    // next file is moved into: one of two, by turns of TurnLength files, each
    // made when first wanted; those of the folder before are let go (and
    // removed once no file of theirs waits). A folder is made under a fresh
    // private name, opened with no link followed, and taken only when it is
    // a folder of this user's alone on the same volume: one put in its place
    // between the two calls is not.
    std::shared_ptr<const AsideFolder> reachAsideFolder(int &error)
    {
        const FileIdentity &at = m_chain.identity();
        if (!m_asideIn.sameNode(at)) {
            leaveAsideFolders();
            m_asideIn = at;
        }
        const int turn = (m_movedHere++ / TurnLength) % 2;
        if (m_aside[turn])
            return m_aside[turn];
        const int folder = m_chain.descriptor();
        const char *name = m_privateNames.name(turn);
        int made = ::mkdirat(folder, name, 0700);
        for (int tries = 0; tries < 8 && made != 0 && errno == EEXIST; ++tries) {
            name = m_privateNames.fresh(turn);
            made = ::mkdirat(folder, name, 0700);
        }
        if (made != 0) {
            error = errno;
            return nullptr;
        }
        RemovalSeam::at(RemovalSeam::Moment::PrivateMade, folder, name);
        UniqueFd opened(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!opened.valid() || ::fstat(opened.get(), &st) != 0) {
            error = errno;
            return nullptr;
        }
        if (st.st_uid != fileSystemUser() || (st.st_mode & 077) != 0 || quint64(st.st_dev) != at.device) {
            error = EPERM;
            return nullptr;
        }
        auto aside = std::make_shared<AsideFolder>();
        aside->parent = UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!aside->parent.valid()) {
            error = errno;
            ::unlinkat(folder, name, AT_REMOVEDIR);
            return nullptr;
        }
        aside->folder = std::move(opened);
        aside->identity = {quint64(st.st_dev), quint64(st.st_ino), 0};
        std::memcpy(aside->name, name, sizeof aside->name);
        m_aside[turn] = aside;
        return aside;
    }

    // For a full volume: no private folder, the file's own folder held for
    // the file given a private name beside itself.
    std::shared_ptr<const AsideFolder> besideItself(int &error)
    {
        auto aside = std::make_shared<AsideFolder>();
        aside->parent = UniqueFd(::fcntl(m_chain.descriptor(), F_DUPFD_CLOEXEC, 0));
        if (!aside->parent.valid()) {
            error = errno;
            return nullptr;
        }
        return aside;
    }

    // Lets go of the private folders of the folder the run was in: each is
    // removed once no file moved into it waits any more.
    void leaveAsideFolders()
    {
        m_aside[0].reset();
        m_aside[1].reset();
        m_asideIn = {};
        m_movedHere = 0;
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
    static constexpr int BesideSlot = 2; // the name slot of a file given a private name beside itself
    // The private folders of the folder the chain is at (m_asideIn), made
    // when first wanted, and the files moved aside there so far.
    std::shared_ptr<AsideFolder> m_aside[2];
    FileIdentity m_asideIn;
    int m_movedHere = 0;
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
