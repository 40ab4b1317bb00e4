// TAboutBox, the About window.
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

TAboutBox::TAboutBox(Shell &shell, Dialogs &dialogs, QWidget *anchor, QWidget *parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About program"));
    setFixedSize(320, 232);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    // Lowered outside, raised inside: an etched frame.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(8, 8, 304, 185);

    QFont bold = small;
    bold.setBold(true);
    ProductName = label(Panel1, "ProductName", QStringLiteral("Quorvex"), QRect(111, 21, 103, 13));
    ProductName->setFont(bold);
    Version = label(Panel1, "Version", QStringLiteral("Version 1.1"), QRect(111, 40, 65, 13));
    Version->setFont(bold);
    // The places are fixed; a width too small for the text in this font grows.
    for (QLabel *caption : {ProductName, Version})
        caption->resize(qMax(caption->width(), caption->sizeHint().width()), caption->height());

    // A link in look only: plain text, so nothing in it is ever interpreted.
    Comments = label(Panel1, "Comments", WebAddresses::ProductPageCaption, QRect(5, 141, 128, 13));
    Comments->setWordWrap(true);
    Comments->setCursor(Qt::PointingHandCursor);
    // A style sheet rule, so the colour follows every style switch and wins
    // over the styles' own rule for labels.
    Comments->setStyleSheet(QStringLiteral("QLabel { color: palette(link); }"));
    Comments->setToolTip(WebAddresses::ProductPage);
    Comments->installEventFilter(this);

    for (int i = 0; i < 9; ++i) {
        auto *image = new QLabel(Panel1);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(5, 16, 100, 100);
        image->hide();
        Images.append(image);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(110, 199, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    Timer1->start();
}

void TAboutBox::showGazeToward(QPoint pointer)
{
    // pos() of a top-level window is its outer frame's corner; Image1's place
    // is taken inside Panel1 as it stands, uncorrected.
    const int shown = gazePicture(pointer, pos(), Images[0]->pos(), Images[0]->size());
    for (int i = 0; i < Images.size(); ++i)
        Images[i]->setVisible(i + 1 == shown);
}

void TAboutBox::Timer1Timer()
{
    showGazeToward(QCursor::pos());
}

void TAboutBox::CommentsClick()
{
    ShellActions::openWebPage(WebAddresses::ProductPage, m_shell, m_dialogs, this);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Comments && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Comments->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        CommentsClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The pictures are painted when they are first to be seen, not while
    // the program starts.
    for (int i = 0; i < Images.size(); ++i) {
        if (Images[i]->pixmap().isNull())
            Images[i]->setPixmap(QPixmap::fromImage(facePicture(i + 1)));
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
