#include "delete/Unit5.h"
#include "app/Unit1.h"

TForm5::TForm5(TForm1 &form1, QWidget *parent)
    : DeletionWindow(form1, DeletionRun::Source::SelectedExtensions, parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Deleting selected extensions"));
}

void TForm5::finishTables(bool rowsKept)
{
    if (rowsKept)
        m_form1.Refresh2Click();
    // "Available files" is listed again from the file list, which no longer
    // holds the deleted files.
    m_form1.StringGrid1Click();
}
