// Completion in the code editor against a code model fake that records each request and
// answers when the test says: what typing asks for, the poll that waits for the answer and
// asks again when the caret moved, the popup's rows, keys, signatures and diagnostics, its
// place on the screen, accepting with Return or a double click, and that the editor keeps
// the keyboard focus all the while.

#include "codemodel/codemodel.h"
#include "compat/q3action.h"
#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "editors/keyboardshortcuts.h"
#include "editors/suggestionpopup.h"
#include "foundation/directories.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"
#include "widgets/ambrellistbox.h"
#include "widgets/texticonlabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives completion from a keystroke or showSuggestions() through the request and the poll to the
// popup and the inserted name. CompletionFixture ties together a fake model, its registration and
// a shown editor; a test types, checks what the model recorded, and calls answer() to let the
// editor's poll open the popup. A few tests build a SuggestionPopup directly to check its rows and
// highlights, and one checks its placement arithmetic alone. The last test starts the real
// environment and its code model in place of the fake. The current popup is shared by the whole
// process, so cleanup() removes it between tests.
class tst_CodeEditCompletion : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void typingAsks_data();
    void typingAsks();
    void aPendingRequestIsPolledAndPresented();
    void aMovedCaretAsksAgain();
    void emptyListsShowNoPopupAndDropTheOldOne();
    void theRowsAreSortedAndThePrefixChoosesTheCurrentRow();
    void twelveCompletionsShowNineRows();
    void returnAndDoubleClickInsertTheRow();
    void otherKeysCloseThePopupAndType();
    void thePopupNeverTakesTheFocus();
    void keysRingThroughDiagnosticsAndSuggestions();
    void signaturesCycle();
    void aFourthDiagnosticIsDropped();
    void diagnosticRangesLightTheEditor();
    void placement_data();
    void placement();
    void aPopupNearTheBottomOpensAboveTheCaretLine();
    void nothingIsAskedOutsideCompletion();
    void theProgramsCodeModelCompletesMembers();
};

namespace {

// A parse and a completion have separate flags here: busy stands for other work and is set by the
// tests, while pending is raised by a completion request and lowered by answer().
class CompletionModel : public CodeModel
{
public:
    bool busy = false;
    bool pending = false;
    int requests = 0;
    QString file;
    int line = 0;
    int column = 0;
    QString prefix;
    bool withoutPrefix = false;
    // A weak pointer, so the fake does not keep the editor's list alive. If the editor has given
    // the list up, an answer has nowhere to go.
    std::weak_ptr<CodeModelCompletions> results;

    bool isBusy() const override { return busy; }
    void requestCompletions(const QString &filePath,
                            int atLine,
                            int atColumn,
                            const CodeModelUnsavedFiles &,
                            const QStringList &,
                            const QString &typed,
                            bool all,
                            bool,
                            const std::shared_ptr<CodeModelCompletions> &answer) override
    {
        // Only the latest request's values are kept, while the counter runs on. Tests that care
        // about one particular request check the counter first.
        ++requests;
        file = filePath;
        line = atLine;
        column = atColumn;
        prefix = typed;
        withoutPrefix = all;
        results = answer;
        pending = true;
    }
    bool completionPending() override { return pending; }
    void answer(const CodeModelCompletions &completions)
    {
        // The list is filled before the flag drops, so whoever sees pending as false also finds
        // the results. If the list is gone the completions are discarded, but the request still
        // ends.
        if (auto list = results.lock())
            *list = completions;
        pending = false;
    }
};

// Reports each path as excluded from the build, which must be enough to keep the editor from
// asking.
class ExcludingMainWindow : public NullEditorMainWindow
{
public:
    bool excludedFromBuild(const Path &) const override { return true; }
};

class CompletionLogWindow : public NullEditorMainWindow
{
public:
    // Borrowed, not owned: the test keeps the log alive for as long as the window may hand it out.
    // It is null until a test sets it.
    BuildLog *log = nullptr;
    BuildLog *buildLog() const override { return log; }
};

CodeModelCompletion offered(const QString &name, int kind = CodeModelKind::Variable)
{
    // The empty list and the -1 mean that there are no signature parts and none to stress; the
    // signature test fills both in its own candidates.
    return {name, QStringLiteral("int ") + name, {}, -1, kind};
}

// The member order matters. Members are destroyed in reverse, so the editor goes first, while the
// model is still registered and alive, then the registration, then the model.
struct CompletionFixture
{
    CompletionModel model;
    Service<CodeModel>::Registration registration{&model};
    CodeEdit editor;

