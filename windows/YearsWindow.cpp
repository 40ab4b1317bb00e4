// YearsWindow, the files by year of last modification.
#include "windows/YearsWindow.h"
#include "model/TextHelpers.h"
#include "tables/Analysis.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

// A separate, non-modal window. The summary label stays hidden until showYears gets a non-empty
// summary.
YearsWindow::YearsWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("yearsWindow"));
    setWindowTitle(tr("Years"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("yearsSummaryLabel"));
    // Plain text, so a summary is never read as markup.
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->hide();
    m_yearsView = new QTreeWidget(this);
    m_yearsView->setObjectName(QStringLiteral("yearsView"));
    m_yearsView->setRootIsDecorated(false);
    m_yearsView->setUniformRowHeights(true);
    m_yearsView->setHeaderLabels({tr("Year"), tr("Files"), tr("Amount"), tr("%")});
    m_yearsView->setToolTip(tr("Double-click a year to show only its files"));
    m_yearsView->header()->setStretchLastSection(false);
    // Every column is at least as wide as "999 999 999" in the view's font, so a grouped
    // nine-digit number fits.
    m_yearsView->header()->setMinimumSectionSize(m_yearsView->fontMetrics().horizontalAdvance(QStringLiteral("999 999 999")));
    m_yearsView->header()->setDefaultAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(m_yearsView);
    resize(440, 300);

    // itemActivated covers a double click and Enter, as the platform defines activation.
    connect(m_yearsView, &QTreeWidget::itemActivated, this, &YearsWindow::activate);
}

void YearsWindow::showYears(const std::vector<FilteredFold::Year> &years, qint64 bytes, const QString &summary)
{
    m_summaryLabel->setText(summary);
    m_summaryLabel->setVisible(!summary.isEmpty());
    // clear() deletes the old items, so each call replaces the whole list.
    m_yearsView->clear();
    QList<QTreeWidgetItem *> items;
    for (const FilteredFold::Year &year : years) {
        auto *item = new QTreeWidgetItem({QString::number(year.year), groupDigits(int64ToText(year.files)),
                                          groupDigits(int64ToText(year.bytes)),
                                          Analysis::shareText(year.bytes, bytes).trimmed()});
        // The year is also stored as an int in column 0, so activate reads it without parsing the
        // text.
        item->setData(0, Qt::UserRole, year.year);
        for (int col = 1; col < 4; ++col)
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    m_yearsView->addTopLevelItems(items);
    for (int col = 0; col < 4; ++col) {
        m_yearsView->resizeColumnToContents(col);
        // After fitting to the contents, each column gets 16 more pixels of room.
        m_yearsView->header()->resizeSection(col, m_yearsView->header()->sectionSize(col) + 16);
    }
}

void YearsWindow::activate(QTreeWidgetItem *item)
{
    // A null item emits nothing.
    if (item)
        Q_EMIT yearChosen(item->data(0, Qt::UserRole).toInt());
}
