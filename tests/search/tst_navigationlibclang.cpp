/*
 * Drives the source browser, the references window and the outline with a real libclang model over
 * three small C files in a temporary directory. init() builds the directory, the model, its
 * service registration and the fakes before a test, and cleanup() takes them down, so a test may
 * add files without affecting the next. Indexing, searching and outlining finish in the event
 * loop: a test starts the work, waits up to 60 seconds for a state or a signal, and then reads the
 * rows. The expected lines and columns are 1-based positions in the literals written here, so
 * editing those texts moves them.
 */
#include "navigationfakes.h"
#include "testfiles.h"
#include "testregistry.h"

#include "clangcodemodel/clangcodemodel.h"
#include "compat/q3listview.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/codeoutlinelistviewitem.h"
#include "search/docgenoutlinelistviewitem2.h"
#include "search/outlinelistviewitem.h"
#include "search/outlinewindow.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"
#include "search/xmloutlinelistviewitem.h"
#include "widgets/ambrellistview.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The references window, the source browser and the outline on the environment's libclang
// code model, over a small firmware project.
class tst_NavigationLibclang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void browserListsEachSymbolAtItsDefinition();
    void referencesOfAVariableAcrossFiles();
    void referencesOfALibraryFunction();
    void outlineOfAnOpenFile();

private:
    void indexProject(SourceBrowserWindow &browser);

    // Created in init() and deleted in cleanup(), so the paths below are valid for one test only.
    QTemporaryDir *m_dir = nullptr;
    std::unique_ptr<ClangCodeModel> m_model;
    // Built on the raw pointer from m_model, which keeps the ownership.
    Service<CodeModel>::Registration *m_registration = nullptr;
    FakeNavigationServices *m_services = nullptr;
    FakeEditorWindow *m_editors = nullptr;
    QString m_header;
    QString m_source;
    QString m_main;
};

void tst_NavigationLibclang::initTestCase()
{
    // The index made here is a temporary and is dropped at once. A failure in initTestCase() makes
    // Qt Test skip the test functions, which gives one clear message instead of a timeout in each.
    QVERIFY2(ClangCodeModel::create(), "libclang makes no index");
}

void tst_NavigationLibclang::init()
{
    m_dir = new QTemporaryDir;
    m_model = ClangCodeModel::create();
    // The model has to exist first, since the registration is given its bare pointer.
    m_registration = new Service<CodeModel>::Registration(m_model.get());
    m_services = new FakeNavigationServices;
    m_editors = new FakeEditorWindow;
    m_header = m_dir->filePath(QStringLiteral("led.h"));
    m_source = m_dir->filePath(QStringLiteral("led.c"));
    m_main = m_dir->filePath(QStringLiteral("main.c"));
    // Declares both symbols without defining them, so a search must tell this declaration at 3:12
    // from the definition in led.c.
    writeBytes(m_header,
               "#ifndef LED_H\n"
               "#define LED_H\n"
               "extern int blinks;\n"
               "void led_toggle(void);\n"
               "#endif\n");
    writeBytes(m_source,
               "#include \"led.h\"\n"
               "int blinks;\n"
               "void led_toggle(void)\n"
               "{\n"
               "    blinks = blinks + 1;\n"
               "}\n");
    writeBytes(m_main,
               "#include \"led.h\"\n"
               "struct timer { int ticks; int period; };\n"
               "int main(void)\n"
               "{\n"
               "    led_toggle();\n"
               "    return blinks;\n"
               "}\n");
    // The files go into the project before a test creates its browser, so update() finds them
    // listed.
    for (const QString &file : {m_header, m_source, m_main})
        m_services->addFile(file, m_dir->path());
}

void tst_NavigationLibclang::cleanup()
{
    // Reverse of init(): the registration goes before the model it points to, and the directory
    // last, after the objects that work with files in it.
    delete m_editors;
    delete m_services;
    delete m_registration;
    m_model.reset();
    delete m_dir;
}

