/*
 * Turns tables and file lists into rows and writes them as TSV, CSV or JSON bytes. Rows come
 * either from a grid as shown (extensionRows, fileRows) or from the file list directly. The list
 * can be read under the on-disk measure or under a filter; the filtered extension and year rows
 * come from a FilteredFold. The write functions pass every name through field(), which first
 * applies escapedName() and then adds the format's CSV quoting or JSON string escaping. save()
 * writes the bytes through QSaveFile after checking what stands at the path. It calls the hook
 * kept by setBeforeReplace() just before the commit.
 */
#include "tables/Export.h"
#include "model/FileList.h"
#include "model/FileWeight.h"
#include "model/GridModel.h"
#include "model/TextHelpers.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "tables/FilteredFold.h"

#include <QSaveFile>

#include <algorithm>

namespace Export {

QString FileRow::path() const
{
    // An empty folder gives the bare name. Otherwise NativeSeparator joins the folder and the
    // name.
    return folder.isEmpty() ? name : folder + NativeSeparator + name;
}

std::vector<ExtensionRow> extensionRows(const GridModel &table)
{
    std::vector<ExtensionRow> rows;
    for (int row = 1; row < table.RowCount(); ++row) {
        // A row with an empty column 1 is skipped, which leaves out the blank row of an empty
        // table.
        if (table.cell(1, row).isEmpty())
            continue;
        rows.push_back({table.cell(0, row), table.number(1, row), table.number(2, row), table.percent(3, row)});
    }
    return rows;
}

std::vector<FileRow> fileRows(const GridModel &table)
{
    std::vector<FileRow> rows;
    for (int row = 1; row < table.RowCount(); ++row) {
        if (table.cell(1, row).isEmpty())
            continue;
        // Column 1 supplies the folder and column 0 the name. A row whose folder cell is empty is
        // skipped, like the blank row.
        rows.push_back({table.cell(1, row), table.cell(0, row), table.number(2, row)});
    }
    return rows;
}

std::vector<ExtensionRow> extensionsOf(const FileList &list, qint64 total, bool onDisk)
{
    // One slot per key, named up front. Keys that no line uses are removed after the count.
    std::vector<ExtensionRow> rows(size_t(list.extensionKeyCount()));
    for (int key = 0; key < list.extensionKeyCount(); ++key)
        rows[size_t(key)].extension = list.extensionOfKey(key);
    for (int i = 0; i < list.count(); ++i) {
        ExtensionRow &row = rows[size_t(list.extensionKey(i))];
        ++row.files;
        row.bytes += fileWeight(list, i, onDisk);
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ExtensionRow &r) { return r.files == 0; }),
               rows.end());
    for (ExtensionRow &row : rows)
        row.share = total == 0 ? 0.0 : double(row.bytes) * 100.0 / double(total);
    // Sorts by bytes, largest first, and then by the extension's string order. For example, "doc"
    // and "txt" at 500 bytes each put "doc" first.
    std::sort(rows.begin(), rows.end(), [](const ExtensionRow &a, const ExtensionRow &b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return QStringView(a.extension).compare(QStringView(b.extension)) < 0;
    });
    return rows;
}

std::vector<FileRow> filesOf(const FileList &list, const QString &extension, bool onDisk)
{
    std::vector<FileRow> rows;
    const int key = list.keyOfExtension(extension);
    if (key < 0)
        return rows;
    for (int i = 0; i < list.count(); ++i) {
        if (list.extensionKey(i) != key)
            continue;
        QString folder;
        // When folderOf() fails the folder is cleared, so path() writes the bare name.
        if (!list.folderOf(i, folder))
            folder.clear();
        rows.push_back({folder, list.nameOf(i), fileWeight(list, i, onDisk)});
    }
    return rows;
}

