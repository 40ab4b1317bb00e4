#pragma once

#include <QString>
#include <optional>

// A small ini-file reader and writer in the manner of the Windows profile
// functions: section and key names match without regard to case, the first
// matching section and key count, and a value loses the blanks around it (and
// one pair of enclosing quotes). Writing changes only the value of the one key
// it sets, or adds that key (and its section): every other section, key,
// comment, blank line, line ending and stray byte of the file stays exactly as
// it was. The file is read and written as a stream of lines, so neither a
// huge file nor binary garbage costs more than one bounded line of memory.
class IniFile
{
public:
    // The value, or nothing when the file, the section or the key is missing
    // or the file cannot be read. A key with an empty value gives "".
    static std::optional<QString> read(const QString &path, const QString &section, const QString &key);

    // Sets the key to `value` (line breaks in it become blanks) and replaces
    // the file in one step, so a failure leaves the old file whole. Returns
    // false, changing nothing, when the file cannot be written: a folder or an
    // unreadable or read-only file stands at the path, or the folder refuses
    // a new file.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);
};
