#pragma once

#include <QString>

class QFile;

// A small file that the program reads and replaces whole (the settings file),
// opened only when it is a regular file. Whatever else may stand at a path,
// a FIFO, a socket, a device, a folder, a link to one of those or a link that
// leads nowhere, is told apart from its metadata before anything is opened,
// so no call here ever blocks on a FIFO or reads a device without end.
//
// Paths are turned into bytes as QFile does, so a RegularFile and a QFile or
// QSaveFile given the same text name the same file.
class RegularFile
{
public:
    enum class Status {
        Opened, // a regular file, open for the access asked for
        Missing, // nothing at all stands at the path
        NotRegular, // something stands there that is not a regular file, or
                    // is a symbolic link that leads to nothing
        Failed, // the path could not be examined or the file not opened
                // (no permission, a file where a folder should be...)
    };
    enum class Access { Read, Write, ReadWrite };

    // Opens `path` when it names a regular file, following symbolic links.
    // A FIFO, device or socket is never opened; the descriptor is checked once
    // more after opening, so one swapped in meanwhile is closed unread.
    // Write and ReadWrite need this thread's file-system identity to be
    // allowed what they name, so a read-only file gives Failed; opening never
    // truncates. The descriptor is blocking.
    static RegularFile open(const QString &path, Access access);

    // True when nothing, not even a dangling link, stands at `path`.
    static bool isMissing(const QString &path);

    // True when a regular file itself (not a link to one) or nothing at all
    // stands at `path`: what a rename to `path` may replace.
    static bool isRegularOrMissing(const QString &path);

    // True when `folder` is a folder in which this thread's file-system
    // identity (what setfsuid sets, not merely the real user) may create
    // files.
    static bool canCreateIn(const QString &folder);

    // Writes what the system still holds for the descriptor to the disk.
    // False on an error the data may have been lost to (no space, I/O); true
    // when the file system has nothing to sync.
    static bool syncToDisk(int descriptor);

    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    Status status() const { return m_status; }
    bool isOpen() const { return m_descriptor >= 0; }
    // The errno of a Failed open.
    int error() const { return m_error; }

    // The opened file's own absolute path: every link resolved, in the path's
    // folders too. Empty unless the file was opened.
    QString resolvedPath() const { return m_resolved; }

    // True when resolvedPath() still names the opened file itself (the same
    // file, not a link to it and not another file put in its place).
    bool isStillAtResolvedPath() const;

    // Hands the descriptor to `file`, opened for reading; `file` closes it.
    // False, closing the descriptor, when the file cannot take it.
    bool moveInto(QFile &file);

private:
    RegularFile() = default;
    void close();

    Status m_status = Status::Failed;
    int m_descriptor = -1;
    int m_error = 0;
    QString m_resolved;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
