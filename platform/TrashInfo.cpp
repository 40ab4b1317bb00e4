#include "platform/TrashInfo.h"

#include <ctime>

namespace {

// The longest name most Linux file systems take.
constexpr qsizetype NameMax = 255;
// An extension longer than this is more likely part of the name ("a.backup
// of the old report"); the number then goes at the end.
constexpr qsizetype LongestExtension = 16;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `bytes` cut to at most `length`, backing off to the start of a UTF-8
// character so that a name that was text stays text.
QByteArrayView cut(QByteArrayView bytes, qsizetype length)
{
    if (bytes.size() <= length)
        return bytes;
    qsizetype end = length;
    for (int back = 0; back < 3 && end > 0 && isContinuationByte(bytes[end]); ++back)
        --end;
    if (end > 0 && isContinuationByte(bytes[end]))
        end = length; // not UTF-8 there anyway
    return bytes.first(end);
}

} // namespace

namespace TrashInfo {

QByteArray text(QByteArrayView path, QByteArrayView date)
{
    QByteArray out("[Trash Info]\nPath=");
    out += path.toByteArray().toPercentEncoding("/");
    out += "\nDeletionDate=";
    out += date;
    out += '\n';
    return out;
}

QByteArray deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[32];
    if (!::localtime_r(&now, &local) || std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local) == 0)
        return QByteArray(); // no date is better than a wrong one
    return QByteArray(buffer);
}

QByteArray trashName(QByteArrayView name, int attempt)
{
    const qsizetype room = NameMax - Suffix.size();
    if (attempt <= 1)
        return cut(name, room).toByteArray();
    const qsizetype dot = name.lastIndexOf('.');
    const bool hasExtension = dot > 0 && name.size() - dot <= LongestExtension;
    const QByteArrayView stem = hasExtension ? name.first(dot) : name;
    const QByteArrayView extension = hasExtension ? name.sliced(dot) : QByteArrayView();
    const QByteArray number = '.' + QByteArray::number(attempt);
    QByteArray out = cut(stem, room - number.size() - extension.size()).toByteArray();
    out += number;
    out += extension;
    return out;
}

} // namespace TrashInfo
