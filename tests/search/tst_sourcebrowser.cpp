/*
 * Checks the symbol browser, the matcher and dialog for going to a symbol, and the browser's way
 * into the references search. The model is scripted with symbols or diagnostics for a file, the
 * browser is updated until it reports itself indexed, and its rows, badges, log and actions are
 * then compared. The dialog and the matcher are not handed a browser; they find the one stored in
 * the fake services, so a test sets that before using them. The fixture is made anew for each test
 * function.
 */
#include "navigationfakes.h"
#include "testfiles.h"
#include "testregistry.h"

#include "compat/q3listbox.h"
#include "compat/q3listview.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/gotosymboldialog.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrellistview.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one record as the model would report it. The column is fixed at 5, which is where the
// ":5" at the end of the visited places comes from. Pass false as the last argument for a mere
// declaration.
CodeModelSymbol symbol(const QString &key,
                       const QString &text,
                       int kind,
                       const QString &file,
                       int line,
                       bool definition = true)
{
    CodeModelSymbol record;
    record.key = key;
    record.displayText = text;
    record.kind = kind;
    record.file = file;
    record.line = line;
    record.column = 5;
    record.isDefinition = definition ? 1 : 0;
    return record;
}

// "Header: row, row" for every header, in display order.
QStringList browserRows(const SourceBrowserWindow &browser)
{
    // Reads rows whether they are visible or not, so it shows what was indexed, regardless of a
    // filter.
    QStringList lines;
    for (Q3ListViewItem *header = browser.listView()->firstChild(); header;
         header = header->nextSibling()) {
        QStringList rows;
        for (Q3ListViewItem *row = header->firstChild(); row; row = row->nextSibling())
            rows << row->text(0);
        lines << header->text(0) + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    return lines;
}

// Lists headers and rows flat, in display order. The rows below a hidden header are skipped
// whatever their own state says, as they cannot be seen either. A visible header may stand without
// any rows after it.
QStringList visibleRows(const SourceBrowserWindow &browser)
{
    QStringList rows;
    for (Q3ListViewItem *header = browser.listView()->firstChild(); header;
         header = header->nextSibling()) {
        if (!header->isVisible())
            continue;
        rows << header->text(0);
        for (Q3ListViewItem *row = header->firstChild(); row; row = row->nextSibling()) {
            if (row->isVisible())
                rows << row->text(0);
        }
    }
    return rows;
}

// Returns null when no header has exactly this text. The callers below use the result unchecked,
// so they must ask only for headers that their symbols produce.
Q3ListViewItem *headerNamed(const SourceBrowserWindow &browser, const QString &text)
{
    for (Q3ListViewItem *header = browser.listView()->firstChild(); header;
         header = header->nextSibling()) {
        if (header->text(0) == text)
            return header;
    }
    return nullptr;
}

// The list box counts in unsigned numbers but takes a signed index, hence the cast.
QStringList listTexts(const GotoSymbolDialog &dialog)
{
    QStringList texts;
    for (uint i = 0; i < dialog.listBox()->count(); ++i)
        texts << dialog.listBox()->text(int(i));
    return texts;
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row. The browsers and
// dialogs are locals of the tests, so they are gone before cleanup deletes the fakes they work
// with.
class tst_SourceBrowser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void symbolsShowOnceAtTheirDefinition();
    void missingFilesEndIndexedWithAGroupEach();
    void diagnosticsAreLoggedWithAbsolutePaths();
    void filterHighlightsAndCountsMatches();
    void headersCountTheirRowsWithThousands();
    void stopCancelsTheParseAndResets();
    void withoutACodeModelThereIsNoIndexer();
    void rowsLeadToTheirPlacesAndReferences();
    void goToSymbolNarrowsByBareName_data();
    void goToSymbolNarrowsByBareName();
    void goToSymbolWaitsForTheIndex();
    void goToSymbolChoiceSurvivesARefresh();
    void goToSymbolStartsWithItsText();

private:
    void index(SourceBrowserWindow &browser);
    QString file(const QString &name);

    QTemporaryDir *m_dir = nullptr;
    RecordingCodeModel *m_model = nullptr;
    // Set to null by the test that takes the model away early; cleanup may then still delete it.
    Service<CodeModel>::Registration *m_modelRegistration = nullptr;
    FakeNavigationServices *m_services = nullptr;
    FakeEditorWindow *m_editors = nullptr;
};

void tst_SourceBrowser::init()
{
    m_dir = new QTemporaryDir;
    m_model = new RecordingCodeModel;
    m_modelRegistration = new Service<CodeModel>::Registration(m_model);
    m_services = new FakeNavigationServices;
    m_editors = new FakeEditorWindow;
}

void tst_SourceBrowser::cleanup()
{
    // The reverse order of init: the registration is withdrawn before the model it points to is
    // deleted.
    delete m_editors;
    delete m_services;
    delete m_modelRegistration;
    delete m_model;
    delete m_dir;
}

QString tst_SourceBrowser::file(const QString &name)
{
    // The content does not matter, because the symbols come from the scripted model. The file only
    // has to exist, since a missing one is not parsed at all.
    const QString path = m_dir->filePath(name);
    writeBytes(path, "/* source */\n");
    m_services->addFile(path, m_dir->path());
    return path;
}

void tst_SourceBrowser::index(SourceBrowserWindow &browser)
{
    // Indexing goes on in the event loop, which the macro keeps running for up to ten seconds. To
    // index a second time, call invalidate first: if the state still read Indexed, the wait would
    // end at once on the old rows.
    browser.update();
    QTRY_COMPARE_WITH_TIMEOUT(browser.state(), int(SourceBrowserWindow::Indexed), 10000);
}

void tst_SourceBrowser::symbolsShowOnceAtTheirDefinition()
{
    const QString header = file(QStringLiteral("uart.h"));
    const QString source = file(QStringLiteral("uart.c"));
    // The function uart_init is declared here and defined in the source file; uart_put is declared
    // in both and defined in neither. The entry regs has a kind that the browser does not list, so
    // it is absent from the expected rows.
    m_model->symbols[header] = {
            symbol("c:@F@uart_init", "uart_init(int)", 8, header, 3, false),
            symbol("c:@F@uart_put", "uart_put(char)", 8, header, 4, false),
            symbol("c:@S@regs", "regs", 2, header, 6),
            symbol("c:@T@baud_t", "baud_t", 20, header, 1),
            symbol("c:macro@UART_H", "UART_H", 501, header, 1),
    };
    m_model->symbols[source] = {
            symbol("c:@F@uart_init", "uart_init(int)", 8, source, 10),
            symbol("c:@F@uart_put", "uart_put(char)", 8, source, 2, false),
            symbol("c:@counter", "counter", 9, source, 1),
            symbol("c:@S@Port", "Port", 4, source, 20),
    };
    SourceBrowserWindow browser;
    index(browser);

    // Headers come in alphabetical order, and only those with rows appear. Each function shows
    // once although two files report it, because entries with the same key are merged.
    QCOMPARE(browserRows(browser),
             QStringList({"Classes: Port",
                          "Functions: uart_init(int), uart_put(char)",
                          "Macros: UART_H",
                          "Typedefs: baud_t",
                          "Variables: counter"}));
    auto *init = browser.findRow(QStringLiteral("uart_init(int)"));
    QVERIFY(init);
    // The definition wins over the declaration, although the header was reported first.
    QCOMPARE(init->symbol()->file, source);
    QCOMPARE(init->text(1), QStringLiteral("c:@F@uart_init"));
    // Two declarations without a definition: the first one.
    QCOMPARE(browser.findRow(QStringLiteral("uart_put(char)"))->symbol()->file, header);
    // The list has rows: its empty text is what a filter that hides them all shows.
    QCOMPARE(browser.listView()->emptyText, QStringLiteral("No matches"));
    QVERIFY(browser.refreshAction()->isEnabled());
    QVERIFY(!browser.stopAction()->isEnabled());
    QCOMPARE(m_services->panes, QStringList{QStringLiteral("Source Navigator")});
}

void tst_SourceBrowser::missingFilesEndIndexedWithAGroupEach()
{
    // The files are added to the project but not written to disk.
    const QString first = m_dir->filePath(QStringLiteral("gone.c"));
    const QString second = m_dir->filePath(QStringLiteral("also gone.c"));
    m_services->addFile(first);
    m_services->addFile(second);
    SourceBrowserWindow browser;
    index(browser);

    QVERIFY(browser.listView()->firstChild() == nullptr);
    // With no rows at all the empty text gives the state of the index, unlike the "No matches" of
    // a browser that has rows.
    QCOMPARE(browser.listView()->emptyText, QStringLiteral("Project indexed"));
    // A file that cannot be read is left out before the model is asked.
    QVERIFY(m_model->indexRequests.isEmpty());
    QStringList log;
    for (Q3ListViewItem *row = browser.log()->listView()->firstChild(); row;
         row = row->nextSibling()) {
        log << row->text(0);
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            log << QStringLiteral("  ") + child->text(0);
    }
    // Two blanks mark the child rows. The groups follow the order in which the files were added,
    // and the closing row stands at the top level like them.
    QCOMPARE(log,
             QStringList({QStringLiteral("Parsing ") + first,
                          QStringLiteral("  Cannot access file"),
                          QStringLiteral("Parsing ") + second,
                          QStringLiteral("  Cannot access file"),
                          QStringLiteral("Project indexed")}));
}

void tst_SourceBrowser::diagnosticsAreLoggedWithAbsolutePaths()
{
    const QString source = file(QStringLiteral("main.c"));
    file(QStringLiteral("clean.c"));
    CodeModelDiagnostic relative;
    // This path is relative to the directory given with the source file, so the log must show it
    // as that directory plus "/inc/board.h".
    relative.file = QStringLiteral("inc/board.h");
    relative.line = 7;
    relative.column = 2;
    relative.message = QStringLiteral("unknown type name 'u8'");
    relative.severity = CodeModelDiagnostic::Error;
    // Copies the first diagnostic and changes only file and severity, so line, column and message
    // are the same in both.
    CodeModelDiagnostic absolute = relative;
    absolute.file = source;
    absolute.severity = CodeModelDiagnostic::Note;
    m_model->diagnostics[source] = {relative, absolute};
    SourceBrowserWindow browser;
    index(browser);

    Q3ListViewItem *group = browser.log()->listView()->firstChild();
    QVERIFY(group);
    QCOMPARE(group->text(0), QStringLiteral("Parsing ") + source);
    Q3ListViewItem *arguments = group->firstChild();
    // The first child shows the arguments the file was parsed with; the diagnostics follow it in
    // the order reported. The first file known to the services is main.c, as it was added first.
    QCOMPARE(arguments->text(0), m_services->files.first().arguments.join(QLatin1Char(' ')));
    const auto *first = static_cast<BuildLogItem *>(arguments->nextSibling());
    const auto *second = static_cast<BuildLogItem *>(first->nextSibling());
    QCOMPARE(first->bookmark().location, m_dir->path() + QStringLiteral("/inc/board.h"));
    // The bookmark has a severity scale of its own: an Error becomes 4 here and the Note below
    // becomes 2.
    QCOMPARE(first->bookmark().severity, 4);
    QCOMPARE(first->bookmark().title, relative.message);
    QCOMPARE(second->bookmark().location, source);
    QCOMPARE(second->bookmark().severity, 2);
    // The clean file logs nothing: the next row is the closing one.
    QCOMPARE(group->nextSibling()->text(0), QStringLiteral("Project indexed"));
}

void tst_SourceBrowser::filterHighlightsAndCountsMatches()
{
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {
            symbol("c:@F@init", "init(void)", 8, source, 1),
            symbol("c:@F@run", "run(void)", 8, source, 5),
            symbol("c:@state", "state", 9, source, 9),
            symbol("c:@T@initval", "initval_t", 20, source, 12),
    };
    SourceBrowserWindow browser;
    index(browser);
    AmbrelLineEdit *field = browser.filterBox()->lineEdit;

    // The filter ignores case. It finds "init" at index 0 with length 4 in init(void) and in
    // initval_t, while run(void) and state are hidden, and the Variables header with them.
    field->setText(QStringLiteral("INIT"));
    QCOMPARE(visibleRows(browser),
             QStringList({"Functions", "init(void)", "Typedefs", "initval_t"}));
    auto *init = browser.findRow(QStringLiteral("init(void)"));
    QCOMPARE(init->highlightStart, 0);
    QCOMPARE(init->highlightLength, 4);
    QCOMPARE(init->highlightColor, QColor(Qt::red));
    // While a filter is set the badge counts the matching rows, with no singular form; without one
    // it counts all rows under the header and names their kind.
    QCOMPARE(static_cast<AmbrelListViewItem *>(headerNamed(browser, "Functions"))->badgeText(0, 0),
             QStringLiteral("1 matches"));

    // The header's own text matches too; "(" is never part of a name.
    field->setText(QStringLiteral("fun"));
    // The header stays although none of its rows matches: neither init(void) nor run(void)
    // contains "fun".
    QCOMPARE(visibleRows(browser), QStringList({"Functions"}));
    field->setText(QStringLiteral("("));
    QCOMPARE(visibleRows(browser), QStringList());
    QCOMPARE(browser.listView()->emptyText, QStringLiteral("No matches"));

    // Clearing the filter brings the rows back and takes off the highlight. The pointer to the
    // init row is still good, so filtering hides rows and does not rebuild them.
    field->clear();
    QCOMPARE(visibleRows(browser),
             QStringList({"Functions",
                          "init(void)",
                          "run(void)",
                          "Typedefs",
                          "initval_t",
                          "Variables",
                          "state"}));
    QCOMPARE(init->highlightStart, -1);
    QCOMPARE(static_cast<AmbrelListViewItem *>(headerNamed(browser, "Functions"))->badgeText(0, 0),
             QStringLiteral("2 functions"));
}

void tst_SourceBrowser::headersCountTheirRowsWithThousands()
{
    const QString source = file(QStringLiteral("generated.c"));
    // The names run from handler_0000 to handler_1203. Each has its own key, so none are merged
    // and the badge must reach 1204, written with a separator.
    for (int i = 0; i < 1204; ++i) {
        const QString name = QStringLiteral("handler_%1").arg(i, 4, 10, QLatin1Char('0'));
        m_model->symbols[source] << symbol(
                QStringLiteral("c:@F@") + name, name + QStringLiteral("(void)"), 8, source, i + 1);
    }
    SourceBrowserWindow browser;
    index(browser);
    QCOMPARE(static_cast<AmbrelListViewItem *>(headerNamed(browser, "Functions"))->badgeText(0, 0),
             QStringLiteral("1,204 functions"));
}

void tst_SourceBrowser::stopCancelsTheParseAndResets()
{
    file(QStringLiteral("a.c"));
    file(QStringLiteral("b.c"));
    // Holds back the model's answer, so that the parse of the first file is still open when the
    // stop comes.
    m_model->immediate = false;
    SourceBrowserWindow browser;
    browser.update();
    // The state changes within update itself, whereas the request to the model follows from the
    // event loop and has to be waited for.
    QCOMPARE(browser.state(), int(SourceBrowserWindow::Indexing));
    QTRY_COMPARE(m_model->indexRequests.size(), 1);
    QVERIFY(browser.stopAction()->isEnabled());
    browser.stopAction()->trigger();
    QTRY_COMPARE(browser.state(), int(SourceBrowserWindow::NotIndexed));
    QCOMPARE(m_model->cancels, 1);
    QVERIFY(browser.listView()->firstChild() == nullptr);
    QCOMPARE(browser.listView()->emptyText, QStringLiteral("No project"));
    QVERIFY(browser.refreshAction()->isEnabled());
    // Gives a wrongly continued run time to show itself: the count must stay at 1, which means
    // that b.c was not requested after the stop.
    QTest::qWait(20);
    QCOMPARE(m_model->indexRequests.size(), 1);
}

void tst_SourceBrowser::withoutACodeModelThereIsNoIndexer()
{
    file(QStringLiteral("a.c"));
    delete m_modelRegistration;
    // Without this, cleanup would delete the registration a second time; deleting null does
    // nothing. The model itself is still there and is deleted by cleanup as usual.
    m_modelRegistration = nullptr;
    SourceBrowserWindow browser;
    browser.update();
    QCOMPARE(browser.state(), int(SourceBrowserWindow::NotIndexed));
    // The file is in the project, so the text must name the missing indexer and not a missing
    // project.
    QCOMPARE(browser.listView()->emptyText, QStringLiteral("No indexer"));
}

void tst_SourceBrowser::rowsLeadToTheirPlacesAndReferences()
{
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {symbol("c:@F@init", "init(void)", 8, source, 12),
                                symbol("c:@F@decl", "decl(void)", 8, source, 3, false)};
    SourceBrowserWindow browser;
    ReferencesWindow references;
    // The browser reaches the references window through the services, so this has to be set before
    // findReferences is called.
    m_services->references = &references;
    index(browser);

    auto *init = browser.findRow(QStringLiteral("init(void)"));
    browser.listView()->setCurrentItem(init);
    // Called by hand after the current row is set, so that the actions are up to date before they
    // are checked.
    browser.selectionChanged();
    QVERIFY(browser.definitionAction()->isEnabled());
    QVERIFY(!browser.declarationAction()->isEnabled());
    QVERIFY(browser.referencesAction()->isEnabled());
    browser.definitionAction()->trigger();
    QCOMPARE(m_editors->visited, QStringList{source + QStringLiteral(":12:5")});

    browser.listView()->setCurrentItem(browser.findRow(QStringLiteral("decl(void)")));
    browser.selectionChanged();
    // A row known only by a declaration turns the two actions round: there is no definition to go
    // to.
    QVERIFY(!browser.definitionAction()->isEnabled());
    QVERIFY(browser.declarationAction()->isEnabled());

    // The references search takes the key and the name without its parameter list.
    browser.listView()->setCurrentItem(init);
    // The spy must exist before the search starts, or it could not record the end of it.
    QSignalSpy finished(&references, &ReferencesWindow::searchFinished);
    browser.findReferences();
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_model->referenceQueries.first().first(), QStringLiteral("c:@F@init"));
}

