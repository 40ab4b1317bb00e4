#pragma once

#include <QDialog>

class TForm1;

// The file-list window: the growing file list while a search runs.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm2(TForm1 &form1, QWidget *parent = nullptr);

private:
    TForm1 &m_form1;
};
