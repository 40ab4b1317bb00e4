#pragma once

#include "model/TextHelpers.h"

#include <QString>
#include <vector>

// What the treemap of the extensions draws: one entry per extension of
// "Available extensions" and "Selected extensions", with the figures of the
// files listed now and, for the second level, the biggest of those files.
// Plain values: TreemapBuilder fills them from the tables and the file list,
// tests write them by hand.

// One listed file, named the way the file list holds it.
struct TreemapFile
{
    QString folder; // null when `name` holds the whole path
    QString name;
    qint64 size = 0;

    // The file's path as the file list spells it.
    QString path() const { return folder.isNull() ? name : folder + NativeSeparator + name; }
};

struct TreemapExtension
{
    QString extension;
    qint64 files = 0;
    qint64 bytes = 0;
    bool selected = false; // a row of "Selected extensions"
    // The biggest files of the extension, biggest first, ties in the order of
    // listing; empty when the second level is not wanted for it.
    std::vector<TreemapFile> biggest;
};

struct TreemapInput
{
    std::vector<TreemapExtension> extensions;
    // The sum of every extension's bytes: the whole the shares are taken of.
    qint64 totalBytes = 0;
};
