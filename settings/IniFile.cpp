#include "settings/IniFile.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Lines longer than this are passed through in pieces; such a line is never
// a key we set, and a section header only in that it ends a section.
constexpr qsizetype MaxLine = 64 * 1024;

// Where `c` first stands in the `length` bytes at `bytes`, or -1. Lines are
// mostly short: the first bytes are looked at in place, which costs less than
// a call to memchr for each line of a file of millions.
inline qsizetype find(const char *bytes, qsizetype length, char c)
{
    const qsizetype near = std::min<qsizetype>(length, 32);
    for (qsizetype i = 0; i < near; ++i) {
        if (bytes[i] == c)
            return i;
    }
    if (near == length)
        return -1;
    const void *hit = std::memchr(bytes + near, c, size_t(length - near));
    return hit ? static_cast<const char *>(hit) - bytes : -1;
}

// Where `c` last stands in the `length` bytes at `bytes`, or -1; as find(),
// the nearest bytes are looked at in place.
qsizetype findLast(const char *bytes, qsizetype length, char c)
{
    const qsizetype near = std::max<qsizetype>(length - 32, 0);
    for (qsizetype i = length; i > near; --i) {
        if (bytes[i - 1] == c)
            return i - 1;
    }
    const void *hit = near > 0 ? ::memrchr(bytes, c, size_t(near)) : nullptr;
    return hit ? static_cast<const char *>(hit) - bytes : -1;
}

qsizetype find(QByteArrayView bytes, char c)
{
    return find(bytes.data(), bytes.size(), c);
}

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

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A section or key name to look for, and whether it is all ASCII.
struct Name
{
    explicit Name(const QString &name)
        : text(name)
        , ascii(isAscii(QStringView(name)))
    {
        // A line that holds this name holds its first letter in one case or
        // the other, or for s and k the first byte of "ſ" or of the Kelvin
        // sign, which fold to them (no other character folds into ASCII).
        const char first = name.isEmpty() ? 0 : asciiUpper(char(name[0].unicode()));
        if (!ascii || first < 'A' || first > 'Z')
            return;
        initial = QByteArray(1, first) + char(first - 'A' + 'a');
        if (first == 'S')
            initial += '\xC5';
        else if (first == 'K')
            initial += '\xE2';
    }
    const QString &text;
    bool ascii;
    // Bytes one of which every line that holds the name holds; empty where
    // that cannot be said.
    QByteArray initial;
};

bool sameName(QByteArrayView bytes, const Name &name)
{
    // Every name the program asks for is ASCII, and so are most names in a
    // file: those are told apart byte by byte, without making a text of each
    // line. Each character takes at least one byte, and outside ASCII only
    // "ſ" and the Kelvin sign fold to ASCII letters (s and k), taking more
    // than one byte: a name as long in bytes matches only byte for byte, a
    // shorter one never, a longer one only with such characters in it.
    if (name.ascii) {
        if (bytes.size() < name.text.size())
            return false;
        if (bytes.size() == name.text.size()) {
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                if (asciiUpper(bytes[i]) != asciiUpper(char(name.text[i].unicode())))
                    return false;
            }
            return true;
        }
        if (isAscii(bytes))
            return false;
    }
    return QString::fromUtf8(bytes).compare(name.text, Qt::CaseInsensitive) == 0;
}

struct Line
{
    enum Kind { Other, Blank, Header, Key } kind = Other;
    QByteArrayView name; // header or key name; empty for a header without one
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
    qsizetype start = 0;
    while (start < body.size() && isBlank(body[start]))
        ++start;
    if (start == body.size()) {
        line.kind = complete ? Line::Blank : Line::Other;
        return line;
    }
    if (body[start] == '[') {
        line.kind = Line::Header;
        const QByteArrayView text = body.sliced(start);
        const qsizetype close = complete ? find(text, ']') : -1;
        if (close > 0)
            line.name = trimmed(text.sliced(1, close - 1));
        return line;
    }
    if (!complete || body[start] == ';')
        return line;
    const qsizetype equals = find(body, '=');
    if (equals < 0)
        return line;
    line.kind = Line::Key;
    line.name = trimmed(body.sliced(start, equals - start));
    qsizetype at = equals + 1;
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t'))
        ++at;
    line.valueAt = skip + at;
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
// The file is read in large blocks into one buffer and lines are handed out
// as views into it, so a file of millions of short lines costs no allocation
// per line.
class LineReader
{
public:
    explicit LineReader(QIODevice &device)
        : m_device(device)
        , m_buffer(BufferSize, Qt::Uninitialized)
    {
        std::fill(std::begin(m_next), std::end(m_next), Unknown);
    }

