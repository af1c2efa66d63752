// The code editor's undo, movement, scrolling and selection commands as the key map and the
// menus reach them: slots invoked by their names, the messages of Undo All and Redo All, the
// numeric argument, a read-only view, and the selections and scrolling on screen.

#include "editcore/codeedittransaction.h"
#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "monospacefont.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QMetaObject>
#include <QPair>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Runs the editor's commands on real CodeEdit widgets and reads the outcome back from the caret,
// the text, the undo list, the signals or the painted pixels. Each test builds its own editor,
// puts text in with setText() or straight through model(), and then calls the command under test.
// The sample source and the table of slot signatures below are shared input, and some tests rely
// on exact lines and columns of that source. State that outlives an editor is reset in cleanup(),
// so the tests do not depend on their order.
class tst_CodeEditCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyCommandIsASlotThatRunsByName();
    void undoAllAndRedoAllReportTheCount_data();
    void undoAllAndRedoAllReportTheCount();
    void aReadOnlyViewUndoesNothing();
    void theNumericArgumentRepeatsAndIsUsedUp();
    void composedTextIsTypedIntoOneStep();
    void clearEmptiesTheEditor();
    void scrollBarsFollowThePageMoves();
    void selectionsShowOnScreen();
};

namespace {

const char *const ringSource = "/* Ring buffer of received bytes. */\n"
                               "#include <stdint.h>\n"
                               "\n"
                               "static uint8_t buffer[64];\n"
                               "static unsigned head, tail;\n"
                               "\n"
                               "int ring_put(uint8_t byte)\n"
                               "{\n"
                               "\tunsigned next = (head + 1) % sizeof buffer;\n"
                               "\tif (next == tail) {\n"
                               "\t\treturn -1; // full\n"
                               "\t}\n"
                               "\tbuffer[head] = byte;\n"
                               "\thead = next;\n"
                               "\treturn 0;\n"
                               "}\n";

// The commands the key map, the menus and keystroke macros invoke by name.
const char *const commandSlots[] = {
        "undo()",
        "redo()",
        "undoAll()",
        "redoAll()",
        "clear()",
        "caretOn()",
        "caretOff()",
        "topOfWindow()",
        "topOfWindowExtend()",
        "bottomOfWindow()",
        "bottomOfWindowExtend()",
        "scrollWindow(int)",
        "downLine()",
        "scrollUp()",
        "scrollDown()",
        "scrollTop()",
        "scrollMiddle()",
        "scrollBottom()",
        "charLeft()",
        "charLeftExtend()",
        "charLeftBlockExtend()",
        "charLeftNoWrap()",
        "charRight()",
        "charRightExtend()",
        "charRightBlockExtend()",
        "charRightNoWrap()",
        "wordLeft()",
        "wordLeftExtend()",
        "wordLeftEnd()",
        "wordLeftEndExtend()",
        "wordRight()",
        "wordRightExtend()",
        "wordRightEnd()",
        "wordRightEndExtend()",
        "lineUp()",
        "lineUpExtend()",
        "lineUpBlockExtend()",
        "lineUpChunk()",
        "lineDown()",
        "lineDownExtend()",
        "lineDownBlockExtend()",
        "lineDownChunk()",
        "lineScrollUp()",
        "lineScrollDown()",
        "lineStartToggle()",
        "lineStartToggleExtend()",
        "lineStart()",
        "lineStartFirstNonSpace()",
        "lineEnd()",
        "lineEndExtend()",
        "lineIndent()",
        "lineOutdent()",
        "lineNextEnd()",
        "pageUp()",
        "pageUpExtend()",
        "pageDown()",
        "pageDownExtend()",
        "documentStart()",
        "documentStartExtend()",
        "documentEndExtend()",
        "documentEnd()",
        "selectAll()",
        "selectLine()",
        "selectWord(bool)",
        "selectWord()",
        "selectBlock()",
        "matchDelimiter()",
        "matchDelimiterExtend()",
        "moveCaretYToVisibleArea()",
        "setTopLine(int)",
        "setLeftColumn(int)",
        "swapAnchors()",
        "limitCursor()",
};

// The leftmost and rightmost x of a colour within a row of pixels, (-1, -1) without one.
QPair<int, int> extentOf(const QImage &image, const QRect &area, const QColor &colour)
{
    // The value -1 marks "not found yet". It also lets std::max() take the first hit as it is,
    // while the left side needs the explicit test because std::min() would keep the -1.
    QPair<int, int> extent(-1, -1);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The match is exact, so pixels where a glyph's edge blends into the band do not
            // count. The band's own outer pixels still give its extent.
            if (image.pixelColor(x, y) != colour)
                continue;
            extent.first = extent.first < 0 ? x : std::min(extent.first, x);
            extent.second = std::max(extent.second, x);
        }
    }
    return extent;
}

} // namespace

