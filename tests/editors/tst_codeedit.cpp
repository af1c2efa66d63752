// The code editor widget: its state when new, the Edit interface (modification state, close
// with the save question, command availability), deferred deletes, breakpoint states, the
// status text and the document as bytes.

#include "editcore/codeedittransaction.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "testregistry.h"
#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class tst_CodeEdit : public QObject
{
    Q_OBJECT

private slots:
    void aNewEditorStartsEmpty();
    void undoAvailabilityFollowsTheUndoList();
    void commandAvailability_data();
    void commandAvailability();
    void lockedDocumentsStayLockedUnlessForced();
    void readOnlyEditsAreAnnouncedByTheWidget();
    void tidyTargets_data();
    void tidyTargets();
    void closeWithoutChangesAsksNothing();
    void closeWithChangesAsks_data();
    void closeWithChangesAsks();
    void deferredDeletesWaitWhileTheEnvironmentIsBusy();
    void breakpointStatesAreCachedInTheLine();
    void statusText_data();
    void statusText();
    void theDocumentAsBytes();
    void theCaretLineAsABookmark();
};

namespace {

// Makes lines of the given lengths from a filler letter, for status texts that depend on how long
// the lines are and not on what they say.
QStringList lengths(const QList<int> &sizes)
{
    QStringList lines;
    for (const int size : sizes)
        lines << QString(size, QLatin1Char('x'));
    return lines;
}

// Presses the button with the given text in the next message box that appears, and keeps its
// heading and message.
class BoxPresser : public QObject
{
public:
    // Starts polling at once. The timer keeps firing inside the event loop of a modal box, which
    // is how a button gets pressed while the tested call is still blocked.
    explicit BoxPresser(const QString &button)
        : m_button(button)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &BoxPresser::poll);
        m_timer.start();
    }

    int shown = 0;
    QString heading;
    QString message;

private:
    void poll()
    {
        // The cast gives null when no modal widget is open or it is of another type; the next tick
        // then tries again.
        auto *box = qobject_cast<AmbrelMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++shown;
        heading = box->headerLabel()->text();
        message = box->message();
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            // The text must match exactly, mnemonic included: "&No", not "No".
            if (button->text() == m_button) {
                button->click();
                return;
            }
        }
        // If the wanted button is missing the box is still dismissed, so the test fails on its
        // checks instead of hanging.
        box->reject();
    }

    QString m_button;
    QTimer m_timer;
};

class BusyMainWindow : public NullEditorMainWindow
{
public:
    bool busy = true;
    // Holds addresses for comparison only. The editors are being destroyed when they are noted, so
    // the pointers must not be dereferenced.
    QList<Edit *> destroyed;
    bool deletionDeferred() const override { return busy; }
    void editorDestroyed(Edit *editor) override { destroyed.append(editor); }
};

class StoredBreakpoints : public EditorBreakpoints
{
public:
    int kind = 3;
    bool enabled = true;
    // Counts the lookups, which is how a test tells a cached answer from a fresh one. It is
    // mutable because find() is const.
    mutable int asked = 0;
    bool find(const Path &file, int line, int *foundKind, bool *foundEnabled) const override
    {
        Q_UNUSED(file)
        ++asked;
        if (line != 5)
            return false;
        *foundKind = kind;
        *foundEnabled = enabled;
        return true;
    }
};

} // namespace

void tst_CodeEdit::aNewEditorStartsEmpty()
{
    auto editor = std::make_unique<CodeEdit>(nullptr, "ignored");
    // The name passed to the constructor is not used; the object name is fixed.
    QCOMPARE(editor->objectName(), QStringLiteral("$code-edit"));
    QCOMPARE(editor->caret(), CodeBufferPosition(0, 0));
    QVERIFY(!editor->hasSelection());
    QVERIFY(!editor->model().anchor().isSet());
    QVERIFY(!editor->canUndo());
    QVERIFY(!editor->canRedo());
    QCOMPARE(editor->modState(), Edit::Modifiable);
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->fileSize(), -1);
    QCOMPARE(editor->lineCount(), 0);
    QVERIFY(CodeEdit::openCodeEdits().contains(editor.get()));
    CodeEdit *raw = editor.get();
    editor.reset();
    // The editor is gone by now. Its old address is only looked up in the list, not followed.
    QVERIFY(!CodeEdit::openCodeEdits().contains(raw));
}

