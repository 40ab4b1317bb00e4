/*
 * Holds the fixed list of style names with their cell palettes, in menu order, and the index of
 * the default style. styleName turns an index into that name as a QString.
 */
#pragma once

#include "model/CellPalette.h"

#include <QString>
#include <array>

// The nine visual styles in menu order, with the cell palette each sets.
struct StyleEntry
{
    const char16_t *name;
    CellPalette palette;
};

// Built at compile time; the count 9 in the type must be kept equal to the entries listed.
inline constexpr std::array<StyleEntry, 9> StyleTable = {{
    {u"Aqua Graphite", {0x07648F, 0xEAEAEA, 0x0E8CCC, 0xEAEAEA, 0x111111, 0xEAEAEA}},
    {u"Cyan Night", {0xCFD4E5, 0x000000, 0x6C7EA7, 0xFFFFFF, 0xFFFFFF, 0x000000}},
    {u"Emerald Light Slate", {0xE6E6E6, 0x000000, 0xA2F083, 0x000000, 0xFFFFFF, 0x000000}},
    {u"Golden Graphite", {0x815600, 0xEAEAEA, 0xCD8C0D, 0xFFFFFF, 0x111111, 0xEAEAEA}},
    {u"Iceberg Classico", {0xEDEDED, 0x000000, 0xF4DC77, 0x000000, 0xFFFFFF, 0x000000}},
    {u"Lavender Classico", {0xDCDCE4, 0x000000, 0xF3DA71, 0x000000, 0xFFFFFF, 0x000000}},
    {u"Light", {0xDFDFDF, 0x000000, 0xD5E6F3, 0x000000, 0xFFFFFF, 0x000000}},
    {u"Luna", {0xFAFCFC, 0x000000, 0xFFD850, 0x000000, 0xFFFFFF, 0x000000}},
    {u"Metropolis UI Black", {0x2D2D2D, 0xFFFFFF, 0x1373A9, 0xFFFFFF, 0xFFFFFF, 0x000000}},
}};

// Counted from zero, so 4 is the fifth entry.
inline constexpr int DefaultStyleIndex = 4; // "Iceberg Classico"

inline QString styleName(int index)
{
    // The index must lie in 0 to 8, because std::array's [] does not check it. fromUtf16 reads the
    // name up to its terminating zero.
    return QString::fromUtf16(StyleTable[size_t(index)].name);
}