    explicit CompletionFixture(const QString &text = QString(), const QString &file = "/src/ring.c")
    {
        // The file name decides whether completion takes part at all, which is why the default is
        // a C source and one test passes a .txt name.
        editor.setFileName(Path(file));
        editor.setText(text);
        editor.resize(500, 300);
        editor.show();
        editor.activateWindow();
        // The window is shown, activated and focused because the tests send keys to the editor and
        // later check that it still has the focus.
        editor.setFocus();
    }
    void type(const QString &text)
    {
        QTest::keyClicks(&editor, text);
        // Runs the events that the keystrokes posted, so that the caller can look at the model at
        // once.
        QCoreApplication::processEvents();
    }
    // Lets the code model answer and the poll present it.
    SuggestionPopup *answer(const CodeModelCompletions &completions)
    {
        // An answer given before the request is out would be lost, so this waits for it first. A
        // timeout gives null, which the callers check, because QVERIFY cannot be used in a
        // function that returns a value.
        if (!QTest::qWaitFor([this] { return model.pending; }, 5000))
            return nullptr;
        model.answer(completions);
        // The popup comes from the editor's own poll, so the event loop has to run. A popup that
        // is already up ends this wait at once; dismiss it beforehand if the returned one must be
        // new.
        if (!QTest::qWaitFor([] { return SuggestionPopup::current() != nullptr; }, 5000))
            return nullptr;
        return SuggestionPopup::current();
    }
};

QStringList completionRows(Q3ListBox *box)
{
    QStringList texts;
    // count() is unsigned while text() takes an int. Blanks around a row's text are cut off, so
    // the expected lists hold bare names.
    for (uint i = 0; i < box->count(); ++i)
        texts << box->text(int(i)).trimmed();
    return texts;
}

} // namespace

// Objects released with deleteLater() normally wait for the event loop. Sending their events here
// destroys them now, so none reaches into the next test.
void tst_CodeEditCompletion::cleanup()
{
    SuggestionPopup::dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_CodeEditCompletion::typingAsks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    // Read as "asked" or "not asked": the test compares only whether the count is above 0, since a
    // text typed key by key may ask several times.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withoutPrefix");
    QTest::addColumn<int>("column");

    // Columns count from 1 and belong to the last request. After the five characters of "ring."
    // the place is column 6, the prefix is empty and members are wanted without one.
    QTest::newRow("member of a variable") << ""
                                          << "ring." << 1 << "" << true << 6;
    QTest::newRow("a blank after the dot") << ""
                                           << "ring. " << 1 << "" << true << 7;
    QTest::newRow("through a pointer") << ""
                                       << "p->" << 1 << "" << true << 4;
    // For a name the request points at its start and not at the caret: "x1" is sent as the prefix
    // with column 1.
    QTest::newRow("a name") << ""
                            << "x1" << 1 << "x1" << false << 1;
    QTest::newRow("an argument") << ""
                                 << "f(" << 1 << "" << false << 3;
    // The test returns early when no request is expected, so the last three values of this row and
    // the next are placeholders.
    QTest::newRow("a number") << ""
                              << "12" << 0 << "" << false << 0;
    QTest::newRow("an operator") << "a "
                                 << "=" << 0 << "" << false << 0;
}

void tst_CodeEditCompletion::typingAsks()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(int, requests);
    QFETCH(QString, prefix);
    QFETCH(bool, withoutPrefix);
    QFETCH(int, column);

    CompletionFixture fixture(text);
    // The caret goes to the end of the given text, so "=" is typed after "a " and not before it.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, text.size()));
    // Each keystroke asks while the previous request is not out; the last request counts.
    for (const QChar c : typed) {
        fixture.type(QString(c));
        // The empty answer ends the request without opening a popup, so the next character can ask
        // again. Without it a request would stay out and hold back the later ones.
        fixture.model.answer({});
        // Gives the editor's poll time to collect the answer before the next key.
        QTest::qWait(30);
    }
    QCOMPARE(fixture.model.requests > 0, requests > 0);
    if (requests == 0) {
        QVERIFY(!SuggestionPopup::current());
        return;
    }
    QCOMPARE(fixture.model.file, QString("/src/ring.c"));
    QCOMPARE(fixture.model.line, 1);
    QCOMPARE(fixture.model.column, column);
    QCOMPARE(fixture.model.prefix, prefix);
    QCOMPARE(fixture.model.withoutPrefix, withoutPrefix);
}

