// Code template expansion on the editing model: the abbreviation replaced, the body indented
// to the caret, the caret at the first bar, the block form, and one undo for all of it.

#include "editcore/codeeditmodel.h"
#include "editcore/textcommands/templates.h"
#include "testregistry.h"

#include <QTest>

// Expands templates in a real editing model and compares the text, the caret and the undo list.
// Each table row gives a text with a caret, a template body and how many characters to remove on
// either side of the caret. A separate test covers the zero-width block selection, where the body
// goes into several lines at once and typing must continue in all of them.
class tst_Templates : public QObject
{
    Q_OBJECT

private slots:
    void expansion_data();
    void expansion();
    void aBlockTakesTheBodyOnEveryLine();
};

void tst_Templates::expansion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CodeBufferPosition>("caret");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("result");
    QTest::addColumn<CodeBufferPosition>("caretAfter");
    QTest::addColumn<bool>("call");

    // The caret is behind "fori" at column 12, and 4 characters before it go. The body starts at
    // column 8 with the bar 5 characters in, so the caret ends at 8 + 5 = 13. The old semicolon
    // follows the last line of the body.
    QTest::newRow("abbreviation replaced, lines indented, caret at the bar")
            << "        fori;" << CodeBufferPosition(0, 12) << "for (|;;) {\n}" << 4 << 0
            << "        for (;;) {\n        };" << CodeBufferPosition(0, 13) << false;
    QTest::newRow("a final line feed indents nothing after it")
            << "    x" << CodeBufferPosition(0, 4) << "a\nb\n"
            << 0 << 0 << "    a\n    b\nx" << CodeBufferPosition(2, 0) << false;
    // The empty line receives the indentation as well. On the third line the caret column is 2 of
    // indentation plus 2 from the body.
    QTest::newRow("a bar on the third line after an empty one")
            << "  " << CodeBufferPosition(0, 2) << "if\n\n  |x" << 0 << 0 << "  if\n  \n    x"
            << CodeBufferPosition(2, 4) << false;
    QTest::newRow("two bars: both go, the caret to the first")
            << "" << CodeBufferPosition(0, 0) << "a|b|c" << 0 << 0 << "abc"
            << CodeBufferPosition(0, 1) << false;
    QTest::newRow("no bar: the caret after the body")
            << "z" << CodeBufferPosition(0, 0) << "ab" << 0 << 0 << "abz"
            << CodeBufferPosition(0, 2) << false;
    QTest::newRow("a call template with its mark between the parentheses")
            << "pr" << CodeBufferPosition(0, 2) << "print(|)" << 2 << 0 << "print()"
            << CodeBufferPosition(0, 6) << true;
    // The bar stands before the parentheses, so the caret stays at column 1, yet the answer is
    // still that this is a call.
    QTest::newRow("a call template ending in ()")
            << "x;" << CodeBufferPosition(0, 1) << "f|()" << 1 << 0 << "f();"
            << CodeBufferPosition(0, 1) << true;
    // A bar in the document is ordinary text. One character before the caret and two after it go,
    // "b|c".
    QTest::newRow("characters after the caret go too")
            << "ab|cd" << CodeBufferPosition(0, 2) << "X" << 1 << 2 << "aXd"
            << CodeBufferPosition(0, 2) << false;
    QTest::newRow("a mark at the start of a line is kept")
            << "    " << CodeBufferPosition(0, 4) << "{\n|\n}" << 0 << 0 << "    {\n    \n    }"
            << CodeBufferPosition(1, 4) << false;
}

void tst_Templates::expansion()
{
    QFETCH(QString, text);
    QFETCH(CodeBufferPosition, caret);
    QFETCH(QString, body);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, result);
    QFETCH(CodeBufferPosition, caretAfter);
    QFETCH(bool, call);

    CodeEditModel model;
    model.setText(text);
    model.setCaretPosition(caret);
    const bool answer = TextCommands::expandTemplate(model, {QString(), body, before, after});
    QCOMPARE(model.text(), result);
    QCOMPARE(model.caret(), caretAfter);
    QCOMPARE(answer, call);
    // The model is new, so the single entry is the expansion itself: removal, insertion and
    // indentation form one step.
    QCOMPARE(model.undoList().size(), 1);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), text);
}

void tst_Templates::aBlockTakesTheBodyOnEveryLine()
{
    CodeEditModel model;
    model.setText(QStringLiteral("a.x\nb.x\nc.x"));
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setSelection({0, 2}, {2, 2});
    TextCommands::expandTemplate(model, {QStringLiteral("call"), QStringLiteral("f(|)"), 0, 0});
    QCOMPARE(model.text(), QStringLiteral("a.f()x\nb.f()x\nc.f()x"));
    QVERIFY(model.isZeroWidthBlock());
    // The bar is 2 characters into the body, so the block moves from column 2 to column 4 on every
    // line.
    QCOMPARE(model.anchor(), CodeBufferPosition(0, 4));
    QCOMPARE(model.selectionEnd().column, 4);
    model.typeText(QStringLiteral("1"), false, 0);
    QCOMPARE(model.text(), QStringLiteral("a.f(1)x\nb.f(1)x\nc.f(1)x"));
}

QTEST_MAIN(tst_Templates)
#include "tst_templates.moc"
