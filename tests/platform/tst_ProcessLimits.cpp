// The limits the program sets for itself at start.
#include "platform/ProcessLimits.h"

#include <QTest>

#include <sys/resource.h>

class tst_ProcessLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lowSoftDescriptorLimitIsRaisedToTheHardOne();
};

void tst_ProcessLimits::lowSoftDescriptorLimitIsRaisedToTheHardOne()
{
    // As after "ulimit -Sn 64" in the shell that starts the program: a wide
    // tree would then be searched a few folders at a time.
    struct rlimit given;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &given), 0);
    if (given.rlim_max != RLIM_INFINITY && given.rlim_max <= 64)
        QSKIP("the hard limit on descriptors leaves nothing to raise");
    struct rlimit low = given;
    low.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);

    const long expected = given.rlim_max == RLIM_INFINITY ? -1 : long(given.rlim_max);
    QCOMPARE(ProcessLimits::raiseDescriptorLimit(), expected);
    struct rlimit now;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &now), 0);
    QCOMPARE(now.rlim_cur, given.rlim_max);
    // At the hard limit already, it stays there.
    QCOMPARE(ProcessLimits::raiseDescriptorLimit(), expected);
}

QTEST_GUILESS_MAIN(tst_ProcessLimits)
#include "tst_ProcessLimits.moc"
