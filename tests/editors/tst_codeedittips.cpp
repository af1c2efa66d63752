// The code editor's tips, its handling of the code model's cursor answers, the diagnostic
// popup, the HUD and the debugger commands, against fakes of the code model, the main window,
// the breakpoint store and the debugger: which signal a hover raises and with which
// expression, where go to definition and declaration lead (and the question it asks when
// nothing is found), how a diagnostic title is shown, which commands the HUD offers, and
// what each debugger command hands on.

#include "codemodel/codemodel.h"
#include "editcore/debuggerservice.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "editors/suggestionpopup.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "testregistry.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/texticonlabel.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <optional>

// Places a real CodeEdit among fakes that answer from plain fields and record what they are asked,
// so a test sets fields, triggers the editor and compares the records. TipsFixture registers the
// main fakes as services before it builds the editor. Cursor answers and tips from the code model
// are polled for, so tests use the QTRY macros to wait for a result and qWait to show that nothing
// has happened yet. The diagnostic popup, the suggestion popup and the tool tip are shared by all
// editors, which is why cleanup() clears them after each test.
class tst_CodeEditTips : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void aMarginHoverAsksOnlyForTheMarginTip();
    void aHoverWhileDebuggingAsksForTheWholeExpression();
    void aHoverOtherwiseAsksTheCodeModel();
    void cursorAnswers_data();
    void cursorAnswers();
    void indexingIsWaitedFor();
    void referencesOfAnUnknownPlaceAreReported();
    void diagnosticTitles_data();
    void diagnosticTitles();
    void lowSeverityShowsNoPopupButRemovesTheOld();
    void aDiagnosticClosesTheSuggestionPopup();
    void tipsGoWithTheirEditor_data();
    void tipsGoWithTheirEditor();
    void aTipRequestThatClosesTheEditorIsSafe();
    void theHudOffersTheCommandsOfItsContext();
    void debuggerCommands();
    void theNumericArgumentCountsTheNextCommand();
    void previewCentresTheLine();
};

namespace {

// A code model whose slowness the test controls. evaluateCursor() only notes the question and
// keeps hold of the place for the answer; the test later fills in the text and raises the
// evaluated flag, as a finished evaluation would.
class TipModel : public CodeModel
{
public:
    // While this is true a hover must not start an evaluation.
    bool busy = false;
    int evaluations = 0;
    int line = 0;
    int column = 0;
    // Lowered by each evaluateCursor() call and raised again only by the test, which is what lets
    // a tip through.
    bool evaluated = true;
    // True from the start, so a cursor reference is answered at the first poll unless a test
    // lowers it.
    bool referenced = true;
    // Weak on purpose of the check: the fake doesn't keep the answer alive, so lock() gives a
    // pointer only while the asking side still holds it.
    std::weak_ptr<QString> text;

    void evaluateCursor(const QString &,
                        int atLine,
                        int atColumn,
                        const CodeModelUnsavedFiles &,
                        const QStringList &,
                        const std::shared_ptr<QString> &answer) override
    {
        ++evaluations;
        line = atLine;
        column = atColumn;
        text = answer;
        evaluated = false;
    }
    bool isBusy() const override { return busy; }
    bool cursorEvaluated() override { return evaluated; }
    bool cursorReferencedReady() override { return referenced; }
};

// Records each call in the editor role and, for a jump, hands back the editor the test has chosen.
class TipsMainWindow : public NullEditorMainWindow
{
public:
    // Idle unless a test says otherwise, so a plain fixture behaves as if no program were being
    // debugged.
    int state = Idle;
    QList<Bookmark> visited;
    QList<Bookmark> located;
    // What a jump returns. Null stands for a jump that opened no editor, and a test that looks at
    // openedFrom() has to set it.
    CodeEdit *opened = nullptr;
    QStringList scripts;
    QList<quint32> disassembly;

    int debugState() const override { return state; }
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override
    {
        visited << bookmark;
        return opened;
    }
    void locateBookmark(const Bookmark &bookmark) override { located << bookmark; }
    void runScript(const QString &text, const QString &fileName) override
    {
        // One flat list with the file name before the text, so each run adds two entries.
        scripts << fileName << text;
    }
    void locateDisassembly(quint32 address) override { disassembly << address; }
};

// The main window's shared core and the rest of the editor role: one window, as the editors
// see it, with TipsMainWindow's records.
class TipsWindow : public NullMainWindowInterface, public TipsMainWindow
{
public:
    // As indexingIsWaitedFor() steps through it: 0 means nothing is indexed, 1 that indexing is
    // under way and 2 that the index can be used.
    int browserState = 0;
    bool browserHas = false;
    bool debugHas = false;
    // Holds the names of the latest lookup only, since each call replaces them, whereas the
    // browser's queries add up.
    QStringList debugNames;
    QStringList browserQueries;
    int browserShown = 0;
    QStringList references;
    QStringList watches;
    QStringList removed;
    QStringList memory;
    // Indexed directly by the group number the editor asks for, so only 0 to 3 are valid. The
    // actions belong to others; a test that deletes their owner must clear the list.
    QList<QAction *> groups[4];

