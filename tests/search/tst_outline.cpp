/*
 * Checks the outline builders and the window that uses them, with a fake code model in place of a
 * parser. The builder tests pass handwritten symbol records or markup lines straight to
 * OutlineBuilders and compare the tree, flattened to text by dump(). The window tests write a
 * file, open it in the fake editor window and activate it, and then read the rows, the previews or
 * the calls the model recorded. Trees of C files come from what a test stored in the model under
 * the file's path, not from the file's text, so the two must be kept in step by hand. Symbol
 * records count lines from 1, rows and carets from 0.
 */
#include "navigationfakes.h"
#include "testfiles.h"
#include "testregistry.h"

#include "compat/q3listview.h"
#include "editcore/codebufferposition.h"
#include "search/documentlines.h"
#include "search/outlinebuilders.h"
#include "search/outlinelistviewitem.h"
#include "search/outlinewindow.h"
#include "search/registermapview.h"
#include "search/xmloutlinelistviewitem.h"
#include "widgets/ambrellistview.h"

#include <QFontMetrics>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QTextDocument>
#include <memory>

#include <vector>

namespace {

// "kind|parentKey|key|displayText|line|definition", as the code model lists a file.
CodeModelSymbols records(const QStringList &lines)
{
    CodeModelSymbols list;
    for (const QString &line : lines) {
        // The bar separates the fields, so a display text must not contain one. Missing fields
        // read as empty strings, and as 0 where a number is wanted.
        const QStringList parts = line.split(QLatin1Char('|'));
        CodeModelSymbol record;
        record.kind = parts.value(0).toInt();
        record.parentKey = parts.value(1);
        record.key = parts.value(2);
        record.displayText = parts.value(3);
        record.line = parts.value(4).toInt();
        // The sixth field may be left out and then means a definition; a 0 there marks a mere
        // declaration.
        record.isDefinition = parts.value(5, QStringLiteral("1")).toInt();
        // The name is the display text up to the first parenthesis: "send(int, const char *, ...)"
        // gives "send", and "limit" stays whole.
        record.name = parts.value(3).section(QLatin1Char('('), 0, 0);
        list << record;
    }
    return list;
}

// The rows indented by depth, each with its line; closed rows with children marked.
QStringList dump(const Q3ListView *view)
{
    QStringList lines;
    // Rows still to be visited, with their depth. An explicit stack replaces recursion, and the
    // row on top is the next one printed.
    std::vector<std::pair<Q3ListViewItem *, int>> pending;
    const auto pushChildren = [&pending](Q3ListViewItem *first, int depth) {
        std::vector<Q3ListViewItem *> rows;
        for (Q3ListViewItem *row = first; row; row = row->nextSibling())
            rows.push_back(row);
        // Siblings are pushed last to first so that the first one is popped first, which gives the
        // order seen on screen.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            pending.emplace_back(*it, depth);
    };
    pushChildren(view->firstChild(), 0);
    while (!pending.empty()) {
        // Binds a copy, not a reference, because pop_back() destroys the entry on the next line.
        const auto [row, depth] = pending.back();
        pending.pop_back();
        QString text = QString(depth * 2, QLatin1Char(' ')) + row->text(0);
        if (auto *outline = dynamic_cast<OutlineListViewItem *>(row))
            text += QStringLiteral(" @%1").arg(outline->line());
        // Only the mark depends on the open state: the children of a closed row are still listed
        // after it.
        if (row->childCount() > 0 && !row->isOpen())
            text += QStringLiteral(" [closed]");
        lines << text;
        pushChildren(row->firstChild(), depth + 1);
    }
    return lines;
}

Q3ListViewItem *boldRow(const Q3ListView *view)
{
    // The first child is null in an empty view. Null entries are dropped in the loop, so the
    // pushes below need no checks.
    std::vector<Q3ListViewItem *> pending{view->firstChild()};
    while (!pending.empty()) {
        Q3ListViewItem *row = pending.back();
        pending.pop_back();
        if (!row)
            continue;
        if (auto *item = dynamic_cast<AmbrelListViewItem *>(row); item && item->bold)
            return row;
        // The sibling goes below the child on the stack, so a row's children are searched before
        // the next row and the topmost bold row wins.
        pending.push_back(row->nextSibling());
        pending.push_back(row->firstChild());
    }
    return nullptr;
}

void prepare(AmbrelListView &view)
{
    // Rows need a column to hold their text. A sort column of -1 turns sorting off, so the tree
    // keeps the order in which the builder placed the rows.
    view.addColumn(QStringLiteral("Outline"));
    view.setSorting(-1);
}

} // namespace

