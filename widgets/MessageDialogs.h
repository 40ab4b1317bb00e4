#pragma once

#include "platform/Dialogs.h"

#include <QCoreApplication>

// The real message boxes: no icon, plain-text texts, the default buttons the
// program's confirmations and error boxes call for.
class MessageDialogs final : public Dialogs
{
    Q_DECLARE_TR_FUNCTIONS(MessageDialogs)

public:
    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override;
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override;
    void showError(const QString &text, const QString &caption) override;
    void showList(const QString &text, const QString &list, const QString &caption) override;
    QString askSaveFileName(const QString &caption, const QString &suggested) override;
};