void tst_CodeEditCompletion::aPendingRequestIsPolledAndPresented()
{
    CompletionFixture fixture("struct ring r;\n");
    fixture.editor.setCaretPosition(CodeBufferPosition(1, 0));
    fixture.type("r.");
    QCOMPARE(fixture.model.requests, 1);
    QVERIFY(fixture.editor.completionRequestPending());
    // While the request runs no second one goes out.
    fixture.editor.findSuggestions();
    QCOMPARE(fixture.model.requests, 1);
    // Polls that find no answer must not open a popup, however many of them run in this time.
    QTest::qWait(50);
    QVERIFY(!SuggestionPopup::current());

    // The names are offered in the wrong order on purpose of the next check, which expects them
    // sorted. Only the list has content, so the signature bar, the diagnostics and the second
    // separator must stay hidden.
    SuggestionPopup *popup = fixture.answer({offered("tail", 6), offered("head", 6)});
    QVERIFY(popup);
    QVERIFY(!fixture.editor.completionRequestPending());
    QCOMPARE(completionRows(popup->suggestionList()), QStringList({"head", "tail"}));
    QVERIFY(popup->isVisible());
    QVERIFY(!popup->signatureBar()->isVisible());
    QVERIFY(!popup->diagnosticList()->isVisible());
    QVERIFY(!popup->secondSeparator()->isVisible());
    QCOMPARE(popup->objectName(), QString("SuggestionPopup"));
}

void tst_CodeEditCompletion::aMovedCaretAsksAgain()
{
    CompletionFixture fixture("ring.\nring.\n");
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 5));
    fixture.editor.showSuggestions();
    QTRY_COMPARE(fixture.model.requests, 1);
    QCOMPARE(fixture.model.line, 1);
    fixture.editor.setCaretPosition(CodeBufferPosition(1, 5));
    fixture.model.answer({offered("head")});
    QTRY_COMPARE(fixture.model.requests, 2);
    QCOMPARE(fixture.model.line, 2);
    QVERIFY(!SuggestionPopup::current());
    QVERIFY(fixture.answer({offered("head")}));
}

void tst_CodeEditCompletion::emptyListsShowNoPopupAndDropTheOldOne()
{
    CompletionFixture fixture("r.");
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    // A QPointer turns null when its object is destroyed, so the check further down waits for the
    // old popup's real end, not just for it to be hidden.
    QPointer<SuggestionPopup> first = fixture.answer({offered("head")});
    QVERIFY(first);
    fixture.editor.showSuggestions();
    // The second request has to be out before the empty answer is given; otherwise the answer
    // would have no request to end.
    QTRY_COMPARE(fixture.model.requests, 2);
    fixture.model.answer({});
    QTRY_VERIFY(!first);
    QVERIFY(!SuggestionPopup::current());
}

void tst_CodeEditCompletion::theRowsAreSortedAndThePrefixChoosesTheCurrentRow()
{
    CompletionFixture fixture("");
    fixture.type("st");
    SuggestionPopup *popup
            = fixture.answer({offered("first"), offered("String", 20), offered("status", 8)});
    QVERIFY(popup);
    // Upper case sorts before lower case, so "String" comes first.
    QCOMPARE(completionRows(popup->suggestionList()), QStringList({"String", "first", "status"}));
    // The typed "st" must match the start of a name, case included: "String" differs in case and
    // "first" only contains it, which leaves row 2.
    QCOMPARE(popup->suggestionList()->currentItem(), 2);
    QCOMPARE(popup->chosenSuggestion()->name, QString("status"));
    // The kind's picture: a function's differs from a typedef's.
    QVERIFY(popup->suggestionList()->pixmap(2)->toImage()
            != popup->suggestionList()->pixmap(0)->toImage());
}

