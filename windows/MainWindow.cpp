// MainWindow, the main window: its layout, status bar, styles and settings, and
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
#include "windows/TablePane.h"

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

} // namespace

MainWindow::MainWindow(Workspace &workspace, ScanController &scanner, QWidget *parent)
    : QMainWindow(parent)
    , ws(workspace)
    , m_scanner(&scanner)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quorvex"));
    setWindowIcon(programIcon());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    m_glyphs = makeGlyphs();

    buildLayout();
    buildMenus();
    buildFilter();
    bindStatusBar();

    m_unreadableButton = new UnreadableButton(m_scanner->unreadableParts(), ws.dialogs);
    statusBar()->addPermanentWidget(m_unreadableButton);
    connect(m_scanner, &ScanController::unreadablePartsChanged, this, [this] {
        m_unreadableButton->refresh();
        keepReadable();
    });

    ws.programFolder = Settings::programFolder();
    readSettings();

    m_widthLinkTimer = new QTimer(this);
    m_widthLinkTimer->setObjectName(QStringLiteral("widthLinkTimer"));
    m_widthLinkTimer->setInterval(1000);
    connect(m_widthLinkTimer, &QTimer::timeout, this, &MainWindow::linkColumnWidths);
    m_widthLinkTimer->start();

    // The client area, status bar included, is 966 x 552. Smaller than what
    // the buttons' captions and the status texts need it cannot get; extra
    // height goes to the upper tables.
    resize(966, 552 + menuBar()->sizeHint().height());
    keepReadable();
}

MainWindow::~MainWindow()
{
    // Closing the window, its widget part moves the focus once more, after
    // this part of it is gone.
    disconnect(m_focusWatch);
}

