/*
 * Checks that the watch and locals views show the variables of real programs as gdb prints them,
 * mark what a step has changed and write typed values back. Two small C programs are kept here as
 * text and compiled into a temporary directory. Two tests run the first program, each in a gdb
 * session of its own, because they step it or write to it. The data-driven test keeps one session
 * on the second program for all its rows. A back end has to be registered before a view is filled,
 * and the expected texts come largely from asking that same gdb.
 */
#include "testprogram.h"
#include "testregistry.h"
#include "variabletarget.h"
#include "widgetimage.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/variableformat.h"
#include "debugger/views/variableviewitem.h"
#include "debugger/views/watchwindow.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/mainwindowinterface.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char *variableProgramSource()
{
    return R"(#include <stdlib.h>

struct point {
    int x;
    unsigned flags;
    const char *label;
};

struct node {
    int value;
    struct node *next;
};

struct point origin = { 3, 0x0F, "origin" };
int numbers[6] = { 1, 2, 3, 4, 5, 6 };
struct node *list;
int big[10000000];

int main(void)
{
    for (int i = 0; i < 3; ++i) {
        struct node *n = malloc(sizeof *n);
        n->value = i;
        n->next = list;
        list = n;
    }
    origin.x = 4; /* line 26: the first stop */
    numbers[2] = 30;
    origin.flags = 0xF0;
    return big[0];
}
)";
}

// Locals of the kinds whose values gdb prints in a form of its own: texts, arrays, characters.
const char *valuesProgramSource()
{
    // The string is raw, so the escapes reach the C compiler as written. The literal of odd is
    // split in two because a hexadecimal escape takes in all the hexadecimal digits that follow:
    // "\x22c" would be read as one escape. The pointer bad holds 16, which gdb prints as 0x10. The
    // program stops at the return, when all the variables have been set.
    return R"(#include <string.h>

int main(int argc, char **argv)
{
    char buffer[1034];
    unsigned int arr[256];
    char *p = "abc";
    char *odd = "a\tb\x22" "c\x5c\377";
    char letter = '\n';
    unsigned char high = 0xe9;
    char *bad = (char *) 16;
    memset(buffer, 0, sizeof buffer);
    strcpy(buffer, "abc");
    for (int i = 0; i < 256; ++i)
        arr[i] = i;
    return buffer[0] + arr[1] + p[0] + odd[0] + letter + high + argc + !bad; /* the stop */
}
)";
}

// The limits leave room for the softened edges of letters: pure red (255, 0, 0) counts, while
// black fails on its red part and white on its green. bottom() and right() of a QRect still belong
// to it, hence the <= in both loops.
bool hasRedText(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_GdbVariableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void watchesARealProgram();
    void watchedMemberTurnsRedAfterAStep();
    void valuesReadAsGdbPrintsThem_data();
    void valuesReadAsGdbPrintsThem();
    void cleanupTestCase();

private:
    // What gdb prints for the expression: its value, or with "&" before it its address.
    QString printedByGdb(const QString &expression, bool address);

    // Empty until the first data row starts it, then shared by the later rows and stopped in
    // cleanupTestCase().
    std::unique_ptr<GdbBackEnd> m_valuesGdb;
    QTemporaryDir m_dir;
    QString m_program;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_GdbVariableView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The tests reach the options through this global pointer, while m_settings keeps the object
    // alive for the whole run.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    QString error;
    // Not position independent, so that globals and the heap lie at 32-bit addresses.
    m_program = compileProgram(m_dir, variableProgramSource(), "variables", error, {"-no-pie"});
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
}

