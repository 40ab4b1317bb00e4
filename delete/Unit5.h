#pragma once

#include <QDialog>

class TForm1;

// "Deleting selected extensions": works through the files one timer tick at a time.
class TForm5 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm5(TForm1 &form1, QWidget *parent = nullptr);

private:
    TForm1 &m_form1;
};
