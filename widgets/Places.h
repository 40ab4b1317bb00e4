#pragma once

#include <QComboBox>
#include <QListWidget>

class FolderListBox;

// The volume picker: the machine's mounted volumes, kernel virtual file
// systems left out. Choosing a volume shows its folders in the bound list.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget *parent = nullptr);
    void bind(FolderListBox *list);

    // Reads the mount table again.
    void refreshVolumes();

private:
    void volumeChosen(int index);
    void selectVolumeOf(const QString &folder);

    FolderListBox *m_list = nullptr;
};

// The folder picker: the chain of folders from the root down to the current
// folder, then the current folder's subfolders. A double click on a folder of
// the chain goes up to it; one on a subfolder enters it.
class FolderListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderListBox(QWidget *parent = nullptr);

    // The current folder, without a trailing separator except for a root.
    QString Directory() const { return m_directory; }
    // The folder of the highlighted row, which the user sees as chosen: the
    // current folder or one of its subfolders or of the folders above it.
    // The current folder when no row is highlighted.
    QString highlightedFolder() const;
    void setDirectory(const QString &folder);

    // The folder a row stands for, and how deep it stands in the chain (the
    // root is 0).
    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int DepthRole = Qt::UserRole + 2;

Q_SIGNALS:
    void directoryChanged(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(QListWidgetItem *item);

    QString m_directory;
};