    int sourceBrowserState() const override { return browserState; }
    bool
    sourceBrowserSymbol(const QString &key, const QString &name, Bookmark *location) const override
    {
        // The interface makes this lookup const, but the record has to grow. The cast is allowed
        // because the fixture's window is not itself a const object.
        const_cast<TipsWindow *>(this)->browserQueries << key << name;
        if (browserHas)
            *location = Bookmark(QStringLiteral("/src/indexed.c"), 30, 5);
        // On false the location is left as the caller passed it.
        return browserHas;
    }
    void showSourceBrowser() override { ++browserShown; }
    bool debugSymbolLocation(const QStringList &names, Bookmark *location) const override
    {
        const_cast<TipsWindow *>(this)->debugNames = names;
        if (debugHas)
            *location = Bookmark(QStringLiteral("/src/debug.c"), 40, 7);
        return debugHas;
    }
    void findReferences(const QString &key, const QString &spelling) override
    {
        references << key << spelling;
    }
    QList<QAction *> editorHudActions(int group) const override { return groups[group]; }
    void quickWatch(CodeEdit *, const Path &file, int line, const QString &expression) override
    {
        watches << QStringLiteral("%1:%2:%3").arg(file.toString()).arg(line).arg(expression);
    }
    void removeWatch(const QString &expression, const Path &, int line) override
    {
        removed << QStringLiteral("%1:%2").arg(expression).arg(line);
    }
    void showMemory(const QString &address, const QString &size) override
    {
        memory << address << size;
    }
};

// Keeps one state for each line and ignores the file. The tests show the numbers at work: 2 is an
// enabled breakpoint, 3 a disabled one and 1 what is left after removal.
class TipsBreakpoints : public EditorBreakpoints
{
public:
    QMap<int, int> states;
    QStringList expressions;
    int state(const Path &, int line, bool *enabled) const override
    {
        *enabled = states.value(line) == 2;
        // A line that was never set gives -1, while the default of 0 in the comparison above
        // reports it as not enabled.
        return states.value(line, -1);
    }
    void setBreakpoint(const Path &, int line, int state) override { states[line] = state; }
    void setExpressionBreakpoint(const Path &, int line, const QString &expression) override
    {
        expressions << QStringLiteral("%1:%2").arg(line).arg(expression);
    }
};

// Gives the same address for every line. It starts as NoAddress, the answer for a line without
// code, until a test sets another one.
class AddressDebugger : public DebuggerService
{
public:
    quint32 address = NoAddress;
    quint32 addressOfLine(QString &, const Path &, int) override { return address; }
};

// The order of the members matters. The registrations point at the model and the window, so those
// come first; the editor comes last, so it is built when the services are there and destroyed
// before they go.
struct TipsFixture
{
    TipModel model;
    TipsWindow window;
    // The same object as window, seen in its editor role, so what is set or recorded through one
    // name shows through the other.
    TipsMainWindow &editorWindow = window;
    Service<CodeModel>::Registration modelRegistered{&model};
    Service<EditorMainWindow>::Registration editorWindowRegistered{&editorWindow};
    Service<MainWindowInterface>::Registration windowRegistered{&window};
    CodeEdit editor;

