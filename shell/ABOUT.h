#pragma once

#include <QDialog>

class TForm1;

// "About program": name, version, the maker's address and a face that looks
// toward the pointer.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(TForm1 &form1, QWidget *parent = nullptr);

private:
    TForm1 &m_form1;
};
