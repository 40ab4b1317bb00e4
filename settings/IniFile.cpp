#include "settings/IniFile.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace {

// Lines longer than this are passed through in pieces; such a line is never
// a key we set, and a section header only in that it ends a section.
constexpr qint64 MaxLine = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

bool sameName(QByteArrayView bytes, const QString &name)
{
    return QString::fromUtf8(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

struct Line
{
    enum Kind { Other, Blank, Header, Key } kind = Other;
    QByteArrayView name; // header or key name; empty for a header without one
    QByteArrayView value; // for a key: the value, blanks removed
    qsizetype valueAt = 0; // for a key: where the text after "=" and its blanks starts
};

// Classifies the first piece of a line. `complete` is false for the first
// piece of an overlong line.
Line classify(QByteArrayView chunk, bool complete, bool firstInFile)
{
    Line line;
    qsizetype skip = 0;
    if (firstInFile && chunk.startsWith("\xEF\xBB\xBF"))
        skip = 3; // UTF-8 byte-order mark
    const QByteArrayView body = chunk.sliced(skip);
    const QByteArrayView text = trimmed(body);
    if (text.isEmpty()) {
        line.kind = complete ? Line::Blank : Line::Other;
        return line;
    }
    if (text.front() == '[') {
        line.kind = Line::Header;
        const qsizetype close = complete ? text.indexOf(']') : -1;
        if (close > 0)
            line.name = trimmed(text.sliced(1, close - 1));
        return line;
    }
    if (!complete || text.front() == ';')
        return line;
    const qsizetype equals = body.indexOf('=');
    if (equals < 0)
        return line;
    line.kind = Line::Key;
    line.name = trimmed(body.first(equals));
    qsizetype at = equals + 1;
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t'))
        ++at;
    line.valueAt = skip + at;
    line.value = trimmed(body.sliced(at));
    return line;
}

QString valueText(QByteArrayView value)
{
    // A value in matching quotes loses them, as with the profile functions.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return QString::fromUtf8(value);
}

// Reads the file a line at a time; a line longer than MaxLine comes in pieces.
class LineReader
{
public:
    explicit LineReader(QIODevice &device)
        : m_device(device)
    {
    }

    // The next piece, or false at the end (or on a read error: see failed()).
    bool next(QByteArray &chunk, bool &complete)
    {
        chunk = m_device.readLine(MaxLine);
        if (chunk.isEmpty()) {
            m_failed = !m_device.atEnd();
            return false;
        }
        complete = chunk.endsWith('\n') || m_device.atEnd();
        return true;
    }

    bool failed() const { return m_failed; }

private:
    QIODevice &m_device;
    bool m_failed = false;
};

class Output
{
public:
    explicit Output(QIODevice &device)
        : m_device(device)
    {
    }

    void put(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_device.write(bytes.data(), bytes.size()) != bytes.size())
            m_ok = false;
        m_endsLine = bytes.back() == '\n';
        m_empty = false;
    }

    // Starts a new line unless the last one written was ended.
    void endLine(QByteArrayView eol)
    {
        if (!m_empty && !m_endsLine)
            put(eol);
    }

    bool ok() const { return m_ok; }

private:
    QIODevice &m_device;
    bool m_ok = true;
    bool m_endsLine = true;
    bool m_empty = true;
};

QByteArray lineEnding(QByteArrayView chunk)
{
    return chunk.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

std::optional<QString> IniFile::read(const QString &path, const QString &section, const QString &key)
{
    RegularFile regular = RegularFile::open(path, RegularFile::Access::Read);
    QFile file;
    if (!regular.moveInto(file))
        return std::nullopt;
    LineReader reader(file);
    QByteArray chunk;
    bool complete = true;
    bool first = true;
    bool inSection = false;
    bool pieces = false; // inside an overlong line
    while (reader.next(chunk, complete)) {
        if (pieces) {
            pieces = !complete;
            continue;
        }
        const Line line = classify(chunk, complete, first);
        first = false;
        pieces = !complete;
        if (line.kind == Line::Header) {
            if (inSection)
                return std::nullopt; // only the first section of that name counts
            inSection = !line.name.isEmpty() && sameName(line.name, section);
        } else if (inSection && line.kind == Line::Key && sameName(line.name, key)) {
            return valueText(line.value);
        }
    }
    return std::nullopt;
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // The file is read through the same descriptor that proved it a regular
    // file we may read and write: rewriting one we cannot read in full would
    // lose its lines, and anything else at the path is no file to replace.
    RegularFile current = RegularFile::open(path, RegularFile::Access::ReadWrite);
    const bool exists = current.status() == RegularFile::Status::Opened;
    if (!exists && current.status() != RegularFile::Status::Missing)
        return false;
    // A link stays a link: the file it leads to is replaced, in its own folder.
    const QString target = exists ? current.resolvedPath() : path;

    QFile in;
    if (exists && !current.moveInto(in))
        return false;
    QSaveFile save(target);
    if (!save.open(QIODevice::WriteOnly))
        return false;

    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray newValue = clean.toUtf8();

    Output out(save);
    QByteArray eol;
    enum { Seeking, InSection, Done } state = Seeking;
    QByteArray heldBlanks; // blank lines at the end of the section so far
    const auto keyLine = [&] { return key.toUtf8() + '=' + newValue + (eol.isEmpty() ? QByteArray("\n") : eol); };

    if (exists) {
        LineReader reader(in);
        QByteArray chunk;
        bool complete = true;
        bool first = true;
        bool pieces = false;
        while (reader.next(chunk, complete)) {
            if (eol.isEmpty() && chunk.endsWith('\n'))
                eol = lineEnding(chunk);
            if (pieces) {
                out.put(chunk);
                pieces = !complete;
                continue;
            }
            const Line line = classify(chunk, complete, first);
            first = false;
            pieces = !complete;
            if (state == InSection) {
                if (line.kind == Line::Blank) {
                    heldBlanks += chunk;
                    continue;
                }
                if (line.kind == Line::Header) {
                    // The section ends: the key goes after its last line.
                    out.put(keyLine());
                    out.put(heldBlanks);
                    out.put(chunk);
                    state = Done;
                    continue;
                }
                out.put(heldBlanks);
                heldBlanks.clear();
                if (line.kind == Line::Key && sameName(line.name, key)) {
                    const QByteArray ending = chunk.endsWith("\r\n") ? QByteArray("\r\n")
                        : chunk.endsWith('\n')                       ? QByteArray("\n")
                                                                     : QByteArray();
                    out.put(chunk.first(line.valueAt) + newValue + ending);
                    state = Done;
                    continue;
                }
                out.put(chunk);
                continue;
            }
            out.put(chunk);
            if (state == Seeking && line.kind == Line::Header && !line.name.isEmpty() && sameName(line.name, section))
                state = InSection;
        }
        if (reader.failed())
            return false; // QSaveFile drops the new file; the old one stays
    }

    if (eol.isEmpty())
        eol = QByteArrayLiteral("\n");
    if (state == InSection) {
        out.endLine(eol);
        out.put(keyLine());
        out.put(heldBlanks);
    } else if (state == Seeking) {
        out.endLine(eol);
        out.put('[' + section.toUtf8() + ']' + eol);
        out.put(keyLine());
    }
    // QSaveFile::commit() renames even when its own last flush failed, which
    // would put a cut-short file in place of the old one: the buffered rest is
    // written and checked here, then synced, before anything is renamed.
    if (!out.ok() || !save.flush() || save.error() != QFileDevice::NoError || !RegularFile::syncToDisk(save.handle())) {
        save.cancelWriting();
        return false;
    }
    // Only the file that was read is replaced, and nothing that appeared at
    // the path meanwhile (a link followed by the rename) is written through.
    if (exists ? !current.isStillAtResolvedPath() : !RegularFile::isMissing(target)) {
        save.cancelWriting();
        return false;
    }
    return save.commit();
}
