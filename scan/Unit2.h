#pragma once

#include <QDialog>

class MemoView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TForm1;

// The file-list window: the growing file list while a search runs, the
// running count of files and bytes, an activity bar and "Stop".
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm2(TForm1 &form1, QWidget *parent = nullptr);

    MemoView *Memo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QList<QLabel *> StatusBar1;
    QTimer *Timer1 = nullptr;

public Q_SLOTS:
    // Activity bar: one step a tick, cycling through 50 to 80 once full.
    void Timer1Timer();
    // "Stop": abandons the search and empties the file list and the tables.
    void BitBtn1Click();

private:
    void searchStarted();
    void searchFinished();

    TForm1 &m_form1;
};