    // The path need not exist, as the text is set directly. It comes back in the records as the
    // place a jump or report started from. The editor is shown and focused because the tests send
    // it keys and hovers.
    explicit TipsFixture(const QString &text)
    {
        editor.setFileName(Path("/src/ring.c"));
        editor.setText(text);
        editor.resize(500, 300);
        editor.show();
        editor.activateWindow();
        editor.setFocus();
    }
    // The middle of a document position's cell.
    QPoint pointAt(int line, int column) const
    {
        // Averages the left edges of this column and the next, then adds the text's own offset.
        // With edges at 56 and 64 the point lies 60 right of the text's left side; with a line
        // height of 16, the first visible line gives y = 8.
        const int left = editor.xOfPosition(CodeBufferPosition(line, column));
        const int right = editor.xOfPosition(CodeBufferPosition(line, column + 1));
        return QPoint(editor.textLeft() + (left + right) / 2,
                      (line - editor.topLine()) * editor.lineHeight() + editor.lineHeight() / 2);
    }
    // Hands over an answer that is already filled in, so how long the editor waits depends only on
    // the model's ready flag and the browser's state.
    void query(bool definitionWanted, const QString &word, const CodeModelCursor &record)
    {
        auto answer = std::make_shared<std::optional<CodeModelCursor>>(record);
        editor.awaitCursorReference(definitionWanted, word, answer);
    }
};

// One fixed place, 12:5 in another file, for every test. Only the definition flag and the kind
// vary, as these decide whether the editor may go there directly.
CodeModelCursor cursorRecord(bool definition, int kind = CodeModelKind::Function)
{
    CodeModelCursor record;
    record.key = QStringLiteral("c:@F@ring_put");
    record.spelling = QStringLiteral("ring_put");
    record.file = QStringLiteral("/src/ring_impl.c");
    record.line = 12;
    record.column = 5;
    record.isDefinition = definition;
    record.kind = kind;
    record.secondName = QStringLiteral("ring_put_linkage");
    return record;
}

// Joins the captions in the order the buttons are found, so the comparisons check the order of the
// commands as well as their presence.
QString stripText(QWidget *strip)
{
    QStringList texts;
    for (QToolButton *button : strip->findChildren<QToolButton *>())
        texts << button->text();
    return texts.join(QLatin1Char(','));
}

// Skips hidden widgets, so a strip that is closed but not yet deleted isn't mistaken for a new
// one. Gives null when none is showing.
QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

// Runs after every test and every data row, also after a failed one, so a popup left open can't be
// taken for the next test's.
void tst_CodeEditTips::cleanup()
{
    CodeEdit::hideDiagnosticPopup();
    SuggestionPopup::dismiss();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("EditorHUD"))
            widget->close();
    }
    QToolTip::hideText();
    // Widgets given to deleteLater() are deleted only when their event is delivered. A null
    // receiver delivers these events for all objects at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_CodeEditTips::aMarginHoverAsksOnlyForTheMarginTip()
{
    TipsFixture fixture("int a;\nint b;\nint c;\n");
    QSignalSpy margin(&fixture.editor, &CodeEdit::marginTipRequested);
    QSignalSpy data(&fixture.editor, &CodeEdit::dataTipRequested);
    QObject::connect(
            &fixture.editor, &CodeEdit::marginTipRequested, [](CodeEdit *editor, int line) {
                editor->setTipText(QStringLiteral("Breakpoint at line %1").arg(line + 1));
            });
    // The margin comes before the debugger's state: idle or stopped, the same hover raises only
    // the margin signal, with neither a data tip nor an evaluation.
    for (const int state : {int(EditorMainWindow::Idle), int(EditorMainWindow::Stopped)}) {
        fixture.editorWindow.state = state;
        // x = 2 lies in the margin, and one line height plus 2 falls on the second line, index 1.
        fixture.editor.showTip(QPoint(2, fixture.editor.lineHeight() + 2));
    }
    QCOMPARE(margin.count(), 2);
    QCOMPARE(margin.at(0).at(1).toInt(), 1);
    QCOMPARE(data.count(), 0);
    QCOMPARE(fixture.model.evaluations, 0);
    QCOMPARE(fixture.editor.tipText(), QString("Breakpoint at line 2"));
    QTRY_COMPARE(QToolTip::text(), QString("Breakpoint at line 2"));
}

void tst_CodeEditTips::aHoverWhileDebuggingAsksForTheWholeExpression()
{
    TipsFixture fixture("x = p->a.b + y;\n");
    fixture.editorWindow.state = EditorMainWindow::Running;
    QSignalSpy data(&fixture.editor, &CodeEdit::dataTipRequested);
    QObject::connect(&fixture.editor,
                     &CodeEdit::dataTipRequested,
                     [](CodeEdit *editor, int, const QString &expression) {
                         editor->setTipText(expression + QStringLiteral(" = 7"));
                     });
    // Over the member after the arrow.
    fixture.editor.showTip(fixture.pointAt(0, 7));
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(1).toInt(), 0);
    // Column 7 is the a. The expression grows left over the arrow to p and right over the dot to
    // b, and stops at the space in column 10.
    QCOMPARE(data.at(0).at(2).toString(), QString("p->a.b"));
    QTRY_COMPARE(QToolTip::text(), QString("p->a.b = 7"));
    // A selection on the line that holds the point is asked for as it is.
    fixture.editor.setSelection(
            CodeEditSelection(CodeBufferPosition(0, 4), CodeBufferPosition(0, 14)));
    fixture.editor.showTip(fixture.pointAt(0, 12));
    // Column 12 is the space before y, which alone would ask for nothing. The selection from 4 up
    // to 14 contains it, so its text is passed on, operator included.
    QCOMPARE(data.at(1).at(2).toString(), QString("p->a.b + y"));
    // White space asks for nothing; the code model is never asked while debugging.
    fixture.editor.deselect();
    fixture.editor.showTip(fixture.pointAt(0, 10));
    // Still 2: the hover over the space in column 10 has added no request.
    QCOMPARE(data.count(), 2);
    QCOMPARE(fixture.model.evaluations, 0);
}

