#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers the soft limit on the size of files this process writes, so that a
// write past it fails with EFBIG as on a full disk. SIGXFSZ, which would end
// the process, is ignored meanwhile. Only the soft limit moves, so it can be
// raised back without privilege.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0 || (m_old.rlim_max != RLIM_INFINITY && m_old.rlim_max < bytes))
            return;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        if (::sigaction(SIGXFSZ, &ignore, &m_oldAction) != 0)
            return;
        struct rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        if (!m_active)
            ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
    }
    ~FileSizeLimit()
    {
        if (m_active) {
            ::setrlimit(RLIMIT_FSIZE, &m_old);
            ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
        }
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    struct rlimit m_old = {};
    struct sigaction m_oldAction = {};
    bool m_active = false;
};