void tst_NavigationLibclang::indexProject(SourceBrowserWindow &browser)
{
    browser.update();
    // Processes events while it polls, which lets the asynchronous indexing move on to the Indexed
    // state.
    QTRY_COMPARE_WITH_TIMEOUT(browser.state(), int(SourceBrowserWindow::Indexed), 60000);
}

void tst_NavigationLibclang::browserListsEachSymbolAtItsDefinition()
{
    SourceBrowserWindow browser;
    indexProject(browser);
    // An empty C parameter list may be shown as "(void)" or as "()", so either spelling is
    // accepted.
    SourceBrowserListViewItem *toggle
            = browser.findRow(QStringLiteral("led_toggle(void)"))
                      ? browser.findRow(QStringLiteral("led_toggle(void)"))
                      : browser.findRow(QStringLiteral("led_toggle()"));
    QVERIFY(toggle);
    QCOMPARE(toggle->symbol()->file, m_source);
    QCOMPARE(toggle->symbol()->line, 3);
    int toggles = 0;
    // The view has two levels, headings with symbol rows below them. Counting by prefix over all
    // headings would give 2 if declaration and definition were listed apart.
    for (Q3ListViewItem *header = browser.listView()->firstChild(); header;
         header = header->nextSibling()) {
        for (Q3ListViewItem *row = header->firstChild(); row; row = row->nextSibling())
            toggles += row->text(0).startsWith(QLatin1String("led_toggle")) ? 1 : 0;
    }
    QCOMPARE(toggles, 1);
    QVERIFY(browser.findRow(QStringLiteral("main(void)"))
            || browser.findRow(QStringLiteral("main()")));
}

void tst_NavigationLibclang::referencesOfAVariableAcrossFiles()
{
    SourceBrowserWindow browser;
    ReferencesWindow references;
    // The browser is never handed this window directly; the fake services are the one link between
    // the two in this test.
    m_services->references = &references;
    indexProject(browser);
    SourceBrowserListViewItem *blinks = browser.findRow(QStringLiteral("blinks"));
    QVERIFY(blinks);
    // findReferences() takes no argument, so the current row says which symbol to look for.
    browser.listView()->setCurrentItem(blinks);
    QSignalSpy finished(&references, &ReferencesWindow::searchFinished);
    browser.findReferences();
    // wait() counts only signals that arrive while it runs, so this relies on the search ending
    // later in the event loop and not inside findReferences().
    QVERIFY(finished.wait(60000));

    QStringList rows;
    for (Q3ListViewItem *group = references.log()->listView()->firstChild(); group;
         group = group->nextSibling()) {
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
            const Bookmark &bookmark = std::as_const(*static_cast<BuildLogItem *>(row)).bookmark();
            // The title is filled in last, so a percent sign followed by a digit in the source
            // text would not be taken for a placeholder.
            rows << QStringLiteral("%1:%2:%3 %4")
                            .arg(QFileInfo(bookmark.location).fileName())
                            .arg(bookmark.line)
                            .arg(bookmark.column)
                            .arg(bookmark.title);
        }
    }
    // Each use once, though the header is parsed with every source that includes it.
    QCOMPARE(rows,
             QStringList({"led.h:3:12 extern int blinks;",
                          "led.c:2:5 int blinks;",
                          "led.c:5:5 blinks = blinks + 1;",
                          "led.c:5:14 blinks = blinks + 1;",
                          "main.c:6:12 return blinks;"}));
}

