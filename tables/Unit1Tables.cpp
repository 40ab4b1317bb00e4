// The main window's handlers of the four tables: analysis, ordering, moves,
// listing, status, drawing and width linking.
#include "app/Unit1.h"
#include "app/Workspace.h"
#include "tables/Analysis.h"

// Analyzes the workspace's file list through Analysis, then calls Refresh1Click, whose body below
// is empty.
void TForm1::Analyzefilesinfo1Click()
{
    Analysis::analyzeFileList(ws);
    Refresh1Click();
}

// Unlike the analysis handler, clearing calls no refresh afterwards.
void TForm1::Cleartables1Click()
{
    Analysis::clearTables(ws);
}

// Each handler from here to the end has an empty body, so whatever calls it changes nothing.
void TForm1::Showfileswithextension1Click() {}
void TForm1::Showstatus1Click() {}
void TForm1::Refresh1Click() {}
void TForm1::Refresh2Click() {}
void TForm1::Refresh3Click() {}
void TForm1::Refresh4Click() {}
void TForm1::Sortbyextension1Click() {}
void TForm1::Sortbyfiles1Click() {}
void TForm1::Sortbyamount1Click() {}
void TForm1::Sortbyextension2Click() {}
void TForm1::Sortbyfiles2Click() {}
void TForm1::Sortbyamount2Click() {}
void TForm1::Sortbyfilename1Click() {}
void TForm1::Sortbydirectory1Click() {}
void TForm1::Sortbysize1Click() {}
void TForm1::Sortbyfilename2Click() {}
void TForm1::Sortbydirectory2Click() {}
void TForm1::Sortbysize2Click() {}
void TForm1::Reverseorder1Click() {}
void TForm1::Reverseorder2Click() {}
void TForm1::Reverseorder3Click() {}
void TForm1::Reverseorder4Click() {}
void TForm1::StringGrid1Click() {}
void TForm1::StringGrid2Click() {}
void TForm1::StringGrid1DblClick() {}
void TForm1::StringGrid2DblClick() {}
void TForm1::StringGrid3DblClick() {}
void TForm1::StringGrid4DblClick() {}
void TForm1::Addtoselectedall1Click() {}
void TForm1::Removefromselectedall1Click() {}
void TForm1::Addtoselectedall2Click() {}
void TForm1::Removeallfromselected1Click() {}
// The drawing handlers leave their parameters unnamed and paint nothing with the painter they get.
void TForm1::StringGrid1DrawCell(QPainter &, int, int, const QRect &, bool) {}
void TForm1::StringGrid2DrawCell(QPainter &, int, int, const QRect &, bool) {}
void TForm1::StringGrid3DrawCell(QPainter &, int, int, const QRect &, bool) {}
void TForm1::StringGrid4DrawCell(QPainter &, int, int, const QRect &, bool) {}
void TForm1::Timer2Timer() {}