void tst_CodeEditCompletion::twelveCompletionsShowNineRows()
{
    CompletionFixture fixture("r.");
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    CodeModelCompletions twelve;
    // The numbers are padded to two digits, "field00" to "field11", so that sorting by text keeps
    // them in numeric order and row 11 is the last one made.
    for (int i = 0; i < 12; ++i)
        twelve.append(offered(QStringLiteral("field%1").arg(i, 2, 10, QLatin1Char('0'))));
    SuggestionPopup *popup = fixture.answer(twelve);
    QVERIFY(popup);
    AmbrelListBox *list = popup->suggestionList();
    QCOMPARE(list->count(), 12u);
    // Nine rows plus the frame above and below. The other three are reached by scrolling.
    QCOMPARE(list->height(), list->itemHeight(0) * 9 + 2 * list->frameWidth());
    // Without a prefix no row is chosen; the keys still reach every row.
    QVERIFY(!list->selectedItem());
    QVERIFY(!popup->chosenSuggestion());
    // The key goes to the editor, which passes it to the popup. The list has to scroll as well,
    // since row 11 lies outside the first nine.
    QTest::keyClick(&fixture.editor, Qt::Key_End);
    QCOMPARE(list->currentItem(), 11);
    QVERIFY(list->itemVisible(11));
}

void tst_CodeEditCompletion::returnAndDoubleClickInsertTheRow()
{
    // Both ways of accepting start from a fresh fixture, so the second pass does not see the first
    // one's undo steps or popup.
    for (const bool doubleClick : {false, true}) {
        CompletionFixture fixture("ring.he = 1;");
        // Column 7 is just after "he", so those two letters are the prefix and must be replaced,
        // not added to.
        fixture.editor.setCaretPosition(CodeBufferPosition(0, 7));
        fixture.editor.showSuggestions();
        SuggestionPopup *popup = fixture.answer({offered("head"), offered("help")});
        QVERIFY(popup);
        QCOMPARE(popup->chosenSuggestion()->name, QString("head"));
        if (doubleClick) {
            Q3ListBox *list = popup->suggestionList();
            // The item's rectangle is in the coordinates of the viewport, so the click is sent
            // there and not to the list box itself. Item 1 is "help", while Return takes the
            // chosen "head".
            const QRect row = list->itemRect(list->item(1));
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        } else {
            QTest::keyClick(&fixture.editor, Qt::Key_Return);
        }
        // Runs outstanding deletions so that a closed popup is really gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SuggestionPopup::current());
        QCOMPARE(fixture.editor.text(),
                 doubleClick ? QString("ring.help = 1;") : QString("ring.head = 1;"));
        // The name starts at column 5 and both candidates have four letters, so the caret ends at
        // 9 either way.
        QCOMPARE(fixture.editor.caret(), CodeBufferPosition(0, 9));
        // One undo step takes the name out again.
        fixture.editor.undo();
        QCOMPARE(fixture.editor.text(), QString("ring.he = 1;"));
    }
}

void tst_CodeEditCompletion::otherKeysCloseThePopupAndType()
{
    CompletionFixture fixture("r.");
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    QVERIFY(fixture.answer({offered("head")}));
    // While the popup shows, Down belongs to its list, so the caret must stay at column 2.
    QTest::keyClick(&fixture.editor, Qt::Key_Down);
    QVERIFY(SuggestionPopup::current());
    QCOMPARE(fixture.editor.caret(), CodeBufferPosition(0, 2));
    // A key the popup has no use for closes it and is still typed. Losing the character here would
    // drop the user's input.
    QTest::keyClick(&fixture.editor, Qt::Key_Semicolon, Qt::NoModifier);
    QVERIFY(!SuggestionPopup::current());
    QCOMPARE(fixture.editor.text(), QString("r.;"));

    // Asking again while it shows (Ctrl+Space, which the popup's window gets before any
    // shortcut of the main window) asks the model again and shows the answer.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    QVERIFY(fixture.answer({offered("head")}));
    // Earlier steps have already sent requests, so the next check counts from here and not from 0.
    const int before = fixture.model.requests;
    QTest::keyClick(&fixture.editor, Qt::Key_Space, Qt::ControlModifier);
    QTRY_COMPARE(fixture.model.requests, before + 1);
    QVERIFY(fixture.answer({offered("head"), offered("tail")}));
    // Ctrl+Space must only ask again and leave no blank in the text.
    QCOMPARE(fixture.editor.text(), QString("r.;"));
    SuggestionPopup::dismiss();

    // The find bar closes it too.
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    QVERIFY(fixture.answer({offered("head")}));
    fixture.editor.findIncremental();
    QVERIFY(!SuggestionPopup::current());
}

