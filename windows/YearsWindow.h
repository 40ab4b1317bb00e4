#pragma once

#include "tables/FilteredFold.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// View > "Years": the files the tables show (under the filter, when one is
// set), by year of last modification in local time: files, bytes and their
// share, oldest year first. Beside the main window, not modal. A double
// click or Enter on a year asks for the filter of that year.
class YearsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit YearsWindow(QWidget *parent = nullptr);

public Q_SLOTS:
    // The years of the files shown; `summary` says the filter, empty
    // without one.
    void showYears(const std::vector<FilteredFold::Year> &years, qint64 bytes, const QString &summary);

Q_SIGNALS:
    void yearChosen(int year);

private:
    void activate(QTreeWidgetItem *item);

    QLabel *m_summaryLabel = nullptr;
    QTreeWidget *m_yearsView = nullptr;
};