    // The next piece, valid until the following call; false at the end (or on
    // a read error: see failed()). `complete` is false for a piece that a
    // longer line continues.
    bool next(QByteArrayView &chunk, bool &complete)
    {
        // More than MaxLine bytes ahead, unless the file ends first, so that
        // a piece without a line break is known to be cut or last.
        if (m_end - m_begin <= MaxLine)
            fill();
        const qsizetype available = m_end - m_begin;
        if (available == 0)
            return false;
        const qsizetype window = std::min(available, MaxLine);
        const char *begin = m_buffer.constData() + m_begin;
        const qsizetype newline = find(begin, window, '\n');
        const qsizetype length = newline >= 0 ? newline + 1 : window;
        complete = newline >= 0 || length == available;
        chunk = QByteArrayView(begin, length);
        m_begin += length;
        return true;
    }

    // Passes over the whole lines ahead, as many as the buffer holds, that
    // hold none of `bytes` (every one when it is empty), and gives them;
    // called only where a line starts. A reader that cares only for lines
    // that hold one of them (a section header holds "[", a key "=") thus
    // leaves the others without looking at them one by one.
    QByteArrayView skipLinesWithout(QByteArrayView bytes)
    {
        if (m_end - m_begin <= MaxLine)
            fill();
        const char *begin = m_buffer.constData() + m_begin;
        qsizetype before = m_end;
        for (char c : bytes) {
            // Each byte is searched once, not once for each line before the
            // next hit: the hit found last stays good until it is passed.
            qsizetype &next = m_next[quint8(c)];
            if (next == Unknown || (next >= 0 && next < m_begin)) {
                const qsizetype hit = find(begin, m_end - m_begin, c);
                next = hit >= 0 ? m_begin + hit : Nowhere;
            }
            if (next >= 0)
                before = std::min(before, next);
        }
        const qsizetype lastBreak = findLast(begin, before - m_begin, '\n');
        if (lastBreak < 0)
            return {};
        const qsizetype length = lastBreak + 1;
        m_begin += length;
        return QByteArrayView(begin, length);
    }

    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype BufferSize = 4 * MaxLine;

    void fill()
    {
        if (m_atEnd)
            return;
        std::fill(std::begin(m_next), std::end(m_next), Unknown);
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(m_end - m_begin));
            m_end -= m_begin;
            m_begin = 0;
        }
        while (!m_atEnd && m_end <= MaxLine) {
            const qint64 got = m_device.read(m_buffer.data() + m_end, BufferSize - m_end);
            if (got <= 0) {
                m_atEnd = true;
                m_failed = got < 0;
                break;
            }
            m_end += qsizetype(got);
        }
    }

    // Where each byte was last found ahead, as a place in the buffer; Nowhere
    // when it is nowhere up to the buffer's end.
    static constexpr qsizetype Unknown = -2;
    static constexpr qsizetype Nowhere = -1;
    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_next[256];
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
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

// Where the last line of `lines` (whole lines) that is not blank ends, 0
// when every one is: a blank line holds blanks only and is short enough to
// be read whole, as classify() sees it.
qsizetype endOfText(QByteArrayView lines)
{
    qsizetype lineEnd = lines.size(); // just past the "\n" of the line looked at
    for (qsizetype i = lines.size() - 2; i >= -1; --i) {
        if (i < 0 || lines[i] == '\n') {
            if (lineEnd - (i + 1) > MaxLine)
                return lineEnd;
            lineEnd = i + 1;
        } else if (!isBlank(lines[i])) {
            return lineEnd;
        }
    }
    return 0;
}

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
    const Name sectionName(section);
    const Name keyName(key);
    // What a line must hold to matter: outside the section the first letter
    // of its header, inside it a header's "[" or the key's first letter.
    const QByteArray outside = sectionName.initial.isEmpty() ? QByteArray("[") : sectionName.initial;
    const QByteArray inside = '[' + (keyName.initial.isEmpty() ? QByteArray("=") : keyName.initial);
    LineReader reader(file);
    QByteArrayView chunk;
    bool complete = true;
    bool first = true;
    bool inSection = false;
    bool pieces = false; // inside an overlong line
    for (;;) {
        // Outside the section only its own header matters, inside it any
        // header (which ends it) and the key.
        if (!pieces) {
            const QByteArrayView passed = reader.skipLinesWithout(inSection ? inside : outside);
            if (!passed.isEmpty())
                first = false;
        }
        if (!reader.next(chunk, complete))
            break;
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
            inSection = !line.name.isEmpty() && sameName(line.name, sectionName);
        } else if (inSection && line.kind == Line::Key && sameName(line.name, keyName)) {
            return valueText(trimmed(chunk.sliced(line.valueAt)));
        }
    }
    return std::nullopt;
}

