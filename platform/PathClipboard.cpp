#include "platform/PathClipboard.h"
#include "platform/LocalFileUrl.h"
#include "platform/PathCodec.h"

#include <QMimeData>

QMimeData *pathMimeData(QStringView path)
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), localFileUrl(path).toEncoded() + "\r\n");
    const QByteArray bytes = PathCodec::encode(path);
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to other characters and re-encode to different bytes,
    // so such a name gets no text.
    if (text.toUtf8() == bytes)
        data->setText(text);
    return data;
}
