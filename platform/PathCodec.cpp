#include "platform/PathCodec.h"

#include <cstring>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool mustEscapeAscii(unsigned char b)
{
    return b == '\t' || b == '\n' || b == '\r';
}

} // namespace

namespace PathCodec {

bool isPlain(const char *bytes, qsizetype length)
{
    // Eight bytes at a time: a word whose bytes all lie in 0x20..0x7F is
    // plain. The subtraction sets a byte's top bit when it was below 0x20
    // (or borrowed from one that was), the or when it was 0x80 or above;
    // from the first word that may hold a byte to look at, byte by byte.
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        if (((w - 0x2020202020202020ull) | w) & 0x8080808080808080ull)
            break;
    }
    for (; i < length; ++i) {
        if (s[i] >= 0x80 || mustEscapeAscii(s[i]))
            return false;
    }
    return true;
}

QString decode(const char *bytes, qsizetype length)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    if (isPlain(bytes, length))
        return QString::fromLatin1(bytes, length);

    QString out;
    out.reserve(length);
    qsizetype i = 0;
    while (i < length) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.append(mustEscapeAscii(b) ? QChar(char16_t(EscapeBase + b)) : QChar(char16_t(b)));
            ++i;
            continue;
        }
        // Length and lowest code point of a well-formed sequence led by b.
        int need = 0;
        char32_t cp = 0, min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            min = 0x10000;
        }
        bool ok = need > 0;
        if (ok) {
            for (int k = 1; k <= need; ++k) {
                if (i + k >= length || (s[i + k] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
        }
        // Overlong forms, surrogates and values beyond Unicode are not text.
        if (ok && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            out.append(QChar(char16_t(EscapeBase + b)));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10))));
            out.append(QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += need + 1;
    }
    return out;
}

void encodeInto(QStringView text, QByteArray &out)
{
    // No unit takes more than three bytes (a surrogate pair takes four for
    // its two units), so the buffer is sized once and written through.
    const qsizetype n = text.size();
    out.resize(n * 3);
    char *const begin = out.data();
    char *p = begin;
    const char16_t *const s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
            *p++ = char(0x80 | (cp & 0x3F));
            ++i;
        } else if (u >= EscapeBase && u <= EscapeBase + 0xFF) {
            *p++ = char(u - EscapeBase);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // Other lone surrogates cannot come from decode(); they are written
            // as their three-byte form so that nothing is silently dropped.
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    out.truncate(p - begin);
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    encodeInto(text, out);
    out.squeeze();
    return out;
}

bool hasEscapes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= EscapeBase && u <= EscapeBase + 0xFF) {
            const bool paired = i > 0 && text[i - 1].unicode() >= 0xD800 && text[i - 1].unicode() <= 0xDBFF;
            if (!paired)
                return true;
        }
    }
    return false;
}

} // namespace PathCodec
