#include "delete/Unit4.h"
#include "app/Unit1.h"

TForm4::TForm4(TForm1 &form1, QWidget *parent)
    : QDialog(parent)
    , m_form1(form1)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Deleting selected files"));
    resize(580, 308);
}
