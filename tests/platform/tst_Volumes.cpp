// Which mounts the drive box offers: the volumes a user means.
#include "platform/Volumes.h"

#include <QTest>

#include <sys/sysmacros.h>

// Each slot checks one piece of Volumes against fixed text, so none of them reads the machine's
// own mount table.
class tst_Volumes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offered_data();
    void offered();
    void mountTableFieldsAreUnescaped();
    void virtualDevicesAreEachMountsOwn();
};

// Each row is one mount table line and whether the drive box should offer it to the user ada, uid
// 1000, home /home/ada. Paths and ids in the rows are written against that user.
void tst_Volumes::offered_data()
{
    QTest::addColumn<QByteArray>("line"); // as /proc/self/mounts writes it
    QTest::addColumn<bool>("offered");

    QTest::newRow("root disk") << QByteArray("/dev/vda / ext4 rw,relatime 0 0") << true;
    QTest::newRow("a partition") << QByteArray("/dev/sda2 /home ext4 rw 0 0") << true;
    QTest::newRow("an EFI partition") << QByteArray("/dev/nvme0n1p1 /boot/efi vfat rw 0 0") << true;
    QTest::newRow("a mapped disk") << QByteArray("/dev/mapper/vg-data /srv/data xfs rw 0 0") << true;
    QTest::newRow("a stick the desktop mounted")
        << QByteArray("/dev/sdb1 /run/media/ada/STICK vfat rw,nosuid 0 0") << true;
    QTest::newRow("a stick in /media") << QByteArray("/dev/sdc1 /media/ada/DISK exfat rw 0 0") << true;
    QTest::newRow("the user's own FUSE mount")
        << QByteArray("sshfs#host: /home/ada/remote fuse.sshfs rw,user_id=1000,group_id=1000 0 0") << true;
    QTest::newRow("a FUSE mount of another user")
        << QByteArray("sshfs#host: /mnt/bob fuse.sshfs rw,user_id=1001,group_id=1001 0 0") << false;
    // The user id 10001 begins with the digits 1000, so this row passes only if the id is matched
    // whole.
    QTest::newRow("a FUSE mount of a user whose id starts with the user's")
        << QByteArray("sshfs#host: /mnt/carl fuse.sshfs rw,user_id=10001,group_id=10001 0 0") << false;
    // A memory file system is expected only inside the user's home: the same type at /tmp, /run or
    // /dev/shm is not offered.
    QTest::newRow("a memory file system in the user's home")
        << QByteArray("tmpfs /home/ada/scratch tmpfs rw 0 0") << true;
    QTest::newRow("cgroup") << QByteArray("cgroup /sys/fs/cgroup/cpu cgroup rw,relatime,cpu 0 0") << false;
    QTest::newRow("cgroup2") << QByteArray("cgroup2 /sys/fs/cgroup/unified cgroup2 rw 0 0") << false;
    QTest::newRow("proc") << QByteArray("proc /proc proc rw 0 0") << false;
    QTest::newRow("/dev/shm") << QByteArray("tmpfs /dev/shm tmpfs rw 0 0") << false;
    QTest::newRow("/run") << QByteArray("tmpfs /run tmpfs rw,nosuid 0 0") << false;
    // Even a folder carrying the user's own uid below /run is not offered; only /run/media/ada is
    // expected below /run.
    QTest::newRow("/run/user") << QByteArray("tmpfs /run/user/1000 tmpfs rw,uid=1000 0 0") << false;
    QTest::newRow("another user's media") << QByteArray("/dev/sdd1 /run/media/bob/X vfat rw 0 0") << false;
    QTest::newRow("a disk mounted below /run") << QByteArray("/dev/sde1 /run/something ext4 rw 0 0") << false;
    QTest::newRow("a package image outside the system's folders")
        << QByteArray("/dev/loop3 /mnt/core22 squashfs ro 0 0") << false;
    QTest::newRow("a snap's storage pool on a loop device")
        << QByteArray("/dev/loop7 /var/snap/lxd/common/lxd/storage-pools/default btrfs rw 0 0") << false;
    // Expected as offered, so excluding /snap has to match whole path parts and not a string
    // prefix.
    QTest::newRow("/snapshots is not below /snap") << QByteArray("/dev/sdb1 /snapshots btrfs rw 0 0") << true;
    QTest::newRow("a sandbox's own mount")
        << QByteArray("model_tools_unavailable /mnt/sandboxing/env tmpfs ro,nosuid 0 0") << false;
    QTest::newRow("a container's layers")
        << QByteArray("overlay /var/lib/docker/overlay2/abc/merged overlay rw 0 0") << false;
    QTest::newRow("a memory disk elsewhere") << QByteArray("tmpfs /tmp tmpfs rw 0 0") << false;
    QTest::newRow("the devices") << QByteArray("devtmpfs /dev devtmpfs rw 0 0") << false;
}

void tst_Volumes::offered()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, offered);
    // A trailing newline is added as a real table line has one, and the line must parse to exactly
    // one mount before isOffered is asked.
    const std::vector<Volumes::Mount> mounts = Volumes::parseMountTable(line + '\n');
    QCOMPARE(mounts.size(), size_t(1));
    const Volumes::User ada{1000, QStringLiteral("ada"), QStringLiteral("/home/ada")};
    QCOMPARE(Volumes::isOffered(mounts[0], ada), offered);
}

// The octal escape \040 in the mount folder must come back as a space. The trailing empty line
// must add no mount.
void tst_Volumes::mountTableFieldsAreUnescaped()
{
    const std::vector<Volumes::Mount> mounts
        = Volumes::parseMountTable("/dev/sdb1 /run/media/ada/My\\040Disk vfat rw,user_id=1000 0 0\n\n");
    QCOMPARE(mounts.size(), size_t(1));
    QCOMPARE(mounts[0].folder, QStringLiteral("/run/media/ada/My Disk"));
    QCOMPARE(mounts[0].source, QStringLiteral("/dev/sdb1"));
    QCOMPARE(mounts[0].type, QStringLiteral("vfat"));
    // Options are kept as one unsplit string, user_id included.
    QCOMPARE(mounts[0].options, QStringLiteral("rw,user_id=1000"));
}

// Lines are in /proc/self/mountinfo form. The ext4 root, the tmpfs at /m and the malformed last
// line give no device. The cgroup2 line still counts although an optional field precedes the "-"
// separator and its escaped mount point holds a dash of its own.
void tst_Volumes::virtualDevicesAreEachMountsOwn()
{
    // The device each virtual mount's own line gives, never the one found
    // at its mount point: there a tmpfs over a message queue file system is
    // what a look-up would find.
    const std::vector<quint64> devices
        = Volumes::virtualDevicesOf("21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                                    "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw,mode=755\n"
                                    "45 27 0:19 / /m rw - mqueue none rw\n"
                                    "46 45 0:40 / /m rw - tmpfs tmpfs rw,size=1024k\n"
                                    "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                    "50 27 8:1 / /a\\040-\\040b rw shared:1 - cgroup2 cgroup2 rw\n"
                                    "not a mount\n");
    // Expected ascending by device number with no duplicates: 0:6, 0:19, 0:20, then 8:1, not in
    // table order.
    QCOMPARE(devices, (std::vector<quint64>{makedev(0, 6), makedev(0, 19), makedev(0, 20), makedev(8, 1)}));
}

// The tests need no GUI, so a core application is enough to run them.
QTEST_GUILESS_MAIN(tst_Volumes)
#include "tst_Volumes.moc"