void tst_CodeEditCompletion::thePopupNeverTakesTheFocus()
{
    CompletionFixture fixture("r.");
    // focusWidget() is null while no window of the program is active, so the focus check needs an
    // active editor window first.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.editor));
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 2));
    fixture.editor.showSuggestions();
    SuggestionPopup *popup = fixture.answer({offered("head"), offered("tail")});
    QVERIFY(popup);
    // Leaves time for a focus change that arrives late, after the popup has been shown.
    QTest::qWait(50);
    QCOMPARE(QApplication::focusWidget(), &fixture.editor);
    QVERIFY(!popup->isActiveWindow());
    QCOMPARE(popup->focusPolicy(), Qt::NoFocus);
    QCOMPARE(popup->suggestionList()->focusPolicy(), Qt::NoFocus);
    // A key that reaches the popup goes on to the editor.
    QTest::keyClick(popup, Qt::Key_Down);
    // No prefix was typed and so no row was chosen; the first Down lands on row 0.
    QCOMPARE(popup->suggestionList()->currentItem(), 0);
}

void tst_CodeEditCompletion::keysRingThroughDiagnosticsAndSuggestions()
{
    CompletionFixture fixture;
    // The popup is built by hand here, with the editor as its partner, so no model or poll takes
    // part.
    SuggestionPopup popup(nullptr, "SuggestionPopup", Qt::ToolTip, &fixture.editor);
    popup.addDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "first", 3));
    popup.addDiagnostic(Bookmark(QString("/src/ring.c"), 1, 1, "second", 4));
    popup.suggestionList()->show();
    popup.setSuggestions({{"a", "a", {}, 0, 0, 9}, {"b", "b", {}, 0, 0, 9}}, QString());
    popup.show();
    Q3ListBox *diagnostics = popup.diagnosticList();
    Q3ListBox *suggestions = popup.suggestionList();
    // Names the selected row by list and index, such as "d0" or "s1", so that one string shows
    // both which list has the selection and where.
    const auto where = [&] {
        if (diagnostics->selectedItem())
            return QStringLiteral("d%1").arg(diagnostics->index(diagnostics->selectedItem()));
        if (suggestions->selectedItem())
            return QStringLiteral("s%1").arg(suggestions->index(suggestions->selectedItem()));
        return QStringLiteral("none");
    };
    QCOMPARE(where(), QString("none"));
    QStringList down;
    for (int i = 0; i < 5; ++i) {
        popup.cursorDown();
        down << where();
    }
    // The two lists form one ring of four rows. The fifth step wraps from the last suggestion to
    // the first diagnostic, and going up from there wraps the other way.
    QCOMPARE(down, QStringList({"d0", "d1", "s0", "s1", "d0"}));
    QStringList up;
    for (int i = 0; i < 5; ++i) {
        popup.cursorUp();
        up << where();
    }
    QCOMPARE(up, QStringList({"s1", "s0", "d1", "d0", "s1"}));
    popup.end();
    QCOMPARE(where(), QString("s1"));
    popup.home();
    // Home and End stop at the edge of the current list first. Pressed again at that edge they go
    // on to the other list: s1 to s0 to d0 with Home, then d0 to d1 to s1 with End.
    QCOMPARE(where(), QString("s0"));
    popup.home();
    QCOMPARE(where(), QString("d0"));
    popup.end();
    QCOMPARE(where(), QString("d1"));
    popup.end();
    QCOMPARE(where(), QString("s1"));
}

