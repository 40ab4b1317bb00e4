#include "settings/Settings.h"
#include "platform/RegularFile.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

// Reads and writes of the settings file that did not succeed. Off unless
// QT_LOGGING_RULES="quorvex.settings=true".
Q_LOGGING_CATEGORY(lcSettings, "quorvex.settings", QtWarningMsg)

namespace Settings {

namespace {

const QString FileName = QStringLiteral("Quorvex.ini");
const QString Section = QStringLiteral("FORM");
const QString Key = QStringLiteral("STYLE");

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString programFolder()
{
    const QString &folder = folderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString filePath(const QString &programFolder, const QString &configFolder)
{
    // A root folder keeps its separator, so the path doubles it, as it does
    // for the manual beside the program.
    const QString beside = programFolder + u'/' + FileName;
    if (RegularFile::canCreateIn(programFolder) || configFolder.isEmpty())
        return beside;
    return configFolder + u'/' + FileName;
}

QString readStyle(const QString &file, const QString &fallback)
{
    const std::optional<QString> style = IniFile::read(file, Section, Key);
    if (!style)
        qCInfo(lcSettings) << "no style read from" << file << "- using" << fallback;
    return style.value_or(fallback);
}

bool writeStyle(const QString &file, const QString &style)
{
    // The user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const bool written = IniFile::write(file, Section, Key, style);
    if (!written)
        qCInfo(lcSettings) << "cannot write the style to" << file;
    return written;
}

namespace {

const QString OptionsSection = QStringLiteral("OPTIONS");
const QString TrashKey = QStringLiteral("MoveToTrash");

} // namespace

namespace {

bool readOption(const QString &file, const QString &key)
{
    return IniFile::read(file, OptionsSection, key).value_or(QString()) == u"1";
}

bool writeOption(const QString &file, const QString &key, bool on)
{
    // A file that never held the key is left without it while the option is
    // off: a user who never touches it sees the file as before.
    if (!on && !IniFile::read(file, OptionsSection, key))
        return true;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const bool written = IniFile::write(file, OptionsSection, key, on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!written)
        qCInfo(lcSettings) << "cannot write the option" << key << "to" << file;
    return written;
}

} // namespace

bool readMoveToTrash(const QString &file)
{
    return readOption(file, TrashKey);
}

bool writeMoveToTrash(const QString &file, bool on)
{
    return writeOption(file, TrashKey, on);
}

bool readCountOnDisk(const QString &file)
{
    return readOption(file, QStringLiteral("CountOnDisk"));
}

bool writeCountOnDisk(const QString &file, bool on)
{
    return writeOption(file, QStringLiteral("CountOnDisk"), on);
}

} // namespace Settings
