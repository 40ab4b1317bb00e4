#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The texts of the desktop trash: the NAME.trashinfo file that tells where a
// trashed file was and when it went, and the names a file may take in the
// trash. Bytes in, bytes out: a name that is not UTF-8 keeps its bytes.
namespace TrashInfo {

// What follows a file's name in info/.
inline constexpr QByteArrayView Suffix = ".trashinfo";

// The whole content of a .trashinfo:
//   [Trash Info]
//   Path=<path>
//   DeletionDate=<date>
// with every byte of `path` outside A-Z a-z 0-9 - . _ ~ written as %XX and
// '/' kept, so any path, text or not, reads back byte for byte. `date` is
// put as it is (deletionDate() makes it).
QByteArray text(QByteArrayView path, QByteArrayView date);

// The present local time as YYYY-MM-DDThh:mm:ss; empty when the system
// cannot tell it.
QByteArray deletionDate();

// The name that try number `attempt` (1, 2, 3...) gives a file called
// `name` in the trash: the name itself first, then the number put before its
// extension ("a.txt", "a.2.txt", "a.3.txt"; "notes", "notes.2"). The result,
// with Suffix after it, fits in a name the system takes (255 bytes): a longer
// name is cut, at a character boundary where the bytes are UTF-8.
QByteArray trashName(QByteArrayView name, int attempt);

} // namespace TrashInfo
