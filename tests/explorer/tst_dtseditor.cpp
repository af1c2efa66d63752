/*
 * Tests the device-tree editing dialog from its tokenizer up to the command that opens it. A small
 * board source goes through dtc once at the start, and many tests build a dialog from that text
 * and an overlay text, then check the rows, the recorded entries and the text written back. Others
 * feed it damaged or very large texts. The overlay text ties these checks together: what one
 * dialog writes another must read back unchanged, and dtc must accept it when it follows the base.
 * The last two tests run the command through a ProjectWindow, with a fake main window that records
 * the reloads.
 */
#include "explorerfixture.h"
#include "modaldialogs.h"
#include "testregistry.h"

#include "compat/q3listviewitemiterator.h"
#include "explorer/dtseditdialog.h"
#include "explorer/projectwindow.h"
#include "widgets/ambrellistview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// A small board: labelled and unlabelled nodes, unit addresses, cell lists, strings and a
// property without a value.
const char boardSource[] = R"(/dts-v1/;
/ {
    #address-cells = <1>;
    #size-cells = <1>;
    model = "Demo Board";
    memory@80000000 {
        device_type = "memory";
        reg = <0x80000000 0x8000000>;
    };
    soc {
        compatible = "simple-bus";
        ranges;
        uart0: serial@10000000 {
            compatible = "ns16550a";
            reg = <0x10000000 0x100>;
            status = "disabled";
        };
        gpio@20000000 {
            reg = <0x20000000 0x1000>;
            gpio-controller;
        };
    };
};
)";

// A file that cannot be opened gives the same empty bytes as an empty file. Callers therefore
// compare with text that is not empty, so a file that was never written fails the comparison.
QByteArray dtsFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// dtc's output for the source, or a null text when dtc is missing or refuses it (its message
// then goes to error).
QByteArray runDtc(const QByteArray &source, QByteArray *error)
{
    const QString dtc = QStandardPaths::findExecutable("dtc");
    if (dtc.isEmpty())
        return QByteArray();
    QProcess process;
    // The final "-" makes dtc read standard input, and dts as both input and output format makes
    // it print the tree again in its own spelling. -q keeps plain warnings out of the error text.
    process.start(dtc, {"-q", "-I", "dts", "-O", "dts", "-"});
    if (!process.waitForStarted(60000))
        return QByteArray();
    process.write(source);
    // Closing the channel gives dtc its end of input. Without it dtc would go on waiting for more
    // source and the wait below would run to its timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // Read before the exit check, so that the message of a refused source still reaches the
    // caller. The earlier returns, for a dtc that is missing or does not start, leave error as it
    // was.
    if (error)
        *error = process.readAllStandardError();
    // A crashed process is told apart by its exit status, so both values are tested. Anything
    // printed before a failure is dropped, and the caller sees a null text.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// Finds the first row, in tree order, whose column 0 equals the text, starting with below itself
// or with the first row when below is null. The walk does not stop at the end of below's subtree:
// a property missing there can be found in a later node, so a caller that cares also checks the
// parent. A failed inner findRow passed as below widens the search to the whole view.
Q3ListViewItem *findRow(Q3ListView *view, const QString &column0, Q3ListViewItem *below = nullptr)
{
    for (Q3ListViewItemIterator it(below ? below : view->firstChild()); it.current(); ++it) {
        if (it.current()->text(0) == column0)
            return it.current();
    }
    return nullptr;
}

// Lists column 0 of the open rows in tree order, parents before their children. Rows without
// children count too when they are marked open, which is how the search and filter tests see a
// matching property.
QStringList openRows(Q3ListView *view)
{
    QStringList open;
    for (Q3ListViewItemIterator it(view); it.current(); ++it) {
        if (it.current()->isOpen())
            open << it.current()->text(0);
    }
    return open;
}

} // namespace

// The main window's reloads, counted.
class DtsMainWindow : public FakeMainWindow
{
public:
    // Counted rather than flagged, so a test can tell one reload from two, and also that none took
    // place.
    void reloadProject() override { ++projectReloads; }
    void reloadEditor(const Path &file) override { reloadedEditors << file.filePath(); }
    int projectReloads = 0;
    QStringList reloadedEditors;
};

