// TForm2, the file-list window.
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

TForm2::TForm2(Workspace &ws, ScanController &scanner, QWidget *parent)
    : QDialog(parent)
    , m_ws(ws)
    , m_scanner(scanner)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Files list"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    Memo1 = new MemoView;
    Memo1->setModel(&m_ws.fileList);

    ProgressBar1 = new ActivityBar;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    BitBtn1 = new QPushButton(makeImageList1().value(4), QStringLiteral("Stop"));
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
    const int widths[3] = {200, 250, 50};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            label->setAlignment(Qt::AlignCenter);
        statusLayout->addWidget(label);
        StatusBar1.append(label);
    }
    m_unreadableButton = new UnreadableButton(m_scanner.unreadableParts(), m_ws.dialogs);
    statusLayout->addWidget(m_unreadableButton);
    statusLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel1);
    layout->addWidget(statusBar);
    resize(689, 463);
    Styles::passFontDown(this);

    connect(&m_scanner.panels, &StatusPanels::textChanged, this,
            [this](int panel, const QString &text) { StatusBar1.value(panel)->setText(text); });
    connect(&m_scanner, &ScanController::searchStarted, this, &TForm2::searchStarted);
    connect(&m_scanner, &ScanController::searchFinished, this, &TForm2::searchFinished);
    connect(&m_scanner, &ScanController::unreadablePartsChanged, m_unreadableButton, &UnreadableButton::refresh);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    // Ticks from the start, also while the window is hidden.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    Timer1->start();
}

void TForm2::Timer1Timer()
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() > 80)
        ProgressBar1->setValue(50);
}

void TForm2::searchStarted()
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Timer1->start();
}

void TForm2::searchFinished()
{
    Q_EMIT searchEnded();
    close();
}

void TForm2::BitBtn1Click()
{
    m_scanner.stop();
    m_ws.fileList.clear();
    m_ws.TotalSize = 0;
    Q_EMIT searchStopped();
    Timer1->stop();
    close();
}

void TForm2::showEvent(QShowEvent *event)
{
    // Made, or restyled since, under a style sheet, widgets placed in the
    // window after they were made have the application's font.
    Styles::passFontDown(this);
    QDialog::showEvent(event);
}
