// The code editor's clipboard: cut and copy of selections, lines and marked lines, the paste
// family with its conversions, block copies, the clipboard's block flag against foreign
// writers, and the clipboard ring with its buttons, storage and cycling. The real application
// clipboard of the platform is used.

#include "editcore/codeeditlinelist.h"
#include "editcore/codeedittransaction.h"
#include "editcore/textcommands/clipboardtext.h"
#include "editors/ambrelclipboard.h"
#include "editors/clipboardringwindow.h"
#include "editors/clipboardtoolbutton.h"
#include "editors/codeedit.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// All slots share process-wide state: the platform clipboard, the AmbrelClipboard singleton with
// its block flag, and the state shared by CodeEdit objects. Editors and ring windows are local to
// each slot, so only the shared part has to be put back between runs. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending.
class tst_CodeEditClipboard : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function, and for data-driven ones after every row, also
    // when the run failed.
    void cleanup();
    void cutAndCopyCommands_data();
    void cutAndCopyCommands();
    void cutMarkedTakesEveryMarkedLine();
    void blockCopiesPasteAsBlocksUntilAForeignTextArrives();
    void aMultiLineCaretTakesThePasteOnEveryLine();
    void pastedLineEndsBecomeLineFeeds();
    void theNumericArgumentPastesOneStepEach();
    void pasteConversions_data();
    void pasteConversions();
    void conversionsEscapeWhatWouldEndThem();
    void aPasteInsideABatchIsSilent();
    void aReadOnlyDocumentIsCopiedButNotChanged();
    void ringKeepsDistinctClipsAndTrimsTheOldest();
    void ringButtonsShowUpToThreeLines();
    void ringPasteAndDeleteActOnTheirButton();
    void cyclingTheRingStepsBackThroughItsClips();
    void aHugeClipIsPastedOnceAndUndone();
};

namespace {

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

void setClipboard(const QString &text)
{
    clipboard()->setText(text, QClipboard::Clipboard);
}

// Takes a slot name with its empty parentheses and drops those two characters, because
// invokeMethod expects the bare name: "copy()" becomes "copy". The editor lives in the calling
// thread, so the slot has finished when this returns. A name the meta-object does not know gives
// false.
bool invoke(CodeEdit &editor, const char *slot)
{
    QByteArray name(slot);
    name.chop(2);
    return QMetaObject::invokeMethod(&editor, name.constData());
}

void selectBlock(CodeEdit &editor, const CodeBufferPosition &anchor, const CodeBufferPosition &end)
{
    editor.model().setSelectionMode(CodeEditModel::BlockSelection);
    editor.model().setSelection(anchor, end);
}

} // namespace

void tst_CodeEditClipboard::cleanup()
{
    CodeEdit::resetSharedState();
    // The flag belongs to the singleton and outlives the editor that set it. The clipboard's text
    // is not reset here, so a test must place its own text before it relies on it.
    AmbrelClipboard::instance()->setBlockCopy(false);
}

