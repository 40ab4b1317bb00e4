#pragma once

#include <QPoint>
#include <QSize>

// Which of the nine portrait pictures looks toward the pointer: 1 to 9 in
// reading order (1 up-left, 5 straight ahead, 9 down-right).
//
// The reference rectangle starts at the window's outer top-left corner plus
// the picture's place inside its panel, with the picture's size. It is
// deliberately not corrected for the frame, the title bar or the panel, so it
// sits up and to the left of the picture on screen. A pointer inside the
// rectangle (left and top edges included) gives 5; on or past the right or
// bottom edge counts as right or below.
int gazePicture(QPoint pointer, QPoint windowTopLeft, QPoint imageTopLeft, QSize imageSize);