void tst_CodeEditCompletion::signaturesCycle()
{
    CompletionFixture fixture("put(");
    fixture.editor.setCaretPosition(CodeBufferPosition(0, 4));
    fixture.editor.showSuggestions();
    const QStringList parts{"int ", "put", "(", "int byte", ")"};
    CodeModelCompletions overloads;
    for (int i = 0; i < 3; ++i) {
        // The 3 names the part to stress, "int byte", which is the argument at the caret. The
        // label must show that part bold and leave the others, such as the name in part 1, plain.
        CodeModelCompletion candidate{"put", {}, parts, 3, CodeModelKind::OverloadCandidate};
        // The candidate holds its own copy of the parts, so numbering its argument leaves the
        // shared list alone.
        candidate.signatureParts[3] = QStringLiteral("int byte%1").arg(i);
        overloads.append(candidate);
    }
    SuggestionPopup *popup = fixture.answer(overloads);
    QVERIFY(popup);
    QVERIFY(popup->signatureBar()->isVisible());
    // Overload candidates go to the signature bar. With no other completions in the answer the
    // list stays hidden, and that frees the arrow keys for the signatures.
    QVERIFY(!popup->suggestionList()->isVisible());
    TextIconLabel *label = popup->signatureLabel();
    QCOMPARE(label->texts[3], QString("int byte0"));
    QVERIFY(label->bold[3]);
    QVERIFY(!label->bold[1]);
    // With no list shown the arrow keys step through the signatures.
    QTest::keyClick(&fixture.editor, Qt::Key_Down);
    QCOMPARE(popup->signatureIndex(), 1);
    QCOMPARE(label->texts[3], QString("int byte1"));
    QTest::keyClick(&fixture.editor, Qt::Key_Up);
    QTest::keyClick(&fixture.editor, Qt::Key_Up);
    // Up from 1 gives 0, and up again wraps to 2, the last of the three; nextPrototype() then
    // wraps back to 0.
    QCOMPARE(popup->signatureIndex(), 2);
    popup->nextPrototype();
    QCOMPARE(popup->signatureIndex(), 0);
    popup->prevPrototype();
    QCOMPARE(label->texts[3], QString("int byte2"));
    // A candidate has five parts, 0 to 4, so the label's next place must be empty.
    QVERIFY(label->texts[5].isEmpty());
}

void tst_CodeEditCompletion::aFourthDiagnosticIsDropped()
{
    // The caret line's warnings and errors of the build log come with the suggestions.
    CompletionFixture fixture("x;\nint ringx = 0;\n");
    BuildLog log;
    for (int i = 0; i < 4; ++i)
        log.addProcessedOutput(
                0,
                nullptr,
                Bookmark(QString("/src/ring.c"), 2, 1, QStringLiteral("issue %1").arg(i), 3));
    log.addProcessedOutput(0, nullptr, Bookmark(QString("/src/ring.c"), 1, 1, "another line", 4));
    CompletionLogWindow mainWindow;
    mainWindow.log = &log;
    // Declared last and so undone first: the service lets go of the window before the window and
    // the log are destroyed.
    const Service<EditorMainWindow>::Registration registered(&mainWindow);
    fixture.editor.setCaretPosition(CodeBufferPosition(1, 9));
    fixture.editor.showSuggestions();
    SuggestionPopup *popup = fixture.answer({offered("ringx")});
    QVERIFY(popup);
    // The limit of three belongs to the popup. The editor still holds all four matching entries.
    QCOMPARE(fixture.editor.completionDiagnostics().size(), 4);
    QCOMPARE(popup->diagnosticCount(), 3);
    QCOMPARE(completionRows(popup->diagnosticList()),
             QStringList({"issue 0", "issue 1", "issue 2"}));
    QVERIFY(popup->diagnosticList()->isVisible());
    QVERIFY(popup->secondSeparator()->isVisible());
    Q3ListBox *list = popup->diagnosticList();
    // Three rows, the frame on both sides and one extra pixel.
    QCOMPARE(list->height(), list->itemHeight(0) * 3 + 2 * list->frameWidth() + 1);
}

void tst_CodeEditCompletion::diagnosticRangesLightTheEditor()
{
    CompletionFixture fixture("int a = b + c;\n");
    SuggestionPopup popup(nullptr, "SuggestionPopup", Qt::ToolTip, &fixture.editor);
    // In "int a = b + c;" the b stands at column 8 and the c at 12; a range's end column is
    // exclusive.
    const CodeEditSelection b(CodeBufferPosition(0, 8), CodeBufferPosition(0, 9));
    const CodeEditSelection c(CodeBufferPosition(0, 12), CodeBufferPosition(0, 13));
    popup.addDiagnostic(Bookmark(QString("/src/ring.c"), 1, 9, "one", 3), {b});
    popup.addDiagnostic(Bookmark(QString("/src/ring.c"), 1, 9, "two", 3), {b, c});
    popup.addDiagnostic(Bookmark(QString("/src/ring.c"), 1, 9, "three", 3), {b, c, b});

    popup.diagnosticSelected(0);
    CodeEdit::DelimiterHighlight shown = fixture.editor.delimiterHighlight();
    QVERIFY(shown.shown);
    QCOMPARE(shown.first, CodeBufferPosition(0, 8));
    QCOMPARE(shown.firstEnd, 9);
    // The highlight has room for two places. One range leaves the second at (-1, -1), two ranges
    // fill both, and with three nothing is lit, not even the first two.
    QCOMPARE(shown.second, CodeBufferPosition(-1, -1));
    QCOMPARE(shown.colour,
             EditorColorScheme::current().roles[EditorColorScheme::DelimiterMatch].foreground);
    popup.diagnosticSelected(1);
    shown = fixture.editor.delimiterHighlight();
    QCOMPARE(shown.second, CodeBufferPosition(0, 12));
    QCOMPARE(shown.secondStart, 12);
    popup.diagnosticSelected(2);
    QVERIFY(!fixture.editor.delimiterHighlight().shown);
}