void tst_CodeEditClipboard::cutAndCopyCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CodeBufferPosition>("anchor");
    QTest::addColumn<CodeBufferPosition>("end");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");

    // A default-constructed position counts as not set. Rows that use it as their anchor run with
    // a bare caret at the end position instead of a selection.
    const CodeBufferPosition none;
    // The line feed in the expected clip is added by the copy: "cd" is the last line of the
    // document and has none of its own.
    QTest::newRow("copy takes the caret line without a selection")
            << "ab\ncd" << none << CodeBufferPosition(1, 1) << "copy()"
            << "cd\n"
            << "ab\ncd"
            << "Line copied to clipboard";
    // Every row starts with "X" on the clipboard. A clip that begins with "X" therefore proves
    // appending, and a lone "X" proves that the clipboard was left alone.
    QTest::newRow("copy appends the selection")
            << "ab\ncd" << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 2) << "copyAppend()"
            << "Xab"
            << "ab\ncd"
            << "Selection appended to clipboard";
    // The three spaces are not placed on the clipboard, yet the command still reports a copy.
    QTest::newRow("copying white space only keeps the clipboard")
            << "a   b" << CodeBufferPosition(0, 1) << CodeBufferPosition(0, 4) << "copy()"
            << "X"
            << "a   b"
            << "Selection copied to clipboard";
    QTest::newRow("appending white space always changes it")
            << "a   b" << CodeBufferPosition(0, 1) << CodeBufferPosition(0, 4) << "copyAppend()"
            << "X   "
            << "a   b"
            << "Selection appended to clipboard";
    QTest::newRow("copy lines widens the selection")
            << "ab\ncd\nef" << CodeBufferPosition(0, 1) << CodeBufferPosition(1, 1) << "copyLines()"
            << "ab\ncd\n"
            << "ab\ncd\nef"
            << "Selection copied to clipboard";
    // For a selection the message does not mention appending, unlike the message for cutting and
    // appending a line.
    QTest::newRow("cut append says cut")
            << "ab\ncd" << CodeBufferPosition(0, 0) << CodeBufferPosition(0, 1) << "cutAppend()"
            << "Xa"
            << "b\ncd"
            << "Selection cut to clipboard";
    // There is no line break after the last line, and the one before it stays. "ab\ncd" thus
    // becomes "ab\n", which still has two lines, the second one empty.
    QTest::newRow("cut lines on the last line leaves an empty line")
            << "ab\ncd" << none << CodeBufferPosition(1, 0) << "cutLines()"
            << "cd\n"
            << "ab\n"
            << "Line cut to clipboard";
    QTest::newRow("cut lines appended")
            << "ab\ncd" << none << CodeBufferPosition(0, 1) << "cutLinesAppend()"
            << "Xab\n"
            << "cd"
            << "Line cut and appended to clipboard";
    // A line in the middle goes together with its line break, so the two neighbours become
    // adjacent and no empty line remains.
    QTest::newRow("cut without a selection takes the line")
            << "ab\ncd\nef" << none << CodeBufferPosition(1, 1) << "cut()"
            << "cd\n"
            << "ab\nef"
            << "Line cut to clipboard";
}

void tst_CodeEditClipboard::cutAndCopyCommands()
{
    QFETCH(QString, text);
    QFETCH(CodeBufferPosition, anchor);
    QFETCH(CodeBufferPosition, end);
    QFETCH(QString, command);
    QFETCH(QString, clip);
    QFETCH(QString, document);
    QFETCH(QString, message);

    CodeEdit editor;
    editor.setText(text);
    if (anchor.isSet())
        editor.setSelection({anchor, end});
    else
        editor.setCaretPosition(end);
    setClipboard(QStringLiteral("X"));
    // The spy is created after the setup, so messages from setText or from placing the caret
    // cannot satisfy the checks below.
    QSignalSpy messages(&editor, &CodeEdit::message);
    QVERIFY(invoke(editor, command.toLatin1().constData()));
    QCOMPARE(clipboard()->text(), clip);
    QCOMPARE(editor.text(), document);
    QVERIFY(!messages.isEmpty());
    // Only the last message is compared; a command may send others before it.
    QCOMPARE(messages.last().at(0).toString(), message);
    // A cut has to be undone by one single step. Rows that only copy expect an unchanged document
    // and have no edit of their own to take back.
    if (document != text) {
        QVERIFY(editor.model().undo());
        QCOMPARE(editor.text(), text);
    }
}

