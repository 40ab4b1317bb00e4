#include "platform/FolderChain.h"
#include "platform/StatX.h"
#include "platform/TrashLocation.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A folder is opened only to be looked in: no read access to its listing is
// needed, as none is to remove a file from it.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool outOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

} // namespace

FolderChain::Reached FolderChain::reach(QByteArrayView place, const std::vector<QByteArrayView> &names, bool checkAgain,
                                        int &error)
{
    // The links that lie on the way there.
    size_t shared = 0;
    if (!m_links.empty() && m_links[0].name == place) {
        shared = 1;
        while (shared < m_links.size() && shared - 1 < names.size() && m_links[shared].name == names[shared - 1])
            ++shared;
    }
    if (!checkAgain && shared == m_links.size() && shared == names.size() + 1)
        return Reached::Yes;
    // Only what still stands where it stood serves; a link whose parent is
    // not held open cannot be looked at, and is opened again.
    size_t kept = 0;
    while (kept < shared && m_links[kept].fd.valid() && standsStill(kept))
        ++kept;
    truncate(kept);
    if (m_links.empty()) {
        const Reached placed = openPlace(place, error);
        if (placed != Reached::Yes)
            return placed;
    }
    return openBelow(names, error);
}

bool FolderChain::standsStill(size_t link) const
{
    const Link &l = m_links[link];
    struct stat st;
    const int found = link == 0 ? ::stat(l.name.constData(), &st)
                                : ::fstatat(m_links[link - 1].fd.get(), l.name.constData(), &st, AT_SYMLINK_NOFOLLOW);
    return found == 0 && quint64(st.st_dev) == l.identity.device && quint64(st.st_ino) == l.identity.inode;
}

FolderChain::Reached FolderChain::openPlace(QByteArrayView place, int &error)
{
    Link link;
    link.name = place.toByteArray();
    link.fd = UniqueFd(::open(link.name.constData(), FolderFlags));
    StatX::Result st;
    if (!link.fd.valid() || !StatX::ofDescriptor(link.fd.get(), st)) {
        error = errno;
        // A place that is a file now is no more there than a missing one.
        return error == ENOENT || error == ENOTDIR ? Reached::NotFound : Reached::Failed;
    }
    link.identity = st.identity;
    m_links.push_back(std::move(link));
    return Reached::Yes;
}

FolderChain::Reached FolderChain::openBelow(const std::vector<QByteArrayView> &names, int &error)
{
    while (m_links.size() <= names.size()) {
        Link link;
        link.name = names[m_links.size() - 1].toByteArray();
        const int parent = m_links.back().fd.get();
        link.fd = UniqueFd(::openat(parent, link.name.constData(), FolderFlags | O_NOFOLLOW));
        if (!link.fd.valid() && outOfDescriptors(errno) && m_links.size() > 2) {
            // The way down needs two descriptors at a time: the folders held
            // between the place and the parent are let go.
            for (size_t i = 1; i + 1 < m_links.size(); ++i)
                m_links[i].fd.reset();
            link.fd = UniqueFd(::openat(parent, link.name.constData(), FolderFlags | O_NOFOLLOW));
        }
        StatX::Result st;
        if (!link.fd.valid() || !StatX::ofDescriptor(link.fd.get(), st)) {
            error = errno;
            if (error == ENOENT)
                return Reached::NotFound;
            if (error != ENOTDIR && error != ELOOP)
                return Reached::Failed;
            // Not followed, a link opened as a folder fails as a file does:
            // the entry tells which. Through a link the file may still be
            // reached, and the way there is not the listed one; where a file
            // stands instead, the listed file is simply not there.
            struct stat entry;
            const bool isLink
                = ::fstatat(parent, link.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
            return isLink ? Reached::Changed : Reached::NotFound;
        }
        link.identity = st.identity;
        if (m_links.size() > size_t(MostHeld))
            m_links.back().fd.reset(); // no longer the last, and too deep to hold
        m_links.push_back(std::move(link));
    }
    return Reached::Yes;
}

QByteArray FolderChain::fullPath()
{
    if (m_links.empty())
        return {};
    // Asked again each time: a place that is a link may lead elsewhere by
    // now while its own folder still stands.
    QByteArray path = TrashLocation::fullPathOf(m_links[0].fd.get());
    if (path.isEmpty())
        return {};
    for (size_t i = 1; i < m_links.size(); ++i) {
        if (!path.endsWith('/'))
            path += '/';
        path += m_links[i].name;
    }
    return path;
}

void FolderChain::truncate(size_t links)
{
    m_links.resize(links);
}

void FolderChain::close()
{
    truncate(0);
}
