#pragma once

#include "platform/FileIdentity.h"

#include <QString>

#include <functional>
#include <memory>

// What became of one file a deletion was asked to remove, permanently or
// into the trash.
struct DeleteOutcome
{
    enum class Result {
        Deleted, // this call removed it for good
        Trashed, // this call moved it into the trash, from where it can be restored
        NotFound, // nothing stood at its path any more (moved away or removed by another program): not deleted
        Failed, // it is still there, or it could not be told apart from another file
    };

    Result result = Result::Failed;
    // Deleted, Trashed: the bytes the file held when it was removed (looked
    // up right before the unlink or the move); -1 when not known (the caller
    // then counts the size the search listed).
    qint64 size = -1;
    // Failed: why, in words for the user ("Permission denied", "The file
    // changed since the search"); may be empty when nothing more is known.
    // When a file could not be given its own name back, a second line says
    // where it was left ("The file was left as /p/.quorvex-deleting-...").
    QString reason;

    // This call took the file from its folder: deleted, or moved into the
    // trash. Callers that word their log by the result tell Trashed from
    // Deleted ("File moved to trash: " against "File deleted: "). A file not
    // found was removed by no one the program knows of: it never counts as
    // deleted.
    bool removed() const { return result == Result::Deleted || result == Result::Trashed; }
};

// A listed file that stageListedFile() moved aside and found to be the
// listed file, waiting for its removal: the second half of
// deleteListedFile(). It may be finished on another thread than the one
// that staged it, while the file system goes on with other files; exactly
// one of its two calls finishes it (an object dropped unfinished gives the
// file back).
class StagedRemoval
{
public:
    virtual ~StagedRemoval() = default;

    // Removes the file for good: Deleted, with the size it had when it was
    // checked. When the system refuses, Failed with its reason, the file
    // given its own name back as deleteListedFile() does.
    virtual DeleteOutcome remove() = 0;

    // Gives the file its own name back in its folder, never over anything
    // that took that name meanwhile. Returns an empty text, or, when the name
    // could not be given back, the words that say where the file was left
    // ("The file was left as /p/.quorvex-deleting-.../a.tmp").
    virtual QString giveBack() = 0;
};

// A removal done whole when remove() is called, with nothing moved aside
// before: for removals that cannot be split (into the trash), and for
// stand-ins in tests.
class WholeRemoval final : public StagedRemoval
{
public:
    explicit WholeRemoval(std::function<DeleteOutcome()> removal)
        : m_removal(std::move(removal))
    {
    }
    DeleteOutcome remove() override { return m_removal(); }
    QString giveBack() override { return QString(); }

private:
    std::function<DeleteOutcome()> m_removal;
};

