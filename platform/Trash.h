#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Trash: moves a file into the desktop trash of its volume, in the layout
// the Linux desktops share, so that their trash windows list it and can put
// it back. A trash folder holds files/, with the trashed files, and info/,
// with one NAME.trashinfo per file telling where it was and when it went.
//
// It moves, and only moves: a file is never copied into a trash and never
// deleted when no trash takes it. Which file to move is the caller's
// business; this only finds the trash and carries the entry over.
class Trash
{
public:
    enum class Result {
        Moved, // the entry is in files/, its .trashinfo in info/
        Gone, // the entry vanished before it could be moved
        Failed, // the entry is where it was; nothing was left in the trash
    };
    struct Outcome
    {
        Result result = Result::Failed;
        QString reason; // Failed: why, in words for the user
    };

    Trash() = default;
    ~Trash();
    Trash(const Trash &) = delete;
    Trash &operator=(const Trash &) = delete;

    // Moves the entry `entry` (one name, no '/') of the folder open as
    // `entryFd`, a folder in the folder open as `folderFd` (or that folder
    // itself) whose full path is `folderPath`, into a trash on the same
    // mount, the one TrashLocation::find() gives: the home trash when that
    // lies on the folder's mount, else the trash at the root of the folder's
    // mount. `name` is the file's own name, which the entry may not bear
    // while it is moved (it may stand under a private name): the trash names
    // the file after it, and its .trashinfo says it was at
    // `folderPath`/`name`. A free name is taken in the trash
    // (TrashInfo::trashName()), the .trashinfo written to info/ first with
    // an exclusive create, then the entry renamed into files/ without
    // replacing anything; when the rename fails, the .trashinfo is removed.
    // The entry is renamed from `entryFd`, so the folder the caller checked
    // is the one it leaves; the trash is chosen for `folderFd`.
    //
    // The trash folders found for one folder are kept open for the next
    // entry of it, until release(), and serve only while files/ and info/
    // still stand at the trash's path: a trash renamed meanwhile would take
    // files no trash window finds, and one removed is made again. A trash
    // that goes away between that look and the move is looked for once more.
    Outcome moveEntry(int folderFd, const QByteArray &folderPath, int entryFd, const char *entry,
                      const QByteArray &name);

    // Closes what is kept open between calls.
    void release();

private:
    void closeTrash();
    // Finds the trash for the folder, unless the one kept serves.
    bool choose(int folderFd, const QByteArray &folderPath, QString &problem);
    bool standsStill() const;
    // `trashGone` when files/ or info/ went away under the move.
    Outcome moveInto(int entryFd, const char *entry, const QByteArray &name, bool &trashGone);

    // What the trash kept open was chosen for.
    quint64 m_folderDevice = 0;
    quint64 m_folderInode = 0;
    QByteArray m_folderPath; // full path, no link on the way
    QByteArray m_homeTrash; // the home trash path at the time
    // The chosen trash.
    UniqueFd m_files;
    UniqueFd m_info;
    QByteArray m_prefix; // what Path= puts before a name of this folder
    QByteArray m_path; // the trash folder's full path
    // The last number a name clashing in a trash was given, so that a run
    // trashing many files of one name does not try every number again.
    QHash<QByteArray, int> m_lastAttempt;
};
