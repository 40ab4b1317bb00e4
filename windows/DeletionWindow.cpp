// DeletionWindow, what the two deletion windows share.
#include "windows/DeletionWindow.h"
#include "model/Workspace.h"
#include "widgets/ImageList.h"
#include "widgets/MemoView.h"
#include "widgets/Styles.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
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

    Memo1 = new MemoView;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setModel(&m_run.log());
    auto *memoBox = new QVBoxLayout;
    memoBox->setContentsMargins(3, 3, 3, 3);
    memoBox->addWidget(Memo1);
    layout->addLayout(memoBox, 1);

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(3, 0, 3, 0);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setContentsMargins(0, 6, 0, 6);
    m_stopGlyph = makeImageList1().value(4);
    BitBtn1 = new QPushButton(m_stopGlyph, QStringLiteral("Stop"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFixedSize(107, 35);
    BitBtn1->setIconSize(QSize(16, 16));
    panelLayout->addWidget(ProgressBar1, 1);
    panelLayout->addWidget(BitBtn1);
    layout->addWidget(Panel1);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Deleted, left, skipped and not found; the last also says "Done".
    const int widths[4] = {250, 150, 150, 150};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(panel);
        StatusBar1Panels.append(panel);
    }
    layout->addWidget(StatusBar1);
    Styles::passFontDown(this);
    connect(&m_run.panels(), &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { StatusBar1Panels.value(panel)->setText(text); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TimerInterval);
    connect(&m_run, &DeletionRun::progressChanged, ProgressBar1, &QProgressBar::setValue);
    connect(Timer1, &QTimer::timeout, this, &DeletionWindow::Timer1Timer);

    PopupMenu1 = new QMenu(this);
    Dowork1 = PopupMenu1->addAction(QStringLiteral("Do work"));
    N1 = PopupMenu1->addAction(QStringLiteral("Finish"));
    connect(Dowork1, &QAction::triggered, this, &DeletionWindow::Dowork1Click);
    connect(N1, &QAction::triggered, this, &DeletionWindow::N1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &DeletionWindow::BitBtn1Click);
}

void DeletionWindow::Dowork1Click()
{
    m_run.start();
    // The bar counts handled files, so it is full when the last one is done.
    ProgressBar1->setRange(0, std::max(m_run.total(), 1));
    ProgressBar1->setValue(0);
    BitBtn1->setText(QStringLiteral("Stop"));
    BitBtn1->setIcon(m_stopGlyph);
    StatusBar1Panels.value(3)->clear();
    TickBusy = false;
    m_run.startWorker();
    Timer1->start();
}

void DeletionWindow::Timer1Timer()
{
    if (TickBusy)
        return;
    TickBusy = true;
    const DeletionRun::Tick outcome = m_run.pump(this);
    if (outcome != DeletionRun::Tick::Continue) {
        N1Click();
    } else if (m_run.askedDuringLastTick()) {
        // What the user asked for while the error box waited (closing this
        // window, Stop) was posted before now; the next tick, which lets the
        // worker go on, waits behind it instead of racing it on the timer.
        Timer1->stop();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_run.isActive())
                    Timer1->start();
            },
            Qt::QueuedConnection);
    }
    // After Abort the flag stays set: the timer is off, and the next run's
    // start clears it.
    if (outcome != DeletionRun::Tick::Aborted)
        TickBusy = false;
}

void DeletionWindow::N1Click()
{
    Timer1->stop();
    const bool rowsKept = m_run.finish();
    Q_EMIT runEnded(rowsKept);
    if (m_run.RunSkipped() == 0 && m_run.RunNotFound() == 0) {
        close();
        return;
    }
    // Files were skipped or not found: the window stays for the user to read
    // its log and counts. It says the run is over (where the count of files
    // not found does not stand), and its button no longer offers to stop
    // what has stopped.
    if (m_run.RunNotFound() == 0)
        StatusBar1Panels.value(3)->setText(QStringLiteral("Done"));
    BitBtn1->setText(QStringLiteral("Close"));
    BitBtn1->setIcon(QIcon());
}

void DeletionWindow::BitBtn1Click()
{
    N1Click();
    close();
}

void DeletionWindow::FormCloseQuery()
{
    N1Click();
}

void DeletionWindow::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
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