// The file operations the program performs on paths it listed. Paths are the
// program's texts; the implementation maps them to the system's bytes
// (PathCodec on Linux).
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Removes the file (or the link itself) at `path`. Returns false when the
    // system refused. Never removes a folder that is not a link.
    virtual bool removeFile(const QString &path) = 0;

    // True when anything at all stands at `path` (a link is not followed),
    // and also when the system cannot tell (the path is too long, a folder on
    // it cannot be searched).
    virtual bool pathExists(const QString &path) = 0;

    // Deletes the file a search listed at `path`, only while it is still that
    // file in that folder. The folder is reached from the place the search
    // started from (the first `listed.placeLength` code units of the path;
    // the file's own folder when that is 0): the place by its path, a link
    // followed, then each folder below it by its one name from its parent's
    // descriptor, no link followed, so a path of any length is reached. The
    // folder reached must be the folder the search listed, and the file a
    // regular file with the identity the search recorded. A folder replaced
    // by a link, by a file or by another folder, a file replaced by another
    // (moved over it, or made anew with a reused inode number) or by a link,
    // and a file whose identity was never recorded are failures; nothing is
    // deleted then. So is a file whose modification time or size, looked up
    // with its identity, is no longer within `listed.bounds` ("The file no
    // longer matches the filter: modified 2026-12-17 14:02"). A path at which nothing stands any more (the file, its
    // folder or its place moved away or removed) is NotFound.
    //
    // The file is first moved, without replacing anything, into a private
    // folder the run makes in its checked folder (PrivateName.h; mode 0700,
    // this user's alone, removed again when the run leaves the folder), and
    // what then stands there is removed only while it is the listed file:
    // no other user can rename anything in that folder. A name swapped in
    // before the move is moved back and refused as changed. Whatever fails
    // after the move, the entry gets its own name back; when that name was
    // taken meanwhile, it stays in the private folder and the reason says
    // where. Where no private folder can be made (a read-only or full
    // volume), nothing is removed: "No private folder can be made for the
    // removal: " and the system's reason.
    //
    // This base version, for stand-ins in tests, checks no identity: it
    // removes the file and asks whether the path is free afterwards.
    virtual DeleteOutcome deleteListedFile(const QString &path, const ListedFile &listed)
    {
        Q_UNUSED(listed);
        removeFile(path);
        DeleteOutcome outcome;
        if (!pathExists(path))
            outcome.result = DeleteOutcome::Result::Deleted;
        return outcome;
    }

    // The first half of deleteListedFile(): every check and the move aside,
    // up to the moment the file would be removed. Returns the file, moved
    // aside and found to be the listed one, for StagedRemoval::remove();
    // otherwise null, with the outcome in `outcome` (Failed or NotFound: a
    // file is never removed here), and nothing was done to the file. So a
    // caller may check and move the next files on one thread while another
    // removes those before them.
    //
    // This base version, for stand-ins in tests, moves nothing aside: the
    // whole of deleteListedFile() is done by remove().
    virtual std::unique_ptr<StagedRemoval> stageListedFile(const QString &path, const ListedFile &listed,
                                                           DeleteOutcome &outcome)
    {
        Q_UNUSED(outcome);
        return std::make_unique<WholeRemoval>([this, path, listed] { return deleteListedFile(path, listed); });
    }

    // Moves the file a search listed at `path` into the desktop trash, after
    // the same checks and the same private rename as deleteListedFile(): only
    // while it is still that file in that folder, with the same failures and
    // the same NotFound. Trashed on success, with the file's size as it was
    // looked up before the move. The way from the place down is checked again
    // for every file: the trash records the path the file was at.
    //
    // Which trash: the home trash ($XDG_DATA_HOME/Trash, by default
    // ~/.local/share/Trash; links on the way to it and a files/ that is a
    // link are followed, as the user's own) when it lies on the file's mount
    // (a rename cannot leave a mount; a bind mount of the home volume is
    // another mount). Otherwise the trash at the top folder $top of the
    // file's own mount: $top/.Trash/UID when $top/.Trash is a real folder
    // (not a link) with the sticky bit and UID in it is a real folder of the
    // user's; else $top/.Trash-UID, which must be a real folder (not a link)
    // owned by the user, or the file is not trashed. Missing folders are made
    // with mode 0700. $top is found by climbing from the open folder to the
    // root of its mount, and the folder's own full path is the open place's
    // (as the system tells it) and the names below it, so a folder path
    // through a link names the real place.
    //
    // How: NAME.trashinfo is written first, with an exclusive create, into
    // info/ (Path=: the file's path, every byte outside A-Z a-z 0-9 - . _ ~ /
    // percent-encoded, so a name that is not UTF-8 reads back exactly;
    // absolute for the home trash, relative to $top otherwise; DeletionDate=
    // in local time, YYYY-MM-DDThh:mm:ss), under a name free in both info/
    // and files/ (on a clash a number goes before the extension: "a.2.txt");
    // then the file is renamed from the checked folder into files/NAME,
    // never over anything. The trash kept from the file before serves again
    // only while its files/ and info/ still stand at its path. The file is
    // never copied and never deleted: when
    // no trash can be made on its volume ("No trash can be made on this
    // volume: Read-only file system"), when its folder's full path cannot be
    // told, or when the rename is refused (no permission, an immutable
    // file), the result is Failed with the reason, the file stays where it
    // was and the .trashinfo written for it is removed again.
    //
    // This base version, for stand-ins in tests, moves nothing: it answers
    // Failed, "Moving to the trash is not supported here", so a stand-in
    // that does not take it over never deletes a file it was asked to trash.
    virtual DeleteOutcome trashListedFile(const QString &path, const ListedFile &listed)
    {
        Q_UNUSED(path);
        Q_UNUSED(listed);
        return {DeleteOutcome::Result::Failed, -1, QStringLiteral("Moving to the trash is not supported here")};
    }

    // Lets go of anything held open between calls (a run of deletions keeps
    // the folders from the place down open, and the trash it moves files
    // into).
    // Called when a run ends.
    virtual void releaseFolders() { }

    // The system's file functions.
    static FileSystem &native();
};