void tst_CodeEditTips::aHoverOtherwiseAsksTheCodeModel()
{
    TipsFixture fixture("int total = ring_put(7);\n");
    QSignalSpy data(&fixture.editor, &CodeEdit::dataTipRequested);
    // Column 14 is inside ring_put, which covers columns 12 to 19.
    fixture.editor.showTip(fixture.pointAt(0, 14));
    QCOMPARE(data.count(), 0);
    QCOMPARE(fixture.model.evaluations, 1);
    QCOMPARE(fixture.model.line, 1);
    QCOMPARE(fixture.model.column, 15);
    // Leaves the poll some time while the evaluation is still open; no tip may show before the
    // answer is in.
    QTest::qWait(40);
    QVERIFY(QToolTip::text().isEmpty());
    *fixture.model.text.lock() = QStringLiteral("int ring_put(uint8_t byte)");
    // The editor polls this flag, and the text written through the shared answer appears as the
    // tip once it is up.
    fixture.model.evaluated = true;
    QTRY_COMPARE(QToolTip::text(), QString("int ring_put(uint8_t byte)"));

    // Over white space, or with a busy model, nothing is asked.
    fixture.editor.showTip(fixture.pointAt(0, 3));
    // Hovering over the same name has asked the model before, so only the busy flag can explain
    // why the count stays at 1.
    fixture.model.busy = true;
    fixture.editor.showTip(fixture.pointAt(0, 14));
    QCOMPARE(fixture.model.evaluations, 1);
}

// Each row expects exactly one outcome: a place to jump to or a title to report. The direct answer
// is used when it is of the wanted sort; otherwise the debug information or the index has to
// supply the place.
void tst_CodeEditTips::cursorAnswers_data()
{
    QTest::addColumn<bool>("definitionWanted");
    QTest::addColumn<bool>("definition");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("browserState");
    QTest::addColumn<bool>("debugHas");
    QTest::addColumn<bool>("browserHas");
    QTest::addColumn<QString>("target"); // "file:line:column", or empty
    QTest::addColumn<QString>("located");

    QTest::newRow("definition found")
            << true << true << 8 << 0 << false << false << "/src/ring_impl.c:12:5"
            << "";
    QTest::newRow("declaration found")
            << false << false << 8 << 0 << false << false << "/src/ring_impl.c:12:5"
            << "";
    // A macro's record isn't flagged as a definition, yet its kind makes the editor accept it as
    // one, with no further lookup.
    QTest::newRow("a macro's definition")
            << true << false << 501 << 0 << false << false << "/src/ring_impl.c:12:5"
            << "";
    // The answer is of the wrong sort and the index, though ready, doesn't know the symbol, so it
    // is reported. With nothing indexed the user would be asked instead, as indexingIsWaitedFor()
    // shows.
    QTest::newRow("declaration wanted, definition answered, indexed")
            << false << true << 8 << 2 << false << false << ""
            << "Symbol 'ring_put' not found";
    // The fake gives column 7 but -1 is expected: only the file and line of the debug information
    // are used.
    QTest::newRow("definition from the debug information")
            << true << false << 8 << 0 << true << false << "/src/debug.c:40:-1"
            << "";
    // Unlike with the debug information, the column that the index gives, 5, is kept.
    QTest::newRow("definition from the index")
            << true << false << 8 << 2 << false << true << "/src/indexed.c:30:5"
            << "";
    QTest::newRow("neither knows it, indexed") << true << false << 8 << 2 << false << false << ""
                                               << "Symbol 'ring_put' not found";
}

void tst_CodeEditTips::cursorAnswers()
{
    QFETCH(bool, definitionWanted);
    QFETCH(bool, definition);
    QFETCH(int, kind);
    QFETCH(int, browserState);
    QFETCH(bool, debugHas);
    QFETCH(bool, browserHas);
    QFETCH(QString, target);
    QFETCH(QString, located);

    TipsFixture fixture("ring_put(7);\n");
    fixture.window.browserState = browserState;
    fixture.window.debugHas = debugHas;
    fixture.window.browserHas = browserHas;
    CodeEdit other;
    // The jump returns this editor, which must then remember the file the jump came from.
    fixture.editorWindow.opened = &other;
    fixture.query(definitionWanted, QStringLiteral("ring_put"), cursorRecord(definition, kind));
    // Once nothing is pending the answer has been dealt with, so the checks for an empty record
    // below mean something; made earlier they would pass without proof.
    QTRY_VERIFY(!fixture.editor.cursorReferencePending());
    if (target.isEmpty()) {
        QVERIFY(fixture.editorWindow.visited.isEmpty());
    } else {
        QCOMPARE(fixture.editorWindow.visited.size(), 1);
        const Bookmark &place = fixture.editorWindow.visited.first();
        QCOMPARE(QStringLiteral("%1:%2:%3").arg(place.location).arg(place.line).arg(place.column),
                 target);
        QCOMPARE(other.openedFrom(), Path("/src/ring.c"));
    }
    // The debug information is asked with several spellings in one call, the linkage name in the
    // middle, since a symbol may be stored there under either.
    if (debugHas)
        QCOMPARE(fixture.window.debugNames,
                 QStringList({"ring_put", "ring_put_linkage", "ring_put"}));
    // The index is asked by key and spelling, and the single pair shows that it was asked once.
    if (browserHas)
        QCOMPARE(fixture.window.browserQueries, QStringList({"c:@F@ring_put", "ring_put"}));
    if (located.isEmpty()) {
        QVERIFY(fixture.editorWindow.located.isEmpty());
    } else {
        // The report points at the asking document, not at the record's file. The caret hasn't
        // left the first line, so the line counted from 1 is 1.
        QCOMPARE(fixture.editorWindow.located.size(), 1);
        const Bookmark &report = fixture.editorWindow.located.first();
        QCOMPARE(report.title, located);
        QCOMPARE(report.location, QString("/src/ring.c"));
        QCOMPARE(report.line, 1);
        QCOMPARE(report.severity, 3);
    }
}