// The fixture gives every test its own directory, recording model and fake editors. The outline
// window is made on demand by shownWindow(), because some tests call the builders alone or need a
// window that stays hidden.
class tst_Outline : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void codeTreeFollowsScopesAndGroups_data();
    void codeTreeFollowsScopesAndGroups();
    void codePreviewIsEscapedSignatures();
    void hiddenWindowOnlyClears();
    void equalCallsRebuildOnceAndFilesSwitchCancel();
    void headerWithoutEditorShowsNothing();
    void editorHandedOverBeforeItIsListedFills();
    void caretMarksItsRowOrTheOneBefore();
    void rowsLeadToTheirLines();
    void markupOutlineFollowsCommands_data();
    void markupOutlineFollowsCommands();
    void xmlOutlineShowsElementsAttributesAndText();
    void xmlOutlineKeepsNonAsciiText();
    void registersLayOutTheirBits();
    void deviceTreeFromCompilerOutput();

private:
    OutlineWindow *shownWindow();
    CodeEdit *openFile(const QString &name, const QByteArray &text);

    QTemporaryDir *m_dir = nullptr;
    // Answers with the symbols a test stores under a path and records index requests and cancels,
    // which the tests use to tell a rebuild from a call that was ignored.
    RecordingCodeModel *m_model = nullptr;
    Service<CodeModel>::Registration *m_modelRegistration = nullptr;
    FakeEditorWindow *m_editors = nullptr;
    // Null unless a test called shownWindow(); cleanup() deletes it.
    OutlineWindow *m_window = nullptr;
};

void tst_Outline::init()
{
    m_dir = new QTemporaryDir;
    m_model = new RecordingCodeModel;
    m_modelRegistration = new Service<CodeModel>::Registration(m_model);
    m_editors = new FakeEditorWindow;
}

void tst_Outline::cleanup()
{
    // The window goes first, while the editors and the model it works with still exist. The reset
    // to null matters because init() does not touch this pointer, and a test without a window
    // would otherwise have it deleted a second time.
    delete m_window;
    m_window = nullptr;
    delete m_editors;
    // The registration was built on the bare model pointer, so it has to end before the model
    // does.
    delete m_modelRegistration;
    delete m_model;
    delete m_dir;
}

OutlineWindow *tst_Outline::shownWindow()
{
    // Meant for one call per test, since m_window holds a single window. Showing it is essential:
    // a hidden one ignores the active file.
    m_window = new OutlineWindow;
    m_window->resize(300, 400);
    m_window->show();
    return m_window;
}

CodeEdit *tst_Outline::openFile(const QString &name, const QByteArray &text)
{
    const QString path = m_dir->filePath(name);
    // Written before the editor is requested, so that there is a file to open at that path.
    writeBytes(path, text);
    return m_editors->locateTextEditor(Path(path), 1, 1);
}

