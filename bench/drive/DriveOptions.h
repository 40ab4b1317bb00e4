#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <functional>
#include <vector>

class Program;

// What an option of quorvex-drive gets to work with: the running program
// after its search, and the two output streams.
struct DriveContext
{
    Program &program;
    // Prints "Available extensions" as it stands, row by row, four cells
    // separated by TAB, names written as the bytes they stand for.
    std::function<void()> printExtensionTable;
    // From now on answer questions with `question` and error boxes with
    // `error` (the driver starts with No and Abort).
    std::function<void(DialogAnswer question, DialogAnswer error)> answerWith;
};

// An option of quorvex-drive ("--name" or "--name VALUE"). Options run after
// the search has ended and the table has been printed, in the order given on
// the command line. `run` returns the process exit code to use when it
// fails, or 0.
struct DriveOption
{
    QString flag;
    bool takesValue = false;
    QString help;
    std::function<int(DriveContext &, const QString &value)> run;
};

// Options are defined each in a source file of their own and register
// themselves before main() runs:
//
//     static DriveOptionRegistrar reg({"--delete-files", true, "...", run});
//
// and the file is added to the driver with a target_sources() line in
// bench/CMakeLists.txt.
void registerDriveOption(DriveOption option);
const std::vector<DriveOption> &driveOptions();

struct DriveOptionRegistrar
{
    explicit DriveOptionRegistrar(DriveOption option) { registerDriveOption(std::move(option)); }
};
