#include "app/Settings.h"

namespace Settings {

QString filePath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/Quorvex.ini");
}

QString readStyle(const QString &, const QString &fallback)
{
    return fallback;
}

bool writeStyle(const QString &, const QString &)
{
    return true;
}

} // namespace Settings