void MainWindow::buildLayout()
{
    // Left column: folder picker over the places list.
    m_folderPanel = plainPanel();
    m_driveBox = new DriveComboBox;
    m_driveBox->setObjectName(QStringLiteral("driveBox"));
    m_folderList = new FolderListBox;
    m_folderList->setObjectName(QStringLiteral("folderList"));
    m_driveBox->bind(m_folderList);
    m_addPlaceButton = glyphButton(tr("Add to selected places"), m_glyphs.value(0));
    m_addPlaceButton->setObjectName(QStringLiteral("addPlaceButton"));
    m_folderPanel->layout()->addWidget(m_driveBox);
    m_folderPanel->layout()->addWidget(m_folderList);
    m_folderPanel->layout()->addWidget(m_addPlaceButton);

    m_placesPanel = plainPanel();
    m_placesBox = new QGroupBox(tr("Selected places"));
    m_placesBox->setObjectName(QStringLiteral("placesBox"));
    auto *placesLayout = new QVBoxLayout(m_placesBox);
    placesLayout->setContentsMargins(4, 4, 4, 4);
    m_placesList = new QListWidget;
    m_placesList->setObjectName(QStringLiteral("placesList"));
    m_placesList->setUniformItemSizes(true);
    m_placesList->setContextMenuPolicy(Qt::CustomContextMenu);
    placesLayout->addWidget(m_placesList);
    m_searchButton = glyphButton(tr("Search"), m_glyphs.value(1));
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_placesPanel->layout()->addWidget(m_placesBox);
    m_placesPanel->layout()->addWidget(m_searchButton);

    m_placesSplitter = new QSplitter(Qt::Vertical);
    m_placesSplitter->addWidget(m_folderPanel);
    m_placesSplitter->addWidget(m_placesPanel);
    m_placesSplitter->setChildrenCollapsible(false);
    m_placesSplitter->setStretchFactor(0, 1);
    m_placesSplitter->setStretchFactor(1, 0);
    m_placesSplitter->setSizes({552 - 171, 171});
    m_placesColumn = plainPanel();
    m_placesColumn->setObjectName(QStringLiteral("placesColumn"));
    m_placesColumn->layout()->addWidget(m_placesSplitter);

    // Middle column: the extension tables.
    m_availableExtensionsPane = new TablePane(ws, 1, TablePane::Kind::Extensions, TablePane::Side::Available,
                                              tr("Available extensions"), QStringLiteral("availableExtensions"));
    m_selectedExtensionsPane = new TablePane(ws, 2, TablePane::Kind::Extensions, TablePane::Side::Selected,
                                             tr("Selected extensions"), QStringLiteral("selectedExtensions"));
    TablePane::pair(*m_availableExtensionsPane, *m_selectedExtensionsPane);
    m_availableExtensionsView = m_availableExtensionsPane->view();
    m_selectedExtensionsView = m_selectedExtensionsPane->view();
    m_extensionsSplitter = new QSplitter(Qt::Vertical);
    m_extensionsSplitter->addWidget(m_availableExtensionsPane);
    m_extensionsSplitter->addWidget(m_selectedExtensionsPane);
    m_extensionsSplitter->setChildrenCollapsible(false);
    m_extensionsSplitter->setStretchFactor(0, 1);
    m_extensionsSplitter->setStretchFactor(1, 0);
    m_extensionsSplitter->setSizes({552 - 233 - 39, 233});
    m_deleteExtensionsButton = glyphButton(tr("Delete garbage files with selected extensions"), m_glyphs.value(2));
    m_deleteExtensionsButton->setObjectName(QStringLiteral("deleteExtensionsButton"));
    m_extensionsColumn = plainPanel();
    m_extensionsColumn->setObjectName(QStringLiteral("extensionsColumn"));
    m_extensionsColumn->layout()->addWidget(m_extensionsSplitter);
    m_extensionsColumn->layout()->addWidget(m_deleteExtensionsButton);

    // Right column: the file tables.
    m_availableFilesPane = new TablePane(ws, 3, TablePane::Kind::Files, TablePane::Side::Available,
                                         tr("Available files"), QStringLiteral("availableFiles"));
    m_selectedFilesPane = new TablePane(ws, 4, TablePane::Kind::Files, TablePane::Side::Selected, tr("Selected files"),
                                        QStringLiteral("selectedFiles"));
    TablePane::pair(*m_availableFilesPane, *m_selectedFilesPane);
    m_availableFilesView = m_availableFilesPane->view();
    m_selectedFilesView = m_selectedFilesPane->view();
    m_filesSplitter = new QSplitter(Qt::Vertical);
    m_filesSplitter->addWidget(m_availableFilesPane);
    m_filesSplitter->addWidget(m_selectedFilesPane);
    m_filesSplitter->setChildrenCollapsible(false);
    m_filesSplitter->setStretchFactor(0, 1);
    m_filesSplitter->setStretchFactor(1, 0);
    m_filesSplitter->setSizes({552 - 230 - 39, 230});
    m_deleteFilesButton = glyphButton(tr("Delete selected files"), m_glyphs.value(3));
    m_deleteFilesButton->setObjectName(QStringLiteral("deleteFilesButton"));
    m_filesColumn = plainPanel();
    m_filesColumn->setObjectName(QStringLiteral("filesColumn"));
    m_filesColumn->layout()->addWidget(m_filesSplitter);
    m_filesColumn->layout()->addWidget(m_deleteFilesButton);

    // m_windowSplitter sits between the first and second column, m_tablesSplitter between
    // the second and the third.
    m_windowSplitter = new QSplitter(Qt::Horizontal);
    m_windowSplitter->addWidget(m_placesColumn);
    m_windowSplitter->addWidget(m_extensionsColumn);
    m_windowSplitter->setChildrenCollapsible(false);
    m_windowSplitter->setSizes({300, 349});
    m_tablesSplitter = new QSplitter(Qt::Horizontal);
    m_tablesSplitter->addWidget(m_windowSplitter);
    m_tablesSplitter->addWidget(m_filesColumn);
    m_tablesSplitter->setChildrenCollapsible(false);
    m_tablesSplitter->setStretchFactor(0, 0);
    m_tablesSplitter->setStretchFactor(1, 1);
    m_tablesSplitter->setSizes({300 + 349 + m_windowSplitter->handleWidth(), 966 - 300 - 349});

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tablesSplitter);
    setCentralWidget(central);

    connect(m_addPlaceButton, &QPushButton::clicked, this, &MainWindow::addHighlightedFolder);
    connect(m_searchButton, &QPushButton::clicked, this, &MainWindow::startSearch);
    connect(m_deleteExtensionsButton, &QPushButton::clicked, this,
            [this] { confirmDeletion(DeletionRun::Source::SelectedExtensions); });
    connect(m_deleteFilesButton, &QPushButton::clicked, this,
            [this] { confirmDeletion(DeletionRun::Source::SelectedFiles); });
    // A double click anywhere in the list, its empty part too, takes the
    // selected place off the list.
    m_placesList->viewport()->installEventFilter(this);
    // Folders dragged from a file manager can be dropped on the list.
    m_placesList->setAcceptDrops(true);
    m_placesList->viewport()->setAcceptDrops(true);
    connect(m_placesList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_placesMenu->exec(m_placesList->viewport()->mapToGlobal(at)); });

    connect(m_availableExtensionsView, &GridView::cellSelected, this, &MainWindow::listFilesOfAvailableExtension);
    // "Save ..." takes the table of each pair that had the keyboard last.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_availableExtensionsView || now == m_selectedExtensionsView)
            m_extensionTable = now == m_availableExtensionsView ? 1 : 2;
        else if (now == m_availableFilesView || now == m_selectedFilesView)
            m_fileTable = now == m_availableFilesView ? 3 : 4;
    });
    connect(m_selectedExtensionsView, &GridView::cellSelected, this, &MainWindow::listFilesOfSelectedExtension);
    // An ordered extension table is due in the extension map; the selected
    // tables are summed up in the status bar.
    connect(m_availableExtensionsPane, &TablePane::reordered, this, &MainWindow::extensionTablesChanged);
    connect(m_selectedExtensionsPane, &TablePane::reordered, this, [this] {
        updateStatusSummary();
        Q_EMIT extensionTablesChanged();
    });
    connect(m_selectedFilesPane, &TablePane::reordered, this, &MainWindow::updateStatusSummary);
}