// The device-tree editor: its tokenizer, the tree read from dtc's own output, overlay entries
// read, edited and written, and dtc accepting the base with the written overlay.
class tst_DtsEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tokenizer_data();
    void tokenizer();
    void compiledTreeBecomesRows();
    void overlayRoundTrip();
    void recordingEntries();
    void editingRestoresBracketsAndQuotes_data();
    void editingRestoresBracketsAndQuotes();
    void searchOpensThePathsOfMatches();
    void showOverlayedOpensBoldRows();
    void damagedTextsAreReadWithoutHarm_data();
    void damagedTextsAreReadWithoutHarm();
    void deeplyNestedNodes();
    void nodeWithManyProperties();
    void dtcAcceptsBasePlusOverlay();
    void commandReadsAndWritesTheOverlayFile();
    void commandWithoutACompiledTreeShowsNothing();

private:
    // Tree text shared by the tests, set once by initTestCase and only read afterwards. It is
    // dtc's output or, as a fallback, the board source, so expectations must hold for both
    // spellings.
    QByteArray m_compiled;
};

void tst_DtsEditor::initTestCase()
{
    QByteArray error;
    m_compiled = runDtc(boardSource, &error);
    // Without dtc the tests read the source itself, which spells everything out as well.
    if (m_compiled.isEmpty())
        m_compiled = boardSource;
}

void tst_DtsEditor::tokenizer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    // The colon and the at sign are tokens of their own, so a label, a node name and its unit
    // address arrive as separate words for the reader to join again.
    QTest::newRow("label and unit address")
            << "uart0: serial@10000000 {"
            << QStringList{"uart0", ":", "serial", "@", "10000000", "{"};
    QTest::newRow("cell list") << "reg = <0x10 0x20>;"
                               << QStringList{"reg", "=", "<", "0x10", "0x20", ">", ";"};
    // The quotes stay part of the token, and blanks or semicolons between them do not split it.
    // The comma between two strings is a token, unlike the comma inside a name in the next row.
    QTest::newRow("quoted strings whole")
            << "compatible = \"a b\", \"c;d\";"
            << QStringList{"compatible", "=", "\"a b\"", ",", "\"c;d\"", ";"};
    QTest::newRow("name characters")
            << "#address-cells,x_y+z.w;" << QStringList{"#address-cells,x_y+z.w", ";"};
    // The tokenizer does not skip comments: the marks come out as single characters and the words
    // between them as ordinary tokens.
    QTest::newRow("comment marks alone")
            << "/* c */ a;" << QStringList{"/", "*", "c", "*", "/", "a", ";"};
    // The open string and everything after it are lost, while the tokens already found are kept.
    QTest::newRow("unclosed quote ends the tokens") << "a = \"open;" << QStringList{"a", "="};
    // No delimiter follows the b, so the word being collected has to be added when the text ends.
    QTest::newRow("a last word is kept") << "a = b" << QStringList{"a", "=", "b"};
    QTest::newRow("header directive") << "/dts-v1/;" << QStringList{"/", "dts-v1", "/", ";"};
    QTest::newRow("empty") << "  \n\t" << QStringList();
}

void tst_DtsEditor::tokenizer()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(dtsTokenize(text), tokens);
}

