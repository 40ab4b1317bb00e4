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

    // Moves the entry `name` (one name, no '/') of the folder open as
    // `folderFd` into a trash on the same mount, the one TrashLocation::find()
    // gives: the home trash when that lies on the folder's mount, else the
    // trash at the root of the folder's mount. A free name is taken in the
    // trash (TrashInfo::trashName()), the .trashinfo written to info/ first
    // with an exclusive create, then the entry renamed into files/ without
    // replacing anything; when the rename fails, the .trashinfo is removed. The entry is
    // renamed from `folderFd`, so the folder the caller checked is the one
    // it leaves. The folder's full path is taken from the open folder (links
    // and bind mounts resolved) and must be one the system can tell; a
    // folder deeper than the system's path limit fails.
    //
    // The trash folders found for one folder are kept open for the next
    // entry of it, as long as they still stand, until release().
    Outcome moveEntry(int folderFd, const char *name);

    // Closes what is kept open between calls.
    void release();

private:
    void closeTrash();
    Outcome moveInto(int folderFd, const char *name);

    // What the trash kept open was chosen for.
    quint64 m_folderDevice = 0;
    quint64 m_folderInode = 0;
    QByteArray m_folderPath; // full path, no link on the way
    QByteArray m_homeTrash; // the home trash path at the time
    // The chosen trash.
    UniqueFd m_files;
    UniqueFd m_info;
    QByteArray m_prefix; // what Path= puts before a name of this folder
    // The last number a name clashing in a trash was given, so that a run
    // trashing many files of one name does not try every number again.
    QHash<QByteArray, int> m_lastAttempt;
};
