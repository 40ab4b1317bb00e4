// FileListWindow, the file-list window.
#include "windows/FileListWindow.h"
#include "model/Workspace.h"
#include "scan/ScanController.h"
#include "widgets/ActivityBar.h"
#include "widgets/ImageList.h"
#include "widgets/MemoView.h"
#include "widgets/Styles.h"
#include "widgets/UnreadableButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FileListWindow::FileListWindow(Workspace &ws, ScanController &scanner, QWidget *parent)
    : QDialog(parent)
    , m_ws(ws)
    , m_scanner(scanner)
{
    setObjectName(QStringLiteral("fileListWindow"));
    setWindowTitle(tr("Files list"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    m_lines = new MemoView;
    m_lines->setObjectName(QStringLiteral("lines"));
    // The view's model is the workspace's own file list, so lines show as they are added to it.
    m_lines->setModel(&m_ws.fileList);

    m_activityBar = new ActivityBar;
    m_activityBar->setObjectName(QStringLiteral("activityBar"));
    m_activityBar->setRange(0, 100);
    m_activityBar->setValue(0);
    m_activityBar->setTextVisible(false);
    m_stopButton = new QPushButton(makeGlyphs().value(4), tr("Stop"));
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setFixedSize(97, 35);
    m_stopButton->setIconSize(QSize(16, 16));
    // Off so that Enter pressed in the dialog does not press Stop through QDialog's auto-default
    // rule.
    m_stopButton->setAutoDefault(false);
    auto *panel1 = new QWidget;
    panel1->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(panel1);
    panelLayout->setContentsMargins(0, 6, 0, 6);
    panelLayout->addWidget(m_activityBar, 1);
    panelLayout->addWidget(m_stopButton);

    auto *statusBar = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    // The scanner's panels fill these by index 0 to 2; only the first two are centred, the third
    // keeps the default alignment.
    const int widths[3] = {200, 250, 50};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            label->setAlignment(Qt::AlignCenter);
        statusLayout->addWidget(label);
        m_statusPanels.append(label);
    }
    // The button reads the scanner's list of unreadable parts and is refreshed on
    // unreadablePartsChanged; the layout gives it its parent.
    m_unreadableButton = new UnreadableButton(m_scanner.unreadableParts(), m_ws.dialogs);
    statusLayout->addWidget(m_unreadableButton);
    // The stretch keeps the panels and the button packed to the left as the window widens.
    statusLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_lines, 1);
    layout->addWidget(panel1);
    layout->addWidget(statusBar);
    resize(689, 463);
    Styles::passFontDown(this);

    connect(&m_scanner.panels, &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { m_statusPanels.value(panel)->setText(text); });
    connect(&m_scanner, &ScanController::searchStarted, this, &FileListWindow::searchStarted);
    connect(&m_scanner, &ScanController::searchFinished, this, &FileListWindow::searchFinished);
    connect(&m_scanner, &ScanController::unreadablePartsChanged, m_unreadableButton, &UnreadableButton::refresh);
    connect(m_stopButton, &QPushButton::clicked, this, &FileListWindow::stopSearch);

    // Ticks from the start, also while the window is hidden.
    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("tickTimer"));
    m_tickTimer->setInterval(1000);
    connect(m_tickTimer, &QTimer::timeout, this, &FileListWindow::advanceActivityBar);
    m_tickTimer->start();
}

void FileListWindow::setFilterWords(const QString &summary)
{
    setWindowTitle(summary.isEmpty() ? QStringLiteral("Files list")
                                     : QStringLiteral("Files list \u2014 ") + summary);
}

void FileListWindow::advanceActivityBar()
{
    // Counts up one a second; when it passes 80 it falls back to 50. From a reset: 0, 1, …, 80,
    // then 81 becomes 50, then 51 … 80 again, so it keeps moving and never fills.
    m_activityBar->setValue(m_activityBar->value() + 1);
    if (m_activityBar->value() > 80)
        m_activityBar->setValue(50);
}

void FileListWindow::searchStarted()
{
    // A fresh search restarts the bar from zero and restarts the timer that stopSearch() stopped.
    m_activityBar->setRange(0, 100);
    m_activityBar->setValue(0);
    m_tickTimer->start();
}

void FileListWindow::searchFinished()
{
    // Emitted before close(), while the window is still open.
    Q_EMIT searchEnded();
    close();
}

void FileListWindow::stopSearch()
{
    // The scanner is stopped before the file list is emptied, and searchStopped follows the
    // emptying, so its receivers find the list already empty.
    m_scanner.stop();
    m_ws.clearSearch();
    Q_EMIT searchStopped();
    // The bar stands still until searchStarted() starts the timer again.
    m_tickTimer->stop();
    close();
}

void FileListWindow::showEvent(QShowEvent *event)
{
    // Made, or restyled since, under a style sheet, widgets placed in the
    // window after they were made have the application's font.
    Styles::passFontDown(this);
    QDialog::showEvent(event);
}
