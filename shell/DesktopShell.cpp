/*
 * Each of the three requests takes its arguments and does nothing with them.
 */
#include "shell/DesktopShell.h"

void DesktopShell::openFile(const QString &, QObject *) {}
void DesktopShell::showInFolder(const QString &, QObject *) {}
void DesktopShell::openUrl(const QString &, QObject *) {}
