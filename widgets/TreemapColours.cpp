#include "widgets/TreemapColours.h"
#include "model/CellPalette.h"

#include <array>
#include <cmath>

namespace TreemapColours {

namespace {

constexpr double ReadableContrast = 4.5;

// The relative luminance of an sRGB colour as WCAG defines it, read from a
// table of the 256 channel values: the fills are searched step by step, and
// the power function would dominate the cost of a large picture.
double luminance(const QColor &colour)
{
    static const auto linear = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            table[size_t(i)] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    const QRgb c = colour.rgb();
    return 0.2126 * linear[size_t(qRed(c))] + 0.7152 * linear[size_t(qGreen(c))] + 0.0722 * linear[size_t(qBlue(c))];
}

QColor rgb(quint32 value)
{
    return QColor::fromRgb(QRgb(value));
}

// Moves the lightness of `colour` away from the style's cell text colour
// until that text reads on it, so that labels keep the style's own text
// colour on every fill. Hues differ widely in how light they look at one
// HSL lightness (yellow against blue), so a fixed lightness is not enough.
QColor readable(const CellPalette &palette, QColor colour)
{
    const QColor text = rgb(palette.CellFontColor);
    const bool darken = luminance(text) > 0.5;
    for (int step = 0; step < 60 && contrast(colour, text) < ReadableContrast; ++step) {
        const double l = std::clamp(colour.lightnessF() + (darken ? -0.02 : 0.02), 0.0, 1.0);
        colour = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), l);
    }
    return colour;
}

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool darkCells(const CellPalette &palette)
{
    return luminance(rgb(palette.CellBackColor)) < 0.2;
}

QColor labelOn(const CellPalette &palette, const QColor &back)
{
    const QColor font = rgb(palette.CellFontColor), cell = rgb(palette.CellBackColor);
    return contrast(back, font) >= contrast(back, cell) ? font : cell;
}

QColor fill(const CellPalette &palette, int rank)
{
    // The golden angle keeps any two nearby ranks far apart in hue; the
    // first hue is the style's own selection colour.
    const QColor accent = rgb(palette.SelectedBackColor);
    const double start = accent.hslHueF() < 0 ? 0.0 : accent.hslHueF();
    const double hue = std::fmod(start + double(rank) * 0.381966, 1.0);
    // Three lightness steps set neighbours apart where hues come close.
    static constexpr double shade[3] = {0.0, -0.07, 0.05};
    const bool dark = darkCells(palette);
    const double lightness = (dark ? 0.34 : 0.74) + shade[rank % 3];
    return readable(palette, QColor::fromHslF(hue, dark ? 0.55 : 0.62, lightness));
}

QColor fileFill(const CellPalette &palette, const QColor &parent)
{
    const double l = parent.lightnessF();
    const double shifted = darkCells(palette) ? l - 0.08 : std::min(1.0, l + 0.10);
    return readable(palette,
                    QColor::fromHslF(std::max(0.0, double(parent.hslHueF())), parent.hslSaturationF(), shifted));
}

QColor otherFill(const CellPalette &palette)
{
    return readable(palette, QColor::fromHslF(0.0, 0.0, darkCells(palette) ? 0.30 : 0.80));
}

} // namespace TreemapColours
