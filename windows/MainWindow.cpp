// TForm1, the main window: its layout, status bar, styles and settings, and
// how it closes. The menus and the handlers by subject are in the
// MainWindow*.cpp files beside this one.
#include "windows/MainWindow.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "scan/ScanController.h"
#include "settings/Settings.h"
#include "settings/StyleTable.h"
#include "widgets/GridView.h"
#include "widgets/ImageList.h"
#include "widgets/Places.h"
#include "widgets/StatusPanel.h"
#include "widgets/Styles.h"
#include "widgets/UnreadableButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget *plainPanel(QWidget *parent = nullptr)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return panel;
}

QPushButton *glyphButton(const QString &caption, const QIcon &glyph)
{
    auto *button = new QPushButton(glyph, caption);
    button->setFixedHeight(35);
    button->setIconSize(QSize(16, 16));
    return button;
}

QGroupBox *gridBox(const QString &caption, GridView *grid)
{
    auto *box = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return box;
}

} // namespace

TForm1::TForm1(Workspace &workspace, QWidget *parent)
    : QMainWindow(parent)
    , ws(workspace)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvex"));
    setWindowIcon(programIcon());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    // The table headers and widths are set up with the tables themselves.
    ws.DeletedFileCount = 0;
    ws.DeletedSize = 0;
    ImageList1 = makeImageList1();

    buildLayout();
    buildMenus();
    bindStatusBar();

    Scanner = new ScanController(ws, this);
    m_unreadableButton = new UnreadableButton(Scanner->unreadableParts(), ws.dialogs);
    statusBar()->addPermanentWidget(m_unreadableButton);
    connect(Scanner, &ScanController::unreadablePartsChanged, this, [this] {
        m_unreadableButton->refresh();
        keepReadable();
    });

    ws.ProgramFolder = Settings::programFolder();
    readSettings();

    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2->start();

    // The client area, status bar included, is 966 x 552. Smaller than what
    // the buttons' captions and the status texts need it cannot get; extra
    // height goes to the upper tables.
    resize(966, 552 + menuBar()->sizeHint().height());
    keepReadable();
}

TForm1::~TForm1()
{
    // Closing the window, its widget part moves the focus once more, after
    // this part of it is gone.
    disconnect(m_focusWatch);
}

