#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// File names on Linux are bytes. The program handles them as text; these two
// functions map between the two without loss.
//
// Valid UTF-8 becomes the same characters. Every byte that cannot stand as
// text (invalid UTF-8) and the bytes TAB, LF and CR, which would break the
// one-line-per-file format, become the single code unit U+DC00 + byte. No
// valid UTF-8 produces such a lone low surrogate, so encodePath() gives back
// exactly the original bytes, and two different names never map to one text.
namespace PathCodec {

QString decode(const char *bytes, qsizetype length);
// True when decode() maps each byte to the code unit of the same value:
// ASCII without TAB, LF or CR.
bool isPlain(const char *bytes, qsizetype length);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(QStringView text);
// As encode(), into `out`, whose storage is reused: for callers that encode
// one path after another.
void encodeInto(QStringView text, QByteArray &out);

// True when `text` holds an escaped byte (the name is not plain text).
bool hasEscapes(QStringView text);

} // namespace PathCodec
