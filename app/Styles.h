#pragma once

#include <QString>

class Dialogs;

// The nine looks of the program, compiled in as named style sheets.
namespace Styles {

// Switches every window to the style called `name` (compared without regard
// to case). An unknown name shows "Style '<name>' not found" through
// `dialogs` and keeps the style in force. Returns whether it switched.
bool trySetStyle(const QString &name, Dialogs &dialogs);

// The name of the style in force.
QString current();

} // namespace Styles