std::vector<ExtensionRow> extensionsOf(const FileList &list, const FileFilter::Test &filter)
{
    // The extensions come in the fold's first-seen order and get their shares of shownBytes, the
    // bytes that passed the filter. They are sorted the same way as in the unfiltered overload.
    const FilteredFold fold(list, filter);
    std::vector<ExtensionRow> rows;
    for (int key : fold.firstSeen) {
        const qint64 bytes = fold.bytes[size_t(key)];
        const double share = fold.shownBytes == 0 ? 0.0 : double(bytes) * 100.0 / double(fold.shownBytes);
        rows.push_back({list.extensionOfKey(key), fold.files[size_t(key)], bytes, share});
    }
    std::sort(rows.begin(), rows.end(), [](const ExtensionRow &a, const ExtensionRow &b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return QStringView(a.extension).compare(QStringView(b.extension)) < 0;
    });
    return rows;
}

std::vector<FileRow> filesOf(const FileList &list, const QString &extension, const FileFilter::Test &filter)
{
    std::vector<FileRow> rows;
    const int key = list.keyOfExtension(extension);
    // An unknown extension gives key -1, which stops the loop at once and returns no rows.
    for (int i = 0; key >= 0 && i < list.count(); ++i) {
        if (list.extensionKey(i) != key || !filter.passes(list, i))
            continue;
        QString folder;
        if (!list.folderOf(i, folder))
            folder.clear();
        // This overload records list.size(), the plain size, rather than the measure that
        // fileWeight() gives.
        rows.push_back({folder, list.nameOf(i), list.size(i)});
    }
    return rows;
}

std::vector<YearRow> yearsOf(const FileList &list, const FileFilter::Test &filter)
{
    const FilteredFold fold(list, filter);
    std::vector<YearRow> rows;
    for (const FilteredFold::Year &y : fold.years()) {
        const double share = fold.shownBytes == 0 ? 0.0 : double(y.bytes) * 100.0 / double(fold.shownBytes);
        rows.push_back({y.year, y.files, y.bytes, share});
    }
    return rows;
}

