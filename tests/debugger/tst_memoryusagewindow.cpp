#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"

#include "debugger/elfexecutablefile.h"
#include "debugger/segmentinformation.h"
#include "debugger/views/memoryusagewindow.h"
#include "debugger/views/meterlistviewitem.h"
#include "fakeexecutablefile.h"
#include "foundation/service.h"
#include "output/formatbytesize.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Hands out whichever executable the running test has set and logs the flag of each request. The
// pointer isn't owned: each test points it at its own local file before it makes a window, and
// nullptr means that no executable is loaded.
class MemoryUsageMainWindow : public NullDebuggerMainWindow
{
public:
    ExecutableFile *getExecutableFile(bool flag) override
    {
        flags.append(flag);
        return executable;
    }
    ExecutableFile *executable = nullptr;
    QVector<bool> flags;
};

namespace {

// Segments and sections with every field of their own.
class MemoryMapFile : public FakeExecutableFile
{
public:
    // Each call hands out fresh copies of the records, so a test can change them between two
    // updates and the next update sees the change.
    void segments(SegmentInformationList &out) override
    {
        out.clear();
        for (const SegmentInformation &segment : segmentRecords)
            out.push_back(std::make_unique<SegmentInformation>(segment));
    }
    void sections(SegmentInformationList &out) override
    {
        out.clear();
        for (const SegmentInformation &section : sectionRecords)
            out.push_back(std::make_unique<SegmentInformation>(section));
    }
    QVector<SegmentInformation> segmentRecords;
    QVector<SegmentInformation> sectionRecords;
};

// Makes a record with an empty space name. Segments and sections share this type, so the tests use
// it for both; "used" matters for segments, as the count recorded by the linker.
SegmentInformation segmentRecord(const char *name, quint32 start, quint32 size, quint32 used = 0)
{
    return SegmentInformation(QString::fromLatin1(name), QString(), start, size, used);
}

// Writes the meter's ranges as offset+length in hexadecimal with their colour, in stored order.
// Offsets count from the segment's start, also for section rows. Whatever isn't exactly Qt::green
// prints as red.
QString describeRanges(const MeterListViewItem *row)
{
    QStringList parts;
    for (const MeterListViewItem::MeterRange &r : row->meterRanges)
        parts << QStringLiteral("%1+%2 %3")
                         .arg(r.offset, 0, 16)
                         .arg(r.length, 0, 16)
                         .arg(r.colour == QColor(Qt::green) ? QStringLiteral("green")
                                                            : QStringLiteral("red"));
    return parts.join(QStringLiteral(", "));
}

// Looks through the top-level rows only, so it finds segments and not sections, and gives nullptr
// when no row has the name. Tests call it again after an update instead of keeping a row pointer
// across it.
MeterListViewItem *meterRow(Q3ListView *list, const QString &name)
{
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<MeterListViewItem *>(item);
        if (row && row->name == name)
            return row;
    }
    return nullptr;
}

// "368 B", "64 KB": ld's sizes in bytes.
quint64 ldSize(const QString &number, const QString &unit)
{
    // The units are powers of 1024, so "64 KB" gives 65536. A plain "B" leaves the number as it
    // is.
    quint64 value = number.toULongLong();
    if (unit == QLatin1String("KB"))
        value *= 1024;
    else if (unit == QLatin1String("MB"))
        value *= 1024 * 1024;
    else if (unit == QLatin1String("GB"))
        value *= 1024 * 1024 * 1024;
    return value;
}

} // namespace

// QTest carries table columns as QVariant values, so addColumn() and QFETCH need this type to be
// known to the meta-type system. The macro has to stand outside any namespace and before the first
// use.
Q_DECLARE_METATYPE(QVector<SegmentInformation>)

class tst_MemoryUsageWindow : public QObject
{
    Q_OBJECT

private slots:
    void figuresEqualTheLinkersMemoryUsage();
    void segmentRowsAndTexts_data();
    void segmentRowsAndTexts();
    void sectionsGoToTheSegmentTheyStartIn();
    void openRowsAndScrollingSurviveAnUpdate();
    void leftClickAndContextMenuOpenAndClose();
    void metersPaintTheirRanges();
    void noExecutableGivesAnEmptyList();

private:
    // Shared by all tests of the class, so logged flags pile up until a test clears them. It is
    // registered as a service only while a test's local registration lives.
    MemoryUsageMainWindow m_main;
};

