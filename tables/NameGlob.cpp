// A shell pattern of file names, matched in either case.
#include "tables/NameGlob.h"

#include <QChar>

namespace {

// The case of one character, one character for one, as extensions are
// upper-cased: a character takes its other case only when that is a single
// character whose own other case is this one again, so "ı" and "ſ" stay
// apart from "I" and "S" and "ß" from "SS". Most names are ASCII: their
// letters are cased here, the rest by Qt.
char32_t upper(char32_t c)
{
    if (c < 128)
        return c >= U'a' && c <= U'z' ? c - 32 : c;
    const char32_t u = QChar::toUpper(c);
    return u != c && QChar::toLower(u) == c ? u : c;
}

char32_t lower(char32_t c)
{
    if (c < 128)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    const char32_t l = QChar::toLower(c);
    return l != c && QChar::toUpper(l) == c ? l : c;
}

// The code point at `i` of `text`, and where the next one starts.
inline char32_t codePointAt(QStringView text, qsizetype &i)
{
    const QChar c = text[i++];
    if (c.unicode() < 0xD800)
        return c.unicode();
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

} // namespace

NameGlob::NameGlob(const QString &pattern)
    : m_pattern(pattern)
{
    std::vector<char32_t> cps;
    for (qsizetype i = 0; i < pattern.size();)
        cps.push_back(codePointAt(pattern, i));

    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        Token token;
        if (c == U'*') {
            // Stars in a row are one star.
            if (!m_tokens.empty() && m_tokens.back().kind == Kind::Any)
                continue;
            token.kind = Kind::Any;
        } else if (c == U'?') {
            token.kind = Kind::One;
        } else if (c == U'\\' && i + 1 < cps.size()) {
            token.letter = upper(cps[++i]);
        } else if (c == U'[') {
            // Find the closing bracket: a "]" right after "[", "[!" or "[^"
            // is a member, and "\" escapes the character after it.
            size_t j = i + 1;
            const bool negated = j < cps.size() && (cps[j] == U'!' || cps[j] == U'^');
            if (negated)
                ++j;
            const size_t membersStart = j;
            std::vector<char32_t> members;
            bool closed = false;
            for (; j < cps.size(); ++j) {
                if (cps[j] == U']' && j > membersStart) {
                    closed = true;
                    break;
                }
                if (cps[j] == U'\\' && j + 1 < cps.size())
                    ++j;
                members.push_back(cps[j]);
                // Mark a range by its "-" between two members (not escaped,
                // not first and not last).
                if (cps[j] == U'-' && cps[j - 1] != U'\\' && j > membersStart && j + 1 < cps.size()
                    && cps[j + 1] != U']')
                    members.back() = 0xFFFFFFFF;
            }
            if (!closed) {
                token.letter = upper(c);
            } else {
                token.kind = Kind::Set;
                token.negated = negated;
                token.firstRange = int(m_ranges.size());
                for (size_t k = 0; k < members.size(); ++k) {
                    char32_t first = members[k];
                    char32_t last = first;
                    if (k + 2 < members.size() && members[k + 1] == 0xFFFFFFFF) {
                        last = members[k + 2];
                        k += 2;
                    } else if (first == 0xFFFFFFFF) {
                        first = last = U'-';
                    }
                    m_ranges.push_back(first);
                    m_ranges.push_back(last);
                    ++token.rangeCount;
                }
                i = j;
            }
        } else {
            token.letter = upper(c);
        }
        m_tokens.push_back(token);
    }

    // The ASCII letters the name must start and end with.
    for (const Token &t : m_tokens) {
        if (t.kind != Kind::Literal || t.letter >= 128)
            break;
        m_head += char(t.letter);
    }
    for (auto t = m_tokens.rbegin(); t != m_tokens.rend(); ++t) {
        if (t->kind != Kind::Literal || t->letter >= 128)
            break;
        m_tail.prepend(char(t->letter));
    }
}

bool NameGlob::asciiAt(QStringView name, qsizetype at, const QByteArray &letters)
{
    for (qsizetype k = 0; k < letters.size(); ++k) {
        const char16_t c = name[at + k].unicode();
        if (c >= 128 || upper(c) != char32_t(letters[k]))
            return false;
    }
    return true;
}

bool NameGlob::inSet(const Token &token, char32_t c) const
{
    // A letter is in the set when it or its other case is: "[a-z]" holds
    // "Q" as "*.log" matches "A.LOG".
    const char32_t u = upper(c);
    const char32_t l = lower(c);
    for (int r = 0; r < token.rangeCount; ++r) {
        const char32_t first = m_ranges[size_t(token.firstRange + 2 * r)];
        const char32_t last = m_ranges[size_t(token.firstRange + 2 * r + 1)];
        for (char32_t x : {c, u, l})
            if (x >= first && x <= last)
                return true;
        const char32_t uf = upper(first);
        if (first == last && uf == u)
            return true;
    }
    return false;
}

bool NameGlob::matchesAt(const Token &token, char32_t c) const
{
    switch (token.kind) {
    case Kind::Literal: return token.letter == upper(c);
    case Kind::One: return true;
    case Kind::Set: return inSet(token, c) != token.negated;
    case Kind::Any: break;
    }
    return false;
}

bool NameGlob::matches(QStringView name) const
{
    // An ASCII letter of the pattern stands for one ASCII character of the
    // name: most names are told apart by their first or last letters alone.
    if (name.size() < m_head.size() || name.size() < m_tail.size() || !asciiAt(name, 0, m_head)
        || !asciiAt(name, name.size() - m_tail.size(), m_tail))
        return false;
    // The usual walk with one star remembered: on a mismatch, the last star
    // takes one more character. Linear in practice, never exponential.
    size_t t = 0;
    qsizetype n = 0;
    size_t starToken = size_t(-1);
    qsizetype starName = 0;
    while (n < name.size() || t < m_tokens.size()) {
        if (t < m_tokens.size()) {
            const Token &token = m_tokens[t];
            if (token.kind == Kind::Any) {
                starToken = t++;
                starName = n;
                continue;
            }
            if (n < name.size()) {
                qsizetype next = n;
                const char32_t c = codePointAt(name, next);
                if (matchesAt(token, c)) {
                    ++t;
                    n = next;
                    continue;
                }
            }
        }
        if (starToken == size_t(-1) || starName >= name.size())
            return false;
        t = starToken + 1;
        codePointAt(name, starName);
        n = starName;
    }
    return true;
}
