/*
 * Implements the scripted message boxes: question boxes go through next, which records the box and
 * hands out the queued answers in order. Error, list and save boxes are only recorded, and the
 * save box takes its answer from the queued file names.
 */
#include "support/FakeDialogs.h"

#include <QTest>

// Scripted answers come first; after that only Abort/Retry/Ignore boxes may use the default. Any
// other box marks the running test failed and returns the fallback.
DialogAnswer FakeDialogs::next(const Shown &shown, DialogAnswer fallback, bool useDefault)
{
    m_shown.append(shown);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (useDefault && m_hasDefault)
        return m_default;
    QTest::qFail(qPrintable(QStringLiteral("unexpected message box: %1 \"%2\"").arg(shown.caption, shown.text)),
                 __FILE__, __LINE__);
    return fallback;
}

DialogAnswer FakeDialogs::askYesNo(const QString &text, const QString &detail, const QString &caption)
{
    // Yes/No boxes never take the default answer, so an unscripted one fails and answers No.
    return next({QStringLiteral("yesno"), text, detail, caption, nullptr}, DialogAnswer::No, false);
}

DialogAnswer FakeDialogs::askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                              QObject *owner)
{
    return next({QStringLiteral("abortretryignore"), text, detail, caption, owner}, DialogAnswer::Abort, true);
}

void FakeDialogs::showError(const QString &text, const QString &caption)
{
    // Error boxes have a single button; they are recorded and need no answer.
    m_shown.append({QStringLiteral("error"), text, QString(), caption, nullptr});
}

void FakeDialogs::showList(const QString &text, const QString &list, const QString &caption)
{
    m_shown.append({QStringLiteral("list"), text, list, caption, nullptr});
}

QString FakeDialogs::askSaveFileName(const QString &caption, const QString &suggested)
{
    m_shown.append({QStringLiteral("save"), suggested, QString(), caption, nullptr});
    // Each call uses up one queued name; an empty queue gives an empty name, which stands for a
    // cancelled dialog.
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}
