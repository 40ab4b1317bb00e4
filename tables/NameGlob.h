#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A pattern of file names as a shell writes it: "*" any run of characters,
// "?" one character, "[abc]", "[a-z]" and "[!abc]" (or "[^abc]") one of a
// set or not of it, and "\" before a character that stands for itself. A
// "[" with no closing "]" stands for itself. Letters match in either case,
// one character for one, as extensions do ("*.log" matches "A.LOG"). A
// pattern matches the whole name.
class NameGlob
{
public:
    explicit NameGlob(const QString &pattern);

    const QString &pattern() const { return m_pattern; }
    bool matches(QStringView name) const;

private:
    enum class Kind : quint8 { Literal, One, Any, Set };
    struct Token
    {
        Kind kind = Kind::Literal;
        bool negated = false;
        char32_t letter = 0; // Literal
        // Set: pairs of first and last, upper-cased.
        int firstRange = 0;
        int rangeCount = 0;
    };

    bool inSet(const Token &token, char32_t c) const;
    bool matchesAt(const Token &token, char32_t c) const;

    static bool asciiAt(QStringView name, qsizetype at, const QByteArray &letters);

    QString m_pattern;
    // The ASCII letters at the start and at the end of every name that
    // matches, upper-cased.
    QByteArray m_head;
    QByteArray m_tail;
    std::vector<Token> m_tokens;
    std::vector<char32_t> m_ranges;
};
