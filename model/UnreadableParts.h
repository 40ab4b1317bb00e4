#pragma once

#include <QCoreApplication>
#include <QString>

#include <vector>

// What a search could not read, each part named with the reason: folders it
// could not open or list to the end, folders that changed while it ran, files
// whose size it could not read. A clean search has none, and nothing about
// them is shown. Files a deletion was interrupted on (left under their
// private name) are named here too, apart from the parts not read.
class UnreadableParts
{
public:
    enum class Kind : quint8 { Folder, File, Leftover };

    struct Part
    {
        QString path;
        QString reason; // the system's words ("Permission denied") or one of the texts below
        Kind kind = Kind::Folder;
    };

    // Reasons of the program's own.
    static QString changedDuringSearch()
    {
        return QCoreApplication::translate("UnreadableParts", "changed during the search");
    }
    static QString leftByInterruptedDeletion()
    {
        return QCoreApplication::translate("UnreadableParts", "left by an interrupted deletion");
    }

    void append(const std::vector<Part> &parts);
    void clear();

    bool isEmpty() const { return m_parts.empty(); }
    const std::vector<Part> &parts() const { return m_parts; }
    qsizetype count(Kind kind) const;

    // "3 folders could not be read", "1 folder and 2 files could not be
    // read", "1 file left by an interrupted deletion", the two joined by
    // "; " when both; empty when there is nothing to say.
    QString summary() const;
    // One line a part, "path: reason", in the order they were met.
    QString listing() const;

private:
    std::vector<Part> m_parts;
};