void tst_CodeEdit::undoAvailabilityFollowsTheUndoList()
{
    CodeEdit editor;
    QVERIFY(!editor.isActionEnabled(CodeEdit::UndoCommand));
    editor.model().insertText({0, 0}, QStringLiteral("typed"));
    QVERIFY(editor.isActionEnabled(CodeEdit::UndoCommand));
    QVERIFY(editor.isActionEnabled(CodeEdit::UndoAllCommand));
    QVERIFY(!editor.isActionEnabled(CodeEdit::RedoCommand));

    // Undoes the step by hand: the transaction moves to the redo list, then its action is reverted
    // between beginEdit() and endEdit(). Availability must follow the lists even though no undo
    // command ran.
    CodeEditTransaction *step = editor.model().moveNewestUndoToRedo();
    editor.beginEdit();
    step->action(0)->revert(editor.model());
    editor.endEdit();
    QVERIFY(!editor.isActionEnabled(CodeEdit::UndoCommand));
    QVERIFY(editor.isActionEnabled(CodeEdit::RedoCommand));
    QVERIFY(editor.isActionEnabled(CodeEdit::RedoAllCommand));
}

void tst_CodeEdit::commandAvailability_data()
{
    // State and command are plain integers, passed on as they are, so renumbering either enum
    // means changing these rows.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("never") << 0 << 28 << false;
    QTest::newRow("modifying, writable") << 0 << 7 << true;
    QTest::newRow("modifying, locked") << 2 << 7 << false;
    QTest::newRow("modifying, read-only") << 1 << 122 << false;
    QTest::newRow("not modifying, locked") << 2 << 20 << true;
    QTest::newRow("save of a never saved document") << 0 << 128 << false;
    QTest::newRow("compile without a project") << 0 << 129 << false;
}

void tst_CodeEdit::commandAvailability()
{
    QFETCH(int, state);
    QFETCH(int, command);
    QFETCH(bool, enabled);
    CodeEdit editor;
    // Forced, so the state takes effect whatever the editor was in before.
    editor.setModState(Edit::ModState(state), true);
    QCOMPARE(editor.isActionEnabled(command), enabled);
}

void tst_CodeEdit::lockedDocumentsStayLockedUnlessForced()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("fixed"));
    editor.setModState(Edit::Locked, false);
    // The unforced request is ignored without an error, so the document is still locked and the
    // insertion below changes nothing.
    editor.setModState(Edit::Modifiable, false);
    QCOMPARE(editor.modState(), Edit::Locked);
    QVERIFY(editor.isReadOnly());
    editor.model().insertText({0, 0}, QStringLiteral("x"));
    QCOMPARE(editor.text(), QStringLiteral("fixed"));
    editor.setModState(Edit::Modifiable, true);
    QCOMPARE(editor.modState(), Edit::Modifiable);
    editor.model().insertText({0, 0}, QStringLiteral("x"));
    QCOMPARE(editor.text(), QStringLiteral("xfixed"));
}

void tst_CodeEdit::readOnlyEditsAreAnnouncedByTheWidget()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("abc"));
    editor.setModState(Edit::ReadOnly, true);
    QSignalSpy announced(&editor, &CodeEdit::readOnlyFileEdit);
    QSignalSpy lines(&editor, &CodeEdit::numberOfLinesChanged);
    // The handler runs during the insertion, while the signal is being emitted, and makes the
    // document writable in time for the same insertion to go through. An unforced change is enough
    // to leave ReadOnly, unlike Locked.
    connect(&editor, &CodeEdit::readOnlyFileEdit, &editor, [&editor] {
        editor.setModState(Edit::Modifiable, false);
    });
    editor.model().insertText({0, 3}, QStringLiteral("\nd"));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(editor.text(), QStringLiteral("abc\nd"));
    // The text holds one line break and is inserted once, so one signal is expected; an attempt
    // repeated after the unlock would show as a second.
    QCOMPARE(lines.count(), 1);
}

void tst_CodeEdit::tidyTargets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("tidy");
    // Only the xml extension is compared with regard to case. The other accepted extensions match
    // in upper, lower or mixed case.
    QTest::newRow("xml") << QStringLiteral("/p/a.xml") << true;
    QTest::newRow("XML is not xml") << QStringLiteral("/p/a.XML") << false;
    QTest::newRow("solution, any case") << QStringLiteral("/p/a.QVPROJECT") << true;
    QTest::newRow("vez, any case") << QStringLiteral("/p/a.VEZ") << true;
    QTest::newRow("wyn, any case") << QStringLiteral("/p/a.Wyn") << true;
    QTest::newRow("wyn") << QStringLiteral("/p/a.wyn") << true;
    QTest::newRow("text") << QStringLiteral("/p/a.txt") << false;
}