namespace {

std::function<void(const QString &)> &beforeReplace()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// How often the file is read and written again when another writer replaced
// it meanwhile; beyond that the write gives up.
constexpr int Attempts = 8;

enum class Outcome { Written, Failed, Replaced };

Outcome writeOnce(const QString &path, const QString &section, const QString &key, const QByteArray &newValue)
{
    // The file is read through the same descriptor that proved it a regular
    // file we may read and write: rewriting one we cannot read in full would
    // lose its lines, and anything else at the path is no file to replace.
    RegularFile current = RegularFile::open(path, RegularFile::Access::ReadWrite);
    const bool exists = current.status() == RegularFile::Status::Opened;
    if (!exists && current.status() != RegularFile::Status::Missing)
        return Outcome::Failed;
    // A link stays a link: the file it leads to is replaced, in its own folder.
    const QString target = exists ? current.resolvedPath() : path;

    QFile in;
    if (exists && !current.moveInto(in))
        return Outcome::Failed;
    QSaveFile save(target);
    if (!save.open(QIODevice::WriteOnly))
        return Outcome::Failed;

    const Name sectionName(section);
    const Name keyName(key);
    const QByteArray outside = sectionName.initial.isEmpty() ? QByteArray("[") : sectionName.initial;
    const QByteArray inside = '[' + (keyName.initial.isEmpty() ? QByteArray("=") : keyName.initial);
    Output out(save);
    QByteArray eol;
    enum { Seeking, InSection, Done } state = Seeking;
    QByteArray heldBlanks; // blank lines at the end of the section so far
    const auto keyLine = [&] { return key.toUtf8() + '=' + newValue + (eol.isEmpty() ? QByteArray("\n") : eol); };

    if (exists) {
        LineReader reader(in);
        QByteArrayView chunk;
        bool complete = true;
        bool first = true;
        bool pieces = false;
        for (;;) {
            if (!pieces) {
                // Before the section only its own header matters, in it a
                // header and the key, after the key nothing: other lines are
                // copied as they are, but for the blank lines that end the
                // section so far, which are held for the key to go before.
                const QByteArrayView lines = reader.skipLinesWithout(state == Done            ? QByteArray()
                                                                         : state == InSection ? inside
                                                                                              : outside);
                if (!lines.isEmpty()) {
                    if (eol.isEmpty())
                        eol = lineEnding(lines.first(lines.indexOf('\n') + 1));
                    const qsizetype text = state == InSection ? endOfText(lines) : lines.size();
                    if (text > 0) {
                        out.put(heldBlanks);
                        heldBlanks.clear();
                        out.put(lines.first(text));
                    }
                    heldBlanks.append(lines.sliced(text));
                    first = false;
                }
            }
            if (!reader.next(chunk, complete))
                break;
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
                    heldBlanks.append(chunk);
                    continue;
                }
                if (line.kind == Line::Header) {
                    // The section ends: the key goes after its last line.
                    out.put(keyLine());
                    out.put(heldBlanks);
                    heldBlanks.clear();
                    out.put(chunk);
                    state = Done;
                    continue;
                }
                out.put(heldBlanks);
                heldBlanks.clear();
                if (line.kind == Line::Key && sameName(line.name, keyName)) {
                    const QByteArrayView ending = chunk.endsWith("\r\n") ? QByteArrayView("\r\n")
                        : chunk.endsWith('\n')                           ? QByteArrayView("\n")
                                                                         : QByteArrayView();
                    out.put(chunk.first(line.valueAt));
                    out.put(newValue);
                    out.put(ending);
                    state = Done;
                    continue;
                }
                out.put(chunk);
                continue;
            }
            out.put(chunk);
            if (state == Seeking && line.kind == Line::Header && !line.name.isEmpty()
                && sameName(line.name, sectionName))
                state = InSection;
        }
        if (reader.failed())
            return Outcome::Failed; // QSaveFile drops the new file; the old one stays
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
        return Outcome::Failed;
    }
    if (beforeReplace())
        beforeReplace()(target);
    // Only the file that was read is replaced, and nothing that appeared at
    // the path meanwhile (a link followed by the rename) is written through.
    // Another writer (a second copy of the program closing at the same time)
    // may have replaced the file since it was read: then the new file, built
    // from lines that are no longer there, is dropped and the write starts
    // again from what stands at the path now.
    if (exists ? !current.isStillAtResolvedPath() : !RegularFile::isMissing(target)) {
        save.cancelWriting();
        return Outcome::Replaced;
    }
    return save.commit() ? Outcome::Written : Outcome::Failed;
}

} // namespace

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray newValue = clean.toUtf8();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        switch (writeOnce(path, section, key, newValue)) {
        case Outcome::Written: return true;
        case Outcome::Failed: return false;
        case Outcome::Replaced: break;
        }
    }
    return false;
}

void IniFile::setBeforeReplace(std::function<void(const QString &target)> hook)
{
    beforeReplace() = std::move(hook);
}