// Qt Test calls this after each test function and each data row, also after a failed one. The
// scroll margins are reached through a static function and so outlive the editor; a value left
// behind would shift the scrolling of the next test.
void tst_CodeEditCommands::cleanup()
{
    CodeEdit::resetSharedState();
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

// One editor runs through the whole table, so each command starts from the state the one before it
// left. After clear() that is a document without lines, and the commands must cope with it too.
// Reordering the table changes what each entry is tried on.
void tst_CodeEditCommands::everyCommandIsASlotThatRunsByName()
{
    CodeEdit editor;
    editor.setTabSize(4);
    editor.setText(QString::fromLatin1(ringSource));
    editor.resize(500, 200);
    editor.setCaretPosition({9, 6});
    const QMetaObject *meta = editor.metaObject();
    for (const char *signature : commandSlots) {
        // indexOfSlot() wants the full normalised signature, so a slot whose parameter type
        // changed fails here by name, before the call is tried.
        QVERIFY2(meta->indexOfSlot(signature) >= 0, signature);
        // invokeMethod() takes the bare name and gets its arguments apart, so "scrollWindow(int)"
        // is cut to "scrollWindow".
        const QByteArray name = QByteArray(signature).left(QByteArray(signature).indexOf('('));
        bool invoked = false;
        if (QByteArray(signature).endsWith("(int)"))
            invoked = QMetaObject::invokeMethod(&editor, name.constData(), Q_ARG(int, 3));
        else if (QByteArray(signature).endsWith("(bool)"))
            invoked = QMetaObject::invokeMethod(&editor, name.constData(), Q_ARG(bool, false));
        else
            invoked = QMetaObject::invokeMethod(&editor, name.constData());
        QVERIFY2(invoked, signature);
        // A command that opens an edit has to close it again. A depth left above 0 would carry
        // over into the commands that follow.
        QCOMPARE(editor.model().editDepth(), 0);
        const CodeBufferPosition caret = editor.caret();
        QVERIFY(caret.line >= 0 && caret.line <= std::max(editor.lineCount() - 1, 0));
        // Only a block selection's caret may stand past its line's end.
        QVERIFY2(caret.column >= 0
                         && (caret.column <= editor.lines().lineLength(caret.line)
                             || editor.model().selectionMode() == CodeEditModel::BlockSelection),
                 signature);
    }
}

void tst_CodeEditCommands::undoAllAndRedoAllReportTheCount_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("undone");
    QTest::addColumn<QString>("redone");

    QTest::newRow("three") << 3 << "Undone 3 actions"
                           << "Redone 3 actions";
    // The wording does not change for a single step, and the row below shows that a call with
    // nothing to undo still sends its message.
    QTest::newRow("one") << 1 << "Undone 1 actions"
                         << "Redone 1 actions";
    QTest::newRow("none") << 0 << "Undone 0 actions"
                          << "Redone 0 actions";
}