void tst_GdbVariableView::watchesARealProgram()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    QVERIFY(gdb.placeSourceBreakpoint(QString(),
                                      Path(m_dir.filePath("variables.c")),
                                      26,
                                      0,
                                      false,
                                      false,
                                      QString(),
                                      QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    // Declared before the view, so that the view is destroyed first and the back end stays
    // registered as long as the view exists.
    DebuggerBackEndRegistration registration(&gdb);

    WatchListView view;
    view.resize(900, 330);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.watch("origin");
    view.watch("numbers");
    view.watch("list");
    view.watch("big");
    // Rows are found by path: "origin/x" is the member x below the watch origin, "numbers/[5]" an
    // element of the array. A row is opened here before its children are looked up. Column 1 holds
    // the value, 3 the size in bytes and 4 the type.
    view.setOpen(view.row("origin"), true);
    QCOMPARE(view.row("origin/x")->text(1), QStringLiteral("3"));
    QCOMPARE(view.row("origin/label")->text(1),
             gdb.exchange("-data-evaluate-expression origin.label").results["value"].text());
    // A character pointer shown as its string still has the pointer's size, as gdb's sizeof.
    QCOMPARE(view.row("origin/label")->text(3),
             gdb.exchange("-data-evaluate-expression \"sizeof origin.label\"")
                     .results["value"]
                     .text());
    // Six ints of 4 bytes each.
    QCOMPARE(view.row("numbers")->text(3), QStringLiteral("24"));
    QCOMPARE(view.row("origin")->text(4), QStringLiteral("struct point"));
    view.setOpen(view.row("numbers"), true);
    QCOMPARE(view.row("numbers")->childCount(), 6);
    QCOMPARE(view.row("numbers/[5]")->text(1), QStringLiteral("6"));
    // The node added last comes first, so the list starts with 2 and goes on with 1.
    view.setOpen(view.row("list"), true);
    QCOMPARE(view.row("list/value")->text(1), QStringLiteral("2"));
    view.setOpen(view.row("list/next"), true);
    QCOMPARE(view.row("list/next/value")->text(1), QStringLiteral("1"));
    // Pointers read as the addresses gdb prints, though numbers default to decimal; a format
    // the user picks for the row still holds.
    for (const char *pointer : {"list", "list/next"}) {
        // The path of a row becomes a C expression: "list/next" is asked from gdb as "list->next".
        const QString expression = QString::fromLatin1(pointer).replace("/", "->");
        QString printed
                = gdb.exchange("-data-evaluate-expression " + expression).results["value"].text();
        // gdb may put the type before the address, as in "(struct node *) 0x...", so only the part
        // after the last space is kept. Without a space lastIndexOf() gives -1, and mid(0) keeps
        // the whole text.
        printed = printed.mid(printed.lastIndexOf(QLatin1Char(' ')) + 1);
        QVERIFY2(printed.startsWith(QLatin1String("0x")), qPrintable(printed));
        QCOMPARE(view.row(pointer)->text(1), printed);
    }
    VariableViewItem *next = view.row("list/next");
    // mid(2) drops the "0x" before the digits are read in base 16, so that the decimal text can be
    // compared with the same number.
    const quint64 address = next->text(1).mid(2).toULongLong(nullptr, 16);
    next->setFormat(DisplayFormat::Decimal);
    QCOMPARE(next->text(1), QString::number(address));
    next->setFormat(DisplayFormat::Default);
    QCOMPARE(next->text(1).mid(2).toULongLong(nullptr, 16), address);
    // Ten million elements come closed.
    QVERIFY(view.row("big")->isExpandable());
    QCOMPARE(view.row("big")->childCount(), 0);
    QCOMPARE(view.row("big")->text(3), QStringLiteral("40000000"));

    // A step changes origin.x: the member and its structure are marked, the rest is not.
    QVERIFY2(gdb.stepOver(), qPrintable(gdb.lastError()));
    // The view is asked to read the values again after the step. Rows are looked up anew by path
    // afterwards, not through pointers from before.
    view.refresh(nullptr);
    VariableViewItem *x = view.row("origin/x");
    QCOMPARE(x->text(1), QStringLiteral("4"));
    QCOMPARE(x->state, int(VariableViewItem::Changed));
    QCOMPARE(view.row("origin")->state, int(VariableViewItem::Changed));
    // The step ran only the assignment to origin.x; numbers[2] = 30 is still to come, so this
    // element has to keep its state.
    QCOMPARE(view.row("numbers/[2]")->state, int(VariableViewItem::Current));
    // Rows that were open before the refresh have to stay open.
    QVERIFY(view.row("numbers")->isOpen());
    QVERIFY(view.row("list/next")->isOpen());

    const QImage image = grab(&view);
    // Setting this variable to a file name saves the picture for a look by eye; the checks do not
    // depend on it.
    const QString picture = qEnvironmentVariable("AMBREL_VARIABLE_VIEW_PNG");
    if (!picture.isEmpty())
        image.save(picture);
    // itemRect() gives the whole row in viewport coordinates. The area is cut down to column 1,
    // which starts where column 0 ends, and then moved into the coordinates of the grabbed widget.
    // setLeft() leaves the right edge where it was, so the width has to be set after it.
    QRect xValue = view.itemRect(x);
    xValue.setLeft(view.columnWidth(0));
    xValue.setWidth(view.columnWidth(1));
    xValue.translate(view.viewport()->mapTo(&view, QPoint()));
    QVERIFY(hasRedText(image, xValue));
    // The member flags follows x in the structure, so its row lies one row height below. It has
    // not changed and must show no red.
    QRect flagsValue = xValue.translated(0, xValue.height());
    QVERIFY(!hasRedText(image, flagsValue));

    // Typing a value writes it into the program.
    view.renamedItem(view.row("numbers/[4]"), 1, "55");
    ExpressionValue value;
    gdb.evaluate(DebugContext(), "numbers[4]", value);
    QCOMPARE(value.toInteger(), 55);
    QCOMPARE(view.row("numbers/[4]")->text(1), QStringLiteral("55"));

    gdb.stop();
}

// The debug state of a stopped program; the innermost frame is the selected one.
class StoppedVariablesMainWindow : public NullMainWindowInterface
{
public:
    int debugState() const override { return 3; }
};

// Goes through the same step with a whole WatchWindow, which also gets a main window that reports
// a stopped program. Here the members are watches of their own, not children of an opened
// structure.
void tst_GdbVariableView::watchedMemberTurnsRedAfterAStep()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    const Path source(m_dir.filePath("variables.c"));
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), source, 26, 0, false, false, QString(), QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    DebuggerBackEndRegistration registration(&gdb);
    StoppedVariablesMainWindow mainWindow;
    Service<MainWindowInterface>::Registration mainWindowRegistration(&mainWindow);
    // The option is shared by all tests in this program, and the data rows set it to other
    // formats, so the test sets what it needs for "3" and "4".
    environmentSettings->option(EnvironmentOption::VariableDisplayFormat)->setValue("Decimal");

    WatchWindow window;
    window.resize(760, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.addWatch(source, 26, "origin.x", "origin.x");
    window.addWatch(source, 26, "origin.flags", "origin.flags");
    window.addWatch(source, 26, "numbers", "numbers");
    // No variable has this name. The watch stands among the good ones to check that they still
    // update beside an expression that cannot be evaluated.
    window.addWatch(source, 26, "missing + 1", "missing + 1");
    VariableView *view = window.view();
    VariableViewItem *x = nullptr;
    VariableViewItem *flags = nullptr;
    // Finds the two rows among the top-level items by the expression in column 0, so their order
    // in the window does not matter.
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == QLatin1String("origin.x"))
            x = dynamic_cast<VariableViewItem *>(item);
        if (item->text(0) == QLatin1String("origin.flags"))
            flags = dynamic_cast<VariableViewItem *>(item);
    }
    QVERIFY(x && flags);
    QCOMPARE(x->text(1), QStringLiteral("3"));
    QCOMPARE(x->state, int(VariableViewItem::Current));

    QVERIFY2(gdb.stepOver(), qPrintable(gdb.lastError()));
    // The pointers x and flags are used again below, so update() has to refresh the existing rows
    // and not replace them with new ones.
    window.update();
    QCOMPARE(x->text(1), QStringLiteral("4"));
    QCOMPARE(x->state, int(VariableViewItem::Changed));
    QCOMPARE(flags->state, int(VariableViewItem::Current));
    // Lets the event loop run for a moment, so that pending repaints are done before the picture
    // is taken.
    QTest::qWait(50);
    const QImage image = grab(&window);
    const QString picture = qEnvironmentVariable("AMBREL_WATCH_WINDOW_PNG");
    if (!picture.isEmpty())
        image.save(picture);
    QRect xValue = view->itemRect(x);
    xValue.setLeft(view->columnWidth(0));
    xValue.setWidth(view->columnWidth(1));
    xValue.translate(view->viewport()->mapTo(&window, QPoint()));
    QVERIFY(hasRedText(image, xValue));
    // This rectangle is taken from the row itself, since origin.flags is a separate watch and need
    // not lie right below origin.x.
    QRect flagsValue = view->itemRect(flags);
    flagsValue.setLeft(view->columnWidth(0));
    flagsValue.setWidth(view->columnWidth(1));
    flagsValue.translate(view->viewport()->mapTo(&window, QPoint()));
    QVERIFY(!hasRedText(image, flagsValue));
    gdb.stop();
}