void tst_DtsEditor::compiledTreeBecomesRows()
{
    DTSEditDialog dialog(nullptr, QString::fromLatin1(m_compiled), QString());
    Q3ListView *view = dialog.listView;
    Q3ListViewItem *root = view->firstChild();
    QVERIFY(root);
    // Column 0 holds a node's label if it has one, and otherwise its name. Column 1 holds the name
    // of a labelled node and stays empty for an unlabelled one, as the uart and gpio rows below
    // show.
    QCOMPARE(root->text(0), QStringLiteral("/"));
    QVERIFY(!root->nextSibling());
    QVERIFY(root->isOpen());
    Q3ListViewItem *uart = findRow(view, "uart0");
    QVERIFY(uart);
    QCOMPARE(uart->text(1), QStringLiteral("serial@10000000"));
    QCOMPARE(dialog.nodeReference(uart), QStringLiteral("uart0"));
    Q3ListViewItem *gpio = findRow(view, "gpio@20000000");
    QVERIFY(gpio);
    QCOMPARE(gpio->text(1), QString());
    // Without a label the reference is the full path in braces, built from the names of the parent
    // rows. Written after an ampersand, it is the form an overlay uses to address the node.
    QCOMPARE(dialog.nodeReference(gpio), QStringLiteral("{/soc/gpio@20000000}"));
    QVERIFY(uart->pixmap(0));
    QVERIFY(!root->pixmap(0));

    Q3ListViewItem *reg = findRow(view, "reg", uart);
    QVERIFY(reg);
    // findRow may run on past the uart node, so the parent is checked to prove that the row
    // belongs to it.
    QCOMPARE(reg->parent(), uart);
    // A value is shown as its tokens joined by single blanks. That is why <0x10000000 0x100> gains
    // a blank inside each bracket, whatever the spacing of the source.
    QCOMPARE(reg->text(1), QStringLiteral("< 0x10000000 0x100 >"));
    QCOMPARE(findRow(view, "compatible", uart)->text(1), QStringLiteral("\"ns16550a\""));
    Q3ListViewItem *controller = findRow(view, "gpio-controller", gpio);
    QVERIFY(controller);
    QCOMPARE(controller->text(1), QString());
    QCOMPARE(findRow(view, "model")->text(1), QStringLiteral("\"Demo Board\""));
}

void tst_DtsEditor::overlayRoundTrip()
{
    QString body;
    {
        // The first dialog is gone before the second is built, so the entry can travel only
        // through the overlay text.
        DTSEditDialog dialog(nullptr, QString::fromLatin1(m_compiled), QString());
        QCOMPARE(dialog.overlayText(), QString());
        dialog.setOverlay("uart0", "status", "\"okay\"");
        body = dialog.overlayText();
        // Each entry is written as one complete node on its own line, even when several entries
        // name the same node.
        QCOMPARE(body, QStringLiteral("&uart0 { status = \"okay\"; };\n"));
    }
    DTSEditDialog again(nullptr, QString::fromLatin1(m_compiled), body);
    QCOMPARE(again.entries().size(), 1);
    QCOMPARE(again.entries().at(0).label, QStringLiteral("uart0"));
    QCOMPARE(again.entries().at(0).name, QStringLiteral("status"));
    QCOMPARE(again.entries().at(0).value, QStringLiteral("\"okay\""));
    QCOMPARE(again.overlayText(), body);
    auto *status = dynamic_cast<AmbrelListViewItem *>(
            findRow(again.listView, "status", findRow(again.listView, "uart0")));
    QVERIFY(status && status->bold);
    // Searched from the top, so the row found is the one of the soc node, which comes before the
    // uart. It has no entry and must not be marked.
    auto *compatible = dynamic_cast<AmbrelListViewItem *>(findRow(again.listView, "compatible"));
    QVERIFY(compatible && !compatible->bold);

    // Path references and properties without a value read back as written.
    const QString more = "&{/soc/gpio@20000000} { gpio-controller; };\n"
                         "&{/} { model = \"Other\"; };\n";
    DTSEditDialog third(nullptr, QString::fromLatin1(m_compiled), body + more);
    QCOMPARE(third.overlayText(), body + more);
}

