// The main window's deletion buttons.
#include "app/Unit1.h"

void TForm1::BitBtn2Click() {}
void TForm1::BitBtn4Click() {}
