#pragma once

// The moments inside the removal of one file where another program could act
// between two system calls, named so that tests can act there on purpose:
// each removal calls at() at every one of them. In the program nothing is
// hooked and at() only looks whether something is.
namespace RemovalSeam {

enum class Moment {
    // The entry was looked up under its own name and found to be the listed
    // file; `name` is that name.
    Checked,
    // The entry was renamed to its private name (`name`) and not yet looked
    // up again.
    Renamed,
    // The trash kept for the folder was found still in place; nothing of the
    // move has been written yet. `name` is the entry's private name.
    TrashChecked,
    // A free name was chosen in the trash and its .trashinfo written; the
    // entry has not moved. `name` is that name in the trash's files/.
    TrashNamed,
};

// `folderFd` is the open folder the entry stands in; for TrashNamed, the
// trash's files/.
void at(Moment moment, int folderFd, const char *name);

} // namespace RemovalSeam
