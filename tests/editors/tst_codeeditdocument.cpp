// The code editor's operations on the document as a whole: replacing the text without undo,
// binding a file name (its letter case from the disk, the C family by extension), the quick
// search's answer, the run-to-caret breakpoint, the bookmarks window's marks, the warning and
// the text form of values.

#include "editcore/codeeditlinelist.h"
#include "editcore/codeeditmodel.h"
#include "editcore/debuggerservice.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "editors/editorbookmarkmarks.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/historymanager.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

// Drives CodeEdit through its public calls and compares the text, names, flags and messages that
// result. The class has no fields, and a test that needs an editor builds its own, so the tests
// pass no state to one another. Where the editor relies on a debugger or a bookmarks window, a
// small recording class is registered as the Service for it; the editor's call then lands in that
// object, whose fields the test reads back. Such a registration has to be in place before the
// editor call that is meant to reach it.
class tst_CodeEditDocument : public QObject
{
    Q_OBJECT

private slots:
    void setTextReplacesWithoutUndo();
    void fileNamesAndTheCFamily_data();
    void fileNamesAndTheCFamily();
    void controlCharactersOfTheNameShowAsEscapes();
    void theNameTakesItsLetterCaseFromTheDisk();
    void spotlightFindMatchesTheFileName();
    void runToCaretAsksTheDebugger();
    void bookmarkMarksComeFromTheBookmarksWindow();
    void warningReportsTwice();
    void variantToText_data();
    void variantToText();
};

namespace {

class RecordingDebugger : public DebuggerService
{
public:
    QString file;
    int line = 0;
    // Starts at a value the test does not expect: the editor passes 0, so a comparison with 0
    // fails unless a call really arrived.
    int number = -1;
    bool enabled = false;
    bool temporary = false;
    bool answer = true;
    DebuggerBreakpoint *setBreakpoint(QString &error,
                                      const Path &path,
                                      int atLine,
                                      int breakpointNumber,
                                      bool breakpointEnabled,
                                      bool breakpointTemporary,
                                      QString &condition,
                                      QString &location) override
    {
        // The three reference arguments are left as the caller passed them; a refusal shows in the
        // null result alone.
        Q_UNUSED(error)
        Q_UNUSED(condition)
        Q_UNUSED(location)
        file = path.toString();
        line = atLine;
        number = breakpointNumber;
        enabled = breakpointEnabled;
        temporary = breakpointTemporary;
        // The pointer means only yes or no. This object is no DebuggerBreakpoint, so the result
        // may be compared with null but never read through.
        return answer ? reinterpret_cast<DebuggerBreakpoint *>(this) : nullptr;
    }
};

class ListedBookmarks : public EditorBookmarkMarks
{
public:
    QList<Mark> listed;
    // Mutable because marks() is const and still has to record the path it was asked about.
    mutable QString askedFor;
    QList<Mark> marks(const Path &file) const override
    {
        askedFor = file.toString();
        return listed;
    }
};

} // namespace

void tst_CodeEditDocument::setTextReplacesWithoutUndo()
{
    CodeEdit editor;
    // Gives the undo list an edit first; if setText() kept it, the undo() below would change the
    // lines.
    editor.model().insertText({0, 0}, QStringLiteral("typed"));
    editor.setText(QStringLiteral("a\nb\n"));
    // The line end after "b" opens a third, empty line, whereas a null text further down leaves no
    // line at all.
    QCOMPARE(editor.lines().lines(), (QStringList{"a", "b", ""}));
    editor.undo();
    QCOMPARE(editor.lines().lines(), (QStringList{"a", "b", ""}));
    editor.setText(QString());
    QCOMPARE(editor.lineCount(), 0);
    // The list form takes its items as finished lines, so a trailing carriage return stays part of
    // the text.
    editor.setText(QStringList{"x\r", "y"});
    QCOMPARE(editor.lines().lineText(0), QStringLiteral("x\r"));
}

void tst_CodeEditDocument::fileNamesAndTheCFamily_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("cFamily");
    QTest::newRow("upper-case extension") << "/src/MAIN.CPP" << true;
    QTest::newRow("header") << "/src/a.hh" << true;
    QTest::newRow("assembly") << "/src/start.s" << false;
    QTest::newRow("no extension") << "/src/Makefile" << false;
}

void tst_CodeEditDocument::fileNamesAndTheCFamily()
{
    QFETCH(QString, path);
    QFETCH(bool, cFamily);
    CodeEdit editor;
    // With false as second argument the name and title are set but isNamed() stays false; the
    // calls that omit it leave the editor named.
    editor.setFileName(Path(path), false);
    QCOMPARE(editor.isCFamily(), cFamily);
    QVERIFY(!editor.isNamed());
    QCOMPARE(editor.windowTitle(), QFileInfo(path).fileName());
    QCOMPARE(editor.fileName().toString(), path);
}

// A name with control characters in it shows them as escapes in the window's title (and so in
// its tab and the editor lists); the file keeps its name.
void tst_CodeEditDocument::controlCharactersOfTheNameShowAsEscapes()
{
    const QString path = QStringLiteral("/src/two\nlines\t.c");
    CodeEdit editor;
    editor.setFileName(Path(path), false);
    QCOMPARE(editor.windowTitle(), QStringLiteral("two\\nlines\\t.c"));
    QCOMPARE(editor.fileName().toString(), path);
}

