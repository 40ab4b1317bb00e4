#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

// Root passes every permission check, so where a test needs one to fail it
// takes the file-system identity of an ordinary user for the calling thread
// (setfsuid drops the file capabilities with it) and gives root back at the
// end of its scope. Run by an ordinary user, it changes nothing: the checks
// already apply.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0) {
            m_active = true; // already an ordinary user
            return;
        }
        ::setfsuid(Nobody);
        m_active = ::setfsuid(uid_t(-1)) == Nobody;
        m_switched = m_active;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched)
            ::setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // False when this process can take no other identity.
    bool active() const { return m_active; }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_active = false;
    bool m_switched = false;
};
