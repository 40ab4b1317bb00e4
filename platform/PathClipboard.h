#pragma once

#include <QStringView>

class QMimeData;

// What "Copy path" puts on the clipboard for a path in the program's text
// form, as a file manager copies a file: its file:// address as
// "text/uri-list", built from the name's real bytes, so that pasting into a
// file manager or a terminal that reads addresses names exactly that file.
// The plain text is added only when it is the path exactly: a name whose
// bytes are not UTF-8 has no such text, and a look-alike would name another
// file. The caller owns the result (the clipboard takes it).
QMimeData *pathMimeData(QStringView path);
