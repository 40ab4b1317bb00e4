#include "platform/LocalFileUrl.h"
#include "platform/PathCodec.h"

#include <sys/stat.h>

namespace {

QUrl urlFromBytes(const QByteArray &bytes)
{
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace

QUrl localFileUrl(QStringView path)
{
    return urlFromBytes(PathCodec::encode(path));
}

QUrl localFolderUrl(QStringView path)
{
    QByteArray bytes = PathCodec::encode(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash > 0)
        bytes.truncate(slash);
    else
        bytes = "/";
    return urlFromBytes(bytes);
}

QString localPathOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // A file on another machine is no file here, whatever its path names.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A zero byte ("%00") ends a path for the system, which would then name
    // the folder before it while the text shown names another; a path that
    // is not absolute would be taken from wherever the program runs.
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return {};
    return PathCodec::decode(bytes);
}

QString folderOfDropped(const QString &path)
{
    const QByteArray bytes = PathCodec::encode(path);
    struct stat st;
    if (bytes.isEmpty() || bytes.contains('\0') || ::stat(bytes.constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode)) {
        // Without a trailing separator, as the folder list gives places.
        QByteArray folder = bytes;
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        return PathCodec::decode(folder);
    }
    const qsizetype slash = bytes.lastIndexOf('/');
    return slash <= 0 ? QStringLiteral("/") : PathCodec::decode(bytes.left(slash));
}