void tst_CodeEditCommands::undoAllAndRedoAllReportTheCount()
{
    QFETCH(int, steps);
    QFETCH(QString, undone);
    QFETCH(QString, redone);
    CodeEdit editor;
    // Each insertText() on the model makes an undo step of its own, even though the inserts are
    // alike and follow one another. Three passes therefore give the count 3.
    for (int i = 0; i < steps; ++i)
        editor.model().insertText(editor.caret(), QStringLiteral("step "));
    // The spy is attached after the inserts, so it holds just what undoAll() and redoAll() send.
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.undoAll();
    QCOMPARE(messages.count(), 1);
    // takeFirst() also empties the spy, which is why the count after redoAll() is 1 again and not
    // 2.
    QCOMPARE(messages.takeFirst().at(0).toString(), undone);
    QVERIFY(editor.text().isEmpty());
    editor.redoAll();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.takeFirst().at(0).toString(), redone);
    QCOMPARE(editor.text(), QString(QStringLiteral("step ")).repeated(steps));
}

void tst_CodeEditCommands::aReadOnlyViewUndoesNothing()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("int x;"));
    editor.model().insertText({0, 6}, QStringLiteral(" int y;"));
    // The view turns read-only after the insert, so there is a real step to refuse. Without it the
    // unchanged text would prove nothing.
    editor.setModState(Edit::ReadOnly, true);
    QSignalSpy announced(&editor, &CodeEdit::readOnlyFileEdit);
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.undo();
    editor.undoAll();
    QCOMPARE(editor.text(), QStringLiteral("int x; int y;"));
    QVERIFY(editor.canUndo());
    // undo() and undoAll() announce the refused edit once each. The refused undoAll() also leaves
    // out its count message, so no "Undone 0 actions" appears.
    QCOMPARE(announced.count(), 2);
    QCOMPARE(messages.count(), 0);
    // Movement still works.
    editor.documentStart();
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 0));
}

void tst_CodeEditCommands::theNumericArgumentRepeatsAndIsUsedUp()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("abcdefgh"));
    // The count serves one command and then drops to 0: charRight() goes from column 0 to 3, the
    // next one moves a single column to 4, and a new count of 2 takes charLeftNoWrap() back to 2.
    editor.setRepeatCount(3);
    QVERIFY(QMetaObject::invokeMethod(&editor, "charRight"));
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 3));
    QCOMPARE(editor.repeatCount(), 0);
    editor.charRight();
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 4));
    editor.setRepeatCount(2);
    editor.charLeftNoWrap();
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 2));
    QCOMPARE(editor.repeatCount(), 0);
}

void tst_CodeEditCommands::composedTextIsTypedIntoOneStep()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("int x = ;"));
    editor.setCaretPosition({0, 8});
    // Column 8 is just before the semicolon. Each digit arrives as a committed input method event
    // of its own, yet the three join into one "Typing" step, so a single undo() removes "420" and
    // puts the caret back to column 8.
    for (const char *text : {"4", "2", "0"}) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromLatin1(text));
        QApplication::sendEvent(&editor, &event);
    }
    QCOMPARE(editor.text(), QStringLiteral("int x = 420;"));
    QCOMPARE(editor.undoList().size(), 1);
    QCOMPARE(editor.undoList().first()->description(), QStringLiteral("Typing"));
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("int x = ;"));
    QCOMPARE(editor.caret(), CodeBufferPosition(0, 8));
}

void tst_CodeEditCommands::clearEmptiesTheEditor()
{
    CodeEdit editor;
    editor.setText(QString::fromLatin1(ringSource));
    // The edit and the selection are made first so that clear() has an undo step, a modified state
    // and a selection to drop.
    editor.model().insertText({3, 0}, QStringLiteral("// note\n"));
    editor.selectAll();
    QSignalSpy finished(&editor, &CodeEdit::finished);
    editor.clear();
    // A cleared editor has no lines at all, not one empty line.
    QCOMPARE(editor.lineCount(), 0);
    QVERIFY(!editor.canUndo());
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.hasSelection());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(editor.verticalScrollBar()->maximum(), 0);
}

