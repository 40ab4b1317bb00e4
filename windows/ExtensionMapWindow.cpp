// ExtensionMapWindow, the extension map.
#include "windows/ExtensionMapWindow.h"
#include "model/Workspace.h"
#include "tables/TreemapBuilder.h"
#include "widgets/TreemapView.h"

#include <QTimer>
#include <QVBoxLayout>

ExtensionMapWindow::ExtensionMapWindow(Workspace &ws, QWidget *parent)
    : QDialog(parent)
    , m_ws(ws)
{
    setObjectName(QStringLiteral("extensionMapWindow"));
    setWindowTitle(tr("Extension map"));
    // Qt::Window with the min/max buttons makes a free-standing window that can be maximized and
    // minimized apart from the main window, and setModal(false) leaves the main window usable
    // while it is open.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);

    m_map = new TreemapView;
    m_map->setObjectName(QStringLiteral("map"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_map);
    resize(760, 520);

    m_map->setCellPalette(m_ws.palette);
    // The palette is read again from the workspace at each change, so a style switch recolours the
    // cells of an open map.
    connect(&m_ws, &Workspace::paletteChanged, m_map, [this] { m_map->setCellPalette(m_ws.palette); });
    connect(m_map, &TreemapView::extensionClicked, this, &ExtensionMapWindow::extensionClicked);
    connect(m_map, &TreemapView::extensionDoubleClicked, this, &ExtensionMapWindow::extensionDoubleClicked);
    connect(m_map, &TreemapView::fileClicked, this, &ExtensionMapWindow::fileClicked);

    // Single-shot with a zero interval: each refresh() restarts the one pending timeout, so a
    // burst of refresh calls made before the event loop turns gives a single rebuild.
    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, &ExtensionMapWindow::rebuild);
}

void ExtensionMapWindow::refresh()
{
    // While hidden nothing is queued; showEvent() rebuilds from the current workspace, so no
    // change is missed.
    if (isVisible())
        m_pending->start();
}

void ExtensionMapWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    rebuild();
}

void ExtensionMapWindow::rebuild()
{
    // Cancels a rebuild still queued by refresh(), since this one already reads the current tables
    // and file list.
    m_pending->stop();
    TreemapBuilder::Options options;
    options.onDisk = m_ws.countOnDisk;
    options.keeps = m_ws.filterKeeps;
    m_map->setData(TreemapBuilder::build(
        TreemapBuilder::rowsOfTables(m_ws.availableExtensions, m_ws.selectedExtensions), m_ws.fileList, options));
}
