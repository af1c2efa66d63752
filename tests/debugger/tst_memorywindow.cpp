#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"

#include "../support/boxanswerer.h"
#include "debugger/views/memorywindow.h"
#include "debugger/views/memorywindowview.h"
#include "editcore/binaryeditinterface.h"
#include "editcore/binaryeditmodel.h"
#include "editors/binary/binaryedit.h"
#include "fakedebuggerbackend.h"
#include "foundation/service.h"
#include "widgets/messagetext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Stands in for the debugger's main window. Tests flip the two flags to take the target away, and
// look into editors to see what an export produced.
class TargetMainWindow : public NullDebuggerMainWindow
{
public:
    bool isTargetConnected() const override { return connected; }
    bool isTargetAccessHeld() const override { return accessHeld; }
    BinaryEdit *createNewBinaryEdit() override
    {
        // The vector owns the editor and the caller gets a plain pointer. The pointer stays good
        // when the vector grows, since only the unique_ptrs move; the editors die with this
        // object.
        editors.push_back(
                std::make_unique<BinaryEdit>(nullptr, "memory", Qt::WindowFlags(), Path()));
        return editors.back().get();
    }
    bool connected = true;
    bool accessHeld = false;
    std::vector<std::unique_ptr<BinaryEdit>> editors;
};

// The fake target, counting the block reads that the log does not show.
class CountingBackEnd : public FakeDebuggerBackEnd
{
public:
    void readMemoryBytes(const QString &space, quint32 start, quint32 size, char *buffer) override
    {
        // Counted before forwarding, so a read that the base class rejects counts as well.
        ++blockReads;
        FakeDebuggerBackEnd::readMemoryBytes(space, start, size, buffer);
    }
    int blockReads = 0;
};

// Every address of the 32-bit space readable, each byte its address's low byte; it keeps the
// sizes asked for.
class WholeSpaceBackEnd : public DebuggerBackEnd
{
public:
    int isValidAddress(const QString &, quint32) override { return 1; }
    void readMemory(const QString &,
                    quint32 start,
                    quint32 size,
                    int elementSize,
                    bool,
                    MemoryDump &dump) override
    {
        // Noted before anything is delivered, so the list shows what was asked for even if no
        // whole element fits.
        sizes << size;
        // The sum is done in 64 bits because a block may end at the top of the space: 0xFFFFFFF0 +
        // 16 is 0x100000000, which in 32 bits would wrap to 0 and end the loop at once. A trailing
        // part of an element is dropped: 6 bytes in elements of 4 give one element.
        for (quint64 at = start; at + quint64(elementSize) <= quint64(start) + size;
             at += quint64(elementSize))
            dump.element(quint32(at), quint32(at & 0xFF), elementSize);
    }
    void evaluate(const DebugContext &, const QString &expression, ExpressionValue &result) override
    {
        // Base 0 lets the text choose its notation, so "0x40" and "64" both give 64. Text that is
        // no number evaluates to 0, as the conversion's success is not looked at.
        result = ExpressionValue::fromUnsigned(expression.toULongLong(nullptr, 0), 4);
    }
    QVector<quint32> sizes;
};

// Answers the file choosers without showing them. Open and save draw on one queue, first answer
// first, so a test lists its answers in the order of its calls; an exhausted queue returns a null
// string, like a cancelled dialog. Each request is kept as "caption|filter".
class ScriptedFileDialogs : public DebuggerFileDialogs
{
public:
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        asked << caption + QLatin1Char('|') + filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &filter, bool) override
    {
        asked << caption + QLatin1Char('|') + filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList asked;
};

