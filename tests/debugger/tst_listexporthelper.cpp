/*
 * Checks how a list view is turned into padded plain text, and how that text reaches the clipboard
 * or a new text editor. Each test builds a small Q3ListView, hands it to a ListExportHelper and
 * compares widths, lines or the delivered text with literal expectations. The tests that look at
 * widths call measure() first, since it fills the row count, deepest level and column widths that
 * they then read. The editor test swaps in its own main window through the Service registry, and
 * the file name test uses the system's date command as its reference.
 */
#include "testregistry.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"
#include "debugger/views/listexporthelper.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Stands in for the main window and records each requested editor name. It keeps ownership of the
// editors and hands out raw pointers, so a test can still read the text once the export has
// returned.
class ExportingMainWindow : public NullMainWindowInterface
{
public:
    CodeEdit *createNewTextEdit(const QString &namePattern) override
    {
        names << namePattern;
        editors.push_back(std::make_unique<CodeEdit>());
        return editors.back().get();
    }
    QStringList names;
    std::vector<std::unique_ptr<CodeEdit>> editors;
};

// Expression, Value, Type: "s" with members a and b (b with one element), then "n".
void fillTree(Q3ListView &view)
{
    view.addColumn("Expression");
    view.addColumn("Value");
    view.addColumn("Type");
    // Turns sorting off, so rows stay where the "after" argument puts them: nullptr places a row
    // first under its parent, and a sibling places it right behind that one.
    view.setSorting(-1);
    auto *s = new Q3ListViewItem(&view, nullptr, "s", "", "struct S");
    auto *a = new Q3ListViewItem(s, nullptr, "a", "1", "int");
    auto *b = new Q3ListViewItem(s, a, "b", "0x20000010", "int [1]");
    new Q3ListViewItem(b, nullptr, "[0]", "12345", "int");
    new Q3ListViewItem(&view, s, "n", "7", "long");
    s->setOpen(true); // b stays closed
}

} // namespace

class tst_ListExportHelper : public QObject
{
    Q_OBJECT

private slots:
    void flatListIsPaddedColumns();
    void treeIsIndentedAndAligned();
    void copyEndsEveryLine();
    void manyColumnsAreMeasured();
    void exportNameMatchesDate_data();
    void exportNameMatchesDate();
    void exportOpensAnEditorWithTheLines();
};

void tst_ListExportHelper::flatListIsPaddedColumns()
{
    Q3ListView view;
    view.addColumn("Name");
    view.addColumn("Value");
    view.setSorting(-1);
    auto *first = new Q3ListViewItem(&view, nullptr, "r0", "0x1");
    new Q3ListViewItem(&view, first, "pc", "0x0800");
    ListExportHelper helper(&view);
    helper.measure();
    QCOMPARE(helper.rowCount, 2);
    QCOMPARE(helper.deepestLevel, 0);
    // Widths count text only: 2 for "r0" and 6 for "0x0800". Each cell is padded to its width and
    // followed by four blanks, also in the last column, so "0x1" gets 3 + 4 = 7 blanks.
    QCOMPARE(helper.columnWidths, QVector<int>({2, 6}));
    QCOMPARE(helper.lines(), QStringList({"r0    0x1       ", "pc    0x0800    "}));
}

void tst_ListExportHelper::treeIsIndentedAndAligned()
{
    Q3ListView view;
    fillTree(view);
    ListExportHelper helper(&view);
    helper.measure();
    QCOMPARE(helper.rowCount, 5);
    QCOMPARE(helper.deepestLevel, 2);
    // Widths 3, 10 and 8; column 0 takes four blanks per level before and after its text,
    // so column 1 starts at 15 on every line. Rows in closed branches are there too.
    const QString sp(16, ' ');
    // Column 1 starts at 3 (longest text) + 2 * 4 (deepest level) + 4 (gap) = 15. The empty value
    // of "s" still takes its full 10 + 4 blanks.
    const QStringList expected{
            "s" + sp.left(14) + sp.left(14) + "struct S    ",
            "    a" + sp.left(10) + "1" + sp.left(13) + "int" + sp.left(9),
            "    b" + sp.left(10) + "0x20000010" + sp.left(4) + "int [1]" + sp.left(5),
            "        [0]" + sp.left(4) + "12345" + sp.left(9) + "int" + sp.left(9),
            "n" + sp.left(14) + "7" + sp.left(13) + "long" + sp.left(8),
    };
    QCOMPARE(helper.lines(), expected);
    QCOMPARE(helper.lines().at(2).indexOf("0x20000010"), 15);
}

