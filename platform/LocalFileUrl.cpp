#include "platform/LocalFileUrl.h"
#include "platform/PathCodec.h"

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
