#pragma once

#include "delete/DeletionRun.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class MemoView;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class Workspace;

// The layout and the handlers both deletion windows share: the log, the
// status panels, Stop with the progress bar, and the timer that brings a
// DeletionRun's worker's progress to the views. What the end of a run means for the main window's tables is
// the main window's own: the window says so with runEnded().
class DeletionWindow : public QDialog
{
    Q_OBJECT

public:
    DeletionWindow(Workspace &ws, DeletionRun::Source source, QWidget *parent = nullptr);

    // The window centres itself on `anchor` (the main window) when it opens.
    void setAnchor(QWidget *anchor) { m_anchor = anchor; }

    DeletionRun &run() { return m_run; }

    // The timer's interval. The run's worker goes on between ticks (up to
    // DeletionRun::WorkerLead files ahead), so a tick every few milliseconds
    // keeps the log moving and the error box prompt without keeping this
    // thread busy.
    static constexpr int TimerInterval = 5;

Q_SIGNALS:
    // The Finish step has dropped the run's deleted rows (or extensions);
    // `rowsKept` when the table still holds rows, which then want ordering
    // again. The status summary is due too. Emitted at every Finish, also
    // the second one when the window closes.
    void runEnded(bool rowsKept);

public Q_SLOTS:
    // Starts a run over the table of the window's kind; the program then
    // shows the window.
    void startRun();

protected:
    // The close box, Stop and the window's own close all pass here.
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window the same way, never around the Finish step.
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void advanceRun();
    void finishRun();
    void stopRun();
    void mayClose();

    QStatusBar *m_statusBar = nullptr;
    QList<QLabel *> m_statusPanels;
    QWidget *m_buttonPanel = nullptr;
    QPushButton *m_stopButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    MemoView *m_log = nullptr;
    QTimer *m_tickTimer = nullptr;

    // Set while a tick runs: the error box's own event loop delivers timer
    // events meanwhile, and those must not start a second tick.
    bool m_tickBusy = false;

    DeletionRun m_run;
    QWidget *m_anchor = nullptr;
    QIcon m_stopGlyph;
};