void tst_MemoryUsageWindow::figuresEqualTheLinkersMemoryUsage()
{
    // A small firmware linked with a MEMORY {FLASH, RAM} script: initialised data runs in RAM
    // and is stored in FLASH, as ld counts it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("fw.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // Gives each output section something to hold: message is constant data, counter and table are
    // initialised, buffer is not, and the functions are code.
    source.write("const char message[] = \"constant data in flash\";\n"
                 "int counter = 5;\n"
                 "int table[64] = {1, 2, 3};\n"
                 "char buffer[300];\n"
                 "int work(int n) { buffer[n] = (char)n; return counter + table[n] + "
                 "message[n] + buffer[n + 1]; }\n"
                 "void _start(void) { for (;;) counter += work(counter & 31); }\n");
    source.close();
    QFile script(dir.filePath(QStringLiteral("fw.ld")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The ALIGN(16) stands inside each section, so the padding belongs to the section's own size.
    // "AT> FLASH" gives .data a run address in RAM and a load address in FLASH, which makes it
    // count in both regions.
    script.write("MEMORY\n{\n"
                 "  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K\n"
                 "  RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 20K\n}\n"
                 "ENTRY(_start)\nSECTIONS\n{\n"
                 "  .text : { *(.text*) . = ALIGN(16); } > FLASH\n"
                 "  .rodata : { *(.rodata*) . = ALIGN(16); } > FLASH\n"
                 "  .data : { *(.data*) . = ALIGN(16); } > RAM AT> FLASH\n"
                 "  .bss : { *(.bss*) *(COMMON) . = ALIGN(16); } > RAM\n"
                 "  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }\n}\n");
    script.close();
    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    // The freestanding and nostdlib options keep start-up and library code out of the image, and
    // the build id note is turned off, so the regions hold just what the script places there. The
    // linker prints its memory report to standard output, which is read below.
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-O1"),
               QStringLiteral("-ffreestanding"),
               QStringLiteral("-fno-pic"),
               QStringLiteral("-fno-asynchronous-unwind-tables"),
               QStringLiteral("-nostdlib"),
               QStringLiteral("-static"),
               QStringLiteral("-no-pie"),
               QStringLiteral("-T"),
               QStringLiteral("fw.ld"),
               QStringLiteral("-Wl,--build-id=none"),
               QStringLiteral("-Wl,-Map=fw.map"),
               QStringLiteral("-Wl,--print-memory-usage"),
               QStringLiteral("fw.c"),
               QStringLiteral("-o"),
               QStringLiteral("fw.elf")});
    QVERIFY(gcc.waitForFinished(120000));
    QVERIFY2(gcc.exitCode() == 0, gcc.readAllStandardError().constData());
    // "           FLASH:         368 B        64 KB      0.56%"
    const QString report = QString::fromLocal8Bit(gcc.readAllStandardOutput());
    // Captures the region name, the used amount with its unit and the region size with its unit.
    // The report's heading has no colon followed by a number and so doesn't match. The multiline
    // option lets ^ match at each line.
    const QRegularExpression line(
            QStringLiteral(R"(^\s*(\w+):\s+(\d+) (B|KB|MB|GB)\s+(\d+) (B|KB|MB|GB)\s)"),
            QRegularExpression::MultilineOption);
    QMap<QString, QPair<quint64, quint64>> regions; // name -> used, size
    for (auto m = line.globalMatch(report); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        regions.insert(match.captured(1),
                       qMakePair(ldSize(match.captured(2), match.captured(3)),
                                 ldSize(match.captured(4), match.captured(5))));
    }
    // QMap returns its keys sorted, so the order in the report doesn't matter. This check also
    // keeps the loop below from passing on an empty map when the report couldn't be parsed.
    QCOMPARE(regions.keys(), QStringList({QStringLiteral("FLASH"), QStringLiteral("RAM")}));

    QString error;
    std::unique_ptr<ElfExecutableFile> elf
            = ElfExecutableFile::open(dir.filePath(QStringLiteral("fw.elf")), error);
    QVERIFY2(elf, qPrintable(error));
    // Declared before the window and after the ELF file, so at the end the window goes first, then
    // the registration, then the file they refer to.
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    m_main.executable = elf.get();
    MemoryUsageWindow window;
    window.update();
    Q3ListView *list = window.listView();
    QCOMPARE(list->childCount(), 2);
    const QMap<QString, quint32> origins{{QStringLiteral("FLASH"), 0x08000000},
                                         {QStringLiteral("RAM"), 0x20000000}};
    for (auto it = regions.constBegin(); it != regions.constEnd(); ++it) {
        MeterListViewItem *row = meterRow(list, it.key());
        QVERIFY2(row, qPrintable(it.key()));
        const quint32 used = quint32(it.value().first);
        const quint32 size = quint32(it.value().second);
        QCOMPARE(row->rangeText, formatAddressRange(origins.value(it.key()), size));
        // Free bytes are the region size minus ld's used count. With 368 B used of 64 KB, that is
        // 65536 - 368 = 65168 bytes.
        QCOMPARE(row->usageText,
                 formatMemorySize(size - used, 0, true) + QStringLiteral(" free of ")
                         + formatMemorySize(size, 0, true));
        QVERIFY(row->isSegmentRow);
    }
    QStringList flash;
    for (Q3ListViewItem *item = meterRow(list, QStringLiteral("FLASH"))->firstChild(); item;
         item = item->nextSibling())
        flash << static_cast<MeterListViewItem *>(item)->name;
    // The stored copy of .data appears under FLASH as a row of its own, marked "(load)", after the
    // sections that run there.
    QCOMPARE(flash,
             QStringList({QStringLiteral(".text"),
                          QStringLiteral(".rodata"),
                          QStringLiteral(".data (load)")}));
    auto *data
            = static_cast<MeterListViewItem *>(meterRow(list, QStringLiteral("RAM"))->firstChild());
    QCOMPARE(data->name, QStringLiteral(".data"));
    // counter takes 4 bytes and table 64 * 4 = 256, so 260 together, which the script's ALIGN(16)
    // rounds up to 272.
    QCOMPARE(data->usageText, formatMemorySize(272, 0, true) + QStringLiteral(" used"));
}

