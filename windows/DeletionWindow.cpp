// DeletionWindow, what the two deletion windows share.
#include "windows/DeletionWindow.h"
#include "model/Workspace.h"
#include "widgets/ImageList.h"
#include "widgets/MemoView.h"
#include "widgets/Styles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

DeletionWindow::DeletionWindow(Workspace &ws, DeletionRun::Source source, QWidget *parent)
    : QDialog(parent)
    , m_run(ws, source)
{
    resize(580, 308);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_log = new MemoView;
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setModel(&m_run.log());
    auto *memoBox = new QVBoxLayout;
    memoBox->setContentsMargins(3, 3, 3, 3);
    memoBox->addWidget(m_log);
    layout->addLayout(memoBox, 1);

    m_buttonPanel = new QWidget;
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(m_buttonPanel);
    panelLayout->setContentsMargins(3, 0, 3, 0);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setContentsMargins(0, 6, 0, 6);
    m_stopGlyph = makeGlyphs().value(4);
    m_stopButton = new QPushButton(m_stopGlyph, tr("Stop"));
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setFixedSize(107, 35);
    m_stopButton->setIconSize(QSize(16, 16));
    panelLayout->addWidget(m_progressBar, 1);
    panelLayout->addWidget(m_stopButton);
    layout->addWidget(m_buttonPanel);

    m_statusBar = new QStatusBar;
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    // Deleted, left, skipped and not found; the last also says "Done".
    const int widths[4] = {250, 150, 150, 150};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(Qt::AlignCenter);
        m_statusBar->addWidget(panel);
        m_statusPanels.append(panel);
    }
    layout->addWidget(m_statusBar);
    Styles::passFontDown(this);
    connect(&m_run.panels(), &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { m_statusPanels.value(panel)->setText(text); });

    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("tickTimer"));
    m_tickTimer->setInterval(TimerInterval);
    connect(&m_run, &DeletionRun::progressChanged, m_progressBar, &QProgressBar::setValue);
    connect(m_tickTimer, &QTimer::timeout, this, &DeletionWindow::advanceRun);

    connect(m_stopButton, &QPushButton::clicked, this, &DeletionWindow::stopRun);
}

void DeletionWindow::startRun()
{
    m_run.start();
    // The bar counts handled files, so it is full when the last one is done.
    m_progressBar->setRange(0, std::max(m_run.total(), 1));
    m_progressBar->setValue(0);
    m_stopButton->setText(tr("Stop"));
    m_stopButton->setIcon(m_stopGlyph);
    m_statusPanels.value(3)->clear();
    m_tickBusy = false;
    m_run.startWorker();
    m_tickTimer->start();
}

void DeletionWindow::advanceRun()
{
    if (m_tickBusy)
        return;
    m_tickBusy = true;
    const DeletionRun::Tick outcome = m_run.pump(this);
    if (outcome != DeletionRun::Tick::Continue) {
        finishRun();
    } else if (m_run.askedDuringLastTick()) {
        // What the user asked for while the error box waited (closing this
        // window, Stop) was posted before now; the next tick, which lets the
        // worker go on, waits behind it instead of racing it on the timer.
        m_tickTimer->stop();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_run.isActive())
                    m_tickTimer->start();
            },
            Qt::QueuedConnection);
    }
    // After Abort the flag stays set: the timer is off, and the next run's
    // start clears it.
    if (outcome != DeletionRun::Tick::Aborted)
        m_tickBusy = false;
}

void DeletionWindow::finishRun()
{
    m_tickTimer->stop();
    const bool rowsKept = m_run.finish();
    Q_EMIT runEnded(rowsKept);
    if (m_run.skippedCount() == 0 && m_run.notFoundCount() == 0) {
        close();
        return;
    }
    // Files were skipped or not found: the window stays for the user to read
    // its log and counts. It says the run is over (where the count of files
    // not found does not stand), and its button no longer offers to stop
    // what has stopped.
    if (m_run.notFoundCount() == 0)
        m_statusPanels.value(3)->setText(tr("Done"));
    m_stopButton->setText(tr("Close"));
    m_stopButton->setIcon(QIcon());
}

void DeletionWindow::stopRun()
{
    finishRun();
    close();
}

void DeletionWindow::mayClose()
{
    finishRun();
}

void DeletionWindow::closeEvent(QCloseEvent *event)
{
    mayClose();
    event->accept();
    // Ends the modal show; QDialog's own close handling would go through
    // reject(), which here comes back to close().
    QDialog::done(QDialog::Rejected);
}

void DeletionWindow::reject()
{
    close();
}

void DeletionWindow::showEvent(QShowEvent *event)
{
    // Made, or restyled since, under a style sheet, widgets placed in the
    // window after they were made have the application's font.
    Styles::passFontDown(this);
    if (m_anchor && m_anchor->isVisible())
        move(m_anchor->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
