/*
 * Checks each style in the table against readability rules, then drives switching, the rejection
 * of unknown names and font passing through the Styles functions. Each style's colours, palette
 * and sheet come from Styles::look and are measured with WCAG contrast ratios from the two local
 * helpers. initTestCase installs a non-Fusion style first, so the switching tests see a real
 * change. The switching tests share the application's style, sheet and palette, and each one sets
 * a known style before checking what stays and what changes.
 */
#include "settings/StyleTable.h"
#include "support/FakeDialogs.h"
#include "widgets/Styles.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

// Relative luminance as WCAG defines it, and the contrast of two colours.
double luminance(const QColor &c)
{
    // Each sRGB channel in 0..1 is linearised: values up to 0.03928 are divided by 12.92, and
    // higher ones go through the 2.4 power curve.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 for equal colours up to 21 for black on white: (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class tst_Styles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyStyleIsComplete_data();
    void everyStyleIsComplete();
    void switchesByNameWithoutRegardToCase();
    void unknownNameShowsErrorAndKeepsStyle_data();
    void unknownNameShowsErrorAndKeepsStyle();
    void windowFontReachesWidgetsPlacedLater();
};

void tst_Styles::initTestCase()
{
    // Not the styles' base, so that the first switch must change it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // Fails at once if Fusion is still in place, because the switching test would then prove
    // nothing.
    QVERIFY(QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0);
}

void tst_Styles::everyStyleIsComplete_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("darkChrome");
    for (int i = 0; i < int(StyleTable.size()); ++i) {
        const QString name = styleName(i);
        // Only these three names are expected to have a dark window colour, and every other style
        // must have a light one.
        const bool dark = name == u"Aqua Graphite" || name == u"Golden Graphite" || name == u"Metropolis UI Black";
        QTest::newRow(qPrintable(name)) << name << dark;
    }
}

void tst_Styles::everyStyleIsComplete()
{
    QFETCH(QString, name);
    QFETCH(bool, darkChrome);
    const Styles::Look look = Styles::look(name);
    QVERIFY(look.found);
    // Every colour the sheet asks for is defined by the style.
    QVERIFY(!look.styleSheet.isEmpty());
    QVERIFY2(!look.styleSheet.contains(u'@'), qPrintable(look.styleSheet));
    QVERIFY(!look.styleSheet.contains(QStringLiteral("#FF00FF")));
    for (const QString &value : look.colours)
        QVERIFY2(QColor(value).isValid(), qPrintable(value));

    const QPalette &p = look.palette;
    // A window colour with relative luminance under 0.2 counts as dark, and this must agree with
    // the row's darkChrome flag.
    QCOMPARE(luminance(p.color(QPalette::Window)) < 0.2, darkChrome);
    // Readable: text stands out from what it is drawn on.
    QVERIFY(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= 7.0);
    QVERIFY(contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >= 7.0);
    QVERIFY(contrast(p.color(QPalette::ButtonText), QColor(look.colours.value(QStringLiteral("buttonBottom")))) >= 4.5);
    QVERIFY(contrast(QColor(look.colours.value(QStringLiteral("menuBarText"))),
                     QColor(look.colours.value(QStringLiteral("menuBar"))))
            >= 4.5);
    QVERIFY(contrast(QColor(look.colours.value(QStringLiteral("accentText"))),
                     QColor(look.colours.value(QStringLiteral("accent"))))
            >= 3.0);
    // The tables' empty area matches their cells.
    const int index = int(std::find_if(StyleTable.begin(), StyleTable.end(),
                                       [&](const StyleEntry &e) { return name == QString::fromUtf16(e.name); })
                          - StyleTable.begin());
    // The alpha byte is masked off, so only the 24 RGB bits are compared with the table's cell
    // background value.
    QCOMPARE(p.color(QPalette::Base).rgb() & 0xFFFFFF, StyleTable[size_t(index)].palette.CellBackColor);
}

void tst_Styles::switchesByNameWithoutRegardToCase()
{
    FakeDialogs dialogs;
    // The lowercase name still resolves, and current() then reports the table's spelling.
    QVERIFY(Styles::trySetStyle(QStringLiteral("luna"), dialogs));
    QCOMPARE(Styles::current(), QStringLiteral("Luna"));
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             Styles::look(QStringLiteral("Luna")).palette.color(QPalette::Window));
    // Under the sheet the styles draw on Fusion, whatever the platform's own.
    const QString sheet = qApp->styleSheet();
    // The sheet is lifted only for this one read and put back at once, so the later steps see the
    // same sheet as before.
    qApp->setStyleSheet(QString());
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    qApp->setStyleSheet(sheet);
    QVERIFY(Styles::trySetStyle(QStringLiteral("METROPOLIS ui black"), dialogs));
    QCOMPARE(Styles::current(), QStringLiteral("Metropolis UI Black"));
    QCOMPARE(qApp->styleSheet(), Styles::look(QStringLiteral("Metropolis UI Black")).styleSheet);
    // Successful switches open no dialog at all.
    QVERIFY(dialogs.shown().isEmpty());
}

