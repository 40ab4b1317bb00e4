#pragma once

#include "tables/FileFilter.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

// The row of fields that narrows what the tables show: the last
// modification (before or since a day, older or newer than a number of
// days, weeks, months or years, or in a year), the size (at least, at most,
// with units: "10 MB", "500K", "1.5G") and name patterns to keep and to
// leave out ("*.log cache*", either case). A change is taken a moment after
// the typing stops, or at once with Enter; a text that cannot be read is
// said beside the fields and changes nothing. "Clear" takes every bound
// away.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit FilterBar(QWidget *parent = nullptr);

    // The filter the fields say now; nothing when one of them cannot be
    // read (the reason is shown).
    std::optional<FileFilter> readFilter();
    // The filter's words and figures, shown under the fields in full.
    void showSummary(const QString &summary);
    // Fills the fields from `filter` (its modification, size and name
    // bounds as the fields can say them) without announcing a change.
    void showFilter(const FileFilter &filter);

Q_SIGNALS:
    // The fields say a new filter.
    void filterChanged(const FileFilter &filter);

private:
    void fieldsChanged();
    void take();
    void showModifiedFields();

    QComboBox *m_modifiedBox = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QSpinBox *m_countBox = nullptr;
    QComboBox *m_spanBox = nullptr;
    QSpinBox *m_yearBox = nullptr;
    QLineEdit *m_atLeastEdit = nullptr;
    QLineEdit *m_atMostEdit = nullptr;
    QLineEdit *m_namedEdit = nullptr;
    QLineEdit *m_notNamedEdit = nullptr;
    QPushButton *m_clearButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QTimer *m_takeTimer = nullptr;
    bool m_showing = false;
    std::optional<FileFilter> m_last;
};