void tst_MemoryUsageWindow::segmentRowsAndTexts_data()
{
    QTest::addColumn<QVector<SegmentInformation>>("sections");
    // Sections of a second 4 KiB segment that starts where the first one ends.
    QTest::addColumn<QVector<SegmentInformation>>("nextSections");
    QTest::addColumn<quint32>("used");
    QTest::addColumn<quint32>("left"); // bytes free, or over when over is set
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("segmentMeter");
    QTest::addColumn<QString>("lastSectionMeter");

    // A 4 KiB segment at 0x20000000.
    QTest::newRow("overlapping sections count once")
            << QVector<SegmentInformation>{segmentRecord(".data", 0x20000000, 0x800),
                                           segmentRecord(".bss", 0x20000400, 0x800)}
            << QVector<SegmentInformation>() << 0u << 0x400u << false
            << QStringLiteral("0+800 green, 400+800 green") << QStringLiteral("400+800 green");
    QTest::newRow("touching sections count once")
            << QVector<SegmentInformation>{segmentRecord(".a", 0x20000000, 0x100),
                                           segmentRecord(".b", 0x20000100, 0x100)}
            << QVector<SegmentInformation>() << 0u << 0xE00u << false
            << QStringLiteral("0+100 green, 100+100 green") << QStringLiteral("100+100 green");
    // .big runs from 0x800 to 0x1800. Its range is split at the segment's end, 0x1000, into a
    // green and a red half, and the union of 0x1800 bytes is 0x800 over the size.
    QTest::newRow("a section past the end is red and over")
            << QVector<SegmentInformation>{segmentRecord(".data", 0x20000000, 0x900),
                                           segmentRecord(".big", 0x20000800, 0x1000)}
            << QVector<SegmentInformation>() << 0u << 0x800u << true
            << QStringLiteral("0+900 green, 800+800 green, 1000+800 red")
            << QStringLiteral("800+800 green, 1000+800 red");
    // The count recorded with the segment (the linker's, with alignment gaps) counts when it
    // is the larger.
    QTest::newRow("a used count above the size widens the scale")
            << QVector<SegmentInformation>{segmentRecord(".low", 0x20000000, 0x100),
                                           segmentRecord(".high", 0x20001800, 0x100)}
            << QVector<SegmentInformation>() << 0x2000u << 0x1000u << true
            << QStringLiteral("0+100 green, 1800+100 red") << QStringLiteral("1800+100 red");
    // An empty section still gets a row and a range of length 0, but the free count is reduced by
    // .a alone: 0x1000 - 0x100 = 0xF00.
    QTest::newRow("an empty section takes no bytes")
            << QVector<SegmentInformation>{segmentRecord(".a", 0x20000000, 0x100),
                                           segmentRecord(".empty", 0x20000200, 0)}
            << QVector<SegmentInformation>() << 0u << 0xF00u << false
            << QStringLiteral("0+100 green, 200+0 green") << QStringLiteral("200+0 green");
    // .next starts at 0x20001000, the first address after the segment, so it belongs to the
    // neighbour. The first segment is exactly full: 0 bytes left and not over.
    QTest::newRow("a section at the end starts the next segment")
            << QVector<SegmentInformation>{segmentRecord(".data", 0x20000000, 0x1000)}
            << QVector<SegmentInformation>{segmentRecord(".next", 0x20001000, 0x100)} << 0u << 0u
            << false << QStringLiteral("0+1000 green") << QStringLiteral("0+1000 green");
}

