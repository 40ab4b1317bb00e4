/*
 * Loads named colour styles from resources and applies them to the application. look() reads a
 * style's key=value colour file, fills the @name@ placeholders of a shared base style sheet with
 * those colours and builds a palette from them. trySetStyle applies the palette and the sheet on
 * top of Fusion and records the style's canonical name, which current() returns. canonicalName
 * matches names against StyleTable ignoring case, so only listed styles are loaded. passFontDown
 * is separate: it fixes each widget's inherited font onto the widget itself.
 */
#include "widgets/Styles.h"
#include "platform/Dialogs.h"
#include "settings/StyleTable.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// The resources live in a static library: they are registered on first use.
static void registerStyleResources()
{
    // The function-local static runs the registration only on the first call, and C++ makes that
    // first initialization thread-safe.
    static const bool done = [] {
        Q_INIT_RESOURCE(styles);
        return true;
    }();
    Q_UNUSED(done);
}

namespace Styles {

namespace {

// The name of the style last set, empty until trySetStyle succeeds.
QString g_current;

QString readResource(const QString &path)
{
    QFile file(path);
    // A missing or unreadable resource gives an empty string, which look() treats as a style that
    // wasn't found.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QPalette makePalette(const QHash<QString, QString> &c)
{
    // A key missing from the colour file gives an empty string, and so an invalid QColor.
    const auto colour = [&c](const char *role) { return QColor(c.value(QLatin1String(role))); };
    QPalette p;
    const struct
    {
        QPalette::ColorRole role;
        const char *name;
    } roles[] = {
        {QPalette::Window, "window"},
        {QPalette::WindowText, "windowText"},
        {QPalette::Base, "base"},
        {QPalette::AlternateBase, "alternateBase"},
        {QPalette::Text, "text"},
        {QPalette::Button, "button"},
        {QPalette::ButtonText, "buttonText"},
        {QPalette::Highlight, "highlight"},
        {QPalette::HighlightedText, "highlightedText"},
        {QPalette::ToolTipBase, "toolTipBase"},
        {QPalette::ToolTipText, "toolTipText"},
        {QPalette::Link, "link"},
        {QPalette::PlaceholderText, "disabledText"},
    };
    for (const auto &r : roles)
        p.setColor(QPalette::All, r.role, colour(r.name));
    p.setColor(QPalette::All, QPalette::BrightText, Qt::white);
    const QColor disabled = colour("disabledText");
    // Disabled window text, text and button text all use the disabledText colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    // Fusion draws its bevels from these.
    const QColor button = colour("button");
    // lighter(130) makes the button colour 30% brighter, and darker(300) leaves a third of its
    // brightness.
    p.setColor(QPalette::All, QPalette::Light, button.lighter(130));
    p.setColor(QPalette::All, QPalette::Midlight, button.lighter(115));
    p.setColor(QPalette::All, QPalette::Mid, button.darker(130));
    p.setColor(QPalette::All, QPalette::Dark, button.darker(160));
    p.setColor(QPalette::All, QPalette::Shadow, button.darker(300));
    return p;
}

} // namespace

QString canonicalName(const QString &name)
{
    // An input that differs only in case returns the table's own spelling; a name not in the table
    // returns an empty string.
    for (const StyleEntry &entry : StyleTable) {
        const QString known = QString::fromUtf16(entry.name);
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    }
    return {};
}

Look look(const QString &name)
{
    registerStyleResources();
    Look result;
    const QString known = canonicalName(name);
    if (known.isEmpty())
        return result;
    const QString source = readResource(QStringLiteral(":/styles/") + known);
    if (source.isEmpty())
        return result;
    // Each line is key = value, trimmed on both sides. Blank lines, lines starting with # and
    // lines with nothing before the = are skipped, and a repeated key keeps its last value. For
    // example, ' text = black ' stores text → black.
    for (const QString &line : source.split(u'\n')) {
        const QString text = line.trimmed();
        const qsizetype equals = text.indexOf(u'=');
        if (text.isEmpty() || text.startsWith(u'#') || equals <= 0)
            continue;
        result.colours.insert(text.left(equals).trimmed(), text.mid(equals + 1).trimmed());
    }
    // The base sheet is shared by every style; each @name@ in it is replaced by that colour, and a
    // name the file lacks gets a fixed fallback colour.
    QString sheet = readResource(QStringLiteral(":/styles/base.qss"));
    static const QRegularExpression placeholder(QStringLiteral("@(\\w+)@"));
    QString filled;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // This copies the text between the end of the previous match and the start of this one.
        filled += QStringView(sheet).mid(from, m.capturedStart() - from);
        filled += result.colours.value(m.captured(1), QStringLiteral("#FF00FF"));
        from = m.capturedEnd();
    }
    // This adds the tail after the last match, so a sheet with no placeholders is copied whole.
    filled += QStringView(sheet).mid(from);
    result.styleSheet = filled;
    result.palette = makePalette(result.colours);
    result.found = true;
    return result;
}

bool trySetStyle(const QString &name, Dialogs &dialogs)
{
    const Look chosen = look(name);
    // Nothing is applied when the style isn't found; the user gets an error box instead.
    if (!chosen.found) {
        dialogs.showError(QCoreApplication::translate("Styles", "Style '%1' not found").arg(name),
                          QStringLiteral("Quorvex"));
        return false;
    }
    // Without a QApplication nothing is styled, but the name is still recorded.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Every style draws on Fusion, which follows the palette everywhere.
        // Fusion is already the default on most desktops: setting it again
        // would only restyle every widget once more.
        static const bool onFusion = [] {
            const QStyle *style = QApplication::style();
            if (!style || style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
                QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            return true;
        }();
        Q_UNUSED(onFusion);
        // The palette is set before the sheet, and the sheet's rules draw on the palette's colours
        // where they don't set their own.
        QApplication::setPalette(chosen.palette);
        app->setStyleSheet(chosen.styleSheet);
    }
    // The table's spelling is stored, not the caller's.
    g_current = canonicalName(name);
    return true;
}

void passFontDown(QWidget *window)
{
    // Each gets the font as its own, so that a later switch of style sheet
    // cannot take it back. Deepest first: a font set reaches no widget below
    // that is still to be set, and the widgets above keep telling what they
    // had of their own.
    const QList<QWidget *> below = window->findChildren<QWidget *>();
    bool changed = false;
    for (auto it = below.crbegin(); it != below.crend(); ++it) {
        QWidget *w = *it;
        // Windows and widgets that already have a font of their own keep it.
        if (w->isWindow() || w->testAttribute(Qt::WA_SetFont))
            continue;
        const QWidget *from = w->parentWidget();
        // The walk goes up to the nearest ancestor that set its own font, or up to the window,
        // since that is where the widget's inherited font comes from.
        while (from != window && !from->isWindow() && !from->testAttribute(Qt::WA_SetFont))
            from = from->parentWidget();
        w->setFont(from->font());
        changed = true;
    }
    // Widgets not shown yet tell no layout that their needs changed.
    if (changed) {
        // Every layout in the window is invalidated so that sizes are worked out again with the
        // new fonts.
        for (QLayout *layout : window->findChildren<QLayout *>())
            layout->invalidate();
    }
}

QString current()
{
    return g_current;
}

} // namespace Styles
