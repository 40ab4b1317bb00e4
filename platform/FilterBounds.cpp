// The bounds a file must still be within when a deletion reaches it.
#include "platform/FilterBounds.h"

#include <QCoreApplication>
#include <QDateTime>

QString FilterBounds::whyNot(qint64 modifiedSeconds, qint64 size) const
{
    if (modifiedSeconds < earliest || modifiedSeconds > latest) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(modifiedSeconds);
        return QCoreApplication::translate("FilterBounds", "modified ")
            + (at.isValid()
                   ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                   : QString::number(modifiedSeconds) + QCoreApplication::translate("FilterBounds", " s after 1970"));
    }
    if (size < smallest || size > largest) {
        // Digits in groups of three with a blank between, as the tables
        // write sizes.
        QString digits = QString::number(size);
        for (qsizetype at = digits.size() - 3; at > (size < 0 ? 1 : 0); at -= 3)
            digits.insert(at, u' ');
        return QCoreApplication::translate("FilterBounds", "size ") + digits
            + QCoreApplication::translate("FilterBounds", " bytes");
    }
    return {};
}
