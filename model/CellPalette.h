#pragma once

#include <QtGlobal>

// The six colours the tables paint their cells with, as 0xRRGGBB.
struct CellPalette
{
    quint32 HeaderBackColor = 0xEDEDED;
    quint32 HeaderFontColor = 0x000000;
    quint32 SelectedBackColor = 0xF4DC77;
    quint32 SelectedFontColor = 0x000000;
    quint32 CellBackColor = 0xFFFFFF;
    quint32 CellFontColor = 0x000000;

    friend bool operator==(const CellPalette &, const CellPalette &) = default;
};
