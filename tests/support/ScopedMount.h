#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A mount a test makes for itself (a small tmpfs, or a folder bound onto
// another), taken down when the test is done, whether its checks passed or
// not. Declare it after the TempTree that holds its folder, so that it goes
// first. Mounting needs root (CI runs the suite as root); where it is not
// allowed, mounted() is false and whyNot() says why, for a QSKIP.
class ScopedMount
{
public:
    // A tmpfs of 1 MiB on the folder `at`.
    static ScopedMount tmpfs(const QByteArray &at) { return ScopedMount(at, "tmpfs", "tmpfs", 0, "size=1m"); }
    // A POSIX message queue file system on the folder `at`: one of the
    // kernel's virtual file systems, its queues shown as regular files.
    static ScopedMount mqueue(const QByteArray &at) { return ScopedMount(at, "mqueue", "mqueue", 0, nullptr); }
    // The folder `from` shown again at the folder `at`.
    static ScopedMount bind(const QByteArray &from, const QByteArray &at)
    {
        return ScopedMount(at, from, nullptr, MS_BIND, nullptr);
    }

    ScopedMount(ScopedMount &&other) noexcept
        : m_at(other.m_at)
        , m_whyNot(other.m_whyNot)
        , m_mounted(other.m_mounted)
    {
        other.m_mounted = false;
    }
    ~ScopedMount()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;
    ScopedMount &operator=(ScopedMount &&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

    // Makes the mount read-only; false when the system refused.
    bool makeReadOnly()
    {
        return m_mounted && ::mount(nullptr, m_at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
    }

private:
    ScopedMount(const QByteArray &at, const QByteArray &source, const char *type, unsigned long flags,
                const char *options)
        : m_at(at)
    {
        m_mounted = ::mount(source.constData(), at.constData(), type, flags, options) == 0;
        if (!m_mounted)
            m_whyNot = QStringLiteral("this process may not mount a file system (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }

    QByteArray m_at;
    QString m_whyNot;
    bool m_mounted = false;
};
