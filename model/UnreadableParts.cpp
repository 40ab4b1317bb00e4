/*
 * Keeps the parts a search could not read in the order they were appended, and turns them into a
 * one-line summary or a line-per-part listing. summary() counts each kind in a separate pass over
 * the list. The texts marked with QT_TRANSLATE_NOOP are translated only inside counted(), once the
 * count has chosen the singular or the plural.
 */
#include "model/UnreadableParts.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

QString counted(qsizetype n, const char *one, const char *many)
{
    // Only a count of exactly 1 takes the singular; summary() calls this only for counts above
    // zero.
    return QString::number(n) + u' ' + QCoreApplication::translate("UnreadableParts", n == 1 ? one : many);
}

} // namespace

void UnreadableParts::append(const std::vector<Part> &parts)
{
    m_parts.insert(m_parts.end(), parts.begin(), parts.end());
}

void UnreadableParts::clear()
{
    m_parts.clear();
}

qsizetype UnreadableParts::count(Kind kind) const
{
    return std::count_if(m_parts.begin(), m_parts.end(), [kind](const Part &p) { return p.kind == kind; });
}

QString UnreadableParts::summary() const
{
    const qsizetype folders = count(Kind::Folder);
    const qsizetype files = count(Kind::File);
    const qsizetype leftovers = count(Kind::Leftover);
    QStringList said;
    // Folders and files share one sentence: 1 folder and 2 files give "1 folder and 2 files could
    // not be read", while leftovers get a sentence of their own.
    if (folders > 0 || files > 0) {
        QStringList what;
        if (folders > 0)
            what << counted(folders, QT_TRANSLATE_NOOP("UnreadableParts", "folder"),
                            QT_TRANSLATE_NOOP("UnreadableParts", "folders"));
        if (files > 0)
            what << counted(files, QT_TRANSLATE_NOOP("UnreadableParts", "file"),
                            QT_TRANSLATE_NOOP("UnreadableParts", "files"));
        said << what.join(QCoreApplication::translate("UnreadableParts", " and "))
                + QCoreApplication::translate("UnreadableParts", " could not be read");
    }
    if (leftovers > 0)
        said << counted(leftovers, QT_TRANSLATE_NOOP("UnreadableParts", "file"),
                        QT_TRANSLATE_NOOP("UnreadableParts", "files"))
                + QCoreApplication::translate("UnreadableParts", " left by an interrupted deletion");
    return said.join(QStringLiteral("; "));
}

QString UnreadableParts::listing() const
{
    QString out;
    for (const Part &p : m_parts) {
        out += p.path;
        out += QStringLiteral(": ");
        out += p.reason;
        out += u'\n';
    }
    return out;
}
