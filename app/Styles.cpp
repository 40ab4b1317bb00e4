#include "app/Styles.h"
#include "platform/Dialogs.h"

namespace Styles {

namespace {
QString g_current;
}

bool trySetStyle(const QString &name, Dialogs &)
{
    g_current = name;
    return true;
}

QString current()
{
    return g_current;
}

} // namespace Styles