void tst_DtsEditor::recordingEntries()
{
    // With an empty tree there are no rows at all: the entries are kept independently of the tree
    // and need no matching node.
    DTSEditDialog dialog(nullptr, QString(), QString());
    dialog.setOverlay("uart0", "status", "\"okay\"");
    dialog.setOverlay("uart0", "reg", "< 1 2 >");
    // The second value for the same label and name replaces the first in place, so status is still
    // written before reg.
    dialog.setOverlay("uart0", "status", "\"disabled\"");
    QCOMPARE(dialog.overlayText(),
             QStringLiteral("&uart0 { status = \"disabled\"; };\n&uart0 { reg = < 1 2 >; };\n"));
    // Clearing a recorded value removes its entry; clearing one that has none records it.
    dialog.setOverlay("uart0", "status", QString());
    // Nothing is recorded for this name yet, so the empty value becomes an entry written as the
    // bare name. The status call above had an entry to remove and leaves nothing behind.
    dialog.setOverlay("uart0", "clock-frequency", QString());
    QCOMPARE(dialog.overlayText(),
             QStringLiteral("&uart0 { reg = < 1 2 >; };\n&uart0 { clock-frequency; };\n"));
    // Names and labels are compared with case.
    dialog.setOverlay("UART0", "reg", "< 3 >");
    // The two entries left above plus one for UART0 make three. A comparison without case would
    // have replaced the value of reg and left two.
    QCOMPARE(dialog.entries().size(), 3);
}

void tst_DtsEditor::editingRestoresBracketsAndQuotes_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Runs of blanks and tabs shrink to one blank and the ends are trimmed before the brackets are
    // added, so "  0x1 \t 0x2 " becomes <0x1 0x2>.
    QTest::newRow("cell list") << "reg"
                               << "  0x1 \t 0x2 "
                               << "<0x1 0x2>";
    QTest::newRow("cell list kept") << "reg"
                                    << "<0x3>"
                                    << "<0x3>";
    QTest::newRow("string") << "status"
                            << "okay"
                            << "\"okay\"";
    // Only the missing closing quote is added. Quoting the typed text as a whole would double the
    // opening one.
    QTest::newRow("string half quoted") << "status"
                                        << "\"okay"
                                        << "\"okay\"";
}

void tst_DtsEditor::editingRestoresBracketsAndQuotes()
{
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    DTSEditDialog dialog(nullptr, QString::fromLatin1(m_compiled), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Q3ListViewItem *uart = findRow(dialog.listView, "uart0");
    // Opens the node and each of its parents, since a row below a closed one is not laid out and
    // could not be scrolled to or edited.
    for (Q3ListViewItem *node = uart; node; node = node->parent())
        dialog.listView->setOpen(node, true);
    auto *row = dynamic_cast<DTSListViewItem *>(findRow(dialog.listView, property, uart));
    QVERIFY(row);
    dialog.listView->ensureItemVisible(row);
    row->startRename(1);
    // The in-place editor is a child of the viewport and is created by startRename, so it can only
    // be looked up after that call.
    QLineEdit *editor = dialog.listView->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(typed);
    // Return commits the edit. The completed text then has to show up in three places: the row,
    // its bold mark and the overlay entry.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(row->text(1), shown);
    QVERIFY(row->bold);
    QCOMPARE(dialog.overlayText(),
             QStringLiteral("&uart0 { ") + property + " = " + shown + "; };\n");
}

void tst_DtsEditor::searchOpensThePathsOfMatches()
{
    DTSEditDialog dialog(nullptr, QString::fromLatin1(m_compiled), QString());
    dialog.textChanged("gpio");
    // A matching row is opened along with its parents, so the node and its gpio-controller
    // property are both listed, while the reg row between them stays closed.
    QCOMPARE(openRows(dialog.listView),
             (QStringList{"/", "soc", "gpio@20000000", "gpio-controller"}));
    dialog.textChanged("uart");
    // Each search starts afresh: the gpio rows opened by the previous text are closed again.
    QCOMPARE(openRows(dialog.listView), (QStringList{"/", "soc", "uart0"}));
    dialog.textChanged("Uart");
    // The search respects case. Without a match even the root is closed, whereas an empty search
    // text brings back the initial state with only the root open.
    QCOMPARE(openRows(dialog.listView), QStringList());
    dialog.textChanged(QString());
    QCOMPARE(openRows(dialog.listView), QStringList{"/"});
}

void tst_DtsEditor::showOverlayedOpensBoldRows()
{
    DTSEditDialog dialog(
            nullptr, QString::fromLatin1(m_compiled), "&{/soc/gpio@20000000} { reg = <0x1>; };\n");
    // Changing the box by code emits the same signal as a click, so the dialog's own connection is
    // tested as well.
    dialog.showOverlayed->setChecked(true);
    QCOMPARE(openRows(dialog.listView), (QStringList{"/", "soc", "gpio@20000000", "reg"}));
    dialog.showOverlayed->setChecked(false);
    QCOMPARE(openRows(dialog.listView), QStringList{"/"});
}

void tst_DtsEditor::damagedTextsAreReadWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<QByteArray>("overlay");
    QTest::newRow("closing braces only") << QByteArray("}; }; } ;") << QByteArray("}};&");
    QTest::newRow("properties before the root")
            << QByteArray("a = <1>; b; / { c = \"x\"; };") << QByteArray("& x {");
    QTest::newRow("unterminated") << QByteArray("/ { n1: node@1 { p = <1 2")
                                  << QByteArray("&n1 { p =");
    QTest::newRow("path never closed") << QByteArray() << QByteArray("&{/a/b { c = d; };");
    // The explicit length is needed because the text holds a zero byte. Without it QByteArray
    // would stop there and drop the rest.
    QTest::newRow("control bytes") << QByteArray("/ {\x01\x02 \xff p\x7f = \x00;", 16)
                                   << QByteArray("&\x80 {\x81 = \x82;};");
    QTest::newRow("two roots") << QByteArray("/ { a; }; / { b; };") << QByteArray();
}