void TForm1::buildLayout()
{
    // Left column: folder picker over the places list.
    Panel2 = plainPanel();
    DriveComboBox1 = new DriveComboBox;
    DirectoryListBox1 = new DirectoryListBox;
    DriveComboBox1->bind(DirectoryListBox1);
    BitBtn3 = glyphButton(QStringLiteral("Add to selected places"), ImageList1.value(0));
    Panel2->layout()->addWidget(DriveComboBox1);
    Panel2->layout()->addWidget(DirectoryListBox1);
    Panel2->layout()->addWidget(BitBtn3);

    Panel3 = plainPanel();
    GroupBox1 = new QGroupBox(QStringLiteral("Selected places"));
    auto *placesLayout = new QVBoxLayout(GroupBox1);
    placesLayout->setContentsMargins(4, 4, 4, 4);
    ListBox1 = new QListWidget;
    ListBox1->setUniformItemSizes(true);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    placesLayout->addWidget(ListBox1);
    BitBtn1 = glyphButton(QStringLiteral("Search"), ImageList1.value(1));
    Panel3->layout()->addWidget(GroupBox1);
    Panel3->layout()->addWidget(BitBtn1);

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(Panel3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({552 - 171, 171});
    Panel1 = plainPanel();
    Panel1->layout()->addWidget(Splitter1);

    // Middle column: the extension tables.
    StringGrid1 = new GridView;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGrid(&ws.StringGrid1);
    StringGrid2 = new GridView;
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setGrid(&ws.StringGrid2);
    GroupBox2 = gridBox(QStringLiteral("Available extensions"), StringGrid1);
    GroupBox3 = gridBox(QStringLiteral("Selected extensions"), StringGrid2);
    Splitter2 = new QSplitter(Qt::Vertical);
    Splitter2->addWidget(GroupBox2);
    Splitter2->addWidget(GroupBox3);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({552 - 233 - 39, 233});
    BitBtn2 = glyphButton(QStringLiteral("Delete garbage files with selected extensions"), ImageList1.value(2));
    Panel4 = plainPanel();
    Panel4->layout()->addWidget(Splitter2);
    Panel4->layout()->addWidget(BitBtn2);

    // Right column: the file tables.
    StringGrid3 = new GridView;
    StringGrid3->setObjectName(QStringLiteral("StringGrid3"));
    StringGrid3->setGrid(&ws.StringGrid3);
    StringGrid4 = new GridView;
    StringGrid4->setObjectName(QStringLiteral("StringGrid4"));
    StringGrid4->setGrid(&ws.StringGrid4);
    GroupBox4 = gridBox(QStringLiteral("Available files"), StringGrid3);
    GroupBox5 = gridBox(QStringLiteral("Selected files"), StringGrid4);
    Splitter5 = new QSplitter(Qt::Vertical);
    Splitter5->addWidget(GroupBox4);
    Splitter5->addWidget(GroupBox5);
    Splitter5->setChildrenCollapsible(false);
    Splitter5->setStretchFactor(0, 1);
    Splitter5->setStretchFactor(1, 0);
    Splitter5->setSizes({552 - 230 - 39, 230});
    BitBtn4 = glyphButton(QStringLiteral("Delete selected files"), ImageList1.value(3));
    Panel5 = plainPanel();
    Panel5->layout()->addWidget(Splitter5);
    Panel5->layout()->addWidget(BitBtn4);

    // Splitter3 sits between the first and second column, Splitter4 between
    // the second and the third.
    Splitter3 = new QSplitter(Qt::Horizontal);
    Splitter3->addWidget(Panel1);
    Splitter3->addWidget(Panel4);
    Splitter3->setChildrenCollapsible(false);
    Splitter3->setSizes({300, 349});
    Splitter4 = new QSplitter(Qt::Horizontal);
    Splitter4->addWidget(Splitter3);
    Splitter4->addWidget(Panel5);
    Splitter4->setChildrenCollapsible(false);
    Splitter4->setStretchFactor(0, 0);
    Splitter4->setStretchFactor(1, 1);
    Splitter4->setSizes({300 + 349 + Splitter3->handleWidth(), 966 - 300 - 349});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Splitter4);
    setCentralWidget(central);

    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    // A double click anywhere in the list, its empty part too, takes the
    // selected place off the list.
    ListBox1->viewport()->installEventFilter(this);
    // Folders dragged from a file manager can be dropped on the list.
    ListBox1->setAcceptDrops(true);
    ListBox1->viewport()->setAcceptDrops(true);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->exec(ListBox1->viewport()->mapToGlobal(at)); });

    connect(StringGrid1, &GridView::cellSelected, this, &TForm1::StringGrid1Click);
    // "Save ..." takes the table of each pair that had the keyboard last.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == StringGrid1 || now == StringGrid2)
            m_extensionTable = now == StringGrid1 ? 1 : 2;
        else if (now == StringGrid3 || now == StringGrid4)
            m_fileTable = now == StringGrid3 ? 3 : 4;
    });
    connect(StringGrid2, &GridView::cellSelected, this, &TForm1::StringGrid2Click);
    connect(StringGrid1, &GridView::gridDoubleClicked, this, &TForm1::StringGrid1DblClick);
    connect(StringGrid2, &GridView::gridDoubleClicked, this, &TForm1::StringGrid2DblClick);
    connect(StringGrid3, &GridView::gridDoubleClicked, this, &TForm1::StringGrid3DblClick);
    connect(StringGrid4, &GridView::gridDoubleClicked, this, &TForm1::StringGrid4DblClick);
    using namespace std::placeholders;
    StringGrid1->setDrawCell(std::bind(&TForm1::StringGrid1DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid2->setDrawCell(std::bind(&TForm1::StringGrid2DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid3->setDrawCell(std::bind(&TForm1::StringGrid3DrawCell, this, _1, _2, _3, _4, _5));
    StringGrid4->setDrawCell(std::bind(&TForm1::StringGrid4DrawCell, this, _1, _2, _3, _4, _5));
}

void TForm1::bindStatusBar()
{
    const int widths[6] = {100, 300, 300, 300, 300, 50};
    // The texts the panels are made for, at their longest in practice: a
    // million files and ten terabytes stay readable at the smallest size of
    // the window, which is the design's width; a longer text widens the
    // window's smallest size.
    const QString figures = QStringLiteral("999 999 / 9 999 999 999 999");
    const QString samples[6] = {QString(),
                                QStringLiteral("All: ") + figures,
                                QStringLiteral("Sel.ext.: ") + figures,
                                QStringLiteral("Sel.files: ") + figures,
                                QStringLiteral("Deleted files: ") + figures,
                                QString()};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new StatusPanel(widths[i], samples[i]);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setAlignment(i < 5 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        statusBar()->addWidget(panel, i == 5 ? 1 : 0);
        StatusBar1.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    connect(&ws.status, &StatusPanels::textChanged, this, [this](int panel, const QString &text) {
        StatusBar1.value(panel)->setText(text);
        // Texts change with every hand-over of a search; the window's
        // smallest size is worked out again only when they need more room.
        if (statusBar()->minimumSizeHint().width() != m_statusLeast)
            keepReadable();
    });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: Deletefromlist1Click(); return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasUrls()) {
                dropPlaces(drop->mimeData()->urls());
                drop->acceptProposedAction();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    // The panels' fonts are settled once the window is shown.
    keepReadable();
    QMainWindow::showEvent(event);
}

void TForm1::keepReadable()
{
    // The status bar gives way below its panels' needs instead of growing
    // the window, so the window's smallest width takes the panels' texts in.
    m_statusLeast = statusBar()->minimumSizeHint().width();
    const QSize least = minimumSizeHint().expandedTo(QSize(m_statusLeast, 0));
    if (least != minimumSize())
        setMinimumSize(least);
}

void TForm1::Exit1Click()
{
    // Ends the program without the close query, so the settings stay as stored.
    QCoreApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    const QString file = Settings::filePath(ws.ProgramFolder);
    if (!Settings::writeStyle(file, checkedStyleName())
        || !Settings::writeMoveToTrash(file, Movetotrashinsteadofdeleting1->isChecked())) {
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

QString TForm1::checkedStyleName() const
{
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return styleName(i);
    }
    return styleName(DefaultStyleIndex);
}

void TForm1::ApplyStyle(const QString &name)
{
    // The cell palette follows the check mark, not the name.
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked()) {
            ws.palette = StyleTable[size_t(i)].palette;
            break;
        }
    }
    Q_EMIT ws.paletteChanged();
    Styles::trySetStyle(name, ws.dialogs);
    // A new style sheet takes the window's font from widgets that were made
    // before they had a parent.
    Styles::passFontDown(this);
    for (GridView *grid : {StringGrid1, StringGrid2, StringGrid3, StringGrid4}) {
        grid->viewport()->update();
        grid->horizontalHeader()->viewport()->update();
    }
    // A style's fonts and paddings change what the texts need.
    keepReadable();
}

void TForm1::readSettings()
{
    StyleName = styleName(DefaultStyleIndex);
    StyleName = Settings::readStyle(Settings::filePath(ws.ProgramFolder), StyleName);
    const QList<QAction *> items = StyleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (styleName(i) == StyleName) {
            items[i]->setChecked(true);
            break;
        }
    }
    ApplyStyle(StyleName);
    ws.MoveToTrash = Settings::readMoveToTrash(Settings::filePath(ws.ProgramFolder));
    Movetotrashinsteadofdeleting1->setChecked(ws.MoveToTrash);
    ws.CountOnDisk = Settings::readCountOnDisk(Settings::filePath(ws.ProgramFolder));
    m_countOnDiskAction->setChecked(ws.CountOnDisk);
}

void TForm1::Movetotrashinsteadofdeleting1Click()
{
    ws.MoveToTrash = Movetotrashinsteadofdeleting1->isChecked();
    // Stored the moment it is toggled: File > Exit, which stores nothing,
    // must not lose it.
    const QString file = Settings::filePath(ws.ProgramFolder);
    if (!Settings::writeMoveToTrash(file, ws.MoveToTrash))
        ws.dialogs.showError(QStringLiteral("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
}

void TForm1::selectStyle(QAction *item, const QString &name)
{
    item->setChecked(true);
    ApplyStyle(name);
}

void TForm1::AquaGraphite1Click()
{
    selectStyle(AquaGraphite1, styleName(0));
}
void TForm1::CyanNight1Click()
{
    selectStyle(CyanNight1, styleName(1));
}
void TForm1::EmeraldLightSlate1Click()
{
    selectStyle(EmeraldLightSlate1, styleName(2));
}
void TForm1::GoldenGraphite1Click()
{
    selectStyle(GoldenGraphite1, styleName(3));
}
void TForm1::IcebergClassico1Click()
{
    selectStyle(IcebergClassico1, styleName(4));
}
void TForm1::LavenderClassico1Click()
{
    selectStyle(LavenderClassico1, styleName(5));
}
void TForm1::Light1Click()
{
    selectStyle(Light1, styleName(6));
}
void TForm1::Luna1Click()
{
    selectStyle(Luna1, styleName(7));
}
void TForm1::MetropolisUIBlack1Click()
{
    selectStyle(MetropolisUIBlack1, styleName(8));
}
