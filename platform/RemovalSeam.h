#pragma once

// The moments inside the removal of one file where another program could act
// between two system calls, named so that tests can act there on purpose:
// each removal calls at() at every one of them. In the program nothing is
// hooked and at() only looks whether something is.
namespace RemovalSeam {

enum class Moment {
    // The private folder (`name`) was made in the folder and not yet opened.
    PrivateMade,
    // The folder was found to be the listed one (and, where its volume keeps
    // no birth time, the entry under its own name the listed file); the
    // entry has not moved. `name` is its own name.
    Checked,
    // The entry was moved into the private folder (`folderFd`), under its
    // own name, and not yet looked up again.
    Renamed,
    // The entry in the private folder was found to be the listed file and
    // is not yet removed or moved into the trash.
    Verified,
    // The trash kept for the folder was found still in place; nothing of the
    // move has been written yet. `name` is the entry in the private folder.
    TrashChecked,
    // An entry moved aside and not removed (refused by its check, or held
    // back because a file before it failed, or because the run stopped) has
    // its own name again in `folderFd`, its folder.
    GivenBack,
    // A free name was chosen in the trash and its .trashinfo written; the
    // entry has not moved. `name` is that name in the trash's files/.
    TrashNamed,
};

// `folderFd` is the open folder the entry stands in (its own folder, or the
// private folder); for TrashNamed, the trash's files/.
void at(Moment moment, int folderFd, const char *name);

} // namespace RemovalSeam