void tst_DtsEditor::damagedTextsAreReadWithoutHarm()
{
    QFETCH(QByteArray, tree);
    QFETCH(QByteArray, overlay);
    // Every prefix of the texts, as a truncated file would give.
    for (int length = 0; length <= qMax(tree.size(), overlay.size()); ++length) {
        // left() returns the whole text once length exceeds its size, so the shorter text stays
        // complete while the longer one keeps growing.
        DTSEditDialog dialog(nullptr,
                             QString::fromLatin1(tree.left(length)),
                             QString::fromLatin1(overlay.left(length)));
        dialog.textChanged("p");
        // 2 is the value of Qt::Checked, passed straight to the slot. Together with the search
        // above it walks whatever rows the damaged tree produced.
        dialog.showOverlayedChanged(2);
        // Whatever was read is written as lines an overlay reader reads back the same.
        const QString written = dialog.overlayText();
        DTSEditDialog again(nullptr, QString(), written);
        // Compared with the written text and not with the damaged input, which need not survive.
        // One write must reach a form that further reading and writing no longer changes.
        QCOMPARE(again.overlayText(), written);
    }
}

void tst_DtsEditor::deeplyNestedNodes()
{
    // Nodes nested 40,000 deep in a 300 KB text: a row keeps only its own name, so memory
    // stays linear in the text; the deepest property is still found by its full path.
    enum { Depth = 40000 };
    QString tree = QStringLiteral("/ {\n");
    // Each level adds five characters, three to open and two to close, so eight per level is ample
    // and the text is not copied again while it grows.
    tree.reserve(Depth * 8 + 100);
    for (int i = 0; i < Depth; ++i)
        tree += QStringLiteral("n {");
    tree += QStringLiteral("p = <1>;");
    for (int i = 0; i < Depth; ++i)
        tree += QStringLiteral("};");
    tree += QStringLiteral("};\n");
    const QString path = QStringLiteral("/n").repeated(Depth);
    const QString overlay = QStringLiteral("&{%1} { p = <2>; };\n").arg(path);
    DTSEditDialog dialog(nullptr, tree, overlay);
    Q3ListViewItem *row = dialog.listView->firstChild();
    int depth = 0;
    // The walk is a loop, because recursion 40,000 levels deep could exhaust the stack. It ends at
    // the row whose first child is not another n, the one holding p.
    while (row && row->firstChild() && row->firstChild()->text(0) == QLatin1String("n")) {
        row = row->firstChild();
        ++depth;
    }
    QCOMPARE(depth, int(Depth));
    QCOMPARE(dialog.nodeReference(row), QLatin1Char('{') + path + QLatin1Char('}'));
    auto *property = dynamic_cast<AmbrelListViewItem *>(row->firstChild());
    QVERIFY(property);
    QCOMPARE(property->text(0), QStringLiteral("p"));
    QVERIFY(property->bold);
    // A node one short of the path has no entry.
    QCOMPARE(dialog.nodeReference(row->parent()),
             QStringLiteral("{%1}").arg(QStringLiteral("/n").repeated(Depth - 1)));
}