void tst_MemoryUsageWindow::segmentRowsAndTexts()
{
    QFETCH(QVector<SegmentInformation>, sections);
    QFETCH(QVector<SegmentInformation>, nextSections);
    QFETCH(quint32, used);
    QFETCH(quint32, left);
    QFETCH(bool, over);
    QFETCH(QString, segmentMeter);
    QFETCH(QString, lastSectionMeter);
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    file.segmentRecords = {segmentRecord("RAM", 0x20000000, 0x1000, used)};
    if (!nextSections.isEmpty())
        file.segmentRecords.append(segmentRecord("RAM2", 0x20001000, 0x1000));
    file.sectionRecords = sections + nextSections;
    m_main.executable = &file;
    // The main window is shared by all rows of the table, so flags from earlier rows have to go
    // before the requests of this one are counted.
    m_main.flags.clear();
    MemoryUsageWindow window;
    window.update();
    // One update asks for the executable exactly once, with the flag set.
    QCOMPARE(m_main.flags, QVector<bool>{true});
    MeterListViewItem *row = meterRow(window.listView(), QStringLiteral("RAM"));
    QVERIFY(row);
    QCOMPARE(row->rangeText, QStringLiteral("20000000-20000fff"));
    QCOMPARE(row->usageText,
             formatMemorySize(left, 0, true)
                     + (over ? QStringLiteral(" over ") : QStringLiteral(" free of "))
                     + formatMemorySize(0x1000, 0, true));
    // Only the recorded used count widens the scale. In the row where .big ends at 0x1800 with a
    // count of 0, the scale stays at 0x1000; with a count of 0x2000 it becomes 0x2000.
    QCOMPARE(row->meterScale, qMax(used, 0x1000u));
    QCOMPARE(describeRanges(row), segmentMeter);
    QCOMPARE(row->childCount(), sections.size());
    // The table lists its sections in address order, so the last child row belongs to the last
    // entry.
    auto *last = static_cast<MeterListViewItem *>(row->lastChild());
    QCOMPARE(describeRanges(last), lastSectionMeter);
    QVERIFY(!last->isSegmentRow);
    // Section rows use their segment's scale, so their bars line up with the segment's bar.
    QCOMPARE(last->meterScale, row->meterScale);
    QCOMPARE(last->rangeText, formatAddressRange(sections.last().start(), sections.last().size()));
    QCOMPARE(last->usageText,
             formatMemorySize(sections.last().size(), 0, true) + QStringLiteral(" used"));
    if (!nextSections.isEmpty()) {
        MeterListViewItem *next = meterRow(window.listView(), QStringLiteral("RAM2"));
        QVERIFY(next);
        QCOMPARE(next->childCount(), nextSections.size());
    }
}

