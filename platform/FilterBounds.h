#pragma once

#include <QString>

#include <limits>

// The bounds of a filter that a file must still be within when a deletion
// reaches it: its last modification, in whole seconds since the epoch, and
// its size in bytes, both inclusive. The widest bounds (the default) let
// every file through.
struct FilterBounds
{
    qint64 earliest = std::numeric_limits<qint64>::min();
    qint64 latest = std::numeric_limits<qint64>::max();
    qint64 smallest = std::numeric_limits<qint64>::min();
    qint64 largest = std::numeric_limits<qint64>::max();

    bool passes(qint64 modifiedSeconds, qint64 size) const
    {
        return modifiedSeconds >= earliest && modifiedSeconds <= latest && size >= smallest && size <= largest;
    }

    // What of a file that does not pass is out of bounds, in words for an
    // error box: "modified 2026-12-17 14:02" (local time) or "size 12 345
    // bytes"; empty when it passes.
    QString whyNot(qint64 modifiedSeconds, qint64 size) const;
};