void tst_CodeEditCompletion::placement_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("expected");

    // A 200 x 100 popup on an 800 x 600 screen; the caret line's top is 20 above the anchor.
    QTest::newRow("room below") << QPoint(100, 100) << QPoint(100, 100);
    QTest::newRow("at the right edge") << QPoint(700, 100) << QPoint(600, 100);
    QTest::newRow("left of the screen") << QPoint(-30, 100) << QPoint(0, 100);
    // 550 + 100 passes the bottom at 600, so the popup goes above the caret line: line top 530,
    // less the height 100 and a gap of 2, gives 428.
    QTest::newRow("at the bottom edge") << QPoint(100, 550) << QPoint(100, 428);
    // Ending exactly on the right and bottom edges still counts as fitting, so the popup is not
    // moved.
    QTest::newRow("fits exactly") << QPoint(600, 500) << QPoint(600, 500);
    // Both corrections apply independently: x becomes 800 - 200 = 600, and y becomes 570 - 100 - 2
    // = 468.
    QTest::newRow("bottom right corner") << QPoint(790, 590) << QPoint(600, 468);
}

void tst_CodeEditCompletion::placement()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, expected);
    QCOMPARE(SuggestionPopup::placement(
                     anchor, anchor.y() - 20, QSize(200, 100), QRect(0, 0, 800, 600)),
             expected);
}

void tst_CodeEditCompletion::aPopupNearTheBottomOpensAboveTheCaretLine()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CompletionFixture fixture(QString("\n").repeated(9)
                              + "                                        r.");
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to put the window
    // flush into the corner.
    fixture.editor.move(screen.right() - fixture.editor.width() + 1,
                        screen.bottom() - fixture.editor.height() + 1);
    fixture.editor.setCaretPosition(CodeBufferPosition(9, 42));
    fixture.editor.showSuggestions();
    // Nine long names make the popup too tall for the room below the line and too wide for the
    // room to its right.
    CodeModelCompletions many;
    for (int i = 0; i < 9; ++i)
        many.append(offered(QStringLiteral("a_rather_long_member_name_%1").arg(i)));
    SuggestionPopup *popup = fixture.answer(many);
    QVERIFY(popup);
    const QRect placed = popup->frameGeometry();
    // The top of the caret's line on the screen: its row within the view times the line height,
    // mapped from the editor.
    const int rowTop
            = fixture.editor
                      .mapToGlobal(QPoint(
                              0, (9 - fixture.editor.topLine()) * fixture.editor.lineHeight()))
                      .y();
    // The popup's last pixel row lies just above a gap of 2 pixels, the same gap the placement
    // table uses.
    QCOMPARE(placed.bottom() + 1, rowTop - 2);
    QCOMPARE(placed.right(), screen.right());
}

void tst_CodeEditCompletion::nothingIsAskedOutsideCompletion()
{
    {
        // Each case has its own block, so its model and window are unregistered before the next
        // case starts.
        CompletionFixture fixture("", "/src/notes.txt");
        fixture.type("ring.");
        QTest::qWait(30);
        QCOMPARE(fixture.model.requests, 0);
    }
    {
        CompletionFixture fixture("", "/src/ring.c");
        ExcludingMainWindow mainWindow;
        const Service<EditorMainWindow>::Registration registered(&mainWindow);
        fixture.type("ring.");
        QTest::qWait(30);
        QCOMPARE(fixture.model.requests, 0);
    }
    {
        CompletionFixture fixture("", "/src/ring.c");
        // Typing while the model parses is simply not followed up, in contrast to the explicit
        // request further down, which is held until the model is free.
        fixture.model.busy = true;
        fixture.type("ring.");
        QTest::qWait(30);
        QCOMPARE(fixture.model.requests, 0);
        // Asked for in so many words while the model parses: the request waits for it.
        fixture.editor.showSuggestions();
        QTest::qWait(250);
        // The wait is long enough for retries to run, and none of them may send while the model is
        // busy.
        QCOMPARE(fixture.model.requests, 0);
        fixture.model.busy = false;
        QTRY_COMPARE(fixture.model.requests, 1);
    }
    // The suffix is compared without regard to case, and it has to be the file's own: the ".c" in
    // a directory name does not count.
    QVERIFY(CodeEdit::takesPartInCodeCompletion(Path("/a/B.HPP")));
    QVERIFY(!CodeEdit::takesPartInCodeCompletion(Path("/a.c/readme")));
}

