#pragma once

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class Dialogs;
class Shell;

// TAboutBox, "About program": name, version, the maker's address and a face that looks
// toward the pointer. Created once at program start and reused; its timer
// runs from creation on, also while the window is hidden, so the face
// already looks the right way when the window opens.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    // `shell` opens the maker's page; `dialogs` says so when it cannot. The
    // window centres itself on `anchor` (the main window) when it opens, and
    // stays above it.
    TAboutBox(Shell &shell, Dialogs &dialogs, QWidget *anchor, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Comments = nullptr;
    QList<QLabel *> Images; // Image1 .. Image9
    QPushButton *OKButton = nullptr;
    QTimer *Timer1 = nullptr;

    // Shows the one picture that looks toward `pointer` (screen coordinates)
    // and hides the other eight.
    void showGazeToward(QPoint pointer);

public Q_SLOTS:
    void Timer1Timer();
    void CommentsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Shell &m_shell;
    Dialogs &m_dialogs;
    QWidget *m_anchor;
};