void tst_CodeEdit::tidyTargets()
{
    QFETCH(QString, file);
    QFETCH(bool, tidy);
    CodeEdit editor;
    // Only the name matters here; the file is neither created nor loaded.
    editor.setFileName(Path(file));
    QCOMPARE(editor.canTidyDocument(), tidy);
    QCOMPARE(editor.isActionEnabled(CodeEdit::TidyCommand), tidy);
}

void tst_CodeEdit::closeWithoutChangesAsksNothing()
{
    // Allocated on the heap because close(true) deletes the editor. The deletion comes later, so
    // isClosing() can still be asked right after the call, and the QPointer shows when it has
    // happened.
    auto *editor = new CodeEdit;
    QPointer<CodeEdit> guard(editor);
    editor->setText(QStringLiteral("unchanged"));
    editor->show();
    // No box is expected. The presser is there so that an unexpected one is counted and dismissed
    // rather than blocking the test.
    BoxPresser presser(QStringLiteral("Cancel"));
    QVERIFY(editor->close(true));
    QVERIFY(editor->isClosing());
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(presser.shown, 0);
}

void tst_CodeEdit::closeWithChangesAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("cancel keeps the document")
            << QStringLiteral("Cancel") << false << QStringLiteral("before");
    QTest::newRow("no closes without saving")
            << QStringLiteral("&No") << true << QStringLiteral("before");
    // The edit inserts "changed " in front of "before", so this text on disk proves that the save
    // happened.
    QTest::newRow("yes saves, then closes")
            << QStringLiteral("&Yes") << true << QStringLiteral("changed before");
}

void tst_CodeEdit::closeWithChangesAsks()
{
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(QString, onDisk);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("note.txt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("before");
    }
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(file)));
    editor.show();
    editor.model().insertText({0, 0}, QStringLiteral("changed "));
    QVERIFY(editor.isModified());

    BoxPresser presser(button);
    // Passes false because this editor is on the stack and must not be deleted by its own close.
    QCOMPARE(editor.close(false), closes);
    QCOMPARE(presser.shown, 1);
    QCOMPARE(presser.heading, QStringLiteral("File note.txt is modified"));
    QVERIFY(presser.message.contains(QStringLiteral("Do you want to save the changes made to")));
    QCOMPARE(editor.isVisible(), !closes);
    // Closing with "&No" also clears the modified state, though nothing was written; only a
    // cancelled close leaves it set.
    QCOMPARE(editor.isModified(), !closes);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(in.readAll()), onDisk);
}

void tst_CodeEdit::deferredDeletesWaitWhileTheEnvironmentIsBusy()
{
    BusyMainWindow mainWindow;
    const Service<EditorMainWindow>::Registration registration(&mainWindow);
    QPointer<CodeEdit> editor = new CodeEdit;
    // Kept separately, because the QPointer becomes null on deletion and the address is still
    // needed for the last check.
    Edit *asEdit = editor.data();
    editor->deleteLater();
    // Deferred deletes are sent explicitly, since the test does not return to the event loop where
    // they would be handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!editor.isNull());
    // Gives a delayed deletion time to go wrong: while the main window is busy the editor must
    // outlive this wait too.
    QTest::qWait(120);
    QVERIFY(!editor.isNull());
    // Nothing asks for the deletion again, so the earlier request must have been kept and carried
    // out once the main window is free.
    mainWindow.busy = false;
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(mainWindow.destroyed, QList<Edit *>{asEdit});
}

void tst_CodeEdit::breakpointStatesAreCachedInTheLine()
{
    StoredBreakpoints store;
    const Service<EditorBreakpoints>::Registration registration(&store);
    CodeEdit editor;
    editor.setFileName(Path("/src/main.c"));
    editor.setText(QStringLiteral("a\nb\nc\nd\ne\nf"));
    // Record 4, counted from 0, is the line the store knows as 5.
    CodeEditLine *line = editor.lines().record(4);
    bool enabled = false;
    QCOMPARE(editor.breakpointState(4, line, &enabled), 3);
    QVERIFY(enabled);
    QVERIFY(line->flags & CodeEditLine::BreakpointCached);

    // Further questions are answered from the line until the cache bits are cleared.
    store.kind = 4;
    const int asked = store.asked;
    QCOMPARE(editor.breakpointState(4, line, &enabled), 3);
    QCOMPARE(store.asked, asked);
    line->flags &= ~CodeEditLine::BreakpointCached;
    QCOMPARE(editor.breakpointState(4, line, &enabled), 4);

    QCOMPARE(editor.breakpointState(0, editor.lines().record(0), &enabled), 1);
    QVERIFY(!enabled);
    QVERIFY(!editor.canToggleBreakpointEnable());
}

