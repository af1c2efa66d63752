/*
 * Qt Test cases that check single rows of a watch list: what a reset clears, how a failed row
 * reads, when a value turns red, how a format or list template is applied, and how rows sort.
 * Before they run, initTestCase points the global environmentSettings at an object held by the
 * test class. Tests that only need a row's contents build it by hand with plainRow. Tests that
 * need evaluated values register a VariableTarget as the debugger back end, add watches by
 * expression, then poke target memory and refresh the view to provoke a change.
 */
#include "testregistry.h"
#include "variabletarget.h"

#include "foundation/xml/xmlelement.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Column 1 is the value column. A row with no colour entry yields a default QColor, which is not
// red, so an unmarked row gives false.
bool isRed(const VariableViewItem *row)
{
    return row->textColors.value(1) == QColor(Qt::red);
}

// Appends a row whose expression and key are both the given name, with value 1 and type int, so no
// debugger is needed. The size arrives as text because sortRules cuts it out of a "name:size"
// string. The list view deletes its items, so callers never free the row.
VariableViewItem *plainRow(WatchListView &view, const QString &name, const QString &size = "4")
{
    auto *row = new VariableViewItem(&view, view.lastChild());
    row->initialise(Path(),
                    0,
                    name,
                    name,
                    ExpressionValue::fromSigned(1, 4),
                    "int",
                    -1,
                    "0x20000000",
                    size.toInt(),
                    0);
    return row;
}

} // namespace

class tst_VariableViewItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resetKeepsTheName();
    void errorRowShowsTheMessage();
    void changeMarksRedden();
    void formatReachesEveryDescendant();
    void listTemplateIsExact();
    void sortRules_data();
    void sortRules();

private:
    // Declared before the settings so that it is destroyed after them, and the directory outlives
    // the object that was given paths inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_VariableViewItem::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The global only borrows the pointer; m_settings keeps ownership and has to stay alive while
    // any test runs.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

void tst_VariableViewItem::resetKeepsTheName()
{
    WatchListView view;
    VariableViewItem *row = plainRow(view, "n");
    // Each property is first moved off its reset value, so the checks after reset() cannot pass on
    // a row that simply never changed.
    row->setListTemplate("next");
    row->hasCustomDisplay = true;
    row->elementCount = 3;
    row->setExpandable(true);
    QCOMPARE(row->text(1), QStringLiteral("1"));
    QCOMPARE(row->text(3), QStringLiteral("4"));
    QCOMPARE(row->text(4), QStringLiteral("int"));
    row->reset();
    QCOMPARE(row->text(0), QStringLiteral("n"));
    for (int column = 1; column <= 4; ++column)
        QVERIFY(row->text(column).isEmpty());
    QCOMPARE(row->key(), QString());
    QCOMPARE(row->state, int(VariableViewItem::Current));
    QCOMPARE(row->format, -1);
    QVERIFY(!row->hasCustomDisplay);
    QCOMPARE(row->elementCount, 0);
    QVERIFY(!row->listTemplate());
    QVERIFY(!row->isExpandable());
    // The row was made with a signed 1 of four bytes; after the reset its value compares equal to
    // a boolean true instead.
    QVERIFY(row->value == ExpressionValue::fromBool(true));
}

void tst_VariableViewItem::errorRowShowsTheMessage()
{
    WatchListView view;
    // Takes sequence 0, so the error row below has to come out as 1 and a counter that never moved
    // would be noticed.
    plainRow(view, "a");
    auto *row = new VariableViewItem(&view,
                                     view.lastChild(),
                                     Path("/src/main.c"),
                                     12,
                                     "nosuch",
                                     "nosuch",
                                     "nosuch symbol not found",
                                     16);
    QCOMPARE(row->text(0), QStringLiteral("nosuch"));
    QCOMPARE(row->text(1), QStringLiteral("nosuch symbol not found"));
    QVERIFY(row->text(2).isEmpty() && row->text(4).isEmpty());
    QCOMPARE(row->state, int(VariableViewItem::Failed));
    QCOMPARE(row->format, 16);
    QCOMPARE(row->line, 12);
    QCOMPARE(row->sequence, 1);
    // The lookup goes by key, and a failed row must be found by it just like a good one.
    QCOMPARE(view.findItem("nosuch"), row);
}

