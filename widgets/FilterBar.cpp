// The row of fields that narrows what the tables show.
#include "widgets/FilterBar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The items of the modification box, in order. "before" a day leaves the
// day out, "since" a day keeps it.
enum Modified { AnyTime, Before, Since, OlderThan, NewerThan, InYear };

// A moment after the last key, the typing is taken.
constexpr int TakeDelay = 400;

// Splits on runs of whitespace and drops empty pieces, so "  *.log   cache* " gives "*.log" and
// "cache*", and blank text gives an empty list.
QStringList patternsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

// Builds two rows: the fields on top, and the summary and error labels below. Every field change
// goes through fieldsChanged to the single-shot timer, and both the timer and Enter end in take.
FilterBar::FilterBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filterBar"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(4);
    auto *below = new QHBoxLayout;
    below->setSpacing(8);
    rows->addLayout(layout);
    rows->addLayout(below);

    // The label gets the field as its buddy, so its & letter moves the keyboard to that field;
    // both go into the top row.
    auto label = [this, layout](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setBuddy(buddy);
        layout->addWidget(l);
        layout->addWidget(buddy);
    };

    m_modifiedBox = new QComboBox(this);
    m_modifiedBox->setObjectName(QStringLiteral("filterModifiedBox"));
    m_modifiedBox->addItems({tr("any time"), tr("before"), tr("since"), tr("older than"), tr("newer than"), tr("in")});
    label(tr("&Modified"), m_modifiedBox);
    // With the count of 1 and the span at index 3, switching to "older than" first means older
    // than 1 year.
    m_dateEdit = new QDateEdit(QDate::currentDate(), this);
    m_dateEdit->setObjectName(QStringLiteral("filterDateEdit"));
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateEdit->setCalendarPopup(true);
    layout->addWidget(m_dateEdit);
    m_countBox = new QSpinBox(this);
    m_countBox->setObjectName(QStringLiteral("filterCountBox"));
    m_countBox->setRange(0, 9999);
    m_countBox->setValue(1);
    layout->addWidget(m_countBox);
    m_spanBox = new QComboBox(this);
    m_spanBox->setObjectName(QStringLiteral("filterSpanBox"));
    m_spanBox->addItems({tr("days"), tr("weeks"), tr("months"), tr("years")});
    // readFilter casts this index straight to FileFilter::Span, so these items must stay in the
    // order of that enum.
    m_spanBox->setCurrentIndex(3);
    layout->addWidget(m_spanBox);
    m_yearBox = new QSpinBox(this);
    m_yearBox->setObjectName(QStringLiteral("filterYearBox"));
    m_yearBox->setRange(1, 9998);
    m_yearBox->setValue(QDate::currentDate().year());
    layout->addWidget(m_yearBox);

    m_atLeastEdit = new QLineEdit(this);
    m_atLeastEdit->setObjectName(QStringLiteral("filterAtLeastEdit"));
    m_atLeastEdit->setPlaceholderText(tr("10 MB"));
    label(tr("Size at &least"), m_atLeastEdit);
    m_atMostEdit = new QLineEdit(this);
    m_atMostEdit->setObjectName(QStringLiteral("filterAtMostEdit"));
    m_atMostEdit->setPlaceholderText(tr("1 GB"));
    label(tr("at m&ost"), m_atMostEdit);
    // Both size fields are capped at the width of "999.9 MiB" plus 16 pixels.
    for (QLineEdit *edit : {m_atLeastEdit, m_atMostEdit})
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999.9 MiB")) + 16);

    m_namedEdit = new QLineEdit(this);
    m_namedEdit->setObjectName(QStringLiteral("filterNamedEdit"));
    m_namedEdit->setPlaceholderText(tr("*.log cache*"));
    label(tr("&Named"), m_namedEdit);
    m_notNamedEdit = new QLineEdit(this);
    m_notNamedEdit->setObjectName(QStringLiteral("filterNotNamedEdit"));
    m_notNamedEdit->setPlaceholderText(tr("*.tmp"));
    label(tr("no&t named"), m_notNamedEdit);

    m_clearButton = new QPushButton(tr("&Clear"), this);
    m_clearButton->setObjectName(QStringLiteral("filterClearButton"));
    layout->addWidget(m_clearButton);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("filterErrorLabel"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("filterSummaryLabel"));
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setText(tr("No filter: every file listed is shown."));
    below->addWidget(m_summaryLabel, 1);
    below->addWidget(m_errorLabel);

    // Each change restarts the single-shot timer, so take runs TakeDelay milliseconds after the
    // last change only.
    m_takeTimer = new QTimer(this);
    m_takeTimer->setSingleShot(true);
    m_takeTimer->setInterval(TakeDelay);
    connect(m_takeTimer, &QTimer::timeout, this, &FilterBar::take);

    // A new modification item shows its own fields and also schedules a take.
    connect(m_modifiedBox, &QComboBox::currentIndexChanged, this, [this] {
        showModifiedFields();
        fieldsChanged();
    });
    connect(m_dateEdit, &QDateEdit::dateChanged, this, &FilterBar::fieldsChanged);
    connect(m_countBox, &QSpinBox::valueChanged, this, &FilterBar::fieldsChanged);
    connect(m_spanBox, &QComboBox::currentIndexChanged, this, &FilterBar::fieldsChanged);
    connect(m_yearBox, &QSpinBox::valueChanged, this, &FilterBar::fieldsChanged);
    for (QLineEdit *edit : {m_atLeastEdit, m_atMostEdit, m_namedEdit, m_notNamedEdit}) {
        // textEdited fires for the user's typing only, not for the setText calls in showFilter.
        connect(edit, &QLineEdit::textEdited, this, &FilterBar::fieldsChanged);
        connect(edit, &QLineEdit::returnPressed, this, &FilterBar::take);
    }
    // showFilter empties the fields and sets m_last to the empty filter. The signal goes out only
    // if the last filter had a bound, so clearing an empty bar, or one never taken, announces
    // nothing.
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        const bool wasSet = m_last && m_last->isSet();
        showFilter(FileFilter());
        if (wasSet)
            Q_EMIT filterChanged(FileFilter());
    });
    // Sets the starting visibility: with "any time" every modification field is hidden.
    showModifiedFields();
}