// Gives size bytes that count up from first, keeping the low 8 bits: counting(64, 0x80) is 0x80 to
// 0xBF, and counting(200, 0x10) ends at 0xD7.
QByteArray counting(int size, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// Succeeds only if the program starts, ends within the deadline and returns 0. On failure its
// error output goes to the test log, as the caller sees just a bool.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

// A file that can't be opened reads as empty, so a comparison with expected bytes fails instead of
// needing a check of its own.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A memory window on a fake target holding 0x00..0xFF at 0x100 and "data" space bytes.
struct Fixture
{
    Fixture()
    {
        // In the default space each byte equals the low byte of its address, so expected values
        // can be worked out from addresses. The "data" space starts at 0x80 for the same address,
        // which tells the two spaces apart in what is shown.
        backEnd.addMemory(QString(), 0x100, counting(256));
        backEnd.addMemory(QStringLiteral("data"), 0x100, counting(64, 0x80));
        window.resize(800, 400);
        window.show();
        // Tests depend on the view's real size, for example to know how many lines fit, so the
        // window has to be on screen before they go on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Log entries read "readMemory space start size elementSize flag", the flag being access by
    // display size. The default space has an empty name and so leaves two blanks in a row, as in
    // "readMemory  0x100 16 1 0".
    QStringList reads() const { return backEnd.callLog.filter("readMemory"); }

    // The order of the members matters. Each registration follows the object it points to, and the
    // window comes last, so it is built when the services are in place and destroyed before they
    // are withdrawn.
    CountingBackEnd backEnd;
    DebuggerBackEndRegistration backEndRegistration{&backEnd};
    TargetMainWindow mainWindow;
    Service<DebuggerMainWindow>::Registration mainWindowRegistration{&mainWindow};
    ScriptedFileDialogs dialogs;
    Service<DebuggerFileDialogs>::Registration dialogsRegistration{&dialogs};
    MemoryWindow window;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own window and back end, so none relies on the
// memory or settings another one left.
class tst_MemoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsReadWithoutATarget_data();
    void nothingIsReadWithoutATarget();
    void anAddressOutsideTheTargetIsRefused();
    void largeSizesAreQuestionedOnceAfterAChange_data();
    void largeSizesAreQuestionedOnceAfterAChange();
    void addressOrdersMoveTheReadRange_data();
    void addressOrdersMoveTheReadRange();
    void addressTextCanNameTheAddressSpace();
    void widerElementsKeepTheBytesOfALine();
    void refreshPeriodDrivesTheTimer();
    void editedEntriesAreWrittenAndReadBack();
    void unreadableMemoryIsShownAsSuch();
    void scrollingTheWholeSpaceReadsOnlyWhatIsShown();
    void savedFilesMatchSrecCat_data();
    void savedFilesMatchSrecCat();
    void savingAppendsTheKindAndRespectsReadOnlyFiles();
    void cancellingTheSaveReadsNothing();
    void filesMadeByTheToolsAreLoaded_data();
    void filesMadeByTheToolsAreLoaded();
    void loadingABadFileIsReported();
    void savedSelectionRoundTrips();
    void exportOpensABinaryEditor();
    void theViewMenuCopiesAndSelects();
};

// Each row takes away one condition and keeps the others, so a failure points at the condition
// that was ignored.
void tst_MemoryWindow::nothingIsReadWithoutATarget_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("address");
    QTest::newRow("not connected") << false << false << "0x100";
    QTest::newRow("access held") << true << true << "0x100";
    QTest::newRow("no address") << true << false << "";
}

void tst_MemoryWindow::nothingIsReadWithoutATarget()
{
    QFETCH(bool, connected);
    QFETCH(bool, held);
    QFETCH(QString, address);
    Fixture f;
    // The window is filled first. Otherwise the count of 0 at the end would also hold for a window
    // that simply had not been used yet, and would not show that old content is removed.
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    QCOMPARE(f.window.view()->shownCount(), 16);
    f.backEnd.callLog.clear();
    f.mainWindow.connected = connected;
    f.mainWindow.accessHeld = held;
    f.window.update(address, QStringLiteral("16"));
    QVERIFY(f.reads().isEmpty());
    QCOMPARE(f.window.view()->shownCount(), 0);
    QVERIFY(!f.window.isContentValid());
}

void tst_MemoryWindow::anAddressOutsideTheTargetIsRefused()
{
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    // Has to exist before update(), which doesn't return until its message box is closed.
    BoxAnswerer answerer({"OK"});
    f.window.update(QStringLiteral("0x5000"), QStringLiteral("32"));
    // The box puts the product's name before the caption.
    QCOMPARE(answerer.captions.size(), 1);
    QVERIFY(answerer.captions.first().endsWith("Target System"));
    QCOMPARE(answerer.headings, QStringList{"Memory address error"});
    QCOMPARE(answerer.messages, QStringList{"Address 0x00005000 not in a valid memory range"});
    // A refused address leaves the window on its previous range, not on a half-accepted mixture of
    // the new and the old.
    QCOMPARE(f.window.address(), 0x100u);
    QCOMPARE(f.window.size(), 16u);
}

// The rows sit on both sides of the limit: 4096 passes silently and 4097 raises the question.
// 0x1001 is 4097 again, which also shows that sizes may be hexadecimal; answering No falls back to
// the 16 bytes set before.
void tst_MemoryWindow::largeSizesAreQuestionedOnceAfterAChange_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<quint32>("kept");
    QTest::newRow("4096 is not asked") << "4096"
                                       << "" << false << 4096u;
    QTest::newRow("4097 asked, yes") << "4097"
                                     << "&Yes" << true << 4097u;
    QTest::newRow("4097 asked, no") << "0x1001"
                                    << "&No" << true << 16u;
}

