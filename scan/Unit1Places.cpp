// The main window's handlers of the places list and the Search command.
#include "app/Unit1.h"

void TForm1::BitBtn3Click() {}
void TForm1::BitBtn1Click() {}
void TForm1::Deletefromlist1Click() {}
void TForm1::Clearlist1Click() {}
