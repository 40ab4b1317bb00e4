#pragma once

#include "model/LineListModel.h"

#include <QStringList>

// Every line of a log, to compare as a whole: a check of one line that is not
// there fails as a different list instead of reading past the end.
inline QStringList logLines(const LineListModel &log)
{
    QStringList lines;
    for (int i = 0; i < log.count(); ++i)
        lines << log.line(i);
    return lines;
}