void tst_CodeEdit::statusText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("anchor"); // (column, line); (-1, -1) for none
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QString>("text");

    QStringList many = lengths(QList<int>{});
    for (int i = 0; i < 1300; ++i)
        many << QStringLiteral("\tabcdef");
    QTest::newRow("caret") << many << 0 << QPoint(-1, -1) << QPoint(4, 1233)
                           << QStringLiteral("Ln 1,234 Col 8");
    // From column 3 of the 10-letter line to column 1 two lines on: 7 + 5 + 1 = 13 characters on 3
    // lines. The line breaks are not counted.
    QTest::newRow("stream selection") << lengths({1, 1, 10, 5, 8}) << 0 << QPoint(3, 2)
                                      << QPoint(1, 4) << QStringLiteral("Lns 3 Chs 13");
    QTest::newRow("stream selection backwards") << lengths({1, 1, 10, 5, 8}) << 0 << QPoint(1, 4)
                                                << QPoint(3, 2) << QStringLiteral("Lns 3 Chs 13");
    QTest::newRow("block selection") << lengths({12, 12, 12, 12, 12}) << 1 << QPoint(3, 2)
                                     << QPoint(9, 4) << QStringLiteral("Lns 3 Cols 6");
    QTest::newRow("a zero-width block is a caret") << lengths({12, 12, 12}) << 1 << QPoint(4, 0)
                                                   << QPoint(4, 2) << QStringLiteral("Ln 3 Col 5");
}

void tst_CodeEdit::statusText()
{
    QFETCH(QStringList, lines);
    QFETCH(int, mode);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, end);
    QFETCH(QString, text);
    CodeEdit editor;
    editor.setTabSize(4);
    editor.setText(lines);
    editor.model().setSelectionMode(mode);
    // The points hold column then line, while the editor takes line then column, so the
    // coordinates are swapped in both branches.
    if (anchor.x() < 0)
        editor.setCaretPosition({end.y(), end.x()});
    else
        editor.setSelection({{anchor.y(), anchor.x()}, {end.y(), end.x()}});
    QCOMPARE(editor.statusText(), text);
}

void tst_CodeEdit::theDocumentAsBytes()
{
    CodeEdit editor;
    editor.setText(QStringList{QStringLiteral("ab"), QString()});
    int length = -1;
    const QByteArray bytes = editor.toCString(&length);
    // A line break follows the last line as well, so "ab" and an empty line give "ab" and two
    // breaks. The length of 4 leaves out the terminating zero, which must still be there.
    QCOMPARE(bytes, QByteArray("ab\n\n"));
    QCOMPARE(length, 4);
    QCOMPARE(bytes.constData()[length], '\0');

    // Every character survives: the text is written as UTF-8.
    editor.setText(QStringList{QStringLiteral("gr\u00fc\u00dfe \u03b1")});
    QCOMPARE(QString::fromUtf8(editor.toCString(&length)),
             QStringLiteral("gr\u00fc\u00dfe \u03b1\n"));
    // Seven characters take ten bytes, because the two German letters and the Greek one need two
    // bytes each; the line break makes eleven.
    QCOMPARE(length, 11);
}

void tst_CodeEdit::theCaretLineAsABookmark()
{
    CodeEdit editor;
    editor.setFileName(Path("/src/main.c"));
    editor.setText(QStringLiteral("int a;\n   return a;  \n"));
    editor.setCaretPosition({1, 4});
    const Bookmark bookmark = editor.bookmark();
    QCOMPARE(bookmark.line, 2);
    // The caret is at column 4, but the bookmark is for the line as a whole, so the column is -1.
    // The title is the line's text without the spaces around it.
    QCOMPARE(bookmark.column, -1);
    QCOMPARE(bookmark.title, QStringLiteral("return a;"));
}

QTEST_MAIN(tst_CodeEdit)
#include "tst_codeedit.moc"
