#pragma once

#include <QHash>
#include <QPalette>
#include <QString>

class Dialogs;
class QWidget;

// The nine looks of the program. Each is compiled in as a named resource (a
// set of colours that gives a palette over the Fusion style and fills the
// shared style sheet) and is found by its name.
namespace Styles {

// Switches every window to the style called `name`, compared without regard
// to case. An unknown name shows "Style '<name>' not found" through
// `dialogs` and keeps the style in force. Returns whether it switched.
bool trySetStyle(const QString &name, Dialogs &dialogs);

// The name of the style in force, as the style calls itself; empty before
// the first switch.
QString current();

// The style's own spelling of `name`, matched without regard to case; empty
// for a name no style has.
QString canonicalName(const QString &name);

// While a style sheet is in force, a widget made without a parent and placed
// in a window afterwards takes the application's font, not the window's,
// when it is made and again at every switch of style sheet. Gives every
// widget below `window` that has no font of its own, and is no window
// itself, the font it inherits, as its own.
void passFontDown(QWidget *window);

// What a style consists of; `found` is false for an unknown name.
struct Look
{
    bool found = false;
    QHash<QString, QString> colours; // role name -> "#RRGGBB"
    QPalette palette;
    QString styleSheet;
};
Look look(const QString &name);

} // namespace Styles