void tst_CodeEditCompletion::theProgramsCodeModelCompletesMembers()
{
    // The environment as the program starts it, with its libclang code model, and a source
    // on disk: typing "obj." lists the members of obj's class from the editor's unsaved text.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The user directory is pointed into the temporary one before start-up, so the run does not
    // use the settings of whoever runs the test.
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(dir.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    const QString bin = dir.filePath(QStringLiteral("root/bin"));
    QVERIFY(QDir().mkpath(bin));
    setApplicationPaths(bin + QLatin1String("/ambrel"), 1);
    QVERIFY(EnvironmentStartup::start());
    // QVERIFY leaves the function on failure, so the shutdown sits in a destructor. The editor is
    // declared later and so is destroyed before the environment stops, and the temporary directory
    // is removed after both.
    struct Stop
    {
        ~Stop()
        {
            SuggestionPopup::dismiss();
            EnvironmentStartup::stop();
        }
    } stop;
    QVERIFY2(Service<CodeModel>::registered(), "the start-up registered no code model");

    const QString source = dir.filePath(QStringLiteral("account.cpp"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("struct Account {\n"
               "    int balance;\n"
               "    const char *owner;\n"
               "    void deposit(int amount);\n"
               "};\n"
               "\n"
               "int main()\n"
               "{\n"
               "    Account obj;\n"
               "    \n"
               "    return 0;\n"
               "}\n");
    // Closing writes out what is still buffered, so loadFile() finds the complete source.
    file.close();
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(source)));
    editor.resize(600, 400);
    editor.show();
    editor.setCaretPosition(CodeBufferPosition(9, 4));
    QTest::keyClicks(&editor, QStringLiteral("obj."));
    // A real parse can take far longer than the fake's answer, hence a limit of a minute.
    QVERIFY(QTest::qWaitFor([] { return SuggestionPopup::current() != nullptr; }, 60000));
    const QStringList rows = completionRows(SuggestionPopup::current()->suggestionList());
    for (const char *member : {"balance", "owner", "deposit"})
        QVERIFY2(rows.contains(QLatin1String(member)), qPrintable(rows.join(' ')));
    // A global function would show that the list is not limited to the object's members.
    QVERIFY2(!rows.contains(QLatin1String("main")), qPrintable(rows.join(' ')));

    // The environment's "Show Suggestions" command asks at the caret of the current editor,
    // and Return takes the row that the typed prefix chose.
    SuggestionPopup::dismiss();
    QTest::keyClicks(&editor, QStringLiteral("bal"));
    // Typing "bal" may open a popup or leave a request out. Both are cleared away first, so that
    // the popup seen later comes from the command.
    SuggestionPopup::dismiss();
    QTRY_VERIFY(!editor.completionRequestPending());
    editor.setFocus();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Q3Action *command = findCommand(commandAnchor(), QStringLiteral("Show Suggestions"));
    QVERIFY(command);
    // The command works on the current editor, so this has to hold before activate().
    QCOMPARE(CodeEdit::currentCodeEdit(), &editor);
    command->activate();
    QVERIFY(QTest::qWaitFor([] { return SuggestionPopup::current() != nullptr; }, 60000));
    QCOMPARE(SuggestionPopup::current()->chosenSuggestion()->name, QString("balance"));
    QTest::keyClick(&editor, Qt::Key_Return);
    // Accepting replaces the typed "bal" and keeps the "obj." before it.
    QCOMPARE(editor.model().lines().record(9)->text, QString("    obj.balance"));
}

QTEST_MAIN(tst_CodeEditCompletion)
#include "tst_codeeditcompletion.moc"
