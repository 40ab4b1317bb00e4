#pragma once

#include <QComboBox>
#include <QListWidget>

class DirectoryListBox;

// The volume picker. Choosing a volume shows its folders in the bound list.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget *parent = nullptr);
    void bind(DirectoryListBox *list);

private:
    DirectoryListBox *m_list = nullptr;
};

// The folder picker: the current folder's path and its subfolders; a double
// click enters a folder.
class DirectoryListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget *parent = nullptr);

    // The current folder, without a trailing separator except for a root.
    QString Directory() const { return m_directory; }
    void setDirectory(const QString &folder);

private:
    QString m_directory;
};