// Goes through the reasons for an answer to be held up: no index yet, an index being built, and a
// code model that is still parsing.
void tst_CodeEditTips::indexingIsWaitedFor()
{
    TipsFixture fixture("ring_put(7);\n");
    // Nothing is indexed: the user is asked whether to index the project.
    {
        AnsweringBoxes boxes({"&Yes"});
        // A declaration is wanted and a definition is answered, so the index is needed; with
        // browser state 0 that leads to the question.
        fixture.query(false, QStringLiteral("ring_put"), cursorRecord(true));
        QTRY_VERIFY(!fixture.editor.cursorReferencePending());
        QCOMPARE(boxes.headings, QStringList({"Can't find symbol"}));
        QVERIFY(boxes.messages.first().contains("Can't find the symbol 'ring_put' do you want"));
        // Answering Yes opens the source browser.
        QCOMPARE(fixture.window.browserShown, 1);
    }
    // While the source browser indexes, the answer waits; once it is done it is used.
    fixture.window.browserState = 1;
    // This time a definition is wanted and the record is only a declaration, so again the index
    // has to decide, but it is still being built.
    fixture.query(true, QStringLiteral("ring_put"), cursorRecord(false));
    QTest::qWait(60);
    QVERIFY(fixture.editor.cursorReferencePending());
    QVERIFY(fixture.editorWindow.visited.isEmpty());
    fixture.window.browserHas = true;
    fixture.window.browserState = 2;
    QTRY_COMPARE(fixture.editorWindow.visited.size(), 1);
    QCOMPARE(fixture.editorWindow.visited.first().location, QString("/src/indexed.c"));
    // The code model still parsing: polled until its answer is ready.
    fixture.model.referenced = false;
    // This record is a definition and could be visited at once; only the lowered ready flag holds
    // it back.
    fixture.query(true, QStringLiteral("ring_put"), cursorRecord(true));
    QTest::qWait(60);
    // Still the one visit from the step before.
    QCOMPARE(fixture.editorWindow.visited.size(), 1);
    fixture.model.referenced = true;
    QTRY_COMPARE(fixture.editorWindow.visited.size(), 2);
}

void tst_CodeEditTips::referencesOfAnUnknownPlaceAreReported()
{
    TipsFixture fixture("  x;\n");
    // The caret stands on the x at column 2, which the report below gives as 3, counted from 1.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    // A finished answer without a record: the optional is empty, while the pointer to it is not
    // null.
    auto nothing = std::make_shared<std::optional<CodeModelCursor>>();
    // The last argument asks for references instead of a jump, so a known symbol goes to
    // findReferences() with its key and spelling.
    fixture.editor.awaitCursorReference(false, QStringLiteral("x"), nothing, true);
    QTRY_COMPARE(fixture.editorWindow.located.size(), 1);
    QCOMPARE(fixture.editorWindow.located.first().title, QString("Unrecognized source element"));
    QCOMPARE(fixture.editorWindow.located.first().column, 3);
    auto known = std::make_shared<std::optional<CodeModelCursor>>(cursorRecord(true));
    fixture.editor.awaitCursorReference(false, QStringLiteral("ring_put"), known, true);
    QTRY_COMPARE(fixture.window.references, QStringList({"c:@F@ring_put", "ring_put"}));
}

// A bracketed part at the end becomes the category and is cut from the message, along with the
// space before it. In "[x]" the bracket is the first character and cutting there would leave no
// message, so the title stays whole.
void tst_CodeEditTips::diagnosticTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("category");

    QTest::newRow("with the warning option") << "unused variable 'x' [-Wunused-variable]"
                                             << "unused variable 'x'"
                                             << "-Wunused-variable";
    QTest::newRow("no bracket after the first character") << "[x]"
                                                          << "[x]"
                                                          << "";
    QTest::newRow("plain") << "expected ';' after expression"
                           << "expected ';' after expression"
                           << "";
}