void tst_VariableViewItem::changeMarksRedden()
{
    VariableTarget target;
    // Declared after the target and before the view, so destruction runs view, registration,
    // target, and the registration never outlives the object it points to.
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("ptr");
    // Stands in for the user opening the pointer; the test then requires the member row ptr/x to
    // be present.
    view.itemExpanded(view.row("ptr"));
    QVERIFY(view.row("ptr/x"));
    // A refresh with memory untouched must leave the rows Current, which gives the baseline for
    // the poke that follows.
    view.refresh(nullptr);
    QVERIFY(!isRed(view.row("ptr")) && !isRed(view.row("ptr/x")));
    QCOMPARE(view.row("ptr/x")->state, int(VariableViewItem::Current));

    // ptr points at pt, so writing the first field of pt changes what ptr/x shows, from 1 to 42,
    // while the pointer's own address stays the same.
    target.poke<qint32>(VariableTarget::ptAddress, 42);
    view.refresh(nullptr);
    VariableViewItem *x = view.row("ptr/x");
    QCOMPARE(x->text(1), QStringLiteral("42"));
    QCOMPARE(x->state, int(VariableViewItem::Changed));
    QVERIFY(isRed(x));
    QCOMPARE(x->previousValue.toInteger(), 1);
    // The pointer above shows a value, so it turns red too; its unchanged sibling does not.
    QCOMPARE(view.row("ptr")->state, int(VariableViewItem::Changed));
    QVERIFY(isRed(view.row("ptr")));
    QCOMPARE(view.row("ptr/flags")->state, int(VariableViewItem::Current));
    QVERIFY(!isRed(view.row("ptr/flags")));

    // A structure row has no value text: changed, but nothing to colour.
    view.watch("pt");
    // The watch on pt was added while the field held 42, so writing 43 makes the next refresh see
    // a difference.
    target.poke<qint32>(VariableTarget::ptAddress, 43);
    view.refresh(nullptr);
    QCOMPARE(view.row("pt")->state, int(VariableViewItem::Changed));
    QVERIFY(view.row("pt")->text(1).isEmpty());
    QVERIFY(!view.row("pt")->textColors.contains(1));

    // The next stop without a change takes the marks away.
    view.refresh(nullptr);
    QVERIFY(!isRed(view.row("pt/x")) && !isRed(view.row("ptr")));
    QCOMPARE(view.row("ptr")->state, int(VariableViewItem::Current));
}

void tst_VariableViewItem::formatReachesEveryDescendant()
{
    VariableTarget target;
    DebuggerBackEndRegistration registration(&target);
    WatchListView view;
    view.watch("ptr");
    view.itemExpanded(view.row("ptr"));
    VariableViewItem *ptr = view.row("ptr");
    ptr->setFormat(16);
    QCOMPARE(ptr->text(1), QStringLiteral("0x20000000"));
    // Hexadecimal is padded to the width of the type: the four-byte value 2 becomes eight digits,
    // and in binary the value 1 becomes 32 digits.
    QCOMPARE(view.row("ptr/flags")->text(1), QStringLiteral("0x00000002"));
    QCOMPARE(view.row("ptr/flags")->format, 16);
    // Set a second time on the same parent to show that a new format replaces the one the children
    // already took over.
    ptr->setFormat(2);
    QCOMPARE(view.row("ptr/x")->text(1), QStringLiteral("0b00000000000000000000000000000001"));
    // The edit row of a watch window has no name and keeps an empty value text.
    auto *edit = new VariableViewItem(&view, view.lastChild());
    edit->setFormat(16);
    QVERIFY(edit->text(1).isEmpty());
}