void tst_CodeEditClipboard::cutMarkedTakesEveryMarkedLine()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
    // Line numbers count from zero, so the marks sit on "two" and "five", with unmarked lines
    // between them and around them.
    editor.lines().record(1)->flags |= CodeEditLine::Marked;
    editor.lines().record(4)->flags |= CodeEditLine::Marked;
    editor.setCaretPosition({5, 2});
    setClipboard(QStringLiteral("X"));
    QSignalSpy cut(&editor, &CodeEdit::textCut);

    editor.cutMarked();
    QCOMPARE(editor.text(), QStringLiteral("one\nthree\nfour\nsix"));
    // The marked lines are joined in document order, each with its own line feed, and without a
    // trace of the lines between them.
    QCOMPARE(clipboard()->text(), QStringLiteral("two\nfive\n"));
    // Two separate lines are removed, but listeners hear of one cut.
    QCOMPARE(cut.size(), 1);
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 0));
    // No remaining line may carry a mark, including those that moved up into the place of a
    // removed one.
    for (int line = 0; line < editor.lineCount(); ++line)
        QCOMPARE(editor.lines().record(line)->flags & CodeEditLine::Marked, 0u);
    // One undo restores both lines although they were not adjacent.
    QVERIFY(editor.model().undo());
    QCOMPARE(editor.text(), QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));

    // Nothing marked: an empty text is still placed when appending, and reported.
    editor.setText(QStringLiteral("a\nb"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.copyMarkedAppend();
    // The clip from the cut above is still there: appending an empty text neither clears nor
    // changes it.
    QCOMPARE(clipboard()->text(), QStringLiteral("two\nfive\n"));
    QCOMPARE(messages.last().at(0).toString(),
             QStringLiteral("Marked lines appended to clipboard"));
}

void tst_CodeEditClipboard::blockCopiesPasteAsBlocksUntilAForeignTextArrives()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("abcd\nefgh\nijkl\n\nxx\nyy"));
    // Columns 1 and 2 of the first three lines are selected, which gives "bc", "fg" and "jk".
    selectBlock(editor, {0, 1}, {2, 3});
    editor.copy();
    QCOMPARE(clipboard()->text(), QStringLiteral("bc\nfg\njk"));
    QVERIFY(AmbrelClipboard::instance()->blockCopy());

    // Each line of the clip goes into the next line at the caret's column.
    editor.deselect();
    // With the editor back in stream mode, only the flag on the clipboard can make the following
    // paste a block.
    editor.model().setSelectionMode(CodeEditModel::StreamSelection);
    editor.setCaretPosition({4, 1});
    editor.paste();
    // A clip line below the document is put at the caret's column too.
    QCOMPARE(editor.text(), QStringLiteral("abcd\nefgh\nijkl\n\nxbcx\nyfgy\n jk"));
    // The added line and the changes to the two existing lines form one undo step.
    QVERIFY(editor.model().undo());
    QCOMPARE(editor.text(), QStringLiteral("abcd\nefgh\nijkl\n\nxx\nyy"));

    // Another writer's text clears the flag: it pastes as ordinary text.
    setClipboard(QStringLiteral("p\nq"));
    // No events are processed before this check, so the flag has to be right as soon as the
    // foreign text has been set.
    QVERIFY(!AmbrelClipboard::instance()->blockCopy());
    editor.setCaretPosition({4, 1});
    editor.paste();
    // As a stream, the clip splits the caret line: "x" and "p" end up on one line, "q" and the
    // other "x" on the next, and "yy" is not touched.
    QCOMPARE(editor.text(), QStringLiteral("abcd\nefgh\nijkl\n\nxp\nqx\nyy"));

    // Our own block text keeps its flag although the clipboard told of the change.
    AmbrelClipboard::instance()->setText(QStringLiteral("1\n2"), true);
    // Lets any change notice that is still queued arrive first; otherwise the check could pass
    // before the notice had a chance to clear the flag.
    QCoreApplication::processEvents();
    QVERIFY(AmbrelClipboard::instance()->blockCopy());
}

void tst_CodeEditClipboard::aMultiLineCaretTakesThePasteOnEveryLine()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("ab\ncd\nef\ngh"));
    selectBlock(editor, {0, 1}, {2, 1});
    QVERIFY(editor.model().isZeroWidthBlock());
    setClipboard(QStringLiteral("XY"));
    editor.paste();
    QCOMPARE(editor.text(), QStringLiteral("aXYb\ncXYd\neXYf\ngh"));
}