void FilterBar::showSummary(const QString &summary)
{
    m_summaryLabel->setText(summary.isEmpty() ? tr("No filter: every file listed is shown.") : summary);
}

void FilterBar::showModifiedFields()
{
    const int how = m_modifiedBox->currentIndex();
    m_dateEdit->setVisible(how == Before || how == Since);
    m_countBox->setVisible(how == OlderThan || how == NewerThan);
    m_spanBox->setVisible(how == OlderThan || how == NewerThan);
    m_yearBox->setVisible(how == InYear);
}

void FilterBar::fieldsChanged()
{
    // The spin boxes and combo boxes signal on programmatic changes too; m_showing keeps
    // showFilter's own writes from scheduling a take.
    if (!m_showing)
        m_takeTimer->start();
}

void FilterBar::take()
{
    // Stopping the timer keeps Enter from being followed by a second take. An unreadable field
    // gives nothing, with the reason already shown by readFilter. A filter equal to the last one
    // emits nothing, so pressing Enter twice signals once.
    m_takeTimer->stop();
    const std::optional<FileFilter> filter = readFilter();
    if (!filter || filter == m_last)
        return;
    m_last = filter;
    Q_EMIT filterChanged(*filter);
}

std::optional<FileFilter> FilterBar::readFilter()
{
    FileFilter filter;
    // "Before" a day bounds at its start, which leaves the day out. "Since" sets an inclusive
    // lower bound at that same start, which keeps it.
    const QDateTime day = m_dateEdit->date().startOfDay();
    switch (m_modifiedBox->currentIndex()) {
    case Before: filter.before = day; break;
    case Since: filter.after = FileFilter::Moment{day, true}; break;
    case OlderThan:
    case NewerThan: {
        const FileFilter::Age age{m_countBox->value(), FileFilter::Span(m_spanBox->currentIndex())};
        (m_modifiedBox->currentIndex() == OlderThan ? filter.olderThan : filter.newerThan) = age;
        break;
    }
    // The year 2023 gives from 2023-01-01 00:00, inclusive, up to 2024-01-01 00:00.
    case InYear: {
        const QDateTime start = QDate(m_yearBox->value(), 1, 1).startOfDay();
        filter.after = FileFilter::Moment{start, true};
        filter.before = start.addYears(1);
        break;
    }
    default: break;
    }
    QStringList errors;
    // Pairs each size edit with the filter bound it fills, so both fields share one loop; an empty
    // field leaves its bound unset.
    struct SizeField
    {
        QLineEdit *edit;
        std::optional<FileFilter::Bytes> *bound;
    };
    for (const SizeField &field : {SizeField{m_atLeastEdit, &filter.lower}, SizeField{m_atMostEdit, &filter.upper}}) {
        const QString text = field.edit->text().trimmed();
        if (text.isEmpty())
            continue;
        QString error;
        // Every unreadable size adds its own message; all of them are shown joined by spaces.
        if (const std::optional<qint64> bytes = FileFilter::readSize(text, &error))
            *field.bound = FileFilter::Bytes{*bytes, true};
        else
            errors << error;
    }
    filter.names = patternsOf(m_namedEdit->text());
    filter.excluded = patternsOf(m_notNamedEdit->text());
    // Set on every read, so the label empties once all fields can be read.
    m_errorLabel->setText(errors.join(u' '));
    if (!errors.isEmpty())
        return std::nullopt;
    return filter;
}

