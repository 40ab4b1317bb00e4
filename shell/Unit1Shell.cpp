// The main window's shell actions and help commands.
#include "app/Unit1.h"

void TForm1::Open1Click() {}
void TForm1::Open2Click() {}
void TForm1::Showinfolder1Click() {}
void TForm1::Showinfolder2Click() {}
void TForm1::Viewatreferencesite1Click() {}
void TForm1::Viewatreferencesite2Click() {}
void TForm1::Manual1Click() {}
void TForm1::Onlinehelp1Click() {}
void TForm1::Aboutprogram1Click() {}
