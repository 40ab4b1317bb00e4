#pragma once

#include <QIcon>
#include <QList>

// The five 16 x 16 glyphs of the main window's image list, in index order:
// add a place, search, delete by extension, delete files, stop.
QList<QIcon> makeGlyphs();

// The program's own icon (the one its desktop entry shows), drawn at the
// usual sizes from 16 to 128 pixels.
QIcon programIcon();
