#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers message boxes from a script. Every box shown is recorded; a box for
// which no answer was scripted fails the running test loudly and answers the
// safe choice (No, Abort).
class FakeDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "yesno", "abortretryignore", "error", "save" or "list"
        QString text;
        QString detail;
        QString caption;
        QObject *owner = nullptr;
    };

    // Queue the answers to give, in order.
    void script(std::initializer_list<DialogAnswer> answers) { m_answers.append(answers); }
    void script(DialogAnswer answer) { m_answers.append(answer); }
    // Answer every Abort/Retry/Ignore box with `answer` once the script runs out.
    void setDefaultErrorAnswer(DialogAnswer answer)
    {
        m_hasDefault = true;
        m_default = answer;
    }

    int pending() const { return int(m_answers.size()); }
    // Drops the answers not given.
    void clearScript() { m_answers.clear(); }
    const QList<Shown> &shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

    DialogAnswer askYesNo(const QString &text, const QString &detail, const QString &caption) override;
    DialogAnswer askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                     QObject *owner) override;
    void showError(const QString &text, const QString &caption) override;
    // Recorded with the list as its detail; needs no answer.
    void showList(const QString &text, const QString &list, const QString &caption) override;
    // Answers with the next scripted file name (empty: cancelled).
    QString askSaveFileName(const QString &caption, const QString &suggested) override;
    QStringList fileNames;

private:
    DialogAnswer next(const Shown &shown, DialogAnswer fallback, bool useDefault);

    QList<DialogAnswer> m_answers;
    QList<Shown> m_shown;
    bool m_hasDefault = false;
    DialogAnswer m_default = DialogAnswer::Abort;
};