void tst_MemoryWindow::largeSizesAreQuestionedOnceAfterAChange()
{
    QFETCH(QString, size);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(quint32, kept);
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    BoxAnswerer answerer({answer});
    // Plays the two stages of an edit by hand: sizeChanged() only marks an evaluation as pending,
    // and sizeUpdated() then carries it out and may ask. The order can't be swapped, because the
    // pending state is checked in between.
    f.window.sizeEdit()->setText(size);
    f.window.sizeChanged();
    QVERIFY(f.window.evaluatePending());
    f.window.sizeUpdated();
    QCOMPARE(!answerer.headings.isEmpty(), asked);
    if (asked) {
        QCOMPARE(answerer.headings.first(), QString("Excessive size in Memory"));
        QCOMPARE(answerer.messages.first(),
                 QString("You have requested a display of 4097 bytes in Memory.  Are you sure "
                         "you want to go ahead?"));
    }
    QCOMPARE(f.window.size(), kept);
    // The question comes once per change of size.
    f.window.evaluate();
    QCOMPARE(answerer.headings.size(), asked ? 1 : 0);
}

// The order column is the index of the action in the address order menu. With "from" the address
// is the first one shown, with "to" the last. Orders 0 and 2 cover 0x100 to 0x10F; orders 1 and 3
// end at the address, so 16 bytes start at 0x100 - 16 + 1 = 0xF1.
void tst_MemoryWindow::addressOrdersMoveTheReadRange_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("from, ascending") << 0 << "readMemory  0x100 16 1 0"
                                     << "00000100  00 01";
    QTest::newRow("from, descending") << 1 << "readMemory  0xf1 16 1 0"
                                      << "00000100  00 FF";
    QTest::newRow("to, descending") << 2 << "readMemory  0x100 16 1 0"
                                    << "0000010F  0F 0E";
    QTest::newRow("to, ascending") << 3 << "readMemory  0xf1 16 1 0"
                                   << "000000F1  FF FF";
}

void tst_MemoryWindow::addressOrdersMoveTheReadRange()
{
    QFETCH(int, order);
    QFETCH(QString, read);
    QFETCH(QString, firstLine);
    Fixture f;
    // Makes the 16 bytes below 0x100 readable, which the orders that end at 0x100 need. Their
    // value 0xFF can be told from the 00 at 0x100.
    f.backEnd.addMemory(QString(), 0xF0, QByteArray(16, char(0xFF)));
    f.window.columnsEdit()->setText("2");
    f.window.columnsUpdated();
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    f.backEnd.callLog.clear();
    QMenu *menu = f.window.addressOrderButton()->menu();
    menu->actions().at(order)->trigger();
    // The odd orders are those that move the block down to 0xF1 and so need new data.
    if (order & 1) {
        QCOMPARE(f.reads(), QStringList{read});
    } else {
        // The same block, shown the other way round.
        QVERIFY(f.reads().isEmpty());
    }
    // Takes the start address out of the expected log entry. The empty space name makes field 1
    // empty, so the address is field 2, counting from 0.
    QCOMPARE(f.window.rangeStart(), read.section(' ', 2, 2).toUInt(nullptr, 16));
    QVERIFY2(f.window.view()->lineText(0).startsWith(firstLine),
             qPrintable(f.window.view()->lineText(0)));
    QCOMPARE(f.window.addressOrderButton()->toolTip(), menu->actions().at(order)->text());
}

void tst_MemoryWindow::addressTextCanNameTheAddressSpace()
{
    Fixture f;
    f.window.setAddressSpaces({"code", "data"});
    // The part after the colon is split off: it selects the space in the box, and the edit keeps
    // just the address.
    f.window.update(QStringLiteral("0x100:data"), QStringLiteral("4"));
    QCOMPARE(f.window.addressEdit()->text(), QString("0x100"));
    QCOMPARE(f.window.addressSpaceBox()->currentText(), QString("data"));
    QCOMPARE(f.reads().last(), QString("readMemory data 0x100 4 1 0"));
    QVERIFY(f.window.view()->lineText(0).startsWith("00000100  80 81 82 83"));
    // An unknown space leaves the choice as it was.
    f.window.update(QStringLiteral("0x104:flash"), QStringLiteral("4"));
    QCOMPARE(f.window.addressSpaceBox()->currentText(), QString("data"));
}

