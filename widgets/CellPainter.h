#pragma once

class QPainter;
class QRect;
struct CellLook;

namespace CellPainter {

// Fills the rectangle with the look's background and draws its text in one
// line, aligned as the look says; a text wider than the cell is cut at its end
// with an ellipsis.
void paint(QPainter &painter, const QRect &rect, const CellLook &look);

} // namespace CellPainter