void tst_ListExportHelper::copyEndsEveryLine()
{
    Q3ListView view;
    fillTree(view);
    ListExportHelper helper(&view);
    copyListToClipboard(helper);
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    QVERIFY(text.endsWith("long        \n"));
    // The clipboard text has a newline after the last line too, unlike the plain join that the
    // editor receives.
    QCOMPARE(text, helper.lines().join('\n') + '\n');
    QCOMPARE(text.count('\n'), 5);
}

void tst_ListExportHelper::manyColumnsAreMeasured()
{
    Q3ListView view;
    QStringList texts;
    for (int column = 0; column < 14; ++column) {
        view.addColumn(QString::number(column));
        texts << QString(column + 1, QChar('a' + column));
    }
    // The row starts without texts and gets them one by one, so the number of columns isn't bound
    // to a constructor's label arguments. Column n holds n + 1 characters and fills its width
    // exactly, which leaves just the four-blank gaps.
    auto *row = new Q3ListViewItem(&view);
    for (int column = 0; column < 14; ++column)
        row->setText(column, texts.at(column));
    ListExportHelper helper(&view);
    helper.measure();
    QCOMPARE(helper.columnWidths.size(), 14);
    QCOMPARE(helper.columnWidths.last(), 14);
    QCOMPARE(helper.lineOf(row), texts.join("    ") + "    ");
}

void tst_ListExportHelper::exportNameMatchesDate_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("winter") << qint64(1767225600); // 1 Jan 2026
    // This is 15:15:45 in UTC, so there the hour has to come out as 15 and not as 3.
    QTest::newRow("summer afternoon") << qint64(1720970145);
    QTest::newRow("now") << QDateTime::currentSecsSinceEpoch();
}

void tst_ListExportHelper::exportNameMatchesDate()
{
    QFETCH(qint64, seconds);
    QProcess date;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The C locale makes date print English month abbreviations. The rest of the environment is
    // inherited, including a time zone set there, so both sides work in local time.
    environment.insert("LC_ALL", "C");
    date.setProcessEnvironment(environment);
    date.start("date", {"-d", QStringLiteral("@%1").arg(seconds), "+%d-%b-%y %H-%M-%S"});
    QVERIFY(date.waitForFinished(60000));
    const QString expected = QString::fromLatin1(date.readAllStandardOutput()).trimmed();
    QCOMPARE(exportedListName(QDateTime::fromSecsSinceEpoch(seconds)), expected + ".txt");
}

void tst_ListExportHelper::exportOpensAnEditorWithTheLines()
{
    Q3ListView view;
    fillTree(view);
    ListExportHelper helper(&view);
    // Without a window that makes editors the export does nothing.
    exportListAsText(helper);

    ExportingMainWindow window;
    Service<MainWindowInterface>::Registration registration(&window);
    const QDateTime before = QDateTime::currentDateTime();
    exportListAsText(helper);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(window.names.size(), 1);
    // The name has a resolution of one second and the clock may tick during the export, so the
    // name for either end of the interval is accepted.
    QVERIFY(window.names.first() == exportedListName(before)
            || window.names.first() == exportedListName(after));
    QCOMPARE(window.editors.front()->text(), helper.lines().join('\n'));
    QCOMPARE(window.editors.front()->lineCount(), 5);
}

QTEST_MAIN(tst_ListExportHelper)
#include "tst_listexporthelper.moc"
