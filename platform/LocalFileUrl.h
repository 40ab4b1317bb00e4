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
