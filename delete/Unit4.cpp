/*
 * Builds the deletion window for "Selected files" and, when a finished run keeps rows in that
 * table, calls the main window's Refresh4Click.
 */
#include "delete/Unit4.h"
#include "app/Unit1.h"

TForm4::TForm4(TForm1 &form1, QWidget *parent)
    : DeletionWindow(form1, DeletionRun::Source::SelectedFiles, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Deleting selected files"));
}

void TForm4::finishTables(bool rowsKept)
{
    if (rowsKept)
        m_form1.Refresh4Click();
}
