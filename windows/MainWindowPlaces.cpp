// TForm1, the main window: the places list and the Search command.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/LocalFileUrl.h"
#include "scan/ScanController.h"
#include "widgets/Places.h"

#include <QListWidget>
#include <QUrl>

void TForm1::BitBtn3Click()
{
    // The folder the user sees highlighted is the one that is added.
    ListBox1->addItem(DirectoryListBox1->highlightedFolder());
}

void TForm1::BitBtn1Click()
{
    if (ListBox1->count() == 0)
        return;
    QStringList places;
    for (int i = 0; i < ListBox1->count(); ++i)
        places.append(ListBox1->item(i)->text());
    // A new search makes every earlier choice meaningless: the tables are
    // emptied at once, not when its analysis comes, so that nothing chosen
    // from the old list can be deleted meanwhile.
    Cleartables1Click();
    ws.ChosenExtension.clear();
    Scanner->ScanStarting = true;
    Scanner->wake(places);
    Showstatus1Click();
    Q_EMIT searchWindowWanted();
}

void TForm1::Deletefromlist1Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected())
        return;
    delete ListBox1->takeItem(row);
}

void TForm1::Clearlist1Click()
{
    ListBox1->clear();
}

void TForm1::searchStopped()
{
    Cleartables1Click();
    Showstatus1Click();
}

void TForm1::dropPlaces(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        const QString folder = folderOfDropped(localPathOfUrl(url));
        if (!folder.isEmpty())
            ListBox1->addItem(folder);
    }
}