void tst_CodeEditDocument::theNameTakesItsLetterCaseFromTheDisk()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("Main.c")), "x"));
    CodeEdit editor;
    // Asks for main.c while the directory holds Main.c; both the stored name and the title must
    // take the spelling found on disk.
    editor.setFileName(Path(dir.filePath(QStringLiteral("main.c"))));
    QCOMPARE(editor.fileName().fileName(), QStringLiteral("Main.c"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Main.c"));
    QVERIFY(editor.isNamed());
}

void tst_CodeEditDocument::spotlightFindMatchesTheFileName()
{
    HistoryManager results;
    CodeEdit editor;
    QVERIFY(!editor.spotlightFind(QStringLiteral("main"), &results));
    editor.setFileName(Path(QStringLiteral("/src/main.c")));
    QVERIFY(editor.spotlightFind(QStringLiteral("MAIN"), &results));
    QVERIFY(!editor.spotlightFind(QStringLiteral("util"), &results));
    // Three searches, one entry: neither the unnamed editor nor the failed match may add anything
    // to the results.
    QCOMPARE(results.entries().size(), 1);
    const Bookmark entry = results.entries().first();
    QCOMPARE(entry.title, QStringLiteral("/src/main.c"));
    QCOMPARE(entry.line, -1);
    QCOMPARE(entry.severity, 1);
    QCOMPARE(entry.channel, QStringLiteral("Open Editors"));
}

void tst_CodeEditDocument::runToCaretAsksTheDebugger()
{
    CodeEdit editor;
    editor.setFileName(Path(QStringLiteral("/src/main.c")));
    editor.setText(QStringLiteral("a\nb\nc"));
    editor.setCaretPosition({2, 0});
    // With no debugger registered the call must report failure.
    QVERIFY(!editor.setRunToCursorBreakpoint());

    RecordingDebugger debugger;
    // Declared after the debugger, so it is destroyed first and the registration does not outlive
    // the object it points to.
    const Service<DebuggerService>::Registration registered(&debugger);
    QVERIFY(editor.setRunToCursorBreakpoint());
    QCOMPARE(debugger.file, QStringLiteral("/src/main.c"));
    QCOMPARE(debugger.line, 3);
    QCOMPARE(debugger.number, 0);
    QVERIFY(debugger.enabled);
    QVERIFY(debugger.temporary);
    debugger.answer = false;
    QVERIFY(!editor.setRunToCursorBreakpoint());
}

void tst_CodeEditDocument::bookmarkMarksComeFromTheBookmarksWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.c"));
    QVERIFY(writeBytes(path, "0\n1\n2\n3"));
    ListedBookmarks bookmarks;
    bookmarks.listed = {{1, 3}, {2, 0}, {99, 4}};
    // Must precede loadFile(), which asks for the marks while it reads.
    const Service<EditorBookmarkMarks>::Registration registered(&bookmarks);

    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    QCOMPARE(bookmarks.askedFor, path);
    const quint32 fill = 3u << CodeEditLine::BookmarkFillShift;
    // Masking with both the flag and the whole fill field makes a wrong fill number fail as well
    // as a missing mark.
    QCOMPARE(editor.lines().record(1)->flags
                     & (CodeEditLine::Marked | CodeEditLine::BookmarkFillMask),
             quint32(CodeEditLine::Marked) | fill);
    QCOMPARE(editor.lines().record(2)->flags & CodeEditLine::Marked, 0u);
    QCOMPARE(editor.lines().record(0)->flags & CodeEditLine::Marked, 0u);

    // Applying again clears the marks the window no longer lists.
    editor.lines().record(3)->flags |= CodeEditLine::Marked;
    bookmarks.listed = {};
    editor.applyBookmarkMarks();
    for (int line = 0; line < 4; ++line)
        QCOMPARE(editor.lines().record(line)->flags & CodeEditLine::Marked, 0u);

    // A read that failed marks the lines all the same.
    bookmarks.listed = {{0, 2}};
    AnsweringBoxes boxes({QStringLiteral("OK")});
    QVERIFY(!editor.loadFile(Path(dir.filePath(QStringLiteral("missing.c")))));
    QVERIFY(editor.lines().record(0)->flags & CodeEditLine::Marked);
}

void tst_CodeEditDocument::warningReportsTwice()
{
    CodeEdit editor;
    QSignalSpy messages(&editor, &CodeEdit::message);
    AnsweringBoxes boxes({QStringLiteral("OK")});
    // One call, two reports: the signal carries the text unchanged, while the box gets it with its
    // angle brackets escaped.
    editor.warning(QStringLiteral("Heading"), QStringLiteral("Text <b>with</b> markup"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Text <b>with</b> markup"));
    QCOMPARE(boxes.headings, QStringList{"Heading"});
    // Shown as it is, not as markup.
    QVERIFY(boxes.messages.first().contains(QStringLiteral("&lt;b&gt;")));
}

void tst_CodeEditDocument::variantToText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("true") << QVariant(true) << "true";
    QTest::newRow("false") << QVariant(false) << "false";
    // List items are joined with a line feed and none follows the last.
    QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << "a\nb";
    QTest::newRow("number") << QVariant(42) << "42";
    QTest::newRow("text") << QVariant(QStringLiteral("x")) << "x";
}

void tst_CodeEditDocument::variantToText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(CodeEdit::variantToText(value), text);
}

// Supplies main() and creates the application object before the tests run. The include below is
// needed because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_CodeEditDocument)
#include "tst_codeeditdocument.moc"
