#pragma once

#include <QStringView>
#include <QUrl>

// The file:// address of a path in the program's text form. The address is
// built from the name's real bytes (see PathCodec), every byte outside the
// unreserved set and "/" percent-encoded, so a name that is not valid UTF-8,
// or that holds "#", "?", "%" or spaces, still names exactly that file.
QUrl localFileUrl(QStringView path);

// The address of the folder that holds `path`: everything before its last
// "/" ("/" itself for a file in the root).
QUrl localFolderUrl(QStringView path);

// The path a file:// address names, in the program's text form, its
// percent-encoded bytes taken as they are (a name that is not UTF-8 keeps
// them); empty for an address of another kind, of a host other than none or
// "localhost", with a path that is not absolute, or holding a zero byte.
QString localPathOfUrl(const QUrl &url);

// For a dropped file or folder: the folder itself, or the folder that holds
// a file (links followed: the user named them). Empty when nothing stands at
// the path, or when the path holds a zero byte (no file has one).
QString folderOfDropped(const QString &path);
