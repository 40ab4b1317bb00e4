/*
 * Builds the treemap's label parts and tooltips from the input's extensions and files. Byte counts
 * pass through grouped and shares through shareOf, and the "other" texts sum over the extension
 * indices in merged; every fixed word goes through QCoreApplication::translate in the
 * "TreemapTexts" context.
 */
#include "tables/TreemapTexts.h"
#include "model/TextHelpers.h"
#include "tables/Analysis.h"

#include <QCoreApplication>

namespace TreemapTexts {

namespace {

QString grouped(qint64 bytes)
{
    return groupDigits(int64ToText(bytes));
}

// Sums the file counts of the merged extensions; an empty list gives 0.
qint64 filesOf(const TreemapInput &input, const std::vector<int> &merged)
{
    qint64 files = 0;
    for (int i : merged)
        files += input.extensions[size_t(i)].files;
    return files;
}

} // namespace

QString extensionName(const TreemapExtension &extension)
{
    return extension.extension.isEmpty() ? QCoreApplication::translate("TreemapTexts", "(no extension)")
                                         : extension.extension;
}

QString shareOf(qint64 bytes, qint64 totalBytes)
{
    // Takes Analysis's share text, drops any surrounding whitespace and appends the percent sign.
    return Analysis::shareText(bytes, totalBytes).trimmed() + u'%';
}

LabelParts labelOf(const TreemapExtension &extension, qint64 totalBytes)
{
    return {extensionName(extension), grouped(extension.bytes), shareOf(extension.bytes, totalBytes)};
}

LabelParts labelOfOther(const TreemapInput &input, const std::vector<int> &merged, qint64 otherBytes)
{
    // The name counts the merged extensions, so three merged give "other (3)".
    return {QCoreApplication::translate("TreemapTexts", "other (%1)").arg(merged.size()), grouped(otherBytes),
            shareOf(otherBytes, input.totalBytes)};
}

QString toolTipOfExtension(const TreemapExtension &extension, qint64 totalBytes)
{
    QString text = extensionName(extension);
    // The marker follows the name on the first line, before the counts.
    if (extension.selected)
        text += QCoreApplication::translate("TreemapTexts", "  (selected)");
    text += QCoreApplication::translate("TreemapTexts", "\nFiles: ") + grouped(extension.files);
    text += QCoreApplication::translate("TreemapTexts", "\nBytes: ") + grouped(extension.bytes);
    text += QCoreApplication::translate("TreemapTexts", "\nShare: ") + shareOf(extension.bytes, totalBytes);
    return text;
}

QString toolTipOfOther(const TreemapInput &input, const std::vector<int> &merged, qint64 otherBytes, int maxListed)
{
    QString text = QCoreApplication::translate("TreemapTexts", "other: %1 extensions").arg(merged.size());
    text += QCoreApplication::translate("TreemapTexts", "\nFiles: ") + grouped(filesOf(input, merged));
    text += QCoreApplication::translate("TreemapTexts", "\nBytes: ") + grouped(otherBytes);
    text += QCoreApplication::translate("TreemapTexts", "\nShare: ") + shareOf(otherBytes, input.totalBytes);
    // Clamped to 0 .. merged.size(). Example: 45 merged with maxListed 40 list 40 lines, then "...
    // and 5 more"; a negative maxListed lists none.
    const int listed = std::min(int(merged.size()), std::max(maxListed, 0));
    for (int k = 0; k < listed; ++k) {
        const TreemapExtension &e = input.extensions[size_t(merged[size_t(k)])];
        text += u'\n' + labelOf(e, input.totalBytes).oneLine();
        if (e.selected)
            text += QCoreApplication::translate("TreemapTexts", "  (selected)");
    }
    if (listed < int(merged.size()))
        text += QCoreApplication::translate("TreemapTexts", "\n... and %1 more").arg(int(merged.size()) - listed);
    return text;
}

QString toolTipOfFile(const TreemapFile &file, const TreemapExtension &extension)
{
    QString text = file.name;
    // Only a null folder drops the line; an empty but non-null QString still prints "Folder: "
    // with nothing after it.
    if (!file.folder.isNull())
        text += QCoreApplication::translate("TreemapTexts", "\nFolder: ") + file.folder;
    text += QCoreApplication::translate("TreemapTexts", "\nBytes: ") + grouped(file.size);
    // The share is of the extension's bytes, not of the input's total.
    text += QCoreApplication::translate("TreemapTexts", "\nShare of ") + extensionName(extension) + QStringLiteral(": ")
        + shareOf(file.size, extension.bytes);
    return text;
}

} // namespace TreemapTexts