void tst_MemoryWindow::widerElementsKeepTheBytesOfALine()
{
    Fixture f;
    // Sixteen one-byte columns make 16 bytes a line. Going to 32-bit elements must keep that, so
    // the columns become 16 / 4 = 4.
    f.window.columnsEdit()->setText("16");
    f.window.columnsUpdated();
    f.window.update(QStringLiteral("0x100"), QStringLiteral("32"));
    f.backEnd.callLog.clear();
    f.window.widthButton()->menu()->actions().at(2)->trigger();
    QCOMPARE(f.window.columnsEdit()->text(), QString("4"));
    QCOMPARE(f.window.elementSize(), 4);
    QCOMPARE(f.reads(), QStringList{"readMemory  0x100 32 4 0"});
    QCOMPARE(f.window.view()->itemsPerLine(), 4);
    // The characters depend on the font's glyphs; the data does not.
    const QString line = f.window.view()->lineText(0);
    // The element at 0x100 is made of the bytes 00 01 02 03 and shows as 03020100, lowest address
    // last. These 48 characters are the address, the four values and the gaps between them.
    QCOMPARE(line.left(48), QString("00000100  03020100 07060504  0B0A0908 0F0E0D0C  "));
    // 48 characters of address and data plus 4 more: the text part has one character per element
    // here, not one per byte.
    QCOMPARE(line.size(), 52);
    QCOMPARE(f.window.widthButton()->toolTip(), QString("32-Bit Elements"));
    // Access by display width reads again with the flag.
    f.window.accessByDisplaySizeAction()->trigger();
    QCOMPARE(f.reads().last(), QString("readMemory  0x100 32 4 1"));
    // A column count that is no number is emptied and the columns follow the width.
    f.window.columnsEdit()->setText("x");
    f.window.columnsUpdated();
    QCOMPARE(f.window.columnsEdit()->text(), QString());
    QVERIFY(f.window.view()->fitsWidth());
}

void tst_MemoryWindow::refreshPeriodDrivesTheTimer()
{
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    QCOMPARE(f.window.refreshButton()->toolTip(), QString("Refresh"));
    // The period is in milliseconds and starts a repeating timer; 0 stops it, as checked further
    // down.
    f.window.setRefreshPeriod(250);
    QVERIFY(f.window.refreshTimer().isActive());
    QVERIFY(!f.window.refreshTimer().isSingleShot());
    QCOMPARE(f.window.refreshTimer().interval(), 250);
    QCOMPARE(f.window.refreshButton()->toolTip(), QString("Refresh Every 1/4 Second"));
    int checked = 0;
    // Counts the ticked entries, since a change of period must untick the old one as well as tick
    // the new.
    for (QAction *action : f.window.refreshPeriodMenu()->actions())
        checked += action->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    // With the log emptied, two further reads can only come from the timer, which runs while
    // QTRY_VERIFY spins the event loop.
    f.backEnd.callLog.clear();
    QTRY_VERIFY(f.reads().size() >= 2);
    // A changed value shows on the next tick.
    f.backEnd.poke<quint8>(0x100, 0xEE);
    QTRY_VERIFY(f.window.view()->lineText(0).startsWith("00000100  EE 01"));
    f.window.setRefreshPeriod(0);
    QVERIFY(!f.window.refreshTimer().isActive());
    QCOMPARE(f.window.refreshButton()->toolTip(), QString("Refresh"));
    // The view's request reads once, a second later.
    f.window.delayedRefresh();
    // The same timer serves the delayed request, this time in single-shot mode, so it must go
    // inactive by itself after its one read.
    QVERIFY(f.window.refreshTimer().isSingleShot());
    QCOMPARE(f.window.refreshTimer().interval(), 1000);
    f.backEnd.callLog.clear();
    QTRY_COMPARE_WITH_TIMEOUT(f.reads().size(), 1, 5000);
    QVERIFY(!f.window.refreshTimer().isActive());
}