void tst_MemoryUsageWindow::sectionsGoToTheSegmentTheyStartIn()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    // RAM and XDATA share a start but not a space name, and the sections are given out of address
    // order. One section, .stray, lies in no segment at all.
    file.segmentRecords = {
            segmentRecord("RAM", 0x20000000, 0x1000),
            segmentRecord("FLASH", 0x08000000, 0x10000),
            segmentRecord("EMPTY", 0x30000000, 0x100),
            SegmentInformation(QStringLiteral("XDATA"), QStringLiteral("x"), 0x20000000, 0x800, 0)};
    file.sectionRecords = {
            segmentRecord(".bss", 0x20000100, 0x10),
            segmentRecord(".text", 0x08000000, 0x400),
            segmentRecord(".stray", 0x40000000, 0x10),
            segmentRecord(".data", 0x20000000, 0x20),
            SegmentInformation(QStringLiteral(".xvars"), QStringLiteral("x"), 0x20000010, 0x10, 0)};
    m_main.executable = &file;
    MemoryUsageWindow window;
    window.update();
    QStringList rows;
    for (Q3ListViewItem *item = window.listView()->firstChild(); item; item = item->nextSibling()) {
        QStringList names;
        for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
            names << static_cast<MeterListViewItem *>(child)->name;
        rows << static_cast<MeterListViewItem *>(item)->name + QLatin1Char(':')
                        + names.join(QLatin1Char(','));
    }
    // Sorted by start, then size (XDATA is the smaller of the two at 0x20000000 and stays);
    // EMPTY has no sections and no row.
    QCOMPARE(rows, QStringList({QStringLiteral("FLASH:.text"), QStringLiteral("XDATA:.xvars")}));
    // With XDATA gone, RAM is no longer displaced and takes .data and .bss. The address of .xvars
    // lies within RAM too, but its space name is "x", so RAM has two rows and not three.
    file.segmentRecords.removeLast();
    window.update();
    QCOMPARE(window.listView()->childCount(), 2);
    QCOMPARE(meterRow(window.listView(), QStringLiteral("RAM"))->childCount(), 2);
}

void tst_MemoryUsageWindow::openRowsAndScrollingSurviveAnUpdate()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    // Twelve segments with two sections each, more than the small window below can show, so there
    // is something to scroll. The starts run from 0x10000000 to 0xC0000000 and stay within 32
    // bits.
    for (int i = 0; i < 12; ++i) {
        const quint32 start = 0x10000000u * quint32(i + 1);
        file.segmentRecords.append(
                SegmentInformation(QStringLiteral("SEG%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QString(),
                                   start,
                                   0x1000,
                                   0));
        file.sectionRecords.append(segmentRecord(".a", start, 0x100));
        file.sectionRecords.append(segmentRecord(".b", start + 0x200, 0x100));
    }
    m_main.executable = &file;
    MemoryUsageWindow window;
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MemoryUsageListView *list = window.listView();
    list->setOpen(meterRow(list, QStringLiteral("SEG03")), true);
    list->setOpen(meterRow(list, QStringLiteral("SEG09")), true);
    // Lets the list take in the two opened rows before it is scrolled.
    QApplication::processEvents();
    list->setContentsPos(0, 400);
    QApplication::processEvents();
    // Reads the position back, because the view may limit the requested 400 to what its contents
    // allow. It must be above 0, or a list that jumps back to the top would pass unnoticed.
    const int y = list->contentsY();
    QVERIFY(y > 0);
    // The window is visible, so invalidate() brings it up to date at once. The rows are then
    // looked up by name again, which checks that the open state follows the segment and not an old
    // row object.
    window.invalidate();
    QVERIFY(window.isUpToDate());
    QVERIFY(meterRow(list, QStringLiteral("SEG03"))->isOpen());
    QVERIFY(meterRow(list, QStringLiteral("SEG09"))->isOpen());
    QVERIFY(!meterRow(list, QStringLiteral("SEG04"))->isOpen());
    QCOMPARE(list->contentsY(), y);
}