// The expression goes into a quoted argument of the command, so it must not contain double quotes
// itself. The address form is meant for arrays: for a plain character gdb prints the text after
// the address, and the last word would then not be the address.
QString tst_GdbVariableView::printedByGdb(const QString &expression, bool address)
{
    QString printed = m_valuesGdb
                              ->exchange("-data-evaluate-expression \""
                                         + QString(address ? "&" : "") + expression + '"')
                              .results["value"]
                              .text();
    // "(char (*)[1034]) 0x7ffe..."
    return address ? printed.mid(printed.lastIndexOf(' ') + 1) : printed;
}

void tst_GdbVariableView::valuesReadAsGdbPrintsThem_data()
{
    // The format column is the text given to the option for the default display format, not a
    // format set on the row.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("format");
    // "%value": what gdb prints for the expression; "%address": the address it prints for it.
    QTest::addColumn<QString>("expected");

    // gdb prints only the text for such an array; the view is expected to put the address before
    // it.
    QTest::newRow("character array") << "buffer"
                                     << "Decimal"
                                     << "%address \"abc\"";
    QTest::newRow("array of numbers") << "arr"
                                      << "Decimal"
                                      << "%address";
    // Same result as in decimal: an array has no number of its own, so the default format must not
    // alter the row.
    QTest::newRow("array with hexadecimal numbers") << "arr"
                                                    << "Hexadecimal"
                                                    << "%address";
    QTest::newRow("character pointer") << "p"
                                       << "Decimal"
                                       << "%value";
    QTest::newRow("text with escapes") << "odd"
                                       << "Decimal"
                                       << "%value";
    // Where gdb tells that it cannot read the text, the address alone.
    QTest::newRow("character pointer to memory that cannot be read") << "bad"
                                                                     << "Decimal"
                                                                     << "0x10";
    QTest::newRow("character") << "letter"
                               << "Decimal"
                               << "%value";
    // 0xe9 is 233 as an unsigned char. Read as signed it would come out as -23, which differs from
    // what gdb prints.
    QTest::newRow("character above 127") << "high"
                                         << "Decimal"
                                         << "%value";
    QTest::newRow("pointer to pointers") << "argv"
                                         << "Decimal"
                                         << "%value";
    QTest::newRow("character through two pointers") << "**argv"
                                                    << "Decimal"
                                                    << "%value";
    QTest::newRow("character pointer through a pointer") << "*argv"
                                                         << "Decimal"
                                                         << "%value";
    // The number in the default format, digits as the other values have them.
    QTest::newRow("character with hexadecimal numbers") << "letter"
                                                        << "Hexadecimal"
                                                        << "0x0a '\\n'";
    // The first character of argv[0]: the program is started by its path in the temporary
    // directory, which begins with a slash.
    QTest::newRow("character with ASCII as the default") << "**argv"
                                                         << "ASCII"
                                                         << "/";
}