void tst_SourceBrowser::goToSymbolNarrowsByBareName_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("texts");

    // An empty pattern lets everything through, in the browser's order: the functions first, then
    // the variable.
    QTest::newRow("all") << "" << QStringList({"init(int)", "init(void)", "reset", "counter"});
    // Two symbols share the bare name init, so their parameters are needed to tell them apart. The
    // name reset occurs once and is shown without its "(void)".
    QTest::newRow("overloads keep their parameters")
            << "IN" << QStringList({"init(int)", "init(void)"});
    QTest::newRow("a name shown once is bare") << "res" << QStringList({"reset"});
    QTest::newRow("parenthesis never matches") << "(" << QStringList();
    // The word occurs in two of the display texts, but only in their parameter lists, which are
    // not searched.
    QTest::newRow("parameter text never matches") << "void" << QStringList();
}

void tst_SourceBrowser::goToSymbolNarrowsByBareName()
{
    QFETCH(QString, pattern);
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {symbol("c:@F@init#I", "init(int)", 8, source, 1),
                                symbol("c:@F@init#v", "init(void)", 8, source, 2),
                                symbol("c:@F@reset", "reset(void)", 8, source, 3),
                                symbol("c:@counter", "counter", 9, source, 4)};
    SourceBrowserWindow browser;
    m_services->sourceBrowser = &browser;
    index(browser);

    SymbolMatcher matcher;
    QStringList texts;
    for (const MatchData &entry : matcher.match(pattern)) {
        texts << entry.text;
        QVERIFY(entry.object);
        // The start is the place of the pattern in the entry's key, without regard to case: "IN"
        // is found at 0 in init and "res" at 0 in reset. An empty pattern gives 0 too.
        QCOMPARE(entry.matchStart,
                 pattern.isEmpty() ? 0 : entry.key.toLower().indexOf(pattern.toLower()));
        QCOMPARE(entry.number, -1);
    }
    QTEST(texts, "texts");
}