void FilterBar::showFilter(const FileFilter &filter)
{
    m_showing = true;
    // Picks the box item in this order: an age (olderThan over newerThan), a bound matching a
    // whole calendar year, then before, then after. A before and after pair that is not a calendar
    // year shows only the before bound.
    int how = AnyTime;
    if (filter.olderThan || filter.newerThan) {
        const FileFilter::Age age = filter.olderThan ? *filter.olderThan : *filter.newerThan;
        how = filter.olderThan ? OlderThan : NewerThan;
        m_countBox->setValue(age.count);
        m_spanBox->setCurrentIndex(int(age.span));
    } else if (filter.after && filter.before && filter.after->inclusive
               && *filter.before == filter.after->at.addYears(1) && filter.after->at.date().dayOfYear() == 1
               && filter.after->at.time() == QTime(0, 0)) {
        how = InYear;
        m_yearBox->setValue(filter.after->at.date().year());
    } else if (filter.before) {
        how = Before;
        m_dateEdit->setDate(filter.before->date());
    } else if (filter.after) {
        how = Since;
        m_dateEdit->setDate(filter.after->at.date());
    }
    // This fires currentIndexChanged, which shows the matching fields; the take it would schedule
    // is held off by m_showing.
    m_modifiedBox->setCurrentIndex(how);
    // sizeWords turns the byte count back into text that readSize can read.
    m_atLeastEdit->setText(filter.lower ? FileFilter::sizeWords(filter.lower->bytes) : QString());
    m_atMostEdit->setText(filter.upper ? FileFilter::sizeWords(filter.upper->bytes) : QString());
    m_namedEdit->setText(filter.names.join(u' '));
    m_notNamedEdit->setText(filter.excluded.join(u' '));
    m_errorLabel->clear();
    // Drops a take still pending from earlier typing.
    m_takeTimer->stop();
    // Later takes compare against the filter shown, so only fields that differ from it are
    // announced.
    m_last = filter;
    m_showing = false;
}
