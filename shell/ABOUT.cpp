/*
 * Builds the About dialog's window: object name, title and a fixed 320 by 232 size.
 */
#include "shell/ABOUT.h"
#include "app/Unit1.h"

TAboutBox::TAboutBox(TForm1 &form1, QWidget *parent)
    : QDialog(parent)
    , m_form1(form1)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About program"));
    setFixedSize(320, 232);
}
