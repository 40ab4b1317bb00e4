#pragma once

#include <QDialog>

class QTimer;
class TreemapView;
class Workspace;

// The extension map (View > "Extension map"): "Available extensions" and
// "Selected extensions" drawn as a treemap in a window of its own, beside the
// main window and not modal. It only shows the workspace: what a click asks
// for is said by its signals, which the program wires to the main window.
// It follows every analysis, move and deletion through refresh(), which the
// program calls; while hidden it does no work.
class ExtensionMapWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ExtensionMapWindow(Workspace &ws, QWidget *parent = nullptr);

public Q_SLOTS:
    // The tables or the file list changed: the picture is built again once
    // the event loop has its turn (many changes in a row give one picture).
    void refresh();

Q_SIGNALS:
    void extensionClicked(const QString &extension);
    void extensionDoubleClicked(const QString &extension);
    void fileClicked(const QString &extension, const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    Workspace &m_ws;
    TreemapView *m_map = nullptr;
    QTimer *m_pending = nullptr;
};
