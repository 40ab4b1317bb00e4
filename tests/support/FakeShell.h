#pragma once

#include "platform/Shell.h"

#include <QList>
#include <QString>

// Records every call made to the shell, with its arguments.
class FakeShell final : public Shell
{
public:
    struct Call
    {
        QString what; // "openFile", "showInFolder" or "openUrl"
        QString argument;
        QObject *owner = nullptr;
        friend bool operator==(const Call &a, const Call &b) { return a.what == b.what && a.argument == b.argument; }
    };

    QList<Call> calls;
    // What every call answers: false stands for a desktop where nothing could
    // be started.
    bool starts = true;

    bool openFile(const QString &path, QObject *owner) override
    {
        calls.append({QStringLiteral("openFile"), path, owner});
        return starts;
    }
    bool showInFolder(const QString &path, QObject *owner) override
    {
        calls.append({QStringLiteral("showInFolder"), path, owner});
        return starts;
    }
    bool openUrl(const QString &url, QObject *owner) override
    {
        calls.append({QStringLiteral("openUrl"), url, owner});
        return starts;
    }
};