void tst_Outline::codeTreeFollowsScopesAndGroups_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QStringList>("tree");

    QTest::newRow("two file-scope variables form a closed group")
            << QStringList{"9||c:@a|a|1", "9||c:@b|b|2", "8||c:@F@f|f(void)|4"} << true
            << QStringList{"File scope variables @0 [closed]", "  a @0", "  b @1", "f(void) @3"};
    // One variable alone is not worth a heading, so the group appears only from two members on.
    QTest::newRow("a single variable stays a row")
            << QStringList{"9||c:@a|a|1", "8||c:@F@f|f(void)|3"} << true
            << QStringList{"a @0", "f(void) @2"};
    // Nesting comes from the second field, which repeats the key of the enclosing record. A
    // top-level record leaves it empty.
    QTest::newRow("a class with two methods and a field, then a function")
            << QStringList{"4||c:@S@A|A|1",
                           "21|c:@S@A|c:@S@A@F@m|m()|2",
                           "21|c:@S@A|c:@S@A@F@n|n()|3",
                           "6|c:@S@A|c:@S@A@x|x|4",
                           "8||c:@F@g|g()|6"}
            << true << QStringList{"A @0", "  m() @1", "  n() @2", "  x @3", "g() @5"};
    // Two neighbouring variables would form a group at file scope, but a and b have hw as their
    // parent and remain plain rows. The main() row returns to the top level after two levels of
    // nesting.
    QTest::newRow("namespaces nest, their variables stay ungrouped")
            << QStringList{"22||c:@N@hw|hw|1",
                           "9|c:@N@hw|c:@N@hw@a|a|2",
                           "9|c:@N@hw|c:@N@hw@b|b|3",
                           "22|c:@N@hw|c:@N@hw@N@io|io|4",
                           "8|c:@N@hw@N@io|c:@N@hw@N@io@F@put|put(char)|5",
                           "8|c:@N@hw|c:@N@hw@F@init|init()|7",
                           "8||c:@F@main|main()|9"}
            << true
            << QStringList{"hw @0",
                           "  a @1",
                           "  b @2",
                           "  io @3",
                           "    put(char) @4",
                           "  init() @6",
                           "main() @8"};
    // The record just before g() belongs to B, yet g() names A as its parent. The builder has to
    // go by the key and not by the row it added last.
    QTest::newRow("a method after a nested class stays in its class")
            << QStringList{"4||c:@S@A|A|1",
                           "4|c:@S@A|c:@S@A@S@B|B|2",
                           "21|c:@S@A@S@B|c:@S@A@S@B@F@f|f()|3",
                           "21|c:@S@A|c:@S@A@F@g|g()|5"}
            << true << QStringList{"A @0", "  B @1", "    f() @2", "  g() @4"};
    // C is also a define, but the typedef rows separate it from A and B. It does not join their
    // group, and being alone it gets none of its own. The 0 at the end of fwd marks the
    // declaration.
    QTest::newRow("defines and includes gather, a declaration is a typedef row")
            << QStringList{"503||inc1|stdio.h|1",
                           "503||inc2|string.h|2",
                           "501||c:macro@A|A|4",
                           "501||c:macro@B|B|5",
                           "2||c:@S@fwd|fwd|7|0",
                           "20||c:@T@u8|u8|8",
                           "501||c:macro@C|C|10"}
            << true
            << QStringList{"#includes @0 [closed]",
                           "  stdio.h @0",
                           "  string.h @1",
                           "#defines @3 [closed]",
                           "  A @3",
                           "  B @4",
                           "File scope typedefs @6 [closed]",
                           "  fwd @6",
                           "  u8 @7",
                           "C @9"};
    QTest::newRow("without grouping every row stays")
            << QStringList{"501||c:macro@A|A|1", "501||c:macro@B|B|2", "9||c:@a|a|3", "9||c:@b|b|4"}
            << false << QStringList{"A @0", "B @1", "a @2", "b @3"};
    // The record for p names the function as its parent, yet move(P *) ends up without children.
    QTest::newRow("a struct holds its fields, a parameter adds no row")
            << QStringList{"2||c:@S@P|P|1",
                           "6|c:@S@P|c:@S@P@x|x|2",
                           "6|c:@S@P|c:@S@P@y|y|3",
                           "8||c:@F@move|move(P *)|5",
                           "10|c:@F@move|c:@F@move@p|p|5"}
            << true << QStringList{"P @0", "  x @1", "  y @2", "move(P *) @4"};
}

void tst_Outline::codeTreeFollowsScopesAndGroups()
{
    QFETCH(QStringList, records);
    QFETCH(bool, grouped);
    AmbrelListView view;
    prepare(view);
    OutlineBuilders::CodeOptions options;
    // One column drives all three switches, so a mix of grouped and ungrouped kinds is not covered
    // here.
    options.groupDefines = options.groupIncludes = options.groupFileScope = grouped;
    // The leading colons reach the helper function, which the fetched variable of the same name
    // hides.
    OutlineBuilders::buildCodeOutline(&view, ::records(records), options);
    QTEST(dump(&view), "tree");
}

