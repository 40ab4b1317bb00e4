#pragma once

#include "tables/TreemapInput.h"

#include <QString>
#include <vector>

// The texts of the treemap: labels and tooltips. Sizes are in bytes with
// digits grouped as the tables group them, shares as the "%" column writes
// them, of TreemapInput::totalBytes.
namespace TreemapTexts {

// The extension as the label shows it: the table's text, or "(no extension)"
// for files whose names have none.
QString extensionName(const TreemapExtension &extension);

// "EXT  size  %" as parts, for a label that is laid out on one line or on
// three.
struct LabelParts
{
    QString name;
    QString size;
    QString share;
    QString oneLine() const { return name + QStringLiteral("  ") + size + QStringLiteral("  ") + share; }
};
LabelParts labelOf(const TreemapExtension &extension, qint64 totalBytes);
LabelParts labelOfOther(const TreemapInput &input, const std::vector<int> &merged, qint64 otherBytes);

// "12.34%".
QString shareOf(qint64 bytes, qint64 totalBytes);

// Extension name (with "(selected)" for a row of "Selected extensions"),
// then its files, bytes and share, one a line.
QString toolTipOfExtension(const TreemapExtension &extension, qint64 totalBytes);

// The figures of "other", then its extensions, biggest first, one a line as
// "EXT  size  %"; past `maxListed` of them a last line says how many more
// there are.
QString toolTipOfOther(const TreemapInput &input, const std::vector<int> &merged, qint64 otherBytes,
                       int maxListed = 40);

// The file's name, folder, bytes and share of its extension's bytes.
QString toolTipOfFile(const TreemapFile &file, const TreemapExtension &extension);

} // namespace TreemapTexts