void tst_CodeEditCommands::scrollBarsFollowThePageMoves()
{
    CodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("\tvalue[%1] = %1;").arg(i);
    editor.setText(lines);
    editor.resize(400, 300);
    // The page size depends on the font and the widget's height, so it is read from the editor
    // after resize() and the expectations are built on it.
    const int rows = editor.visibleLines();
    QVERIFY(rows > 5);
    editor.pageDown();
    QCOMPARE(editor.topLine(), rows);
    QCOMPARE(editor.caret().line, rows);
    QCOMPARE(editor.verticalScrollBar()->value(), rows);
    editor.documentEnd();
    // Lines run from 0 to 299, and the last one is a tab followed by "value[299] = 299;". The tab
    // counts as one character, which makes the end column 1 + 17 = 18.
    QCOMPARE(editor.caret(), CodeBufferPosition(299, 18));
    QCOMPARE(editor.verticalScrollBar()->value(), editor.topLine());
    QVERIFY(editor.topLine() > 299 - rows);
    editor.scrollWindow(-10);
    QCOMPARE(editor.verticalScrollBar()->value(), editor.topLine());
    // The scroll bar drives the view back.
    editor.verticalScrollBar()->setValue(5);
    QCOMPARE(editor.topLine(), 5);
}

void tst_CodeEditCommands::selectionsShowOnScreen()
{
    CodeEdit editor;
    // The checks below turn pixels into cells by dividing by one character width, which works only
    // with a font of fixed pitch.
    editor.setFont(monospaceFont());
    editor.setTabSize(4);
    editor.setText(QString::fromLatin1(ringSource));
    editor.resize(640, 360);
    editor.show();
    // The pixels are grabbed from a shown window, so the test waits until the window system has
    // exposed it.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The band is drawn in the colour scheme's selection colour.
    const QColor highlight
            = EditorColorScheme::current().roles[EditorColorScheme::Selection].foreground;
    const int left = editor.textLeft();
    const int row = editor.lineHeight();
    const int cell = editor.charWidth();
    // The columns of a row that the selection band covers, in cells from the text's left edge.
    auto band = [&](const QImage &image, int line) {
        const QPair<int, int> extent = extentOf(
                image, QRect(left, line * row, editor.width() - left - 20, row), highlight);
        if (extent.first < 0)
            return QPair<int, int>(-1, -1);
        // The right pixel is inclusive, so 1 is added to get the edge after it. With left 50 and
        // cells 8 wide, a band over pixels 82 to 145 gives 32 / 8 = 4 and 96 / 8 = 12.
        return QPair<int, int>((extent.first - left) / cell, (extent.second + 1 - left) / cell);
    };
    const QPair<int, int> none(-1, -1);

    // The word under the caret: "ring_put" on line 6, from cell 4 to cell 12.
    editor.setCaretPosition({6, 7});
    editor.selectWord();
    QImage image = grab(&editor);
    QCOMPARE(band(image, 6), qMakePair(4, 12));
    QCOMPARE(band(image, 5), none);

    // The word's selection is dropped before the block is built, so the second picture shows one
    // band per row of the block and nothing else.
    editor.deselect();
    // A block of four rows from the cell after the leading tab, three cells wide, over lines
    // of different lengths (the last one ends inside the block).
    editor.setCaretPosition({8, 1});
    for (int i = 0; i < 3; ++i)
        editor.lineDownBlockExtend();
    for (int i = 0; i < 3; ++i)
        editor.charRightBlockExtend();
    image = grab(&editor);
    // No check reads the saved picture. It lands in the current directory, and a failed save does
    // not fail the test.
    image.save(QDir::current().filePath(QStringLiteral("codeedit-block.png")));
    // The band snaps to whole characters: on line 10 its right edge falls inside the second
    // tab, so the band covers that tab to its end.
    for (int line = 8; line <= 11; ++line)
        QCOMPARE(band(image, line), qMakePair(4, line == 10 ? 8 : 7));
    // The rows just above and below the block must show no band, which pins its height to four
    // lines.
    QCOMPARE(band(image, 7), none);
    QCOMPARE(band(image, 12), none);
}

// Generates main() with a QApplication, which the widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_CodeEditCommands)
#include "tst_codeeditcommands.moc"