void tst_CodeEditTips::diagnosticTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, category);
    TipsFixture fixture("int x;\n");
    QVERIFY(fixture.editor.showDiagnostic(Bookmark(QString("/src/ring.c"), 1, 5, title, 3)));
    QWidget *popup = CodeEdit::diagnosticPopup();
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), QString("DiagnosticPopup"));
    QVERIFY(popup->isVisible());
    auto *label = popup->findChild<TextIconLabel *>();
    QVERIFY(label);
    QCOMPARE(label->texts[0], message);
    QVERIFY(!label->pixmaps[0].isNull());
    auto *button = popup->findChild<AmbrelToolButton *>();
    // Without a category there must be no button at all, rather than an empty one.
    QCOMPARE(button != nullptr, !category.isEmpty());
    if (button)
        QCOMPARE(button->text(), category);
    // Just above the caret line and right of the caret; the editor keeps the focus.
    const QPoint caretTop = fixture.editor.mapToGlobal(QPoint(fixture.editor.textLeft(), 0));
    QCOMPARE(popup->pos(), caretTop + QPoint(20, -32));
    QCOMPARE(popup->focusPolicy(), Qt::NoFocus);
}

// Severities 4 and 3 show a popup here and 1 does not. The low one still returns true and takes
// the earlier popup away, so an old message doesn't stay beside a newer diagnostic.
void tst_CodeEditTips::lowSeverityShowsNoPopupButRemovesTheOld()
{
    TipsFixture fixture("int x;\n");
    fixture.editor.showDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "first", 4));
    QPointer<QWidget> first = CodeEdit::diagnosticPopup();
    QVERIFY(first);
    QVERIFY(fixture.editor.showDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "low", 1)));
    QVERIFY(!CodeEdit::diagnosticPopup());
    // The popup is no longer the current one by now, but its widget may still be waiting for
    // deletion. Delivering the event lets the QPointer show that it is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    // Alt with a key closes a shown popup.
    fixture.editor.showDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "again", 3));
    QVERIFY(CodeEdit::diagnosticPopup());
    QTest::keyClick(&fixture.editor, Qt::Key_X, Qt::AltModifier);
    QVERIFY(!CodeEdit::diagnosticPopup());
}

void tst_CodeEditTips::aDiagnosticClosesTheSuggestionPopup()
{
    TipsFixture fixture("int x;\n");
    auto *suggestions = new SuggestionPopup(&fixture.editor,
                                            "SuggestionPopup",
                                            Qt::ToolTip | Qt::FramelessWindowHint,
                                            &fixture.editor);
    // Shown first, so that the diagnostic finds it open. Afterwards no suggestion popup may be
    // current, while the diagnostic's is.
    suggestions->show();
    fixture.editor.showDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "warning", 3));
    QVERIFY(!SuggestionPopup::current());
    QVERIFY(CodeEdit::diagnosticPopup());
}

void tst_CodeEditTips::tipsGoWithTheirEditor_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("the editor is hidden") << "hidden";
    QTest::newRow("the editor is closed") << "destroyed";
    QTest::newRow("another editor is hidden") << "other";
}

// The diagnostic popup and the tip label shown for an editor go when it is hidden (another
// perspective, another editor in front) or closed; another editor leaves them alone.
void tst_CodeEditTips::tipsGoWithTheirEditor()
{
    QFETCH(QString, end);
    TipsFixture fixture("int x;\n");
    // A raw pointer, because one of the rows deletes the editor halfway. The fixture's own editor
    // is the bystander that the "other" row hides.
    auto *editor = new CodeEdit;
    editor->setFileName(Path("/src/other.c"));
    editor->setText("int y\n}\n");
    editor->resize(300, 200);
    editor->show();
    QVERIFY(editor->showDiagnostic(
            Bookmark(QString("/src/other.c"), 1, 6, "expected ';' before '}' token", 4)));
    QPointer<QWidget> popup = CodeEdit::diagnosticPopup();
    QVERIFY(popup);
    QToolTip::showText(editor->mapToGlobal(QPoint(5, 5)), "tip", editor, QRect(0, 0, 50, 50));
    // The strip of commands after a selection, too.
    auto *command = new QAction("Copy", editor);
    // With no selection and no debugging the strip takes its commands from group 1, so one action
    // there is enough to make it appear.
    fixture.window.groups[1] << command;
    editor->showHUD(QPoint(300, 300));
    QPointer<QWidget> hud = topLevelNamed("EditorHUD");
    QVERIFY(hud);
    if (end == "hidden")
        editor->hide();
    else if (end == "destroyed")
        delete editor;
    else
        fixture.editor.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bool(popup), end == "other");
    QCOMPARE(CodeEdit::diagnosticPopup() != nullptr, end == "other");
    QCOMPARE(bool(hud), end == "other");
    // The action is a child of the editor and dies with it, so in the "destroyed" row the list
    // would keep a dangling pointer.
    fixture.window.groups[1].clear();
    if (end != "other")
        QTRY_VERIFY(!QToolTip::isVisible());
    // The other rows close the editor now, so every row ends with the last checks: popup and strip
    // are gone once their editor is.
    if (end != "destroyed")
        delete editor;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!CodeEdit::diagnosticPopup());
    QVERIFY(!hud);
}