void tst_SourceBrowser::goToSymbolWaitsForTheIndex()
{
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {symbol("c:@F@main", "main(void)", 8, source, 7)};
    SourceBrowserWindow browser;
    m_services->sourceBrowser = &browser;
    // Set before the dialog is made, so that its first look finds no project.
    m_services->solution = false;

    GotoSymbolDialog dialog;
    QCOMPARE(dialog.searchField()->placeholderText(), QStringLiteral("Search Symbols"));
    QCOMPARE(dialog.currentNoMatchText(), QStringLiteral("No project loaded"));
    QVERIFY(dialog.isPolling());

    m_services->solution = true;
    // Nothing tells the dialog of the change; it polls, so the new text appears only after the
    // event loop has run.
    QTRY_COMPARE(dialog.currentNoMatchText(), QStringLiteral("Not indexed"));
    // The count is unsigned and QCOMPARE wants both sides to have the same type, hence 0u.
    QCOMPARE(dialog.listBox()->count(), 0u);
    index(browser);
    // This is the text for an empty result, and it changes although the list now has an entry.
    // Once the index is ready the dialog fills its list and stops polling.
    QTRY_COMPARE(dialog.currentNoMatchText(), QStringLiteral("No matches"));
    QVERIFY(!dialog.isPolling());
    QCOMPARE(listTexts(dialog), QStringList{QStringLiteral("main")});
}

