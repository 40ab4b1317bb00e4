// The main window's deletion buttons: confirm, then run the deletion window
// modally until it closes.
#include "app/Unit1.h"
#include "app/Workspace.h"
#include "delete/Unit4.h"
#include "delete/Unit5.h"
#include "platform/Dialogs.h"
#include "scan/ScanController.h"

void TForm1::BitBtn2Click()
{
    // While a search runs (its window closed by the user) the tables are
    // about to be replaced: nothing is deleted.
    if (Scanner->isSearching())
        return;
    if (ws.StringGrid2.cell(1, 1).isEmpty())
        return; // no extension selected
    if (ws.dialogs.askYesNo(QStringLiteral("Delete selected extensions?"), QStringLiteral("Confirmation"))
        != DialogAnswer::Yes)
        return;
    Form5->Dowork1Click();
    Form5->exec();
}

void TForm1::BitBtn4Click()
{
    if (Scanner->isSearching())
        return;
    if (ws.StringGrid4.cell(0, 1).isEmpty())
        return; // no file selected
    if (ws.dialogs.askYesNo(QStringLiteral("Delete selected files?"), QStringLiteral("Confirmation"))
        != DialogAnswer::Yes)
        return;
    Form4->Dowork1Click();
    Form4->exec();
}