// What answers a tip request may close the editor (a reload); the tip that asked must not
// touch it, nor itself, afterwards.
void tst_CodeEditTips::aTipRequestThatClosesTheEditorIsSafe()
{
    TipsFixture fixture("int x;\n");
    auto *editor = new CodeEdit;
    editor->setFileName(Path("/src/doomed.c"));
    editor->setText("int y;\n");
    editor->resize(300, 200);
    editor->show();
    // An open popup gives the editor something more to take with it when it is deleted inside the
    // signal.
    QVERIFY(editor->showDiagnostic(Bookmark(QString("/src/doomed.c"), 1, 1, "warning", 3)));
    QObject::connect(
            editor, &CodeEdit::marginTipRequested, [](CodeEdit *asking, int) { delete asking; });
    const QPointer<CodeEdit> guarded(editor);
    const QPoint inMargin(2, 2);
    // A real help event instead of a call to showTip(), so the editor's event handling also has to
    // return after its object has been deleted.
    QHelpEvent help(QEvent::ToolTip, inMargin, editor->mapToGlobal(inMargin));
    QApplication::sendEvent(editor, &help);
    // Also proves that the hover reached the margin and the handler ran; without that the test
    // would pass for nothing.
    QVERIFY(!guarded);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!CodeEdit::diagnosticPopup());
}

