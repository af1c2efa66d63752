#include "editcore/diskstamp.h"
#include "testregistry.h"

#include <QTest>

#include <sys/stat.h>

// A stamp tells another state of the file by any one thing a stat reports: the bytes' count,
// either time to the nanosecond, the device or the inode.
class tst_DiskStamp : public QObject
{
    Q_OBJECT

private slots:
    void anyOneFieldMakesAChange_data();
    void anyOneFieldMakesAChange();
    void aFileThatIsNoLongerRegularIsDeleted();

private:
    static struct stat regularFile();
};

struct stat tst_DiskStamp::regularFile()
{
    struct stat status = {};
    status.st_mode = S_IFREG | 0644;
    status.st_size = 4096;
    status.st_mtim = {1700000000, 500};
    status.st_ctim = {1700000100, 700};
    status.st_dev = 2049;
    status.st_ino = 131;
    return status;
}

void tst_DiskStamp::anyOneFieldMakesAChange_data()
{
    QTest::addColumn<QString>("field");
    // The size alone tells too: where a write leaves the times as they were (a coarse clock,
    // times set back), the count of bytes is what is left.
    for (const char *field : {"size",
                              "modification seconds",
                              "modification nanoseconds",
                              "change seconds",
                              "change nanoseconds",
                              "device",
                              "inode"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void tst_DiskStamp::anyOneFieldMakesAChange()
{
    QFETCH(QString, field);
    const struct stat before = regularFile();
    struct stat after = before;
    if (field == "size")
        after.st_size += 1;
    else if (field == "modification seconds")
        after.st_mtim.tv_sec += 1;
    else if (field == "modification nanoseconds")
        after.st_mtim.tv_nsec += 1;
    else if (field == "change seconds")
        after.st_ctim.tv_sec += 1;
    else if (field == "change nanoseconds")
        after.st_ctim.tv_nsec += 1;
    else if (field == "device")
        after.st_dev += 1;
    else
        after.st_ino += 1;
    const DiskStamp old = DiskStamp::fromStatus(&before);
    const DiskStamp now = DiskStamp::fromStatus(&after);
    QVERIFY(old.exists() && now.exists());
    QVERIFY(old == DiskStamp::fromStatus(&before));
    QVERIFY(old != now);
    QCOMPARE(old.changeTo(now), DiskStamp::Changed);
    QCOMPARE(now.changeTo(old), DiskStamp::Changed);
}

void tst_DiskStamp::aFileThatIsNoLongerRegularIsDeleted()
{
    const struct stat file = regularFile();
    struct stat fifo = file;
    fifo.st_mode = S_IFIFO | 0644;
    const DiskStamp old = DiskStamp::fromStatus(&file);
    const DiskStamp now = DiskStamp::fromStatus(&fifo);
    QVERIFY(!now.exists());
    QCOMPARE(old.changeTo(now), DiskStamp::Deleted);
    QCOMPARE(DiskStamp().changeTo(old), DiskStamp::Changed);
    QCOMPARE(DiskStamp().changeTo(now), DiskStamp::Unchanged);
}

QTEST_GUILESS_MAIN(tst_DiskStamp)
#include "tst_diskstamp.moc"
