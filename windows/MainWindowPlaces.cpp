// MainWindow, the main window: the places list and the Search command.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/LocalFileUrl.h"
#include "scan/ScanController.h"
#include "widgets/Places.h"

#include <QListWidget>
#include <QUrl>

void MainWindow::addHighlightedFolder()
{
    // The folder the user sees highlighted is the one that is added.
    m_placesList->addItem(m_folderList->highlightedFolder());
}

void MainWindow::startSearch()
{
    if (m_placesList->count() == 0)
        return;
    QStringList places;
    for (int i = 0; i < m_placesList->count(); ++i)
        places.append(m_placesList->item(i)->text());
    // A new search makes every earlier choice meaningless: the tables are
    // emptied at once, not when its analysis comes, so that nothing chosen
    // from the old list can be deleted meanwhile.
    clearTables();
    m_scanner->startSearch(places);
    updateStatusSummary();
    Q_EMIT searchWindowWanted();
}

void MainWindow::removeSelectedPlace()
{
    const int row = m_placesList->currentRow();
    if (row < 0 || !m_placesList->currentItem() || !m_placesList->currentItem()->isSelected())
        return;
    delete m_placesList->takeItem(row);
}

void MainWindow::clearPlaces()
{
    m_placesList->clear();
}

void MainWindow::searchStopped()
{
    clearTables();
    updateStatusSummary();
}

void MainWindow::dropPlaces(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        const QString folder = folderOfDropped(localPathOfUrl(url));
        if (!folder.isEmpty())
            m_placesList->addItem(folder);
    }
}
