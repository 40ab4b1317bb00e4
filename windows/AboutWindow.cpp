// AboutWindow, the About window.
#include "windows/AboutWindow.h"
#include "platform/Shell.h"
#include "shell/Gaze.h"
#include "shell/ShellActions.h"
#include "shell/WebAddresses.h"
#include "widgets/FacePictures.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *item = new QLabel(parent);
    item->setObjectName(QLatin1String(name));
    item->setTextFormat(Qt::PlainText);
    item->setText(text);
    item->setGeometry(place);
    return item;
}

} // namespace

AboutWindow::AboutWindow(Shell &shell, Dialogs &dialogs, QWidget *anchor, QWidget *parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About program"));
    setFixedSize(320, 232);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    // Lowered outside, raised inside: an etched frame.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame->setLineWidth(1);
    m_frame->setMidLineWidth(0);
    m_frame->setGeometry(8, 8, 304, 185);

    QFont bold = small;
    bold.setBold(true);
    m_productName = label(m_frame, "productName", QStringLiteral("Quorvex"), QRect(111, 21, 103, 13));
    m_productName->setFont(bold);
    m_version = label(m_frame, "version", tr("Version 1.1"), QRect(111, 40, 65, 13));
    m_version->setFont(bold);
    // The places are fixed; a width too small for the text in this font grows.
    for (QLabel *caption : {m_productName, m_version})
        caption->resize(qMax(caption->width(), caption->sizeHint().width()), caption->height());

    // A link in look only: plain text, so nothing in it is ever interpreted.
    m_comments = label(m_frame, "comments", WebAddresses::ProductPageCaption, QRect(5, 141, 128, 13));
    m_comments->setWordWrap(true);
    m_comments->setCursor(Qt::PointingHandCursor);
    // A style sheet rule, so the colour follows every style switch and wins
    // over the styles' own rule for labels.
    m_comments->setStyleSheet(QStringLiteral("QLabel { color: palette(link); }"));
    m_comments->setToolTip(WebAddresses::ProductPage);
    m_comments->installEventFilter(this);

    for (int i = 0; i < 9; ++i) {
        auto *image = new QLabel(m_frame);
        image->setObjectName(QStringLiteral("face%1").arg(i + 1));
        image->setGeometry(5, 16, 100, 100);
        image->hide();
        m_faces.append(image);
    }

    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(110, 199, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_gazeTimer = new QTimer(this);
    m_gazeTimer->setObjectName(QStringLiteral("gazeTimer"));
    m_gazeTimer->setInterval(100);
    connect(m_gazeTimer, &QTimer::timeout, this, &AboutWindow::lookTowardPointer);
    m_gazeTimer->start();
}

void AboutWindow::showGazeToward(QPoint pointer)
{
    // pos() of a top-level window is its outer frame's corner; the first face's place
    // is taken inside m_frame as it stands, uncorrected.
    const int shown = gazePicture(pointer, pos(), m_faces[0]->pos(), m_faces[0]->size());
    for (int i = 0; i < m_faces.size(); ++i)
        m_faces[i]->setVisible(i + 1 == shown);
}

void AboutWindow::lookTowardPointer()
{
    showGazeToward(QCursor::pos());
}

void AboutWindow::openMakersPage()
{
    ShellActions::openWebPage(WebAddresses::ProductPage, m_shell, m_dialogs, this);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_comments && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && m_comments->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        openMakersPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    // The pictures are painted when they are first to be seen, not while
    // the program starts.
    for (int i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i]->pixmap().isNull())
            m_faces[i]->setPixmap(QPixmap::fromImage(facePicture(i + 1)));
    }
    // Centred on the main window, and kept above it.
    if (m_anchor) {
        if (m_anchor->windowHandle() && windowHandle())
            windowHandle()->setTransientParent(m_anchor->windowHandle());
        const QRect frame = frameGeometry();
        move(m_anchor->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    QDialog::showEvent(event);
}