namespace {

// Length of the valid UTF-8 sequence starting at `i`, 0 when none does.
int utf8Length(const QByteArray &bytes, qsizetype i)
{
    // Reading past the end yields 0, and 0 fails every continuation test, so a sequence cut off by
    // the end of the name returns 0.
    const auto at = [&](qsizetype k) { return k < bytes.size() ? quint8(bytes[k]) : 0; };
    const quint8 b = at(i);
    if (b < 0x80)
        return 1;
    const auto cont = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are excluded because they would only encode characters that fit in
    // one byte.
    if (b >= 0xC2 && b <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const quint8 c = at(i + 1);
        // After 0xE0 the second byte must be 0xA0 to 0xBF, which rejects overlong forms. After
        // 0xED it must be 0x80 to 0x9F, which rejects surrogate code points. Any other lead
        // accepts any continuation byte.
        const bool ok = (b == 0xE0 ? c >= 0xA0 && c <= 0xBF : b == 0xED ? c >= 0x80 && c <= 0x9F : cont(i + 1));
        return ok && cont(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const quint8 c = at(i + 1);
        // After 0xF0 the second byte must be 0x90 to 0xBF, which rejects overlong forms. After
        // 0xF4 it must be 0x80 to 0x8F, which stops at U+10FFFF. Lead bytes from 0xF5 up fall
        // through to 0.
        const bool ok = (b == 0xF0 ? c >= 0x90 && c <= 0xBF : b == 0xF4 ? c >= 0x80 && c <= 0x8F : cont(i + 1));
        return ok && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

QByteArray hexByte(quint8 b)
{
    // Always two uppercase digits; for example, 0x0A gives "\x0A". unescape() reads exactly two
    // digits back.
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("\\x");
    out += digits[b >> 4];
    out += digits[b & 0xF];
    return out;
}

// Spreadsheets open a cell that starts with one of these as a formula (TAB
// and CR as commonly advised, since some programs drop them first).
bool startsLikeFormula(const QByteArray &text)
{
    return !text.isEmpty() && QByteArrayView("=+-@\t\r").contains(text.front());
}

QByteArray csvField(const QByteArray &text)
{
    // A name that a spreadsheet would take for a formula gets a quote before
    // it, which spreadsheets read as "this is text". A name that starts with
    // a quote itself gets one too, so that a reader can always drop the
    // first quote of a cell that starts with one.
    const bool marked = startsLikeFormula(text) || text.startsWith('\'');
    // For example, =A1 becomes '=A1. Because it is marked, it is then always wrapped in double
    // quotes.
    const QByteArray field = marked ? '\'' + text : text;
    // RFC 4180: quoted when it holds a comma, a quote or a line break, and
    // quotes doubled inside.
    if (!marked && !field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    QByteArray out("\"");
    for (char c : field) {
        // Doubles each quote: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

QByteArray jsonString(const QByteArray &utf8)
{
    QByteArray out("\"");
    for (char c : utf8) {
        const quint8 b = quint8(c);
        // Bytes from 0x80 up pass unchanged. escapedName() has already turned every stray byte
        // into "\xHH", so what remains is valid UTF-8.
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(b, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray shareOf(double share)
{
    // Two decimals; for example, 25.0 gives "25.00".
    return QByteArray::number(share, 'f', 2);
}

QByteArray field(const QString &text, Format format)
{
    // The name escapes come first and the format's quoting second. A backslash that escapedName()
    // writes is therefore escaped again by jsonString(), and a reader undoes the JSON escaping
    // before calling unescape().
    const QByteArray escaped = escapedName(text, format);
    switch (format) {
    case Format::Csv: return csvField(escaped);
    case Format::Json: return jsonString(escaped);
    case Format::Tsv: break;
    }
    return escaped;
}

QByteArray join(const QList<QByteArray> &fields, Format format)
{
    // CSV records end in CRLF, as RFC 4180 asks. TSV records end in LF.
    return fields.join(format == Format::Tsv ? '\t' : ',') + (format == Format::Csv ? "\r\n" : "\n");
}

} // namespace

QByteArray escapedName(const QString &name, Format format)
{
    // The loop works on the name's bytes from PathCodec, not on its UTF-16 text.
    const QByteArray bytes = PathCodec::encode(name);
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const char c = bytes[i];
        // A backslash is doubled in every format, so unescape() can tell a literal backslash from
        // the start of an escape.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (format == Format::Tsv) {
            // The name's own bytes; only what would break the record escaped.
            out += c == '\t' ? QByteArray("\\t")
                : c == '\n'  ? QByteArray("\\n")
                : c == '\r'  ? QByteArray("\\r")
                             : QByteArray(1, c);
            ++i;
            continue;
        }
        // CSV and JSON only: a whole valid UTF-8 sequence is copied at once, and a byte that
        // starts none is written as "\xHH".
        const int length = utf8Length(bytes, i);
        if (length == 0) {
            out += hexByte(quint8(c));
            ++i;
            continue;
        }
        out += bytes.mid(i, length);
        i += length;
    }
    return out;
}

QByteArray unescape(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash as the very last byte has nothing to escape and is copied as it stands.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        // Needs both hex digits in the text. When they do not parse, the code falls through and
        // the pair reads as a plain x. For example, "\xZZ" gives "xZZ".
        if (next == 'x' && i + 3 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        // Any other escaped byte stands for itself, so "\\" gives one backslash.
        const char plain = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        out += plain;
        ++i;
    }
    return out;
}

namespace {

std::function<void(const QString &)> &beforeReplace()
{
    // A function-local static that save() and setBeforeReplace() share. It starts empty, so save()
    // skips it until a hook is set.
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

void setBeforeReplace(std::function<void(const QString &target)> hook)
{
    beforeReplace() = std::move(hook);
}

Saved save(const QString &path, const QByteArray &bytes)
{
    // Looked at before anything is written: QSaveFile would rename its new
    // file over whatever stands at the path, a device node or a FIFO too.
    const RegularFile current = RegularFile::open(path, RegularFile::Access::Write);
    // This check is made before QSaveFile exists, so a refused path gets no temporary file.
    if (current.status() == RegularFile::Status::NotRegular)
        return Saved::NotRegular;
    if (current.status() == RegularFile::Status::Failed)
        return Saved::Failed;
    // An open file's resolvedPath() is written; otherwise the path is used as given.
    const QString target = current.isOpen() ? current.resolvedPath() : path;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Saved::Failed;
    // The last buffered write is checked before the commit, which would
    // otherwise take a failed one for success.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        // cancelWriting() discards the temporary file, so what stood at the target is left as it
        // was.
        file.cancelWriting();
        return Saved::Failed;
    }
    if (beforeReplace())
        beforeReplace()(target);
    // Whatever was put at the path meanwhile is replaced only if it is a
    // regular file too.
    if (!RegularFile::isRegularOrMissing(target)) {
        file.cancelWriting();
        return Saved::NotRegular;
    }
    return file.commit() ? Saved::Yes : Saved::Failed;
}

QByteArray writeExtensions(const std::vector<ExtensionRow> &rows, Format format)
{
    QByteArray out;
    // One object per line, each indented one blank. No rows give "[]" and a line break.
    if (format == Format::Json) {
        out += "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            const ExtensionRow &r = rows[i];
            out += (i ? ",\n " : "\n ");
            out += "{\"extension\": " + field(r.extension, format) + ", \"files\": " + number(r.files)
                + ", \"bytes\": " + number(r.bytes) + ", \"share\": " + shareOf(r.share) + "}";
        }
        out += rows.empty() ? "]\n" : "\n]\n";
        return out;
    }
    // The English header comes first, then one record per row.
    out += join({"Extension", "Files", "Bytes", "Share"}, format);
    for (const ExtensionRow &r : rows)
        out += join({field(r.extension, format), number(r.files), number(r.bytes), shareOf(r.share)}, format);
    return out;
}

QByteArray writeYears(const std::vector<YearRow> &rows, Format format)
{
    QByteArray out;
    if (format == Format::Json) {
        out += "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            const YearRow &r = rows[i];
            out += (i ? ",\n " : "\n ");
            out += "{\"year\": " + number(r.year) + ", \"files\": " + number(r.files)
                + ", \"bytes\": " + number(r.bytes) + ", \"share\": " + shareOf(r.share) + "}";
        }
        out += rows.empty() ? "]\n" : "\n]\n";
        return out;
    }
    out += join({"Year", "Files", "Bytes", "Share"}, format);
    for (const YearRow &r : rows)
        out += join({number(r.year), number(r.files), number(r.bytes), shareOf(r.share)}, format);
    return out;
}

QByteArray writeFiles(const std::vector<FileRow> &rows, Format format, bool withFolders)
{
    QByteArray out;
    if (format == Format::Json) {
        out += "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            const FileRow &r = rows[i];
            out += (i ? ",\n " : "\n ");
            // withFolders writes the name and the folder as two fields; otherwise path() joins
            // them into one.
            if (withFolders)
                out += "{\"filename\": " + field(r.name, format) + ", \"directory\": " + field(r.folder, format);
            else
                out += "{\"path\": " + field(r.path(), format);
            out += ", \"size\": " + number(r.size) + "}";
        }
        out += rows.empty() ? "]\n" : "\n]\n";
        return out;
    }
    if (withFolders)
        out += join({"Filename", "Directory", "Size"}, format);
    else
        out += join({"Path", "Size"}, format);
    for (const FileRow &r : rows) {
        if (withFolders)
            out += join({field(r.name, format), field(r.folder, format), number(r.size)}, format);
        else
            out += join({field(r.path(), format), number(r.size)}, format);
    }
    return out;
}

} // namespace Export
