#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Workspace.h"
#include "delete/Unit4.h"
#include "delete/Unit5.h"
#include "scan/Unit2.h"
#include "shell/ABOUT.h"

Program::Program(Dialogs &dialogs, Shell &shell, FileSystem &fileSystem)
    : ws(std::make_unique<Workspace>(dialogs, shell, fileSystem))
{
    Form1 = std::make_unique<TForm1>(*ws);
    Form2 = std::make_unique<TForm2>(*Form1);
    AboutBox = std::make_unique<TAboutBox>(*Form1);
    Form5 = std::make_unique<TForm5>(*Form1);
    Form4 = std::make_unique<TForm4>(*Form1);
    Form1->attachWindows(Form2.get(), AboutBox.get(), Form5.get(), Form4.get());
}

Program::~Program()
{
    // The other windows refer to the main window; they go first.
    Form4.reset();
    Form5.reset();
    AboutBox.reset();
    Form2.reset();
    Form1.reset();
}