void tst_MemoryWindow::editedEntriesAreWrittenAndReadBack()
{
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    // Puts the cursor on the first digit of item 4, the byte at 0x104. Typing A replaces that
    // digit only, so 04 becomes A4.
    f.window.view()->setCursor(MemoryWindowView::DataColumn, 4, 0);
    f.window.view()->setFocus();
    QTest::keyClick(f.window.view(), Qt::Key_A);
    QCOMPARE(f.backEnd.peek<quint8>(0x104), quint8(0xA4));
    // After the write only the changed element is read again, one byte at 0x104, not the whole
    // block.
    QCOMPARE(f.reads().last(), QString("readMemory  0x104 1 1 0"));
    QVERIFY(f.window.view()->lineText(0).startsWith("00000100  00 01 02 03 A4"));

    // Action 1 selects 16-bit elements, so the next change writes two bytes in one go.
    f.window.widthButton()->menu()->actions().at(1)->trigger();
    uint value = 0xBEEF;
    f.window.entryChanged(0x108, value);
    QCOMPARE(f.backEnd.peek<quint16>(0x108), quint16(0xBEEF));
    QCOMPARE(value, 0xBEEFu);

    // A write the target refuses is reported; nothing escapes the slot.
    BoxAnswerer answerer({"OK"});
    // The fake's default space ends at 0x1FF, so a write to 0x9000 has nowhere to go.
    value = 1;
    f.window.entryChanged(0x9000, value);
    QCOMPARE(answerer.headings, QStringList{"Memory write error"});
}

void tst_MemoryWindow::unreadableMemoryIsShownAsSuch()
{
    Fixture f;
    // The block runs past the end of the target's memory: the readable part shows.
    f.window.update(QStringLiteral("0x1F8"), QStringLiteral("16"));
    // From 0x1F8 there are 8 readable bytes, F8 to FF, and 8 beyond the end at 0x1FF. The
    // unreadable ones count as shown too: they keep their places as "--" in the data and "-" in
    // the text.
    QCOMPARE(f.window.view()->shownCount(), 16);
    const QString line = f.window.view()->lineText(0);
    QVERIFY2(line.contains("FC FD FE FF -- -- -- -- -- -- -- --  ") && line.endsWith("--------"),
             qPrintable(line));
    QCOMPARE(line.right(9), QString(QChar(0xFF)) + "--------");
    // Nothing readable at all: the view says so.
    f.window.addressOrderButton()->menu()->actions().at(3)->trigger();
    QVERIFY(f.window.view()->showsMessage() || f.window.view()->shownCount() > 0);
    // In order 3 the block ends at the address, so 32 bytes "to" 0x100 are 0xE1 to 0x100. The
    // block begins where the target has no memory, and the view gives its message in place of any
    // items.
    f.window.update(QStringLiteral("0x100"), QStringLiteral("32"));
    QVERIFY(f.window.view()->showsMessage());
    QCOMPARE(f.window.view()->message(), QString("Memory secured or not readable"));
    QCOMPARE(f.window.view()->shownCount(), 0);
}

void tst_MemoryWindow::scrollingTheWholeSpaceReadsOnlyWhatIsShown()
{
    // The Fixture's target is too small to scroll through, so this test sets up its own with every
    // address readable. The order of declarations follows the same rule as in Fixture: services
    // first, window last.
    WholeSpaceBackEnd backEnd;
    DebuggerBackEndRegistration registration(&backEnd);
    TargetMainWindow mainWindow;
    Service<DebuggerMainWindow>::Registration mainWindowRegistration(&mainWindow);
    MemoryWindow window;
    window.resize(800, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.columnsEdit()->setText("16");
    window.columnsUpdated();
    // An empty size means as much as the view can show, so the size of the reads follows the
    // window and not the user. 0xFFFFF000 is 4096 bytes below the top of the space.
    window.update(QStringLiteral("0xFFFFF000"), QString());
    MemoryWindowView *view = window.view();
    // One screenful in bytes. With 15 visible lines, say, it is 15 * 16 = 240; the loop below then
    // pages 4096 / 240 + 3 = 20 times, 4800 bytes' worth, which is more than the 4096 that are
    // left.
    const quint32 shown = quint32(view->visibleLines() * 16);
    QVERIFY(shown > 0);
    QCOMPARE(backEnd.sizes.last(), shown);
    QCOMPARE(view->shownCount(), int(shown));
    // Page down to the top of the space, and on: it stops there.
    for (int i = 0; i < 4096 / int(shown) + 3; ++i)
        view->pageDown();
    for (quint32 size : qAsConst(backEnd.sizes))
        QVERIFY(size <= shown);
    // The last line must be the last full 16 bytes of the space. An address that wrapped round
    // would show a low number here.
    QCOMPARE(view->lineText(view->lineCount() - 1).left(8), QString("FFFFFFF0"));
    QVERIFY(window.address() > 0xFFFFF000u);
    // And back down to 0, which it does not pass either.
    window.update(QStringLiteral("0x40"), QString());
    for (int i = 0; i < 4; ++i)
        view->pageUp();
    // 0x40 is just four lines above 0, so paging up four times would take an unsigned address
    // below zero and round to the top unless it is held at 0.
    QCOMPARE(window.address(), 0u);
    QVERIFY(view->lineText(0).startsWith("00000000  00 01 02"));
    for (quint32 size : qAsConst(backEnd.sizes))
        QVERIFY(size <= shown);
}

// The kind is the file extension, the filter of the dialog and the key to the slot that is called.
// The format is the option that makes srec_cat read such a file.
void tst_MemoryWindow::savedFilesMatchSrecCat_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::newRow("binary") << "bin"
                            << "-binary";
    QTest::newRow("intel") << "hex"
                           << "-intel";
    QTest::newRow("motorola") << "srec"
                              << "-motorola";
    QTest::newRow("ti-txt") << "txt"
                            << "-ti-txt";
}

