#pragma once

#include "platform/FileIdentity.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// FolderChain: the way from a place down to one folder below it, each folder
// open. The place is opened by its path, a link followed (the user named
// it); every folder below it by one name from its parent's descriptor, no
// link followed, so no rename of a folder higher up and no link put in a
// folder's place can lead anywhere else, and no path longer than one name is
// ever given to the system: a folder deeper than the system's path limit is
// reached as any other.
//
// A deletion run handles the files of one folder one after the other, and
// consecutive folders share most of their way down: the chain stays open
// between calls, and the part it shares with the next folder serves again,
// once it is seen still to stand where it stood (the place still at its
// path, each folder still under its name in its parent).
class FolderChain
{
public:
    enum class Reached {
        Yes,
        NotFound, // the place or a folder on the way is not there, or is no folder
        Changed, // a link stands in a folder's place below the place
        Failed, // the system refused (errno in `error`)
    };

    // Opens the folder `names` below the place at the system path `place`;
    // `names` are single names (no '/', not empty, not "." or ".."). When
    // the chain is already at that folder it is taken as it is, unless
    // `checkAgain`; otherwise the part it shares with the way there is
    // checked before it serves.
    Reached reach(QByteArrayView place, const std::vector<QByteArrayView> &names, bool checkAgain, int &error);

    // The folder reached last, open (O_PATH), and who it was when opened.
    int descriptor() const { return m_links.empty() ? -1 : m_links.back().fd.get(); }
    const FileIdentity &identity() const { return m_links.back().identity; }

    // The full path of the folder reached last, with no link on the way: the
    // place's own full path (as the system tells it for the open place),
    // then the names below it. Empty when the place's cannot be told.
    QByteArray fullPath();

    // Closes every folder.
    void close();

    // Folders below the place held open at most; deeper ones are opened on
    // the way and closed again, but for the last.
    static constexpr int MostHeld = 32;

private:
    struct Link
    {
        QByteArray name; // the place's path, or the folder's name in its parent
        FileIdentity identity;
        UniqueFd fd; // not held for a folder deeper than MostHeld but the last
    };

    bool standsStill(size_t link) const;
    Reached openBelow(const std::vector<QByteArrayView> &names, int &error);
    Reached openPlace(QByteArrayView place, int &error);
    void truncate(size_t links);

    std::vector<Link> m_links;
};
