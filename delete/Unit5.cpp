#include "delete/Unit5.h"
#include "app/Unit1.h"

TForm5::TForm5(TForm1 &form1, QWidget *parent)
    : QDialog(parent)
    , m_form1(form1)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Deleting selected extensions"));
    resize(580, 308);
}
