#include "platform/hugepages.h"
#include "testregistry.h"

#include <QFile>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define AMBREL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define AMBREL_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// The flags of the mapping that holds the address, from the process's smaps ("hg": advised
// huge pages); empty when no mapping holds it.
QByteArray mappingFlags(std::uintptr_t address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return QByteArray();
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A mapping's line starts "start-end perms ..."; its fields' lines start "Name:".
        if (dash > 0 && space > dash && !line.left(space).endsWith(':')) {
            const std::uintptr_t start = line.left(dash).toULongLong(nullptr, 16);
            const std::uintptr_t end
                    = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            inside = start <= address && address < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return QByteArray();
}

} // namespace

class tst_HugePages : public QObject
{
    Q_OBJECT

private slots:
    // The room stays the heap's (the library does not give it back to the system), the next
    // allocations are made in it, and it carries the huge-page advice where the kernel has
    // transparent huge pages.
    void theNextAllocationsGoToTheAdvisedRoom()
    {
#ifdef AMBREL_OWN_ALLOCATOR
        QSKIP("a sanitizer's allocator has no heap of the C library's to reserve in");
#endif
        constexpr std::size_t room = std::size_t(8) << 20;
        const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
        Platform::reserveHugePageHeap(room);
        const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
        QVERIFY2(after >= before + room, "the heap did not keep the room");

        std::vector<void *> blocks;
        int inRoom = 0;
        for (int i = 0; i < 100; ++i) {
            blocks.push_back(std::malloc(40 << 10));
            const auto at = reinterpret_cast<std::uintptr_t>(blocks.back());
            if (at >= before - room && at < after)
                ++inRoom;
        }
        QVERIFY2(inRoom >= 90, qPrintable(QString::number(inRoom)));
        if (QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"))) {
            const QByteArray flags = mappingFlags(before + room / 2);
            QVERIFY2(flags.split(' ').contains("hg"), flags.constData());
        }
        for (void *block : blocks)
            std::free(block);
    }
};

QTEST_MAIN(tst_HugePages)
#include "tst_hugepages.moc"
