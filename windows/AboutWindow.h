#pragma once

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class Dialogs;
class Shell;

// AboutWindow, "About program": name, version, the maker's address and a face that looks
// toward the pointer. Created once at program start and reused; its timer
// runs from creation on, also while the window is hidden, so the face
// already looks the right way when the window opens.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    // `shell` opens the maker's page; `dialogs` says so when it cannot. The
    // window centres itself on `anchor` (the main window) when it opens, and
    // stays above it.
    AboutWindow(Shell &shell, Dialogs &dialogs, QWidget *anchor, QWidget *parent = nullptr);

    // Shows the one picture that looks toward `pointer` (screen coordinates)
    // and hides the other eight. The timer calls it with the pointer's place.
    void showGazeToward(QPoint pointer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void lookTowardPointer();
    void openMakersPage();

    QFrame *m_frame = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_comments = nullptr;
    QList<QLabel *> m_faces; // face1 .. face9
    QPushButton *m_okButton = nullptr;
    QTimer *m_gazeTimer = nullptr;
    Shell &m_shell;
    Dialogs &m_dialogs;
    QWidget *m_anchor;
};