void tst_Outline::codePreviewIsEscapedSignatures()
{
    AmbrelListView view;
    prepare(view);
    // The list keeps the order of these strings, and the assignments below rely on it: 0 is send,
    // 1 and 2 are its parameters, 3 is limit and 4 is stop.
    CodeModelSymbols list = records({"8||c:@F@send|send(int, const char *, ...)|3",
                                     "10|c:@F@send|c:@F@send@port|port|3",
                                     "10|c:@F@send|c:@F@send@format|format|3",
                                     "9||c:@limit|limit|6",
                                     "8||c:@F@stop|stop()|8"});
    list[0].type = QStringLiteral("int");
    list[0].isVariadic = 1;
    // The comment carries markup and a script on purpose: the preview is HTML, so they must come
    // out as visible text.
    list[0].comment = QStringLiteral("Sends <b>one</b> line<script>alert(1)</script>");
    list[1].type = QStringLiteral("int");
    list[2].type = QStringLiteral("const char *");
    list[3].comment = QStringLiteral("a < b && c");
    OutlineBuilders::buildCodeOutline(&view, list, OutlineBuilders::CodeOptions());

    // Parameter names and types come from the parameter records, although those add no rows. Later
    // parameters are indented by nine spaces, the length of "int send(", and the variadic flag
    // adds the "..." line. limit has no type and shows its name and comment; stop has no comment
    // and does not appear.
    QCOMPARE(OutlineBuilders::codeOutlineHtml(&view),
             QStringLiteral("<pre>int send(int port,\n"
                            "         const char * format,\n"
                            "         ...);</pre>"
                            "Sends &lt;b&gt;one&lt;/b&gt; line&lt;script&gt;alert(1)&lt;/script&gt;"
                            "<hr/>limita &lt; b &amp;&amp; c"));

    // The preview fetches nothing a document names and follows no link.
    struct Probe : OutlinePreview
    {
        using OutlinePreview::loadResource;
    } preview;
    preview.setContent(QStringLiteral("<img src=\"file:///etc/hostname\"><p>x</p>"));
    // Asks for the image directly, as a text browser does while laying out a page. An invalid
    // variant means that nothing was loaded.
    QVERIFY(!preview.loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname"))
                     .isValid());
    QVERIFY(!preview.openLinks());
}

