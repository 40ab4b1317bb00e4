#include "widgets/MessageDialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox *makeBox(const QString &text, const QString &caption, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(caption);
    box->setText(text);
    return box;
}

} // namespace

DialogAnswer MessageDialogs::askYesNo(const QString &text, const QString &caption)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, caption, nullptr));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? DialogAnswer::Yes : DialogAnswer::No;
}

DialogAnswer MessageDialogs::askAbortRetryIgnore(const QString &text, const QString &caption, QObject *owner)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, caption, qobject_cast<QWidget *>(owner)));
    box->setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    box->setDefaultButton(QMessageBox::Abort);
    box->setEscapeButton(QMessageBox::Abort);
    switch (box->exec()) {
    case QMessageBox::Retry:
        return DialogAnswer::Retry;
    case QMessageBox::Ignore:
        return DialogAnswer::Ignore;
    default:
        return DialogAnswer::Abort;
    }
}

void MessageDialogs::showError(const QString &text, const QString &caption)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, caption, nullptr));
    box->setStandardButtons(QMessageBox::Close);
    box->setDefaultButton(QMessageBox::Close);
    box->setEscapeButton(QMessageBox::Close);
    box->exec();
}
