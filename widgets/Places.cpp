/*
 * Provides two linked pickers: DriveComboBox lists mounted volumes, and FolderListBox shows the
 * chain of folders down to the current one followed by its subfolders. After bind(), choosing a
 * volume calls setDirectory on the list. Each directoryChanged from the list makes the combo
 * select the volume that holds the new folder, so the two stay in step. Mounts and subfolders come
 * from Volumes, and IndentDelegate indents each list row by its DepthRole.
 */
#include "widgets/Places.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    refreshVolumes();
    connect(this, &QComboBox::activated, this, &DriveComboBox::volumeChosen);
}

void DriveComboBox::refreshVolumes()
{
    // The items are rebuilt from nothing, and the previous choice isn't restored here.
    clear();
    QStringList seen;
    const Volumes::User user = Volumes::currentUser();
    for (const Volumes::Mount &m : Volumes::mounted()) {
        // A file mounted over a file (as containers do with /etc/hosts) is
        // no volume to pick.
        if (!Volumes::isOffered(m, user) || seen.contains(m.folder) || !QFileInfo(m.folder).isDir())
            continue;
        // A folder is offered only once, even when it is mounted more than once.
        seen.append(m.folder);
        addItem(m.folder, m.folder);
    }
    // An empty mount table still leaves the root to choose.
    if (count() == 0)
        addItem(QStringLiteral("/"), QStringLiteral("/"));
}

void DriveComboBox::bind(FolderListBox *list)
{
    m_list = list;
    if (!m_list)
        return;
    connect(m_list, &FolderListBox::directoryChanged, this, &DriveComboBox::selectVolumeOf);
    // The volume of the list's current folder is selected at once, not only on later changes.
    selectVolumeOf(m_list->Directory());
}

void DriveComboBox::volumeChosen(int index)
{
    // The item data, not the shown text, carries the folder to open.
    if (m_list && index >= 0)
        m_list->setDirectory(itemData(index).toString());
}

void DriveComboBox::selectVolumeOf(const QString &folder)
{
    // The volume is the mount point that is the longest leading part of the
    // folder's path.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString mount = itemData(i).toString();
        // For example, with the mounts / and /home, the folder /home/ann matches both, and /home
        // wins as the longer one. The added '/' keeps /homework from matching /home, and / matches
        // every folder.
        const bool inside = folder == mount || mount == QStringLiteral("/") || folder.startsWith(mount + u'/');
        if (inside && mount.size() > bestLength) {
            best = i;
            bestLength = mount.size();
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

namespace {

// Draws a folder's row indented by its depth in the chain. The indent is
// space on screen, not blanks in the text, so that typing a folder's first
// letters finds it.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int indent(const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        // The indent is two space widths per level, so a row at depth 3 is indented by six spaces'
        // advance.
        return index.data(FolderListBox::DepthRole).toInt() * option.fontMetrics.horizontalAdvance(u' ') * 2;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted(option);
        // paint draws the row in a rectangle moved right by the indent, and sizeHint widens the
        // row by the same amount so the text still fits.
        shifted.rect.setLeft(option.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indent(option, index);
        return size;
    }
};

} // namespace

FolderListBox::FolderListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderListBox::enter);
    setDirectory(QDir::homePath());
}

void FolderListBox::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the highlighted folder, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        enter(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderListBox::setDirectory(const QString &folder)
{
    // SkipEmptyParts drops repeated and trailing slashes, so '//usr/local/' gives the parts usr
    // and local and the folder /usr/local; a name with no leading slash is also taken from the
    // root.
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    m_directory = QStringLiteral("/") + parts.join(u'/');

    // The rows are rebuilt: the chain first, each row at its depth, then the subfolders one level
    // deeper than the current folder.
    clear();
    auto addRow = [this](const QString &caption, const QString &path, int depth) {
        auto *item = new QListWidgetItem(caption, this);
        item->setData(PathRole, path);
        item->setData(DepthRole, depth);
    };
    addRow(QStringLiteral("/"), QStringLiteral("/"), 0);
    QString path;
    for (int i = 0; i < parts.size(); ++i) {
        path += u'/' + parts[i];
        addRow(parts[i], path, i + 1);
    }
    // At this point the last row is the current folder, so it is made current before the
    // subfolders are added after it.
    setCurrentRow(count() - 1);
    // At the root the prefix is empty, so a subfolder's path is /etc and not //etc.
    const QString prefix = m_directory == QStringLiteral("/") ? QString() : m_directory;
    for (const QString &name : Volumes::subfolders(m_directory))
        addRow(name, prefix + u'/' + name, int(parts.size()) + 1);
    // The signal is sent on every call, even when the folder is the same as before.
    Q_EMIT directoryChanged(m_directory);
}

QString FolderListBox::highlightedFolder() const
{
    const QListWidgetItem *item = currentItem();
    // A row that is current but not selected isn't what the user sees as chosen, so the current
    // folder is returned instead.
    if (!item || !item->isSelected())
        return m_directory;
    return item->data(PathRole).toString();
}

void FolderListBox::enter(QListWidgetItem *item)
{
    // A null item is ignored, and the row's PathRole, not its caption, names the folder.
    if (item)
        setDirectory(item->data(PathRole).toString());
}
