#pragma once

#include <QString>

#include <functional>
#include <optional>

// A small ini-file reader and writer in the manner of the Windows profile
// functions: section and key names match without regard to case, the first
// matching section and key count, and a value loses the blanks around it (and
// one pair of enclosing quotes). Writing changes only the value of the one key
// it sets, or adds that key (and its section): every other section, key,
// comment, blank line, line ending and stray byte of the file stays exactly as
// it was. The file is read and written as a stream of lines, so neither a
// huge file nor binary garbage costs more than one bounded buffer of memory
// (writing also holds the blank lines that end the key's section so far, for
// a new key to go before them), and millions of lines cost little more than
// reading their bytes.
class IniFile
{
public:
    // The value, or nothing when the file, the section or the key is missing
    // or the file cannot be read. A key with an empty value gives "" (empty,
    // not null). Only a regular file is read, also through symbolic links:
    // a folder, FIFO, socket or device at the path (or a link to one) reads as
    // missing, at once, without blocking or reading the device.
    static std::optional<QString> read(const QString &path, const QString &section, const QString &key);

    // Sets the key to `value` (line breaks in it become blanks) and replaces
    // the file in one step, so a failure leaves the old file whole. Every
    // write, the last buffered one included, is checked and the new file is
    // synced before it takes the old one's place. Returns false, changing
    // nothing, when the file cannot be written: something other than a
    // regular file stands at the path (a folder, FIFO, socket, device, a link
    // to one of those or a link that leads nowhere), the file is unreadable
    // or read-only for this thread's file-system identity, its folder refuses
    // a new file, or the disk is full. Where nothing stands at the path the
    // file is created.
    //
    // A symbolic link to a regular file stays in place and the file it leads
    // to is replaced, in that file's own folder and with its permissions, as
    // an editor saving through the link would do: reading follows the link,
    // so writing does too, and replacing the link with a plain file would
    // silently cut it loose from the file it shared. A link that leads
    // nowhere is refused rather than followed, so no file is created in a
    // place the link names but nobody chose.
    //
    // Another writer may replace the file between the read and the replace
    // (a second copy of the program closing at the same moment): the new
    // file, made from lines that are gone, is then dropped and the write
    // starts again from the file that now stands there, so that neither
    // writer's change is lost and neither reports a failure that did not
    // happen. A file replaced again on every one of several attempts is a
    // failure.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);

    // For tests: called with the path about to be replaced, after the new
    // file is written in full and before it takes the old one's place.
    // An empty function removes the hook.
    static void setBeforeReplace(std::function<void(const QString &target)> hook);
};