void tst_GdbVariableView::valuesReadAsGdbPrintsThem()
{
    QFETCH(QString, expression);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    // Compiling and starting gdb is done once, by whichever row runs first. The rows after it only
    // read the program, so they all find it at the same stop.
    if (!m_valuesGdb) {
        QString error;
        const QString program
                = compileProgram(m_dir, valuesProgramSource(), "values", error, {"-no-pie"});
        QVERIFY2(!program.isEmpty(), qPrintable(error));
        const QString source = QString::fromLatin1(valuesProgramSource());
        const int stop = source.left(source.indexOf("/* the stop */")).count('\n') + 1;
        m_valuesGdb = std::make_unique<GdbBackEnd>();
        QVERIFY2(m_valuesGdb->start(program), qPrintable(m_valuesGdb->lastError()));
        QVERIFY(m_valuesGdb->placeSourceBreakpoint(QString(),
                                                   Path(m_dir.filePath("values.c")),
                                                   stop,
                                                   0,
                                                   false,
                                                   false,
                                                   QString(),
                                                   QString()));
        QVERIFY2(m_valuesGdb->run(), qPrintable(m_valuesGdb->lastError()));
    }
    DebuggerBackEndRegistration registration(m_valuesGdb.get());
    // Set before the view is filled, so that the rows take it as their default format.
    environmentSettings->option(EnvironmentOption::VariableDisplayFormat)->setValue(format);
    // gdb is asked for both forms each time, but replace() changes only the placeholder that the
    // row contains, so a fixed text such as "0x10" stays as it is.
    expected.replace("%value", printedByGdb(expression, false));
    expected.replace("%address", printedByGdb(expression, true));

    // Plain names as the locals window lists them, expressions as watches.
    std::unique_ptr<VariableView> view;
    VariableViewItem *row = nullptr;
    if (expression.contains('*')) {
        auto watches = std::make_unique<WatchListView>();
        watches->watch(expression);
        row = watches->row(expression);
        // Only the ownership moves, not the view itself, so row still points to a living item
        // after this block.
        view = std::move(watches);
    } else {
        view = std::make_unique<LocalsVariableView>();
        view->refresh(nullptr);
        for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
            if (item->text(0) == expression)
                row = dynamic_cast<VariableViewItem *>(item);
        }
    }
    // Still null if no row has this name, or if the item found is not a VariableViewItem.
    QVERIFY(row);
    QCOMPARE(row->text(1), expected);
}

void tst_GdbVariableView::cleanupTestCase()
{
    // There is no session if the data-driven test was left out, for example when single tests are
    // chosen on the command line.
    if (m_valuesGdb)
        m_valuesGdb->stop();
    m_valuesGdb.reset();
}

QTEST_MAIN(tst_GdbVariableView)
#include "tst_gdbvariableview.moc"