void tst_CodeEditTips::theHudOffersTheCommandsOfItsContext()
{
    TipsFixture fixture("alpha beta\ngamma\n");
    QList<QAction *> owned;
    // The row is the group number. Cut and Copy occur in two groups, so the full list is needed to
    // tell which one was offered.
    const QStringList names[4] = {{"Comment", "Indent", "Sort"},
                                  {"Cut", "Copy", "Find"},
                                  {"Watch", "Memory", "Cut", "Copy"},
                                  {"Bookmark", "Search", "Web"}};
    for (int group = 0; group < 4; ++group) {
        for (const QString &name : names[group]) {
            auto *action = new QAction(name, &fixture.editor);
            fixture.window.groups[group] << action;
        }
    }
    struct Case
    {
        CodeEditSelection selection;
        int state;
        QString commands;
    };
    // A selection over several lines takes group 0 even while stopped. Within one line the
    // debugger's state decides: group 1 when idle, group 2 when running. Group 3 follows in each
    // case.
    const QList<Case> cases{
            {{{0, 0}, {1, 2}},
             EditorMainWindow::Stopped,
             "Comment,Indent,Sort,Bookmark,Search,Web"},
            {{{0, 0}, {0, 5}}, EditorMainWindow::Idle, "Cut,Copy,Find,Bookmark,Search,Web"},
            {{{0, 6}, {0, 10}},
             EditorMainWindow::Running,
             "Watch,Memory,Cut,Copy,Bookmark,Search,Web"},
    };
    for (const Case &entry : cases) {
        fixture.editorWindow.state = entry.state;
        fixture.editor.setSelection(entry.selection);
        fixture.editor.showHUD(QPoint(300, 300));
        QWidget *hud = topLevelNamed("EditorHUD");
        QVERIFY(hud);
        QCOMPARE(stripText(hud), entry.commands);
        // The strip keeps the x it was given and sits 46 above the point: 300 - 46 = 254.
        QCOMPARE(hud->pos(), QPoint(300, 254));
        hud->close();
        // Clears this round's strip away before the next round looks for one by the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A selection made with the mouse ends with the strip.
    fixture.editorWindow.state = EditorMainWindow::Idle;
    fixture.editor.deselect();
    QTest::mousePress(&fixture.editor, Qt::LeftButton, Qt::NoModifier, fixture.pointAt(0, 0));
    // Built by hand so that it states the left button as held. A move event has no button of its
    // own, hence NoButton before it.
    QMouseEvent drag(QEvent::MouseMove,
                     fixture.pointAt(0, 4),
                     fixture.editor.mapToGlobal(fixture.pointAt(0, 4)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&fixture.editor, &drag);
    QTest::mouseRelease(&fixture.editor, Qt::LeftButton, Qt::NoModifier, fixture.pointAt(0, 4));
    QWidget *hud = topLevelNamed("EditorHUD");
    QVERIFY(hud);
    // The drag covers four characters of one line while idle, so the commands are those of the
    // second case above.
    QCOMPARE(stripText(hud), QString("Cut,Copy,Find,Bookmark,Search,Web"));
}

void tst_CodeEditTips::debuggerCommands()
{
    TipsFixture fixture("int head = 0;\nint tail;\n");
    // These two services are registered after the editor was built, so the commands have to look
    // them up when they run.
    TipsBreakpoints breakpoints;
    const Service<EditorBreakpoints>::Registration breakpointsRegistered(&breakpoints);
    AddressDebugger debugger;
    const Service<DebuggerService>::Registration debuggerRegistered(&debugger);

    // With no word at the caret the dialog opens empty.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 10));
    fixture.editor.quickWatch();
    // Column 5 is inside head, which covers columns 4 to 7. The commands up to the first
    // breakpoint all take their word from here.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 5));
    fixture.editor.quickWatch();
    // The first entry ends at its colon: an empty expression is still handed on, with the file and
    // the line counted from 1.
    QCOMPARE(fixture.window.watches, QStringList({"/src/ring.c:1:", "/src/ring.c:1:head"}));
    fixture.editor.removeFromWatch();
    QCOMPARE(fixture.window.removed, QStringList({"head:1"}));
    fixture.editor.locateMemory();
    // The word is turned into two expressions, one for the address and one for the size.
    QCOMPARE(fixture.window.memory, QStringList({"&head", "sizeof head"}));
    fixture.editor.setExpressionBreakpoint();
    QCOMPARE(breakpoints.expressions, QStringList({"1:head"}));

    // Breakpoints: set, then removed; enabling a line without one makes an enabled one.
    fixture.editor.toggleBreakpoint();
    QCOMPARE(breakpoints.states.value(1), 2);
    fixture.editor.toggleBreakpoint();
    // Removal is stored as 1, so the entry stays in the map and differs from a line that was never
    // set.
    QCOMPARE(breakpoints.states.value(1), 1);
    fixture.editor.setCaretPosition(CodeBufferPosition(1, 0));
    fixture.editor.toggleBreakpointEnable();
    QCOMPARE(breakpoints.states.value(2), 2);
    fixture.editor.toggleBreakpointEnable();
    // Disabling gives 3, not the 1 of a removal, so the next call can enable the same breakpoint
    // again.
    QCOMPARE(breakpoints.states.value(2), 3);
    fixture.editor.toggleBreakpointEnable();
    QCOMPARE(breakpoints.states.value(2), 2);

    // A line without code shows no disassembly.
    fixture.editor.locateDisassembly();
    QVERIFY(fixture.editorWindow.disassembly.isEmpty());
    // Any value other than NoAddress stands for a line with code; it has to reach the window
    // unchanged.
    debugger.address = 0x08000120;
    fixture.editor.locateDisassembly();
    QCOMPARE(fixture.editorWindow.disassembly, QList<quint32>({0x08000120}));

    // Nothing is selected, and the whole text is handed over as it stands in the editor, with the
    // file name.
    fixture.editor.runScript();
    QCOMPARE(fixture.editorWindow.scripts,
             QStringList({"/src/ring.c", "int head = 0;\nint tail;\n"}));
}

void tst_CodeEditTips::theNumericArgumentCountsTheNextCommand()
{
    // Sixty characters on one line leave room for a move of 35.
    TipsFixture fixture(QString(60, QLatin1Char('x')));
    QSignalSpy messages(&fixture.editor, &CodeEdit::message);
    fixture.editor.setArgument3();
    QCOMPARE(messages.takeFirst().at(0).toString(), QString("Argument: 3"));
    // While an argument is being entered a digit extends it: 3, then 5, makes 3 * 10 + 5 = 35. It
    // must not be typed into the text, which is compared below.
    QTest::keyClick(&fixture.editor, Qt::Key_5);
    QTest::keyClick(&fixture.editor, Qt::Key_Right);
    QCOMPARE(fixture.editor.caret(), CodeBufferPosition(0, 35));
    QCOMPARE(fixture.editor.text(), QString(60, QLatin1Char('x')));
    fixture.editor.setArgument0();
    // Zero can't start an argument, so it raises no message. The list also covers the steps
    // before: the digit 5 raised none either.
    QVERIFY(messages.isEmpty());
}

void tst_CodeEditTips::previewCentresTheLine()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TipsFixture fixture(lines.join(QLatin1Char('\n')));
    const int half = fixture.editor.visibleLines() / 2;
    fixture.editor.preview(100);
    QCOMPARE(fixture.editor.topLine(), 100 - half);
    fixture.editor.preview(0);
    QCOMPARE(fixture.editor.topLine(), 0);
    fixture.editor.preview(-5);
    QCOMPARE(fixture.editor.topLine(), 0);
}

QTEST_MAIN(tst_CodeEditTips)
#include "tst_codeedittips.moc"