void tst_CodeEditClipboard::pastedLineEndsBecomeLineFeeds()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("<>"));
    editor.setCaretPosition({0, 1});
    // One clip holds both a CR LF pair and a lone CR. The pair has to count as one line end, which
    // gives three lines and not four.
    setClipboard(QStringLiteral("a\r\nb\rc"));
    editor.paste();
    QCOMPARE(editor.text(), QStringLiteral("<a\nb\nc>"));
    QCOMPARE(editor.caret(), CodeBufferPosition(2, 1));

    // Text from elsewhere goes in beside a selection, which stays.
    editor.setText(QStringLiteral("xyz"));
    editor.setSelection({{0, 0}, {0, 1}});
    // This overload takes its text from the caller. The caret stands behind the selected "x", so
    // the text goes in after it and nothing is replaced, and its line ends are converted as well.
    QVERIFY(editor.paste(QStringLiteral("1\r\n2")));
    QCOMPARE(editor.text(), QStringLiteral("x1\n2yz"));
    QCOMPARE(editor.selectedText(), QStringLiteral("x"));
}

void tst_CodeEditClipboard::theNumericArgumentPastesOneStepEach()
{
    CodeEdit editor;
    editor.setText(QString());
    setClipboard(QStringLiteral("ab"));
    // Counted after setText, so that only steps added by the paste enter the comparison.
    const int steps = editor.undoList().size();
    editor.setArgument3();
    editor.paste();
    QCOMPARE(editor.text(), QStringLiteral("ababab"));
    // The paste uses up the argument; a later command would not be repeated by it.
    QCOMPARE(editor.repeatCount(), 0);
    QCOMPARE(editor.undoList().size(), steps + 3);
    QCOMPARE(editor.undoList().first()->kind(), int(CodeEditTransaction::Paste));
    // Each repetition is its own step, so one undo removes one "ab" and leaves the other two.
    QVERIFY(editor.model().undo());
    QCOMPARE(editor.text(), QStringLiteral("abab"));
}

void tst_CodeEditClipboard::pasteConversions_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("inserted");

    // The clip holds quotes, a line feed and a final backslash. The quotes and the backslash each
    // get a backslash in front, the line feed becomes a backslash and an n, and the whole is put
    // in quotes.
    QTest::newRow("string") << "pasteAsString()"
                            << "say \"hi\"\n\\"
                            << "\"say \\\"hi\\\"\\n\\\\\"";
    // The slash of the inner end mark is turned into a star, so the comment ends only at its own
    // last two characters.
    QTest::newRow("comment") << "pasteAsComment()"
                             << "a */ b"
                             << "/*a ** b*/";
    QTest::newRow("html") << "pasteAsHTML()"
                          << "a<b"
                          << "a&lt;b";
}

void tst_CodeEditClipboard::pasteConversions()
{
    QFETCH(QString, command);
    QFETCH(QString, clip);
    QFETCH(QString, inserted);
    CodeEdit editor;
    // The document starts empty, so its text afterwards is exactly what the conversion inserted,
    // without repetition.
    editor.setText(QString());
    setClipboard(clip);
    editor.setRepeatCount(4); // ignored by the conversions
    QVERIFY(invoke(editor, command.toLatin1().constData()));
    QCOMPARE(editor.text(), inserted);
}