void tst_MemoryWindow::savedFilesMatchSrecCat()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    Fixture f;
    QTemporaryDir dir;
    f.window.update(QStringLiteral("0x110"), QStringLiteral("200"));
    const QString saved = dir.filePath("memory." + kind);
    f.dialogs.answers = QStringList{saved};
    // The slot is called by its name, put together from the kind, so one test body serves all
    // rows. A name that doesn't exist would only make the call fail, which the check of the
    // dialogs asked for would reveal.
    QMetaObject::invokeMethod(&f.window,
                              qPrintable(QStringLiteral("saveTo%1")
                                                 .arg(kind == "bin"    ? "Binary"
                                                      : kind == "hex"  ? "IntelHex"
                                                      : kind == "srec" ? "SRecord"
                                                                       : "TIHex")));
    QCOMPARE(f.dialogs.asked, QStringList{"Choose a file|*." + kind});
    QVERIFY(QFile::exists(saved));
    // Cut back into bytes by srec_cat, from the start address.
    const QString image = dir.filePath("image.bin");
    QStringList arguments{saved, format};
    // The record formats carry the target address, 0x110, and srec_cat pads binary output from
    // address 0. Shifting the data down to 0 avoids 272 bytes of padding; a binary file has no
    // addresses and needs no shift.
    if (kind != "bin")
        arguments << "-offset"
                  << "-0x110";
    arguments << "-o" << image << "-binary";
    QVERIFY(runTool("srec_cat", arguments));
    QCOMPARE(fileBytes(image), counting(200, 0x10));
    // objcopy begins its binary output at the lowest address in the file, so no offset is given
    // here. It writes over the same image, which keeps the file count below at two.
    if (kind == "hex" || kind == "srec") {
        // objcopy reads them too.
        QVERIFY(runTool("objcopy",
                        {"-I", kind == "hex" ? "ihex" : "srec", "-O", "binary", saved, image}));
        QCOMPARE(fileBytes(image), counting(200, 0x10));
    }
    // Just the saved file and the image: the save may not leave a temporary or a second file
    // behind.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 2);
}

void tst_MemoryWindow::savingAppendsTheKindAndRespectsReadOnlyFiles()
{
    Fixture f;
    QTemporaryDir dir;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("8"));
    f.dialogs.answers = QStringList{dir.filePath("dump")};
    f.window.saveToBinary();
    QCOMPARE(fileBytes(dir.filePath("dump.bin")), counting(8));
    // A name with a point anywhere keeps its name.
    f.dialogs.answers = QStringList{dir.filePath("v1.2/dump")};
    // The queued answer is only a path, so the directory can still be made here, as long as it
    // exists before the save.
    QVERIFY(QDir(dir.path()).mkdir("v1.2"));
    f.window.saveToSRecord();
    QVERIFY(QFile::exists(dir.filePath("v1.2/dump")));

    const QString locked = dir.filePath("locked.bin");
    QFile file(locked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner));
    // Some accounts, such as root, can write a file in spite of its permissions, and the refusal
    // can't be provoked there.
    if (QFileInfo(locked).isWritable())
        QSKIP("running with rights that write read-only files");
    BoxAnswerer answerer({"OK"});
    f.dialogs.answers = QStringList{locked};
    f.window.saveToBinary();
    QCOMPARE(answerer.headings, QStringList{"locked.bin read-only"});
    QCOMPARE(answerer.messages.first(),
             MessageText::escaped(locked
                                  + "\n\nThis file exists and is not writable. Please use "
                                    "a different filename."));
    // Opening the file for writing would already have cut it to nothing, so the old content shows
    // that the refusal came before that.
    QCOMPARE(fileBytes(locked), QByteArray("keep"));
}

