#pragma once

#include <QString>

// The settings file "Quorvex.ini": an ini file that holds the chosen style as
// key "STYLE" of section "FORM". Section and key names match without regard
// to case, and every other line of the file is kept as it was.
namespace Settings {

// The folder of the program file, as the settings and the manual are found
// beside it. Tests point it elsewhere with setProgramFolder().
QString programFolder();
// Replaces the program's folder for the rest of the run; an empty text
// restores the real one.
void setProgramFolder(const QString &folder);

// The user's own configuration folder for this program.
QString userConfigFolder();

// The settings file for a program whose file lies in `programFolder`. When
// that folder cannot take a new file for the identity that will write it
// (an installed program under /usr or /opt), the file of the same name in
// `configFolder` serves instead.
QString filePath(const QString &programFolder, const QString &configFolder = userConfigFolder());

// The stored style, `fallback` when the file or the key is missing or the
// file cannot be read, and when anything but a regular file (or a link to
// one) stands at the path: never blocks. A key with an empty value gives the
// empty text.
QString readStyle(const QString &file, const QString &fallback);

// Stores `style`, keeping the rest of the file (see IniFile::write, also for
// what a symbolic link at the path does). Returns false, leaving the file as
// it was, when it cannot be written.
bool writeStyle(const QString &file, const QString &style);

// "Move to trash instead of deleting", key "MoveToTrash" of section
// "OPTIONS": on only for the value 1; off when the key or the file is missing.
bool readMoveToTrash(const QString &file);
// Stores the option, keeping the rest of the file; while the option is off a
// file without the key is not touched. False when the file cannot be written.
bool writeMoveToTrash(const QString &file, bool on);

// "Count space on disk", key "CountOnDisk" of section "OPTIONS", read and
// stored as "Move to trash instead of deleting" is.
bool readCountOnDisk(const QString &file);
bool writeCountOnDisk(const QString &file, bool on);

} // namespace Settings
