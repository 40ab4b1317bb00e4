/*
 * Implements the Dialogs interface with modal Qt boxes. Every message box comes from makeBox,
 * which gives it plain-text texts, no icon and a caption. Each method then adds its buttons, names
 * a default and an escape button, runs exec() and maps the outcome to a DialogAnswer. Each box is
 * held in a unique_ptr or on the stack, so it is destroyed when its call returns.
 */
#include "widgets/MessageDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QMessageBox *makeBox(const QString &text, const QString &detail, const QString &caption, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    // Delete-on-close stays off because the caller deletes the box; with it on, closing would free
    // the box that the unique_ptr still holds.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(caption);
    box->setText(text);
    if (!detail.isEmpty()) {
        box->setInformativeText(detail);
        // The box guesses the informative text's format: a file name with
        // something like a tag in it would be taken as markup. Names are
        // shown as they are.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    return box;
}

} // namespace

DialogAnswer MessageDialogs::askYesNo(const QString &text, const QString &detail, const QString &caption)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, detail, caption, nullptr));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is both the default and the escape button, so Enter or Esc alone never confirms.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes ? DialogAnswer::Yes : DialogAnswer::No;
}

DialogAnswer MessageDialogs::askAbortRetryIgnore(const QString &text, const QString &detail, const QString &caption,
                                                 QObject *owner)
{
    // The owner becomes the parent only when it is a widget; for any other object qobject_cast
    // gives null and the box has no parent.
    std::unique_ptr<QMessageBox> box(makeBox(text, detail, caption, qobject_cast<QWidget *>(owner)));
    box->setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    // A button added with AcceptRole doesn't make exec() return a standard button code, so the
    // clicked button is checked before the switch.
    QPushButton *ignoreAll = box->addButton(tr("Ignore all"), QMessageBox::AcceptRole);
    ignoreAll->setObjectName(QStringLiteral("IgnoreAll"));
    box->setDefaultButton(QMessageBox::Abort);
    box->setEscapeButton(QMessageBox::Abort);
    const int answer = box->exec();
    if (box->clickedButton() == ignoreAll)
        return DialogAnswer::IgnoreAll;
    switch (answer) {
    case QMessageBox::Retry: return DialogAnswer::Retry;
    case QMessageBox::Ignore: return DialogAnswer::Ignore;
    // Any other result, including Esc, counts as Abort.
    default: return DialogAnswer::Abort;
    }
}

void MessageDialogs::showError(const QString &text, const QString &caption)
{
    std::unique_ptr<QMessageBox> box(makeBox(text, QString(), caption, nullptr));
    box->setStandardButtons(QMessageBox::Close);
    box->setDefaultButton(QMessageBox::Close);
    box->setEscapeButton(QMessageBox::Close);
    box->exec();
}

void MessageDialogs::showList(const QString &text, const QString &list, const QString &caption)
{
    // A message box would grow with a long list; this one scrolls, and its
    // lines (paths as they are, never markup) can be selected and copied.
    QDialog box;
    box.setWindowTitle(caption);
    // The label, the text and the buttons are created without a parent and become the dialog's
    // children through its layout, so they go with it.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    auto *lines = new QPlainTextEdit;
    lines->setObjectName(QStringLiteral("listText"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setPlainText(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so its rejected signal ends exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(lines, 1);
    layout->addWidget(buttons);
    box.resize(640, 360);
    box.exec();
}

QString MessageDialogs::askSaveFileName(const QString &caption, const QString &suggested)
{
    // The suggested name is placed in the home folder; cancelling the file dialog gives an empty
    // string.
    return QFileDialog::getSaveFileName(nullptr, caption, QDir::home().filePath(suggested),
                                        tr("CSV files (*.csv);;All files (*)"));
}