void tst_MemoryWindow::cancellingTheSaveReadsNothing()
{
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("8"));
    // Two forms of having chosen nothing: a null name from a cancelled dialog, and a name that is
    // only the extension.
    for (const QString &answer : {QString(), QString(".bin")}) {
        f.dialogs.answers = QStringList{answer};
        f.window.saveToBinary();
    }
    // Saving a selection doesn't even open the dialog when there is no selection, and the third
    // request expected below would be missing.
    f.window.selectAll();
    f.dialogs.answers = QStringList{QString()};
    f.window.saveSelectionToIntelHex();
    QCOMPARE(f.dialogs.asked.size(), 3);
    // The count runs from the start of the fixture, so it also shows that filling the display uses
    // readMemory() and not block reads.
    QCOMPARE(f.backEnd.blockReads, 0);
}

// The arguments are a pattern in which %in and %out stand for the paths, known only once the
// temporary directory exists. An empty tool means that the input itself is loaded.
void tst_MemoryWindow::filesMadeByTheToolsAreLoaded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // %in, %out
    QTest::newRow("binary at the address") << "bin"
                                           << "" << QStringList{};
    QTest::newRow("srec_cat intel")
            << "hex"
            << "srec_cat"
            << QStringList{"%in", "-binary", "-offset", "0x120", "-o", "%out", "-intel"};
    QTest::newRow("srec_cat motorola")
            << "srec"
            << "srec_cat"
            << QStringList{"%in", "-binary", "-offset", "0x120", "-o", "%out", "-motorola"};
    QTest::newRow("srec_cat ti-txt")
            << "txt"
            << "srec_cat"
            << QStringList{"%in", "-binary", "-offset", "0x120", "-o", "%out", "-ti-txt"};
    QTest::newRow("objcopy intel")
            << "hex"
            << "objcopy"
            << QStringList{
                       "-I", "binary", "-O", "ihex", "--change-addresses", "0x120", "%in", "%out"};
    QTest::newRow("objcopy srec")
            << "srec"
            << "objcopy"
            << QStringList{
                       "-I", "binary", "-O", "srec", "--change-addresses", "0x120", "%in", "%out"};
}

void tst_MemoryWindow::filesMadeByTheToolsAreLoaded()
{
    QFETCH(QString, kind);
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    Fixture f;
    QTemporaryDir dir;
    const QByteArray bytes = "The load file's bytes, placed at 0x120 in the target.";
    const QString input = dir.filePath("input.bin");
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QString loaded = input;
    if (!tool.isEmpty()) {
        loaded = dir.filePath("made." + kind);
        arguments.replaceInStrings("%in", input);
        arguments.replaceInStrings("%out", loaded);
        QVERIFY(runTool(tool, arguments));
    }
    // A binary file names no address and is placed at the window's, so this has to be 0x120 too.
    // The other rows carry 0x120 in their records and land in the same place.
    f.window.update(QStringLiteral("0x120"), QStringLiteral("64"));
    f.dialogs.answers = QStringList{loaded};
    QMetaObject::invokeMethod(&f.window,
                              qPrintable(QStringLiteral("loadFrom%1")
                                                 .arg(kind == "bin"    ? "Binary"
                                                      : kind == "hex"  ? "IntelHex"
                                                      : kind == "srec" ? "SRecord"
                                                                       : "TIHex")));
    QCOMPARE(f.dialogs.asked, QStringList{"Choose a file|*." + kind});
    for (int i = 0; i < bytes.size(); ++i)
        QCOMPARE(f.backEnd.peek<char>(0x120 + i), bytes[i]);
    // The byte after the data must keep its old value, to show that nothing was written past the
    // end. The text has 53 bytes, so that is address 0x155, holding 0x20 + 53 = 0x55.
    QCOMPARE(f.backEnd.peek<quint8>(0x120 + bytes.size()), quint8(0x20 + bytes.size()));
    // The window shows what was loaded.
    QVERIFY(f.window.view()->lineText(0).endsWith("The load file's "));
}

