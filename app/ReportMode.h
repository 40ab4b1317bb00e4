#pragma once

#include <QByteArrayList>

#include <cstdio>
#include <optional>

// The command line: --help, --version and the report mode, which searches
// the places without a window (no display needed) and prints the extension
// table, or the files of one extension, on standard output.
namespace ReportMode {

// Runs the command line `arguments` (the program's arguments without its
// name, as the bytes they were given in). Returns the exit status when they
// ask for something the command line does, nothing when the program is to
// start its windows (no arguments of its own).
std::optional<int> run(const QByteArrayList &arguments, std::FILE *out, std::FILE *err);

} // namespace ReportMode