void tst_VariableViewItem::listTemplateIsExact()
{
    WatchListView view;
    VariableViewItem *row = plainRow(view, "head");
    row->setListTemplate("link");
    // The second call has to replace the first template. If it added to it, the attribute count
    // below would exceed three and "link" would still appear.
    row->setListTemplate("next");
    XMLElement *list = row->listTemplate();
    QVERIFY(list);
    QCOMPARE(list->name(), QByteArray("List"));
    QCOMPARE(list->attributes().size(), 3);
    QCOMPARE(list->attributes().at(0).name, QByteArray("Head"));
    QCOMPARE(list->attributes().at(0).value, QByteArray("*($(T)*)HEAD"));
    QCOMPARE(list->attributes().at(1).name, QByteArray("Data"));
    QCOMPARE(list->attributes().at(1).value, QByteArray("*($(T))CURRENT"));
    QCOMPARE(list->attributes().at(2).name, QByteArray("Next"));
    QCOMPARE(list->attributes().at(2).value, QByteArray("(*($(T))CURRENT).next"));
    QCOMPARE(row->nextField(), QStringLiteral("next"));
    // A field name longer than any fixed buffer is kept whole.
    const QString longName(3000, QLatin1Char('f'));
    row->setListTemplate(longName);
    QCOMPARE(row->listTemplate()->attribute("Next"), "(*($(T))CURRENT)." + longName.toUtf8());
    // An empty field name removes the template instead of building one with nothing after the dot.
    row->setListTemplate(QString());
    QVERIFY(!row->listTemplate());
}

void tst_VariableViewItem::sortRules_data()
{
    QTest::addColumn<QStringList>("rows"); // name:size, in the order they are made
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected"); // column-0 texts after sorting

    // The sizes are chosen so that text order and number order differ: as text "10" and "100" come
    // before "9", but the expected ascending order is 9, 10, 100. The creation order beta, alpha,
    // gamma likewise differs from the order by name.
    const QStringList words{"beta:9", "alpha:10", "gamma:100"};
    const QStringList numbers{"10:1", "2:2", "33:3"};
    for (bool ascending : {true, false}) {
        const char *direction = ascending ? "ascending" : "descending";
        QTest::addRow("by name, %s", direction)
                << words << 0 << ascending
                << (ascending ? QStringList{"alpha", "beta", "gamma", ""}
                              : QStringList{"gamma", "beta", "alpha", ""});
        QTest::addRow("by size, numerically, %s", direction)
                << words << 3 << ascending
                << (ascending ? QStringList{"beta", "alpha", "gamma", ""}
                              : QStringList{"gamma", "alpha", "beta", ""});
        QTest::addRow("by creation, %s", direction)
                << words << 5 << ascending
                << (ascending ? QStringList{"beta", "alpha", "gamma", ""}
                              : QStringList{"gamma", "alpha", "beta", ""});
        // Names that are numbers sort by their numeric value whichever of these columns is chosen.
        // Rows made as 10, 2, 33 have sizes 1, 2, 3, so sorting by size or creation would give 10,
        // 2, 33, and sorting names as text would also put 10 before 2; the expected order is 2,
        // 10, 33.
        for (int column : {0, 1, 3, 4, 5}) {
            QTest::addRow("numeric names by column %d, %s", column, direction)
                    << numbers << column << ascending
                    << (ascending ? QStringList{"2", "10", "33", ""}
                                  : QStringList{"33", "10", "2", ""});
        }
    }
}

void tst_VariableViewItem::sortRules()
{
    QFETCH(QStringList, rows);
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);

    WatchListView view;
    // Being the oldest row, it would lead an ascending sort by creation, and its empty name would
    // lead one by name. The expected lists end with "" in both directions, so the sort must keep
    // it last regardless.
    new VariableViewItem(&view, nullptr); // the empty edit row, made first
    // "beta:9" splits into the name "beta" and the size text "9".
    for (const QString &row : rows)
        plainRow(view, row.section(':', 0, 0), row.section(':', 1));
    view.setSorting(column, ascending);
    view.sort();
    QStringList names;
    for (Q3ListViewItem *row = view.firstChild(); row; row = row->nextSibling())
        names << row->text(0);
    QCOMPARE(names, expected);
}

QTEST_MAIN(tst_VariableViewItem)
#include "tst_variableviewitem.moc"