void tst_MemoryWindow::loadingABadFileIsReported()
{
    Fixture f;
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.hex");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Starts as a proper Intel hex data record, 0x10 bytes for address 0x0100, and then has ZZ
    // where hexadecimal digits are required.
    file.write(":10010000ZZ\n");
    file.close();
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    // One OK for each of the two loads; the second fails because missing.srec is never created.
    BoxAnswerer answerer({"OK", "OK"});
    f.dialogs.answers = QStringList{bad, dir.filePath("missing.srec")};
    f.window.loadFromIntelHex();
    f.window.loadFromSRecord();
    QCOMPARE(answerer.headings, (QStringList{"Cannot load bad.hex", "Cannot load missing.srec"}));
    QCOMPARE(f.backEnd.peek<quint8>(0x100), quint8(0));
}

void tst_MemoryWindow::savedSelectionRoundTrips()
{
    Fixture f;
    QTemporaryDir dir;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("64"));
    f.window.widthButton()->menu()->actions().at(1)->trigger();
    MemoryWindowView *view = f.window.view();
    // Nothing without an extended selection.
    f.window.saveSelectionToSRecord();
    QVERIFY(f.dialogs.asked.isEmpty());
    f.window.selectAll();
    // The end is the last byte of the selection, not the one after it: 64 bytes from 0x100 reach
    // 0x13F. With 16-bit elements it also covers the second byte of the last one, which starts at
    // 0x13E.
    QCOMPARE(view->selectionStart(), 0x100u);
    QCOMPARE(view->selectionEnd(), 0x13Fu);
    const QString saved = dir.filePath("selection.lst");
    // The name has an extension already, so it is used as it stands and the same path can be
    // queued again for the load.
    f.dialogs.answers = QStringList{saved};
    f.window.saveSelectionToHex();
    // Our own hex listing, loaded back into cleared memory.
    for (int i = 0; i < 64; ++i)
        f.backEnd.poke<quint8>(0x100 + i, 0);
    f.dialogs.answers = QStringList{saved};
    f.window.loadFromHex();
    for (int i = 0; i < 64; ++i)
        QCOMPARE(f.backEnd.peek<quint8>(0x100 + i), quint8(i));
}

void tst_MemoryWindow::exportOpensABinaryEditor()
{
    Fixture f;
    f.window.update(QStringLiteral("0x100"), QStringLiteral("48"));
    f.window.exportToBinary();
    QCOMPARE(f.mainWindow.editors.size(), size_t(1));
    const BinaryEditInterface &data = f.mainWindow.editors.front()->model().source();
    QCOMPARE(data.size(), qint64(48));
    for (int i = 0; i < 48; ++i)
        QCOMPARE(data.byteAt(i), uchar(i));
}

void tst_MemoryWindow::theViewMenuCopiesAndSelects()
{
    Fixture f;
    // Eight columns spread the 16 bytes over two lines, so copying has to deal with a line break.
    f.window.columnsEdit()->setText("8");
    f.window.columnsUpdated();
    f.window.update(QStringLiteral("0x100"), QStringLiteral("16"));
    const QList<QAction *> actions = f.window.view()->actions();
    QCOMPARE(actions.value(0)->text(), QString("&Copy"));
    QCOMPARE(actions.value(1)->text(), QString("Select &All"));
    // Without a selection the whole display is copied.
    actions[0]->trigger();
    // A copy of the whole display takes complete lines, address and text part included, and ends
    // each with a newline, the last one too.
    QCOMPARE(QApplication::clipboard()->text(),
             f.window.view()->lineText(0) + '\n' + f.window.view()->lineText(1) + '\n');
    actions[1]->trigger();
    QVERIFY(f.window.view()->selectionExtended());
    actions[0]->trigger();
    // A copy of a selection takes the data values alone, joined by single blanks across the line
    // break, without addresses or the wider gaps of the display.
    QCOMPARE(QApplication::clipboard()->text(),
             QString("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
    // The file commands follow.
    QVERIFY(actions.size() > 3);
    QVERIFY(actions[2]->isSeparator());
}

// Supplies main() with an application object, which the widgets and the clipboard need. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_MemoryWindow)
#include "tst_memorywindow.moc"
