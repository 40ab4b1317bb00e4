/*
 * Sets up the two pickers: the volume box only stores the list it is bound to, and the folder list
 * starts at the home folder.
 */
#include "scan/Places.h"

#include <QDir>

DriveComboBox::DriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void DriveComboBox::bind(DirectoryListBox *list)
{
    m_list = list;
}

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
{
    setDirectory(QDir::homePath());
}

void DirectoryListBox::setDirectory(const QString &folder)
{
    m_directory = folder;
}
