#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QString>

// Where a file goes when it is moved to the trash: a trash on the file's own
// mount, since only there can a rename take it. The home trash when it lies
// on that mount; else the trash at the root of the mount, shared or the
// user's own. Missing trash folders are made, with mode 0700.
namespace TrashLocation {

// A trash found for a folder, open.
struct Found
{
    UniqueFd files;
    UniqueFd info;
    QByteArray prefix; // what Path= puts before the name of a file of the folder
    QByteArray path; // the trash folder's full path (files/ and info/ are in it)
};

// $XDG_DATA_HOME/Trash, or $HOME/.local/share/Trash; empty when neither
// variable holds a full path.
QByteArray homeTrashPath();

// The full path of the folder open as `folderFd`, as the system resolved it
// when it was opened (no link on the way, a bind mount as mounted); empty
// when the path the system gives does not lead back to that folder (removed
// meanwhile, outside this process's root, or longer than a path may be).
QByteArray fullPathOf(int folderFd);

// The trash for the files of the folder open as `folderFd`, whose full path
// is `folderPath`:
// - the home trash at `homeTrash` (links on the way followed: it is the
//   user's own) when it lies on the folder's mount, with a prefix making
//   Path= absolute;
// - else, at the root of the folder's mount (TOP), TOP/.Trash/UID when
//   TOP/.Trash is a real folder with the sticky bit and UID in it can be had
//   as a real folder of the user's, or else TOP/.Trash-UID, which must be a
//   real folder of the user's; Path= then counts from TOP.
// False with `problem` (words for the user) when no trash can be had.
bool find(int folderFd, const QByteArray &folderPath, const QByteArray &homeTrash, Found &out, QString &problem);

} // namespace TrashLocation
