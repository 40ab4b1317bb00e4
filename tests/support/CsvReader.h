#pragma once

#include "tables/Export.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// Reads CSV back as a spreadsheet or a script would: RFC 4180 records (CRLF
// between records, fields in double quotes may hold commas, quotes doubled
// and line breaks), and a name cell by the rule the manual gives.
namespace CsvReader {

// The records of `text`, each a list of its fields with the quoting undone.
inline QList<QByteArrayList> records(const QByteArray &text)
{
    QList<QByteArrayList> rows;
    QByteArrayList row;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The name's bytes from its cell: a first single quote is dropped, then the
// escapes are undone.
inline QByteArray nameOf(const QByteArray &cell)
{
    return Export::unescape(cell.startsWith('\'') ? cell.mid(1) : cell);
}

// True when a spreadsheet would take the cell for a formula.
inline bool looksLikeFormula(const QByteArray &cell)
{
    return !cell.isEmpty() && QByteArrayView("=+-@\t\r").contains(cell.front());
}

} // namespace CsvReader
