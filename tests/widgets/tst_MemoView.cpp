#include "model/LineListModel.h"
#include "widgets/MemoView.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTest>

namespace {

// Shows `view` over `model`, small enough for lines to scroll.
bool shownOver(MemoView &view, LineListModel &model)
{
    view.resize(300, 120);
    view.setModel(&model);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

} // namespace

class tst_MemoView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineListModel();
    void viewScrollsOverManyLines();
    void viewFollowsTheEnd();
    void widthFollowsTheLongestLine();
    void modelGoneIsHarmless();
};

void tst_MemoView::lineListModel()
{
    LineListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(QStringLiteral("a"));
    model.append(QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    model.append(QStringList{});
    QCOMPARE(model.count(), 4);
    model.removeLine(1);
    model.removeLine(-1);
    model.removeLine(10);
    QCOMPARE(model.count(), 3);
    QCOMPARE(model.line(1), QStringLiteral("c"));
    QCOMPARE(model.data(model.index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("d"));
    // Prefixed lines read as one text, after the plain ones, in order.
    std::vector<LineListModel::Line> batch{{QStringLiteral("File deleted: "), QStringLiteral("/a b")},
                                           {QString(), QStringLiteral("plain")}};
    model.append(std::move(batch));
    QVERIFY(batch.empty());
    QCOMPARE(model.count(), 5);
    QCOMPARE(model.line(3), QStringLiteral("File deleted: /a b"));
    QCOMPARE(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("File deleted: /a b"));
    QCOMPARE(model.data(model.index(3, 0), LineLengthRole).toLongLong(), 18);
    QCOMPARE(model.line(4), QStringLiteral("plain"));
    model.clear();
    QCOMPARE(model.count(), 0);
}

void tst_MemoView::viewScrollsOverManyLines()
{
    LineListModel model;
    QStringList lines;
    for (int i = 0; i < 200000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    model.append(lines);
    MemoView view;
    view.resize(300, 200);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.lineHeight() > 0);
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    QVERIFY(view.topLine() > 1000);
    bar->setValue(0);
    QCOMPARE(view.topLine(), 0);
}

void tst_MemoView::viewFollowsTheEnd()
{
    LineListModel model;
    MemoView view;
    QVERIFY(shownOver(view, model));
    QScrollBar *bar = view.verticalScrollBar();
    for (int i = 0; i < 100; ++i)
        model.append(QStringLiteral("x%1").arg(i));
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // Scrolled away from the end, it stays where the user put it.
    bar->setValue(0);
    int range = bar->maximum();
    model.append(QStringLiteral("more"));
    QTRY_VERIFY(bar->maximum() > range);
    QCOMPARE(bar->value(), 0);
    // Lines that come while it is at the end, the user scrolling away before
    // the view has caught up with them: it stays where the user went.
    bar->setValue(bar->maximum());
    model.append(QStringLiteral("late"));
    bar->setValue(0);
    range = bar->maximum();
    QTRY_VERIFY(bar->maximum() > range);
    QCOMPARE(bar->value(), 0);
}

void tst_MemoView::widthFollowsTheLongestLine()
{
    LineListModel model;
    MemoView view;
    QVERIFY(shownOver(view, model));
    QScrollBar *bar = view.horizontalScrollBar();
    const auto reaches = [&](const QString &line) {
        return bar->maximum() + view.viewport()->width() >= view.fontMetrics().horizontalAdvance(line);
    };
    model.append(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTRY_COMPARE(bar->maximum(), 0);
    // Hand-overs in quick succession: the longest of all of them counts,
    // whichever came first.
    const QString wide = QString(120, u'W');
    const QString wider = QString(160, u'W');
    model.append(QStringList{QStringLiteral("c"), wide, QStringLiteral("d")});
    model.append(QStringLiteral("e"));
    model.append(QStringList{wider, QStringLiteral("f")});
    model.append(QStringLiteral("g"));
    QTRY_VERIFY(reaches(wider));
    // A new list starts narrow, and widens again.
    model.clear();
    QTRY_COMPARE(bar->maximum(), 0);
    model.append(wide);
    QTRY_VERIFY(reaches(wide));
    // A line noted but not yet measured when rows go still counts.
    model.append(wider);
    model.removeLine(0);
    QTRY_VERIFY(reaches(wider));
}

void tst_MemoView::modelGoneIsHarmless()
{
    MemoView view;
    {
        LineListModel model;
        model.append(QStringLiteral("x"));
        view.setModel(&model);
    }
    QVERIFY(!view.model());
    view.resize(100, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
}

QTEST_MAIN(tst_MemoView)
#include "tst_MemoView.moc"