void tst_Outline::hiddenWindowOnlyClears()
{
    CodeEdit *editor = openFile(QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    QVERIFY(editor);
    // A local window that is never shown, in place of shownWindow(). It must neither remember the
    // file nor ask the model to index it.
    OutlineWindow window;
    window.setActiveFile(editor->fileName());
    QVERIFY(window.currentFile().isEmpty());
    QVERIFY(m_model->indexRequests.isEmpty());
}

void tst_Outline::equalCallsRebuildOnceAndFilesSwitchCancel()
{
    CodeEdit *editor = openFile(QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    const QString path = editor->fileName().filePath();
    // The symbols must be in place before the file is activated, because the model answers from
    // this table.
    m_model->symbols[path] = records({"8||c:@F@main|main(void)|1"});
    OutlineWindow *window = shownWindow();
    window->setActiveFile(editor->fileName());
    QTRY_COMPARE(window->buildCount(), 1);
    QCOMPARE(dump(window->listView()), QStringList{"main(void) @0"});
    window->setActiveFile(editor->fileName());
    // Gives a rebuild that was merely queued the time to run, so the unchanged counts really mean
    // that the second call was ignored.
    QTest::qWait(20);
    QCOMPARE(window->buildCount(), 1);
    QCOMPARE(m_model->indexRequests.size(), 1);
    // A save is news, though: the outline is built again from what the file holds now.
    m_model->symbols[path] = records({"8||c:@F@main|main(void)|1", "8||c:@F@twice|twice(int)|3"});
    // The path is the same as before, so only the notice of the save can cause the second build
    // and the second index request.
    window->editorSaved(editor);
    QTRY_COMPARE(window->buildCount(), 2);
    QCOMPARE(dump(window->listView()), (QStringList{"main(void) @0", "twice(int) @2"}));
    QCOMPARE(m_model->indexRequests.size(), 2);

    // Another file while a parse is out drops the parse.
    m_model->immediate = false;
    CodeEdit *other = openFile(QStringLiteral("other.c"), "void f(void);\n");
    window->setActiveFile(other->fileName());
    QVERIFY(window->isParsePending());
    // The model was told to hold its answers back, so the parse of other.c is still out when the
    // file changes again. One cancel in total also shows that the switch to other.c, made with no
    // parse out, cancelled nothing.
    window->setActiveFile(editor->fileName());
    QCOMPARE(m_model->cancels, 1);
}

void tst_Outline::headerWithoutEditorShowsNothing()
{
    const QString header = m_dir->filePath(QStringLiteral("uart.h"));
    writeBytes(header, "void uart_init(void);\n");
    OutlineWindow *window = shownWindow();
    // The header exists on disk but was never opened in the fake editor window. The outline then
    // stays empty and no parse is requested.
    window->setActiveFile(Path(header));
    QTest::qWait(20);
    QVERIFY(window->listView()->firstChild() == nullptr);
    QVERIFY(m_model->indexRequests.isEmpty());
}

// A restored session makes its editor current while the main window is still opening it: the
// outline builds from the editor it was given, not only once the window lists it.
void tst_Outline::editorHandedOverBeforeItIsListedFills()
{
    CodeEdit *editor = openFile(QStringLiteral("restored.c"), "int main(void) { return 0; }\n");
    const QString path = editor->fileName().filePath();
    m_model->symbols[path] = records({"8||c:@F@main|main(void)|1"});
    // Replaces the listed editor by null, so the window cannot find it through the editor list.
    // From here on the test owns the editor, through the pointer below.
    m_editors->adopt(path, nullptr);
    std::unique_ptr<CodeEdit> owned(editor);
    OutlineWindow *window = shownWindow();
    window->codeEditChanged(editor);
    QTRY_COMPARE(window->buildCount(), 1);
    QCOMPARE(dump(window->listView()), QStringList{"main(void) @0"});
    // Done by hand because the editor dies at the end of this function, before cleanup() runs, and
    // the window has to go before it. The null keeps cleanup() from deleting the window again.
    delete m_window;
    m_window = nullptr;
}

void tst_Outline::caretMarksItsRowOrTheOneBefore()
{
    CodeEdit *editor = openFile(QStringLiteral("two.c"),
                                "void first(void)\n{\n}\n\n\nvoid second(void)\n{\n}\n");
    m_model->symbols[editor->fileName().filePath()]
            = records({"8||c:@F@first|first(void)|1", "8||c:@F@second|second(void)|6"});
    OutlineWindow *window = shownWindow();
    // Caret lines count from 0, so this is the blank line after first(), which has no row of its
    // own. Set before the editor is handed over, it decides the mark of the first build.
    editor->setCaretPosition(CodeBufferPosition(3, 0));
    window->codeEditChanged(editor);
    QTRY_COMPARE(window->buildCount(), 1);
    QVERIFY(boldRow(window->listView()));
    QCOMPARE(boldRow(window->listView())->text(0), QStringLiteral("first(void)"));

    editor->setCaretPosition(CodeBufferPosition(5, 2));
    window->syncStructure();
    QCOMPARE(boldRow(window->listView())->text(0), QStringLiteral("second(void)"));
    // The marked row becomes the current one too, so bold and selection do not drift apart.
    QCOMPARE(window->listView()->currentItem(), boldRow(window->listView()));

    // Before every row: the first row.
    editor->setCaretPosition(CodeBufferPosition(0, 0));
    window->syncStructure();
    QCOMPARE(boldRow(window->listView())->text(0), QStringLiteral("first(void)"));
}

void tst_Outline::rowsLeadToTheirLines()
{
    CodeEdit *editor = openFile(QStringLiteral("go.c"), "int f();\n\nstatic int value = 3;\n");
    m_model->symbols[editor->fileName().filePath()]
            = records({"8||c:@F@f|f()|1", "9||c:@value|value|3"});
    OutlineWindow *window = shownWindow();
    window->codeEditChanged(editor);
    QTRY_COMPARE(window->buildCount(), 1);
    Q3ListViewItem *value = window->listView()->firstChild()->nextSibling();
    QCOMPARE(value->text(0), QStringLiteral("value"));
    window->doubleClicked(value);
    QCOMPARE(m_editors->located.last(), editor->fileName().filePath() + QStringLiteral(":3:-1"));
    QCOMPARE(editor->caret().line, 2);
    // The caret still ends on the name itself: "static int " is 11 characters long, so value
    // starts at column 11 counted from 0.
    QCOMPARE(editor->caret().column, 11);
}

void tst_Outline::markupOutlineFollowsCommands_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("tree");

    QStringList document;
    // Ten empty lines shift the commands to indexes 10 to 12, so the expected numbers prove that
    // real line positions are kept.
    for (int i = 0; i < 10; ++i)
        document << QString();
    document << "\\split"
             << "\\title Getting started"
             << "\\section Intro";
    // A chapter opened at index 10 is listed at 11, the line of its title, and the section becomes
    // its child.
    QTest::newRow("split, title and section")
            << document << QStringList{"Getting started @11", "  Intro @12"};
    // The first two lines come before any \\split and leave no rows. The chapter then has no
    // title, so its row is empty text plus " @3", and the task on that same line is its first
    // child.
    QTest::newRow("commands before the first chapter are ignored")
            << QStringList{"\\section Lost",
                           "\\task Lost too",
                           "\\split",
                           "\\task Build",
                           "\\subsection Flags"}
            << QStringList{" @3", "  Build @3", "  Flags @4"};
    // Both parts lie between "down" and "up" and so hang below Manual, side by side. After "up"
    // the next chapter is back at the top level.
    QTest::newRow("contents down nests chapters until contents up")
            << QStringList{"\\split",
                           "\\title Manual",
                           "\\contents down",
                           "\\split",
                           "\\title Part one",
                           "\\split",
                           "\\title Part two",
                           "\\contents up",
                           "\\split",
                           "\\title Appendix"}
            << QStringList{"Manual @1", "  Part one @4", "  Part two @6", "Appendix @9"};
}

void tst_Outline::markupOutlineFollowsCommands()
{
    QFETCH(QStringList, lines);
    AmbrelListView view;
    prepare(view);
    // The adapter presents the string list as document lines, so the builder runs without an
    // editor or a file.
    OutlineBuilders::buildMarkupOutline(&view, StringListLines(lines));
    QTEST(dump(&view), "tree");
}

void tst_Outline::xmlOutlineShowsElementsAttributesAndText()
{
    CodeEdit *editor = openFile(QStringLiteral("page.xml"),
                                "<doc>\n"
                                "<!-- the\n  first -->\n"
                                "<a c=\"2\" b=\"1\">some <i>styled</i> text</a>\n"
                                "</doc>\n");
    OutlineWindow *window = shownWindow();
    window->setActiveFile(editor->fileName());
    // Read without waiting: XML is outlined within setActiveFile() itself and does not go through
    // the code model.
    Q3ListViewItem *doc = window->listView()->firstChild();
    QVERIFY(doc);
    // The comment is the first child of doc, so the element follows as its sibling.
    Q3ListViewItem *a = doc->firstChild()->nextSibling();
    a->setOpen(false);
    // A closed row sums up its element, with the attributes in source order and the nested text
    // joined. Once open it shows the bare tag, because the children then carry the rest.
    QCOMPARE(a->text(0), QStringLiteral("a c=\"2\" b=\"1\" some styled text"));
    a->setOpen(true);
    QCOMPARE(a->text(0), QStringLiteral("a"));
    doc->setOpen(true);
    // The attribute rows are sorted by name, b before c, unlike in the summary. The line break
    // inside the comment collapses to one space, and the comment's row has the line where it
    // starts.
    QCOMPARE(dump(window->listView()),
             QStringList({"doc @0",
                          "  the first @1",
                          "  a @3",
                          "    b=1 @3",
                          "    c=2 @3",
                          "    some @3",
                          "    i styled @3 [closed]",
                          "      styled @3",
                          "    text @3"}));
    auto *attribute = static_cast<XMLOutlineListViewItem *>(a->firstChild());
    QCOMPARE(attribute->textColor(0), QColor(128, 128, 128));
    // The highlight covers the name alone, which is one character in "b=1".
    QCOMPARE(attribute->highlightLength, 1);
    QCOMPARE(attribute->highlightColor, QColor(0, 128, 0));
    QCOMPARE(window->htmlView()->content(), QString());

    // HTML files are previewed as text only; a broken file outlines nothing.
    CodeEdit *page
            = openFile(QStringLiteral("index.html"), "<html><body><p>Hi<script>x()</script></p>");
    // The body and html tags are left open, so the page is not well-formed XML. The tree is
    // emptied of the earlier document, and the preview gets the page's text unchanged.
    window->setActiveFile(page->fileName());
    QVERIFY(window->listView()->firstChild() == nullptr);
    QCOMPARE(window->htmlView()->content(), page->text());
}

void tst_Outline::xmlOutlineKeepsNonAsciiText()
{
    // The literals are split because a hex escape takes in all hex digits that follow it: the b of
    // "bersicht" and the final e would otherwise become part of the escape.
    CodeEdit *editor = openFile(QStringLiteral("notes.xml"),
                                "<notes title=\"\xc3\x9c"
                                "bersicht\">Gr\xc3\xbc\xc3\x9f"
                                "e \xe2\x9c\x93</notes>\n");
    OutlineWindow *window = shownWindow();
    window->setActiveFile(editor->fileName());
    // An open row shows only its tag; closed, it would repeat the attribute and the text in its
    // summary.
    window->listView()->firstChild()->setOpen(true);
    QCOMPARE(dump(window->listView()),
             QStringList({QStringLiteral("notes @0"),
                          QString::fromUtf8("  title=\xc3\x9c"
                                            "bersicht @0"),
                          QString::fromUtf8("  Gr\xc3\xbc\xc3\x9f"
                                            "e \xe2\x9c\x93 @0")}));
}

void tst_Outline::registersLayOutTheirBits()
{
    // CTRL gives start and size in decimal, octal and hexadecimal and leaves gaps between its
    // fields. DATA has neither fields nor an access attribute, which exercises the defaults.
    CodeEdit *editor
            = openFile(QStringLiteral("map.xml"),
                       "<!DOCTYPE Board_Memory_Definition_File>\n"
                       "<Root name=\"Chip\">\n"
                       " <MemorySegment name=\"Peripherals\" start=\"0x40000000\">\n"
                       "  <RegisterGroup name=\"UART\">\n"
                       "   <Register name=\"CTRL\" start=\"0x0\" size=\"4\" access=\"ReadOnly\">\n"
                       "    <BitField name=\"EN\" start=\"0\" size=\"4\"/>\n"
                       "    <BitField name=\"MODE\" start=\"010\" size=\"0x4\"/>\n"
                       "   </Register>\n"
                       "   <Register name=\"DATA\" start=\"4\" size=\"1\"/>\n"
                       "  </RegisterGroup>\n"
                       " </MemorySegment>\n"
                       "</Root>\n");
    OutlineWindow *window = shownWindow();
    window->setActiveFile(editor->fileName());
    // This document gets the register map as its preview, not the HTML view.
    QCOMPARE(window->currentPreview(), window->registerMapView());
    const QList<RegisterLayout> &registers = window->registerMapView()->registers();
    QCOMPARE(registers.size(), 2);
    const RegisterLayout &control = registers.first();
    QCOMPARE(control.name, QStringLiteral("CTRL"));
    QCOMPARE(control.access, QStringLiteral("ReadOnly"));
    // The size attribute counts bytes: 4 bytes make 32 bits, and the single byte of DATA makes 8.
    QCOMPARE(control.bits, 32);
    QCOMPARE(control.cellWidth, 30);
    // EN covers bits 0 to 3 and MODE bits 8 to 11. The unused bits between them form one run of 4,
    // and each bit of a run holds the length of the whole run.
    for (int bit = 4; bit <= 7; ++bit)
        QCOMPARE(control.spans[size_t(bit)], 4);
    // The second gap reaches from bit 12 to the top of the register, 20 bits in all.
    for (int bit = 12; bit <= 31; ++bit)
        QCOMPARE(control.spans[size_t(bit)], 20);
    // "010" is octal: the field starts at bit 8.
    QCOMPARE(control.fieldNames[9], QStringLiteral("MODE"));
    const RegisterLayout &data = registers.last();
    QCOMPARE(data.bits, 8);
    // The register has no access attribute, so this is the default. Without any field its 8 bits
    // form a single run.
    QCOMPARE(data.access, QStringLiteral("Read/Write"));
    QCOMPARE(data.spans[0], 8);

    const int heading = QFontMetrics(window->registerMapView()->headingFont()).lineSpacing();
    QCOMPARE(control.top, 10);
    // The second row starts below the first with room for two lines of heading. The height is
    // taken from the view's own heading font, so the check holds whatever font the machine has.
    QCOMPARE(data.top, control.top + control.rowHeight - 1 + 2 * heading + 20);
    QCOMPARE(window->registerMapView()->contentsSize(),
             QSize(1000, data.top + data.rowHeight - 1 + 40));

    // The caret in a register marks its row.
    editor->setCaretPosition(CodeBufferPosition(4, 0));
    window->syncStructure();
    QCOMPARE(static_cast<XMLOutlineListViewItem *>(boldRow(window->listView()))->tag(),
             QStringLiteral("Register"));
}

void tst_Outline::deviceTreeFromCompilerOutput()
{
    const QString dtc = QStandardPaths::findExecutable(QStringLiteral("dtc"));
    // A missing tool fails the test and does not skip it, so a machine without dtc cannot pass
    // unnoticed.
    QVERIFY2(!dtc.isEmpty(), "dtc (Debian's device-tree-compiler) is needed");
    const QString source = m_dir->filePath(QStringLiteral("board.dts"));
    writeBytes(source,
               "/dts-v1/;\n"
               "/ {\n"
               "    model = \"Board rev B\";\n"
               "    #address-cells = <1>;\n"
               "    #size-cells = <1>;\n"
               "    uart0: serial@4000 {\n"
               "        compatible = \"vendor,uart\", \"ns16550\";\n"
               "        reg = <0x4000 0x100>;\n"
               "        status = \"okay\";\n"
               "    };\n"
               "    chosen { };\n"
               "};\n");
    const QString compiled = m_dir->filePath(QStringLiteral("board.dts_compiled"));
    QProcess compiler;
    // Source goes in and source comes out, so the outline reads dtc's own layout of the tree and
    // not the text written above. The -q option quiets its warnings.
    compiler.start(dtc, {"-q", "-I", "dts", "-O", "dts", "-o", compiled, source});
    // Also false if the program never started, so the exit code below belongs to a finished run.
    QVERIFY(compiler.waitForFinished(60000));
    QCOMPARE(compiler.exitCode(), 0);

    OutlineWindow *window = shownWindow();
    // No editor is open for this path: unlike the header above, compiler output is read straight
    // from disk.
    window->setActiveFile(Path(compiled));
    auto *root = static_cast<XMLOutlineListViewItem *>(window->listView()->firstChild());
    QVERIFY(root);
    QCOMPARE(root->tag(), QStringLiteral("/"));
    QCOMPARE(root->plain, 0);
    QVERIFY(root->nextSibling() == nullptr);
    XMLOutlineListViewItem *serial = nullptr;
    QStringList rootAttributes;
    for (Q3ListViewItem *row = root->firstChild(); row; row = row->nextSibling()) {
        auto *item = static_cast<XMLOutlineListViewItem *>(row);
        // Properties and child nodes are mixed below the root and told apart by kind. The node is
        // matched by the end of its tag, because a label such as "uart0:" may stand before the
        // name.
        if (item->kind() == XMLOutlineListViewItem::Attribute)
            rootAttributes << item->tag();
        else if (item->tag().endsWith(QLatin1String("serial@4000")))
            serial = item;
    }
    // An attribute's tag holds the whole property, with the name, the equals sign and the quoted
    // value.
    QVERIFY(rootAttributes.contains(QStringLiteral("model=\"Board rev B\"")));
    QVERIFY(serial);
    QStringList serialAttributes;
    for (Q3ListViewItem *row = serial->firstChild(); row; row = row->nextSibling())
        serialAttributes << static_cast<XMLOutlineListViewItem *>(row)->tag();
    // A property with several strings stays one row, with its quotes and commas kept. On failure
    // the rows found are printed.
    QVERIFY2(serialAttributes.contains(QStringLiteral("compatible=\"vendor,uart\", \"ns16550\"")),
             qPrintable(serialAttributes.join(QLatin1Char('|'))));
    QVERIFY(serialAttributes.contains(QStringLiteral("status=\"okay\"")));

    // An unreadable file outlines nothing.
    window->setActiveFile(Path(m_dir->filePath(QStringLiteral("missing.dts_compiled"))));
    // The board's tree was on display until now, so this proves that the old rows are removed and
    // not just that none were added.
    QVERIFY(window->listView()->firstChild() == nullptr);
}

QTEST_MAIN(tst_Outline)
#include "tst_outline.moc"