void tst_DtsEditor::nodeWithManyProperties()
{
    // 60,000 properties in one node, and as many overlay entries: rows keep their order, each
    // entry marks its own row, and the reading stays linear in the properties.
    enum { Count = 60000 };
    QString tree = QStringLiteral("/ {\n\tnode {\n");
    QString overlay;
    for (int i = 0; i < Count; ++i) {
        tree += QStringLiteral("\t\tp%1 = <%1>;\n").arg(i);
        // Both texts use p0 to p59999. In the tree line arg() replaces both places of %1, so i = 7
        // gives p7 = <7>.
        overlay += QStringLiteral("&{/node} { p%1 = <0>; };\n").arg(i);
    }
    // Dropped again: no entry, no bold row.
    overlay += QStringLiteral("&{/node} { p0; };\n");
    tree += QStringLiteral("\t};\n};\n");
    DTSEditDialog dialog(nullptr, tree, overlay);
    // A later entry without a value cancels the earlier one for p0, just as clearing does in
    // setOverlay. That leaves 59,999 entries, the first of them p1.
    QCOMPARE(dialog.entries().size(), Count - 1);
    QCOMPARE(dialog.entries().first().name, QStringLiteral("p1"));
    Q3ListViewItem *node = findRow(dialog.listView, "node");
    QVERIFY(node);
    int i = 0;
    for (Q3ListViewItem *row = node->firstChild(); row; row = row->nextSibling(), ++i) {
        // The failure text is built only on a mismatch, and it names the row, which a plain
        // comparison inside the loop would not.
        if (row->text(0) != QStringLiteral("p%1").arg(i))
            QFAIL(qPrintable(QStringLiteral("row %1 is %2").arg(i).arg(row->text(0))));
        if (dynamic_cast<AmbrelListViewItem *>(row)->bold != (i > 0))
            QFAIL(qPrintable(QStringLiteral("row %1 is wrongly marked").arg(i)));
    }
    // The loop would also pass on a list that ends early, so the final count proves that no row is
    // missing.
    QCOMPARE(i, int(Count));
}

void tst_DtsEditor::dtcAcceptsBasePlusOverlay()
{
    // The other tests can make do with the plain source, but here dtc itself is the judge.
    if (QStandardPaths::findExecutable("dtc").isEmpty())
        QSKIP("dtc is not installed");
    DTSEditDialog dialog(nullptr, QString::fromLatin1(m_compiled), QString());
    dialog.setOverlay("uart0", "status", "\"okay\"");
    dialog.setOverlay(dialog.nodeReference(findRow(dialog.listView, "gpio@20000000")),
                      "reg",
                      "< 0x20001000 0x1000 >");
    dialog.setOverlay(dialog.nodeReference(findRow(dialog.listView, "/")), "model", "\"Changed\"");
    // A cleared value that had no entry: the property stays, without a value.
    dialog.setOverlay("uart0", "compatible", QString());
    // The header goes in as well, so dtc has to accept that line along with the entries.
    const QByteArray overlay
            = (DTSEditDialog::headerText() + "\n" + dialog.overlayText()).toLatin1();
    QByteArray error;
    // The overlay follows the complete base in one input, where dtc merges each referenced node
    // into the one already defined.
    const QByteArray output = runDtc(QByteArray(boardSource) + overlay, &error);
    QVERIFY2(!output.isEmpty(), error.constData());
    QVERIFY(output.contains("status = \"okay\";"));
    // dtc prints cell lists without the inner blanks, so the expected text differs from the value
    // passed to setOverlay.
    QVERIFY(output.contains("reg = <0x20001000 0x1000>;"));
    QVERIFY(output.contains("model = \"Changed\";"));
    QVERIFY(output.contains("compatible;"));
    // The compiled result reads again, with the values changed.
    DTSEditDialog reread(nullptr, QString::fromLatin1(output), QString());
    QCOMPARE(findRow(reread.listView, "status", findRow(reread.listView, "uart0"))->text(1),
             QStringLiteral("\"okay\""));
}

