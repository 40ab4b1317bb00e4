#pragma once

#include <QImage>

// The About window's portrait: one friendly face drawn in code, 100 x 100
// pixels, 24 bits per pixel. `number` 1 to 9 is the direction it looks in,
// in reading order as the viewer sees it: 1 up-left, 2 up, 3 up-right,
// 4 left, 5 straight at the viewer, 6 right, 7 down-left, 8 down,
// 9 down-right. Head, face and pupils all turn that way.
QImage facePicture(int number);