void MainWindow::bindStatusBar()
{
    const int widths[6] = {100, 300, 300, 300, 300, 50};
    // The texts the panels are made for, at their longest in practice: a
    // million files and ten terabytes stay readable at the smallest size of
    // the window, its fixed first width; a longer text widens the
    // window's smallest size.
    const QString figures = QStringLiteral("999 999 / 9 999 999 999 999");
    const QString samples[6] = {QString(),
                                tr("All: ") + figures,
                                tr("Sel.ext.: ") + figures,
                                tr("Sel.files: ") + figures,
                                tr("Deleted files: ") + figures,
                                QString()};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new StatusPanel(widths[i], samples[i]);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panel->setAlignment(i < 5 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        statusBar()->addWidget(panel, i == 5 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    connect(&ws.status, &StatusPanels::textChanged, this, [this](int panel, const QString &text) {
        m_statusPanels.value(panel)->setText(text);
        // Texts change with every hand-over of a search; the window's
        // smallest size is worked out again only when they need more room.
        if (statusBar()->minimumSizeHint().width() != m_statusLeast)
            keepReadable();
    });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_placesList->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: removeSelectedPlace(); return true;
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

void MainWindow::showEvent(QShowEvent *event)
{
    // The panels' fonts are settled once the window is shown.
    keepReadable();
    QMainWindow::showEvent(event);
}

void MainWindow::keepReadable()
{
    // The status bar gives way below its panels' needs instead of growing
    // the window, so the window's smallest width takes the panels' texts in.
    m_statusLeast = statusBar()->minimumSizeHint().width();
    const QSize least = minimumSizeHint().expandedTo(QSize(m_statusLeast, 0));
    if (least != minimumSize())
        setMinimumSize(least);
}

void MainWindow::exitWithoutSaving()
{
    // Ends the program without the close query, so the settings stay as stored.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const QString file = Settings::filePath(ws.programFolder);
    if (!Settings::writeStyle(file, checkedStyleName())
        || !Settings::writeMoveToTrash(file, m_moveToTrashAction->isChecked())) {
        ws.dialogs.showError(tr("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

QString MainWindow::checkedStyleName() const
{
    const QList<QAction *> items = m_styleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return styleName(i);
    }
    return styleName(DefaultStyleIndex);
}

void MainWindow::applyStyle(const QString &name)
{
    // The cell palette follows the check mark, not the name.
    const QList<QAction *> items = m_styleGroup->actions();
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
    for (GridView *grid : {m_availableExtensionsView, m_selectedExtensionsView, m_availableFilesView, m_selectedFilesView}) {
        grid->viewport()->update();
        grid->horizontalHeader()->viewport()->update();
    }
    // A style's fonts and paddings change what the texts need.
    keepReadable();
}

void MainWindow::readSettings()
{
    m_styleName = styleName(DefaultStyleIndex);
    m_styleName = Settings::readStyle(Settings::filePath(ws.programFolder), m_styleName);
    const QList<QAction *> items = m_styleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (styleName(i) == m_styleName) {
            items[i]->setChecked(true);
            break;
        }
    }
    applyStyle(m_styleName);
    ws.moveToTrash = Settings::readMoveToTrash(Settings::filePath(ws.programFolder));
    m_moveToTrashAction->setChecked(ws.moveToTrash);
    ws.countOnDisk = Settings::readCountOnDisk(Settings::filePath(ws.programFolder));
    m_countOnDiskAction->setChecked(ws.countOnDisk);
}

void MainWindow::toggleMoveToTrash()
{
    ws.moveToTrash = m_moveToTrashAction->isChecked();
    // Stored the moment it is toggled: File > Exit, which stores nothing,
    // must not lose it.
    const QString file = Settings::filePath(ws.programFolder);
    if (!Settings::writeMoveToTrash(file, ws.moveToTrash))
        ws.dialogs.showError(tr("Unable to write to %1").arg(file), QStringLiteral("Quorvex"));
}

void MainWindow::useStyle(const QString &name)
{
    const QList<QAction *> items = m_styleGroup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (styleName(i) == name) {
            items[i]->setChecked(true);
            applyStyle(name);
            return;
        }
    }
}
