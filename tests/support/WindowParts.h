#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

// A window's widgets, actions and timers found by their object names, as a
// user finds them by sight; tests then act on them as a user would: click,
// key, menu item.
namespace WindowParts {

// The child of `owner` of type T named `name`; the test run stops, naming
// what is missing, when there is none.
template <typename T>
T *part(const QObject &owner, const QString &name)
{
    T *found = owner.findChild<T *>(name);
    if (!found)
        qFatal("%s has no %s named \"%s\"", qPrintable(owner.objectName()), T::staticMetaObject.className(),
               qPrintable(name));
    return found;
}

template <typename T>
T *part(const QObject *owner, const QString &name)
{
    return part<T>(*owner, name);
}

// The children of `owner` of type T named by `pattern` ("statusPanel%1")
// with `first`, `first` + 1... up to the first number none is named with.
template <typename T>
QList<T *> numberedParts(const QObject &owner, const QString &pattern, int first = 0)
{
    QList<T *> found;
    while (T *next = owner.findChild<T *>(pattern.arg(first + found.size())))
        found.append(next);
    return found;
}

// The point of the first cell of table row `row` (1 = the first row under
// the headers) in `view`, scrolled into sight.
inline QPoint cellCenter(QAbstractItemView *view, int row, int column = 0)
{
    const QModelIndex index = view->model()->index(row - 1, column);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

// A left click on table row `row` of `view`.
inline void clickRow(QAbstractItemView *view, int row, int column = 0)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCenter(view, row, column));
}

} // namespace WindowParts