void tst_NavigationLibclang::referencesOfALibraryFunction()
{
    // A library whose header no project lists, and a use that a macro makes.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("lib")));
    // This header is left out of the addFile() calls below, so it is reached only through the two
    // includes.
    writeBytes(m_dir->filePath(QStringLiteral("lib/util.h")),
               "#ifndef UTIL_H\n"
               "#define UTIL_H\n"
               "int util_add(int a, int b);\n"
               "#endif\n");
    const QString library = m_dir->filePath(QStringLiteral("util.c"));
    writeBytes(library,
               "#include \"lib/util.h\"\n"
               "int util_add(int a, int b)\n"
               "{\n"
               "    return a + b;\n"
               "}\n");
    const QString user = m_dir->filePath(QStringLiteral("app.c"));
    writeBytes(user,
               "#include \"lib/util.h\"\n"
               "#define ADD_ONE(x) util_add((x), 1)\n"
               "int use(void)\n"
               "{\n"
               "    return util_add(2, 3) + ADD_ONE(4);\n"
               "}\n");
    m_services->addFile(library, m_dir->path());
    m_services->addFile(user, m_dir->path());
    SourceBrowserWindow browser;
    ReferencesWindow references;
    m_services->references = &references;
    indexProject(browser);
    SourceBrowserListViewItem *add = nullptr;
    // The row may show the parameter names or just their types; the first spelling that is found
    // is kept.
    for (const QString &name :
         {QStringLiteral("util_add(int a, int b)"), QStringLiteral("util_add(int, int)")}) {
        if (!add)
            add = browser.findRow(name);
    }
    QVERIFY(add);
    browser.listView()->setCurrentItem(add);
    QSignalSpy finished(&references, &ReferencesWindow::searchFinished);
    browser.findReferences();
    QVERIFY(finished.wait(60000));

    QStringList rows;
    for (Q3ListViewItem *group = references.log()->listView()->firstChild(); group;
         group = group->nextSibling()) {
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
            const Bookmark &bookmark = std::as_const(*static_cast<BuildLogItem *>(row)).bookmark();
            rows << QStringLiteral("%1:%2:%3 %4")
                            .arg(QFileInfo(bookmark.location).fileName())
                            .arg(bookmark.line)
                            .arg(bookmark.column)
                            .arg(bookmark.title);
        }
    }
    // Unlike the test above, the order of the files is not checked here: sorting puts app.c,
    // util.c and util.h in a fixed sequence.
    rows.sort();
    QCOMPARE(rows,
             QStringList({"app.c:5:12 return util_add(2, 3) + ADD_ONE(4);",
                          // Where the macro that calls it is used.
                          "app.c:5:29 return util_add(2, 3) + ADD_ONE(4);",
                          "util.c:2:5 int util_add(int a, int b)",
                          "util.h:3:5 int util_add(int a, int b);"}));
    // app.c has two uses, util.c and util.h one each, which makes 4 results in 3 files.
    QCOMPARE(references.resultCount(), 4);
    QCOMPARE(references.filesWithResults(), 3);
}

void tst_NavigationLibclang::outlineOfAnOpenFile()
{
    CodeEdit *editor = m_editors->locateTextEditor(Path(m_main), 1, 1);
    QVERIFY(editor);
    OutlineWindow window;
    window.resize(300, 300);
    // The window is shown before it gets the editor, because a hidden outline does not build.
    window.show();
    QSignalSpy built(&window, &OutlineWindow::outlineBuilt);
    window.codeEditChanged(editor);
    QVERIFY(built.wait(60000));
    QStringList rows;
    for (Q3ListViewItem *row = window.listView()->firstChild(); row; row = row->nextSibling()) {
        rows << row->text(0);
        // Children get two leading spaces, so "  ticks" below can match only a nested row and not
        // one at the top level.
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            rows << QStringLiteral("  ") + child->text(0);
    }
    QVERIFY2(rows.contains(QStringLiteral("timer")), qPrintable(rows.join('|')));
    QVERIFY(rows.contains(QStringLiteral("  ticks")));
    QVERIFY(rows.contains(QStringLiteral("  period")));
    // Nested rows start with spaces and cannot match "^main", so this demands exactly one
    // top-level row for main, however its parameter list is spelled.
    QVERIFY(rows.filter(QRegularExpression(QStringLiteral("^main"))).size() == 1);
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(tst_NavigationLibclang)
#include "tst_navigationlibclang.moc"
