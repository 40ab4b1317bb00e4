#pragma once

#include <QString>

// The settings file: an ini file that holds the chosen style as key "STYLE"
// of section "FORM". Section and key names match without regard to case, and
// every other line of the file is kept as it was.
namespace Settings {

// The settings file for a program whose file lies in `programFolder`.
QString filePath(const QString &programFolder);

// The stored style, `fallback` when the file or the key is missing.
QString readStyle(const QString &file, const QString &fallback);

// Stores `style`. Returns false when the file cannot be written.
bool writeStyle(const QString &file, const QString &style);

} // namespace Settings
