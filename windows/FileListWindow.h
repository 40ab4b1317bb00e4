#pragma once

#include <QDialog>

class MemoView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class ScanController;
class UnreadableButton;
class Workspace;

// FileListWindow, the file-list window "Files list": the growing file list while a search runs, the
// running count of files and bytes, what could not be read so far (a button
// that lists which and why), an activity bar and "Stop".
class FileListWindow : public QDialog
{
    Q_OBJECT

public:
    FileListWindow(Workspace &ws, ScanController &scanner, QWidget *parent = nullptr);

Q_SIGNALS:
    // The scanner has handed over every line: the extension analysis is
    // due. The window closes right after.
    void searchEnded();
    // "Stop" abandoned the search and emptied the file list: the tables
    // are due to be emptied and the status summary rewritten.
    void searchStopped();

public Q_SLOTS:
    // The tables follow a filter: the title says it with its figures
    // ("Files list — Filter: ..."); empty: the title alone.
    void setFilterWords(const QString &summary);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Activity bar: one step a tick, cycling through 50 to 80 once full.
    void advanceActivityBar();
    // "Stop": abandons the search and empties the file list and the tables.
    void stopSearch();
    void searchStarted();
    void searchFinished();

    MemoView *m_lines = nullptr;
    QProgressBar *m_activityBar = nullptr;
    QPushButton *m_stopButton = nullptr;
    QList<QLabel *> m_statusPanels;
    QTimer *m_tickTimer = nullptr;
    Workspace &m_ws;
    ScanController &m_scanner;
    UnreadableButton *m_unreadableButton = nullptr;
};
