#pragma once

#include "model/FileList.h"

// What one listed file weighs in the figures the program shows: its size;
// or, with `onDisk`, the space it takes on its volume (its allocated
// blocks: nothing for the holes of a sparse file), counted at its first name
// only, so that a second name of a hard-linked file weighs 0 and each file
// counts once.
inline qint64 fileWeight(const FileList &list, int line, bool onDisk)
{
    if (!onDisk)
        return list.size(line);
    return list.firstName(line) ? qint64(list.bytesOnDisk(line)) : 0;
}