void tst_CodeEditClipboard::conversionsEscapeWhatWouldEndThem()
{
    // A string literal and a comment made of any text stay one literal and one comment: the
    // result, read back by its own rules, gives the text again.
    const QString samples[] = {QStringLiteral("\\\"\\n"),
                               QStringLiteral("*/*/"),
                               QStringLiteral("***/"),
                               QStringLiteral("\"\n\"")};
    // The samples cover a backslash followed by the letter n, which must not be read back as a
    // line feed, end marks in direct succession, a run of stars before a slash, and a real line
    // feed between quotes.
    for (const QString &text : samples) {
        const QString literal = TextCommands::makeString(text);
        QString read;
        // Starts behind the opening quote and stops before the closing one, so that only the
        // content is read.
        for (int i = 1; i < literal.size() - 1; ++i) {
            QChar c = literal.at(i);
            // An escaped quote never gets here, because the branch below steps over it together
            // with its backslash. A quote seen here would end the literal too early.
            QVERIFY2(c != QLatin1Char('"'), qPrintable(literal));
            if (c == QLatin1Char('\\')) {
                // Moves on to the escaped character: n stands for a line feed, any other character
                // for itself.
                c = literal.at(++i);
                read += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c;
            } else {
                read += c;
            }
        }
        QCOMPARE(read, text);
        const QString comment = TextCommands::makeComment(text);
        QCOMPARE(comment.indexOf(QLatin1String("*/")), comment.size() - 2);
    }
}

