/*
 * Builds the file-list dialog and ties it to the main window's scanner. The list view shows the
 * workspace's file list. The three status labels take the scanner's panel texts by index. A new
 * search resets the activity bar, each hand-over calls the main window's Showstatus1Click, and the
 * end of the walk runs Analyzefilesinfo1Click and closes the dialog. "Stop" abandons the scanner
 * and empties the list, the tables and the total.
 */
#include "scan/Unit2.h"
#include "app/Unit1.h"
#include "app/Workspace.h"
#include "platform/MemoView.h"
#include "scan/ScanController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TForm2::TForm2(TForm1 &form1, QWidget *parent)
    : QDialog(parent)
    , m_form1(form1)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Files list"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    Memo1 = new MemoView;
    Memo1->setModel(&m_form1.ws.fileList);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    BitBtn1 = new QPushButton(m_form1.ImageList1.value(4), QStringLiteral("Stop"));
    BitBtn1->setFixedSize(97, 35);
    BitBtn1->setIconSize(QSize(16, 16));
    BitBtn1->setAutoDefault(false);
    auto *panel1 = new QWidget;
    panel1->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(panel1);
    panelLayout->setContentsMargins(0, 6, 0, 6);
    panelLayout->addWidget(ProgressBar1, 1);
    panelLayout->addWidget(BitBtn1);

    auto *statusBar = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    // These are the widths of the "Files", "Amount" and empty third panels, in the order that the
    // panel indices 0 to 2 use.
    const int widths[3] = {200, 250, 50};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The third panel keeps the default alignment.
        if (i < 2)
            label->setAlignment(Qt::AlignCenter);
        statusLayout->addWidget(label);
        StatusBar1.append(label);
    }
    statusLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel1);
    layout->addWidget(statusBar);
    resize(689, 463);

    ScanController *scanner = m_form1.Scanner;
    connect(&scanner->panels, &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { StatusBar1.value(panel)->setText(text); });
    connect(scanner, &ScanController::searchStarted, this, &TForm2::searchStarted);
    connect(scanner, &ScanController::handedOver, &m_form1, &TForm1::Showstatus1Click);
    connect(scanner, &ScanController::searchFinished, this, &TForm2::searchFinished);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    // Ticks from the start, also while the window is hidden.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    Timer1->start();
}

void TForm2::Timer1Timer()
{
    // One step per second: the bar climbs from 0 to 80, and the tick that would reach 81 sets it
    // to 50, so it then cycles from 50 to 80.
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() > 80)
        ProgressBar1->setValue(50);
}

void TForm2::searchStarted()
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // This restarts the timer that "Stop" stopped.
    Timer1->start();
}

void TForm2::searchFinished()
{
    m_form1.Analyzefilesinfo1Click();
    close();
}

void TForm2::BitBtn1Click()
{
    Workspace &ws = m_form1.ws;
    // The scanner is stopped first, so no batch of the dropped walk is appended to the list after
    // it is cleared.
    m_form1.Scanner->stop();
    ws.fileList.clear();
    m_form1.Cleartables1Click();
    ws.TotalSize = 0;
    // This is called after the list and the total are emptied, so it sees them empty.
    m_form1.Showstatus1Click();
    Timer1->stop();
    close();
}
