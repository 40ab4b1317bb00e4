#pragma once

#include "model/CellPalette.h"
#include "tables/TreemapInput.h"
#include "tables/TreemapPicture.h"
#include "widgets/TreemapScene.h"

#include <QWidget>

class QLabel;

// TreemapView: "Available extensions" and "Selected extensions" drawn as a
// squarified treemap, each extension's area in proportion to its bytes, the
// biggest files of the big ones inside them, the smallest extensions merged
// into "other". Selected extensions are hatched and outlined.
//
// The layout is computed when the data, the size or the font change, never
// while painting: paintEvent only draws the prepared scene. The view keeps
// no reference to the tables; the program hands it new data after every
// analysis, move and deletion.
class TreemapView : public QWidget
{
    Q_OBJECT

public:
    explicit TreemapView(QWidget *parent = nullptr);

    // Takes what to draw and lays it out at once.
    void setData(TreemapInput input);
    const TreemapInput &data() const { return m_input; }

    // The colours of the current style; redraws without a new layout.
    void setCellPalette(const CellPalette &palette);

    const TreemapPicture &picture() const { return m_picture; }
    const TreemapScene &scene() const { return m_scene; }
    // How many times the picture has been laid out since the view was made.
    int layoutCount() const { return m_layoutCount; }

    // The rectangle of an extension in the view's coordinates; null when it
    // is not drawn on its own.
    QRectF extensionRect(const QString &extension) const;

    // The tooltip for the point, as the view would show it; empty where
    // there is no tile.
    QString toolTipAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click on an extension's rectangle (its label or the rest beside its
    // files), as a click on its row would be.
    void extensionClicked(const QString &extension);
    // A double click anywhere in an extension's rectangle, its files
    // included.
    void extensionDoubleClicked(const QString &extension);
    // A click on one of the files drawn inside an extension: its extension
    // and its path as TreemapFile::path() spells it.
    void fileClicked(const QString &extension, const QString &path);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRectF layoutBounds() const;
    void relayout();
    void showTip(const QPoint &pos);
    void hideTip();

    TreemapInput m_input;
    CellPalette m_palette;
    TreemapPicture m_picture;
    TreemapScene m_scene;
    int m_layoutCount = 0;
    int m_pressedTile = -1;
    int m_tipTile = -1;
    // The tooltip: a label of its own, since QToolTip would render a file
    // name that looks like markup as rich text.
    QLabel *m_tip = nullptr;
};