void tst_DtsEditor::commandReadsAndWritesTheOverlayFile()
{
    QTemporaryDir dir;
    DtsMainWindow mainWindow;
    // The fake window is registered under both interfaces before the ProjectWindow is made. Locals
    // are destroyed in reverse order, so the project window goes first, then the registrations,
    // and the fake window they point to after them.
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<ExplorerMainWindow>::Registration registrationExplorer(&mainWindow);
    ProjectWindow window;
    window.dtsCompiledFileName = dir.filePath("board.dts");
    window.dtsOverlayFileName = dir.filePath("overlay.dtsi");
    QVERIFY(writeFile(window.dtsCompiledFileName, m_compiled));
    QVERIFY(writeFile(window.dtsOverlayFileName,
                      DTSEditDialog::headerText().toLatin1()
                              + "\n&uart0 { status = \"okay\"; };\n"));
    QStringList seen;
    // Set up before the command, because editDTSFile returns only after the dialog has closed. The
    // handler notes what was read, adds an entry and presses the first button, which accepts.
    whenDialogShown<DTSEditDialog>([&seen](DTSEditDialog *dialog) {
        for (const DTSEditDialog::Entry &entry : dialog->entries())
            seen << entry.label + '|' + entry.name + '|' + entry.value;
        dialog->setOverlay("uart0", "reg", "<0x1 0x2>");
        dialog->button(0)->click();
    });
    window.editDTSFile();
    QCOMPARE(seen, QStringList{"uart0|status|\"okay\""});
    // The entry already in the file keeps its place and the new one follows it, below the header
    // line.
    QCOMPARE(dtsFileBytes(window.dtsOverlayFileName),
             DTSEditDialog::headerText().toLatin1()
                     + "\n&uart0 { status = \"okay\"; };\n&uart0 { reg = <0x1 0x2>; };\n");
    QCOMPARE(mainWindow.reloadedEditors, QStringList{window.dtsOverlayFileName});
    // The project reload arrives through the event loop and not within the call, so the check
    // waits for it.
    QTRY_COMPARE(mainWindow.projectReloads, 1);

    // An overlay without the header line is read whole; Cancel writes nothing.
    QVERIFY(writeFile(window.dtsOverlayFileName, "&uart0 { status = \"okay\"; };\n"));
    seen.clear();
    whenDialogShown<DTSEditDialog>([&seen](DTSEditDialog *dialog) {
        seen << QString::number(dialog->entries().size());
        dialog->button(1)->click();
    });
    window.editDTSFile();
    QCOMPARE(seen, QStringList{"1"});
    QCOMPARE(dtsFileBytes(window.dtsOverlayFileName),
             QByteArray("&uart0 { status = \"okay\"; };\n"));
}

void tst_DtsEditor::commandWithoutACompiledTreeShowsNothing()
{
    QTemporaryDir dir;
    DtsMainWindow mainWindow;
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<ExplorerMainWindow>::Registration registrationExplorer(&mainWindow);
    ProjectWindow window;
    window.dtsCompiledFileName = dir.filePath("missing.dts");
    window.dtsOverlayFileName = dir.filePath("overlay.dtsi");
    // No dialog handler is set up here: a dialog opened by mistake would leave the test waiting in
    // it.
    window.editDTSFile();
    QVERIFY(!QFileInfo::exists(window.dtsOverlayFileName));
    // A reload may come late, as in the test above, so events are given time to run before the
    // count is taken as zero.
    QTest::qWait(20);
    QCOMPARE(mainWindow.projectReloads, 0);
}

// The test class is declared in a source file and uses Q_OBJECT, so the code moc generates for it
// has to be included here, after the class.
QTEST_MAIN(tst_DtsEditor)
#include "tst_dtseditor.moc"
