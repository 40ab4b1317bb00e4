#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A whole file as bytes; a marker text when it cannot be read, so that a
// comparison with any expected content fails.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the file's content with `bytes`; false when that failed.
inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