void tst_Styles::unknownNameShowsErrorAndKeepsStyle_data()
{
    QTest::addColumn<QString>("name");
    // The rows cover a real Qt style name that is not one of these styles, an empty name, a
    // trailing space that case folding does not forgive, and text that would change if it were
    // passed through arg() or shown as markup.
    QTest::newRow("unknown") << QStringLiteral("Windows");
    QTest::newRow("empty") << QString();
    QTest::newRow("near miss") << QStringLiteral("Luna ");
    QTest::newRow("placeholder and markup") << QStringLiteral("%1 <b>x</b>");
}

void tst_Styles::unknownNameShowsErrorAndKeepsStyle()
{
    QFETCH(QString, name);
    FakeDialogs dialogs;
    // A known style is set first, so there is a definite sheet, palette and current name to see
    // kept after the failed switch.
    QVERIFY(Styles::trySetStyle(QStringLiteral("Golden Graphite"), dialogs));
    const QString sheet = qApp->styleSheet();
    const QColor window = QApplication::palette().color(QPalette::Window);
    QVERIFY(!Styles::trySetStyle(name, dialogs));
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].kind, QStringLiteral("error"));
    // The name is embedded exactly as given, so the "%1" row proves that no placeholder is
    // substituted into it.
    QCOMPARE(dialogs.shown()[0].text, QStringLiteral("Style '") + name + QStringLiteral("' not found"));
    QCOMPARE(Styles::current(), QStringLiteral("Golden Graphite"));
    QCOMPARE(qApp->styleSheet(), sheet);
    QCOMPARE(QApplication::palette().color(QPalette::Window), window);
}

void tst_Styles::windowFontReachesWidgetsPlacedLater()
{
    // Under a style sheet, widgets made without a parent and placed in a
    // window afterwards do not take the window's font by themselves.
    FakeDialogs dialogs;
    QVERIFY(Styles::trySetStyle(QStringLiteral("Luna"), dialogs));
    QFont windowFont = QApplication::font();
    // The window font is seven points above the application's and the inner widget's font five
    // points above that, which keeps all three sizes distinct.
    windowFont.setPointSize(QApplication::font().pointSize() + 7);
    QFont ownFont = windowFont;
    ownFont.setPointSize(windowFont.pointSize() + 5);

    QDialog window;
    window.setFont(windowFont);
    auto *outer = new QVBoxLayout(&window);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    const QString text = QStringLiteral("A caption wide enough to be measured");
    auto *plain = new QLabel(text);
    row->addWidget(plain);
    auto *own = new QWidget;
    own->setFont(ownFont);
    auto *inOwn = new QLabel(QStringLiteral("below"));
    (new QVBoxLayout(own))->addWidget(inOwn);
    outer->addWidget(own);
    // A QMenu with the window as parent is still a window of its own, so its font is recorded to
    // show that passFontDown leaves it alone.
    auto *popup = new QMenu(&window);
    const QFont popupFont = popup->font();
    // The minimum width is taken before the font is passed down, so the layouts' recalculation can
    // be seen to grow it.
    const int before = window.minimumSizeHint().width();

    Styles::passFontDown(&window);
    // The parentless label placed in the row takes the window's size, while own keeps its own font
    // and passes it to the label inside it.
    QCOMPARE(plain->font().pointSize(), windowFont.pointSize());
    QCOMPARE(own->font().pointSize(), ownFont.pointSize());
    QCOMPARE(inOwn->font().pointSize(), ownFont.pointSize());
    QCOMPARE(popup->font(), popupFont); // a window of its own
    // The layouts take the new needs in before anything is shown.
    QVERIFY(window.minimumSizeHint().width() > before);
    // The window must now be at least as wide as the caption measured in the window font.
    QVERIFY(window.minimumSizeHint().width() >= QFontMetrics(windowFont).horizontalAdvance(text));
}

QTEST_MAIN(tst_Styles)
#include "tst_Styles.moc"