void tst_SourceBrowser::goToSymbolChoiceSurvivesARefresh()
{
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {symbol("c:@F@main", "main(void)", 8, source, 7)};
    SourceBrowserWindow browser;
    m_services->sourceBrowser = &browser;
    index(browser);
    GotoSymbolDialog dialog;
    QVERIFY(!dialog.isPolling());
    QCOMPARE(listTexts(dialog), QStringList{QStringLiteral("main")});

    // The rows the list points to are deleted and made anew, the symbol now elsewhere.
    m_model->symbols[source] = {symbol("c:@F@main", "main(void)", 8, source, 40)};
    // Makes the browser drop its rows and leave the indexed state, without which the next call
    // would not wait for new ones.
    browser.invalidate();
    index(browser);
    dialog.itemClicked(dialog.listBox()->item(0));
    QCOMPARE(m_editors->visited, QStringList{source + QStringLiteral(":40:5")});

    // Without rows the choice goes nowhere.
    GotoSymbolDialog second;
    browser.invalidate();
    second.itemClicked(second.listBox()->item(0));
    // Still only the visit from the first dialog.
    QCOMPARE(m_editors->visited.size(), 1);
}

void tst_SourceBrowser::goToSymbolStartsWithItsText()
{
    const QString source = file(QStringLiteral("app.c"));
    m_model->symbols[source] = {symbol("c:@F@main", "main(void)", 8, source, 7),
                                symbol("c:@F@helper", "helper(int)", 8, source, 12)};
    SourceBrowserWindow browser;
    m_services->sourceBrowser = &browser;
    index(browser);
    // The text given here fills the search field and narrows the list at once, again without
    // regard to case.
    GotoSymbolDialog dialog(QStringLiteral("HEL"));
    QCOMPARE(dialog.searchField()->text(), QStringLiteral("HEL"));
    QCOMPARE(listTexts(dialog), QStringList{QStringLiteral("helper")});
    // Typing on from there narrows as usual.
    dialog.searchField()->setText(QString());
    // An empty field shows both symbols, so the starting text is an ordinary pattern and not a
    // lasting limit.
    QCOMPARE(listTexts(dialog).size(), 2);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_SourceBrowser)
#include "tst_sourcebrowser.moc"
