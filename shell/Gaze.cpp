#include "shell/Gaze.h"

namespace {

// 0 before the band, 1 inside it, 2 on or after its far edge.
int band(int value, int start, int length)
{
    if (value < start)
        return 0;
    return value < start + length ? 1 : 2;
}

} // namespace

int gazePicture(QPoint pointer, QPoint windowTopLeft, QPoint imageTopLeft, QSize imageSize)
{
    const QPoint origin = windowTopLeft + imageTopLeft;
    const int col = band(pointer.x(), origin.x(), imageSize.width());
    const int row = band(pointer.y(), origin.y(), imageSize.height());
    return 3 * row + col + 1;
}
