#pragma once

#include <QByteArray>
#include <QString>

#include "tables/FileFilter.h"

#include <functional>
#include <vector>

class FileList;
class GridModel;

// The tables as data for other programs: CSV (RFC 4180), TSV and JSON, in
// UTF-8 with headers in English whatever the locale, numbers as plain
// integers without grouping.
//
// Names are bytes, and not every name is valid UTF-8. TSV writes a name's own
// bytes, except that a TAB, LF, CR or backslash in it is written as "\t",
// "\n", "\r" or "\\", so that every record stays one line. CSV and JSON
// must be text: there a byte that is not part of valid UTF-8 is written as
// "\xHH" (two hex digits) and a backslash as "\\". Both escapes can be
// undone (unescape()), so the original bytes can always be recovered.
//
// In CSV, a name that starts with "=", "+", "-", "@", a TAB or a CR, which a
// spreadsheet would run as a formula, or with a single quote, is written with
// a single quote before it (and the cell in double quotes): spreadsheets show
// it as text, and a reader drops the first quote of any name cell that
// starts with one before undoing the escapes. TSV and JSON are exact.
namespace Export {

enum class Format { Tsv, Csv, Json };

struct ExtensionRow
{
    QString extension;
    qint64 files = 0;
    qint64 bytes = 0;
    double share = 0; // percent of the total
};

struct FileRow
{
    QString folder; // empty for a path that has none
    QString name;
    qint64 size = 0;
    QString path() const;
};

// The rows of an extension table or a file table as they stand, their
// grouped digits read back; the blank row of an empty table is no row.
std::vector<ExtensionRow> extensionRows(const GridModel &table);
std::vector<FileRow> fileRows(const GridModel &table);

// The extension table of a file list: one row per extension with its files,
// bytes and share of `total`, sorted by bytes, largest first (ties by
// extension). With `onDisk` bytes are the space the files take, each file
// once (fileWeight).
std::vector<ExtensionRow> extensionsOf(const FileList &list, qint64 total, bool onDisk = false);
// The files of one extension, in the order of the list; with `onDisk` each
// with the space it takes.
std::vector<FileRow> filesOf(const FileList &list, const QString &extension, bool onDisk = false);
// The same over the files that pass `filter`; shares are of their total.
std::vector<ExtensionRow> extensionsOf(const FileList &list, const FileFilter::Test &filter);
std::vector<FileRow> filesOf(const FileList &list, const QString &extension, const FileFilter::Test &filter);

struct YearRow
{
    int year = 0;
    qint64 files = 0;
    qint64 bytes = 0;
    double share = 0; // percent of the total
};
// The files that pass `filter` by year of last modification (local time),
// oldest first, with their share of the bytes that pass.
std::vector<YearRow> yearsOf(const FileList &list, const FileFilter::Test &filter);

// "Extension", "Files", "Bytes", "Share" (share with two decimals).
QByteArray writeExtensions(const std::vector<ExtensionRow> &rows, Format format);
// "Year", "Files", "Bytes", "Share".
QByteArray writeYears(const std::vector<YearRow> &rows, Format format);
// `withFolders`: "Filename", "Directory", "Size" as the file tables show a
// file; otherwise "Path", "Size".
QByteArray writeFiles(const std::vector<FileRow> &rows, Format format, bool withFolders);

enum class Saved {
    Yes,
    NotRegular, // something other than a regular file stands at the path
    Failed, // the file could not be written in full
};

// Writes `bytes` as the whole of the file at `path`, replacing it in one
// step. Only a regular file is replaced, or a new one made where nothing
// stands; a symbolic link to a regular file stays and the file it leads to is
// replaced, in its own folder. A device, FIFO, socket or folder at the path,
// or a link to one or to nothing, gives NotRegular and is not touched. On any
// failure what stood at the path stays as it was.
Saved save(const QString &path, const QByteArray &bytes);

// For tests: called with the path about to be replaced, after the new file
// is written in full and before it takes the old one's place. An empty
// function removes the hook.
void setBeforeReplace(std::function<void(const QString &target)> hook);

// A name as the format writes it (without CSV quotes or JSON escaping).
QByteArray escapedName(const QString &name, Format format);
// Undoes escapedName() for TSV, CSV and JSON alike: the original bytes.
QByteArray unescape(const QByteArray &text);

} // namespace Export