void tst_CodeEditClipboard::aPasteInsideABatchIsSilent()
{
    CodeEdit editor;
    editor.setText(QString());
    setClipboard(QStringLiteral("z"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.beginEdit();
    editor.paste();
    editor.copy();
    editor.endEdit();
    // Checked after endEdit, so the messages must be dropped for good and not just held back until
    // the batch ends.
    QVERIFY(messages.isEmpty());
    // The same command outside a batch reports again, which shows that the silence ended with the
    // batch.
    editor.paste();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Inserted from the clipboard"));
}

void tst_CodeEditClipboard::aReadOnlyDocumentIsCopiedButNotChanged()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("keep\nthis"));
    editor.setModState(Edit::Locked, true);
    setClipboard(QStringLiteral("new"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.paste();
    editor.pasteAll();
    editor.cut();
    editor.cutMarked();
    QCOMPARE(editor.text(), QStringLiteral("keep\nthis"));
    // A refused cut must not fill the clipboard either, or the user would lose its content without
    // having cut anything.
    QCOMPARE(clipboard()->text(), QStringLiteral("new"));
    QVERIFY(messages.isEmpty());
    // Copying changes nothing in the document and still works while it is locked. Without a
    // selection it takes the caret's line, here the first one.
    editor.copy();
    QCOMPARE(clipboard()->text(), QStringLiteral("keep\n"));
}

void tst_CodeEditClipboard::ringKeepsDistinctClipsAndTrimsTheOldest()
{
    ClipboardRingWindow ring;
    // With size 3, "one" to "four" fit together as four clips, and "five" then pushes out "one".
    // The empty text adds no clip either.
    ring.setRingSize(3);
    ring.clearRing();
    for (const char *text : {"one", "one", "\n", "", "two", "three", "four", "five"})
        ring.addClipboardItem(QString::fromLatin1(text));
    // Size 3 keeps up to four clips; the repeated "one" and the bare line break are ignored.
    QCOMPARE(ring.storedContents(),
             QStringList({QStringLiteral("two"),
                          QStringLiteral("three"),
                          QStringLiteral("four"),
                          QStringLiteral("five")}));
    QCOMPARE(ring.ringButtons().size(), 4);
    // Buttons and stored clips are both listed from oldest to newest, while currentText and
    // firstText both give the newest.
    QCOMPARE(ring.ringButtons().first()->clipText(), QStringLiteral("two"));
    QCOMPARE(ring.currentText(), QStringLiteral("five"));
    QCOMPARE(ring.firstText(), QStringLiteral("five"));
    ring.clearRing();
    QVERIFY(ring.ringButtons().isEmpty());
    QVERIFY(ring.storedContents().isEmpty());
    // No events are processed after clearing, so a button that was only scheduled for deletion but
    // still belonged to the area would be found here.
    QVERIFY(ring.ringArea()->findChildren<ClipboardToolButton *>().isEmpty());
    ring.addClipboardItem(QStringLiteral("fresh"));
    QCOMPARE(ring.storedContents(), QStringList(QStringLiteral("fresh")));
    QCOMPARE(ring.ringButtons().size(), 1);
}

void tst_CodeEditClipboard::ringButtonsShowUpToThreeLines()
{
    ClipboardRingWindow ring;
    ring.clearRing();
    const int spacing = QFontMetrics(ring.font()).lineSpacing();
    // The buttons get the same font the line spacing was measured with; the expected heights
    // depend on that.
    ring.setButtonFont(ring.font());
    // Empty lines are skipped, so the three lines shown are "first", "second" and "third" although
    // they are not the first three of the clip.
    ring.addClipboardItem(QStringLiteral("\n\nfirst\nsecond\n\nthird\nfourth\nfifth"));
    ring.addClipboardItem(QStringLiteral("single"));
    QCOMPARE(ring.ringButtons().at(0)->height(), 3 * spacing + 4);
    // The height follows the number of lines shown: a clip of one line gets a button one line
    // high, plus the same 4 pixels.
    QCOMPARE(ring.ringButtons().at(1)->height(), spacing + 4);
    // Only the first three entries are compared; the list may hold more.
    QCOMPARE(ClipboardToolButton::shownLines(ring.ringButtons().at(0)->clipText()).mid(0, 3),
             QStringList(
                     {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    for (ClipboardToolButton *button : ring.ringButtons())
        QCOMPARE(button->objectName(), QStringLiteral("clipboard-ring-button"));

    // A look at the ring with source clips: each button draws its lines, the newest on top.
    ring.addClipboardItem(QStringLiteral("static unsigned head, tail;\n"));
    ring.addClipboardItem(QStringLiteral("int ring_put(uint8_t byte)\n{\n\tunsigned next = (head "
                                         "+ 1) % sizeof buffer;\n\tif (next == tail) {\n"));
    ring.resize(320, 260);
    ring.show();
    // Positions and drawn content are examined next, so the window has to be on screen and laid
    // out first.
    QVERIFY(QTest::qWaitForWindowExposed(&ring));
    const QImage image = grab(&ring);
    // The picture is for looking at; whether it could be saved does not affect the result.
    image.save(QDir::current().filePath(QStringLiteral("clipboardring.png")));
    ClipboardToolButton *newest = ring.ringButtons().last();
    QVERIFY(newest->y() < ring.ringButtons().first()->y());
    // Dark text pixels in the newest button's text area.
    const QPoint origin = newest->mapTo(&ring, QPoint(24, 0));
    int dark = 0;
    for (int y = origin.y(); y < origin.y() + newest->height(); ++y) {
        for (int x = origin.x(); x < std::min(image.width(), origin.x() + 200); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    }
    // A lower limit instead of an exact number, since the drawing of letters differs between fonts
    // and platforms.
    QVERIFY(dark > 50);
}

void tst_CodeEditClipboard::ringPasteAndDeleteActOnTheirButton()
{
    ClipboardRingWindow ring;
    ring.clearRing();
    ring.addClipboardItem(QStringLiteral("a\nb\n"));
    ring.addClipboardItem(QStringLiteral("c"));
    ClipboardToolButton *first = ring.ringButtons().first();
    QSignalSpy pasted(&ring, &ClipboardRingWindow::pasteText);
    const QList<QAction *> actions = first->menu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("&Paste"));
    actions.at(0)->trigger();
    QCOMPARE(pasted.size(), 1);
    // The signal carries the whole clip with its final line feed, not just the lines the button
    // shows.
    QCOMPARE(pasted.last().at(0).toString(), QStringLiteral("a\nb\n"));

    // The guarded pointer becomes null when the button is destroyed. The plain pointer must not be
    // used after the delete action.
    QPointer<ClipboardToolButton> gone = first;
    actions.at(1)->trigger();
    // Deferred deletions normally wait for the event loop, which does not run inside a test
    // function, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
    QCOMPARE(ring.ringButtons().size(), 1);
    // The deleted clip does not come back from the settings.
    QCOMPARE(ring.storedContents(), QStringList(QStringLiteral("c")));

    // A ring clip goes into the editor as ordinary text even after a block copy.
    CodeEdit editor;
    editor.setText(QStringLiteral("12\n34"));
    // Sets the block flag on purpose. If the ring paste obeyed it, the result would be "1a2\n3b4"
    // and not a split first line.
    AmbrelClipboard::instance()->setText(QStringLiteral("x\ny"), true);
    editor.setCaretPosition({0, 1});
    editor.pasteRingText(QStringLiteral("a\nb"));
    QCOMPARE(editor.text(), QStringLiteral("1a\nb2\n34"));
}

void tst_CodeEditClipboard::cyclingTheRingStepsBackThroughItsClips()
{
    ClipboardRingWindow ring;
    // Starts from an empty ring, so clips stored earlier cannot change the count or the order of
    // cycling.
    ring.clearRing();
    CodeEdit editor;
    editor.setText(QStringLiteral("[]"));
    editor.setCaretPosition({0, 1});
    // Copies from the editor reach the ring.
    for (const QString &clip :
         {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")})
        editor.setClipboardText(clip, false, false);
    // Ring and editor were never connected by this test; the copies reach the ring through the
    // clipboard they share.
    QCOMPARE(ring.ringButtons().size(), 3);

    // The first call inserts the newest clip at the caret and leaves it selected, which lets the
    // next call replace it with the next older one.
    editor.cycleClipboardRing();
    QCOMPARE(editor.text(), QStringLiteral("[gamma]"));
    QCOMPARE(editor.selectedText(), QStringLiteral("gamma"));
    editor.cycleClipboardRing();
    QCOMPARE(editor.text(), QStringLiteral("[beta]"));
    // The clip that is shown also becomes the clipboard's content, so an ordinary paste would now
    // insert the same text.
    QCOMPARE(clipboard()->text(), QStringLiteral("beta"));
    QVERIFY(!AmbrelClipboard::instance()->blockCopy());
    // These two calls move on to "alpha", the oldest, and then wrap around to the newest.
    editor.cycleClipboardRing();
    editor.cycleClipboardRing();
    QCOMPARE(editor.text(), QStringLiteral("[gamma]"));

    editor.deselect();
    // The document holds no "alpha" at this point, so the single one counted below comes from
    // pasting the ring. A second would mean that cycling had added the clip again.
    editor.pasteAll();
    QCOMPARE(editor.text().count(QStringLiteral("alpha")), 1);
}

void tst_CodeEditClipboard::aHugeClipIsPastedOnceAndUndone()
{
    // 50 MB of text in lines of 100 characters with DOS line ends.
    QString line(98, QLatin1Char('x'));
    line += QLatin1String("\r\n");
    // A QChar takes 2 bytes, so 50 MB are 26214400 characters, or 262144 lines of 100.
    const int lines = 50 * 1024 * 1024 / 2 / line.size();
    QString clip;
    clip.reserve(line.size() * lines);
    for (int i = 0; i < lines; ++i)
        clip += line;
    setClipboard(clip);
    // Gives up the test's own hold on the text before the paste, to keep the peak memory use down.
    clip.clear();
    clip.squeeze();

    CodeEdit editor;
    editor.setText(QStringLiteral("start end"));
    editor.setCaretPosition({0, 6});
    editor.paste();
    // Each line end in the clip adds one line to the single line of the document. "start " stays
    // in front of the first clip line, and "end" stands alone on the last.
    QCOMPARE(editor.lineCount(), lines + 1);
    QCOMPARE(editor.lines().lineText(lines), QStringLiteral("end"));
    QVERIFY(editor.model().undo());
    QCOMPARE(editor.text(), QStringLiteral("start end"));
    // Does not leave the large text on the clipboard for whatever runs next.
    setClipboard(QString());
}

// Provides a main function with an application object, which the widgets and the clipboard need.
// The moc output is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(tst_CodeEditClipboard)
#include "tst_codeeditclipboard.moc"