void tst_MemoryUsageWindow::leftClickAndContextMenuOpenAndClose()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    file.segmentRecords = {segmentRecord("RAM", 0x20000000, 0x1000)};
    file.sectionRecords = {segmentRecord(".data", 0x20000000, 0x20)};
    m_main.executable = &file;
    MemoryUsageWindow window;
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MemoryUsageListView *list = window.listView();
    MeterListViewItem *row = meterRow(list, QStringLiteral("RAM"));
    const QPoint inside = list->itemRect(row).center();
    // A single left click on a segment row toggles it: the first click opens it, the second closes
    // it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(row->isOpen());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QVERIFY(!row->isOpen());

    // Opens the context menu for the segment row and returns its entry texts; with "choose" set it
    // also triggers the first entry. The menu runs its own event loop, so the request doesn't
    // return until the menu closes. The zero timer is therefore set beforehand: it fires inside
    // that loop, reads the entries and closes the menu.
    const auto menuEntries = [&](bool choose) {
        QStringList entries;
        QTimer::singleShot(0, [&entries, choose]() {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                entries << action->text();
            if (choose && !menu->actions().isEmpty())
                menu->actions().first()->trigger();
            menu->close();
        });
        list->contextMenuRequested(row, list->viewport()->mapToGlobal(inside), 0);
        return entries;
    };
    QCOMPARE(menuEntries(true), QStringList{QStringLiteral("&Show Memory Sections")});
    QVERIFY(row->isOpen());
    // The entry's text follows the row's state. Closing the menu without a choice leaves the row
    // open.
    QCOMPARE(menuEntries(false), QStringList{QStringLiteral("&Hide Memory Sections")});
    QVERIFY(row->isOpen());
    QCOMPARE(menuEntries(true), QStringList{QStringLiteral("&Hide Memory Sections")});
    QVERIFY(!row->isOpen());
    // Section rows have no menu.
    row = meterRow(list, QStringLiteral("RAM"));
    list->setOpen(row, true);
    QStringList none;
    // If a menu did appear, this timer would note it and close it, so the test would fail instead
    // of waiting in the menu's loop.
    QTimer::singleShot(0, [&none]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            none << QStringLiteral("menu");
            menu->close();
        }
    });
    list->contextMenuRequested(row->firstChild(), inside, 0);
    // Without a menu there is no nested event loop, so the timer has to be run here before the
    // result is read.
    QApplication::processEvents();
    QVERIFY(none.isEmpty());
}

void tst_MemoryUsageWindow::metersPaintTheirRanges()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    // FLASH is 0x1000 long with a used count of 0x1400, so its scale is 0x1400. .rodata covers
    // 0xC00 to 0x1400: 0x400 bytes are green, and the 0x400 past the end are red, a fifth of the
    // meter.
    file.segmentRecords = {segmentRecord("RAM", 0x20000000, 0x1000),
                           segmentRecord("FLASH", 0x08000000, 0x1000, 0x1400)};
    file.sectionRecords = {segmentRecord(".data", 0x20000000, 0x800),
                           segmentRecord(".text", 0x08000000, 0x400),
                           segmentRecord(".rodata", 0x08000c00, 0x800)};
    m_main.executable = &file;
    MemoryUsageWindow window;
    window.resize(640, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.listView()->setOpen(meterRow(window.listView(), QStringLiteral("FLASH")), true);
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    // Saves the picture for a look by eye only when the variable names a folder; the checks below
    // don't depend on it.
    const QString shot = qEnvironmentVariable("AMBREL_SCREENSHOT_DIR");
    if (!shot.isEmpty())
        image.save(shot + QStringLiteral("/memoryusage.png"));
    // The FLASH meter: green for its sections, red for the part of .rodata past its end.
    int green = 0;
    int red = 0;
    // Counts pixels by loose colour limits over the whole window instead of comparing exact
    // positions, so the style and the row layout may vary. The green of the RAM meter counts as
    // well.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 120 && c.blue() < 120)
                ++green;
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100)
                ++red;
        }
    }
    // The limits are far from zero, so a few stray coloured pixels can't pass for a painted meter.
    // On failure the count is printed.
    QVERIFY2(green > 500, qPrintable(QString::number(green)));
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
}

void tst_MemoryUsageWindow::noExecutableGivesAnEmptyList()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    MemoryMapFile file;
    file.segmentRecords = {segmentRecord("RAM", 0x20000000, 0x1000)};
    file.sectionRecords = {segmentRecord(".data", 0x20000000, 0x20)};
    m_main.executable = &file;
    MemoryUsageWindow window;
    // An explicit update() fills the list even though the window has never been shown.
    window.update();
    QCOMPARE(window.listView()->childCount(), 1);
    m_main.executable = nullptr;
    // On a hidden window invalidate() only marks the contents as outdated. The refresh waits until
    // show(), and with no executable it removes the old rows instead of keeping them.
    window.invalidate();
    QVERIFY(!window.isUpToDate());
    window.show();
    QVERIFY(window.isUpToDate());
    QCOMPARE(window.listView()->childCount(), 0);
}

QTEST_MAIN(tst_MemoryUsageWindow)
#include "tst_memoryusagewindow.moc"
