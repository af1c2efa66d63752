// Random edit scripts run on the editing model and, as an independent oracle, on a
// QTextDocument through QTextCursor: after every step both hold the same text. Undoing every
// step then gives the original text back and redoing them the final one, which checks that
// the undo records describe exactly what the primitives did.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// Applies the same random edits to a CodeEditModel and to an Oracle and compares their texts after
// each step, then unwinds the model's undo list and runs it forward again. The random generator is
// seeded from the data row and handed on by reference, so the script follows from the seed and a
// failing row can be run again. Positions are drawn from the model's current size and may lie a
// little past the end of a line or of the text. The second test has no oracle and keeps its own
// list of earlier texts, matched to the length of the undo list.
class tst_EditScripts : public QObject
{
    Q_OBJECT

private slots:
    void randomScriptsMatchTheOracleAndUndoExactly_data();
    void randomScriptsMatchTheOracleAndUndoExactly();
    void randomScriptsWithCarriageReturnsUndoStepByStep_data();
    void randomScriptsWithCarriageReturnsUndoStepByStep();
};

namespace {

// The oracle: a QTextDocument edited at (line, column) positions, with virtual space made
// real by line feeds at the end and blanks at a line's end, as the editor does.
class Oracle
{
public:
    // The document starts with the same text as the model, and both must then be given the same
    // edits in the same order.
    explicit Oracle(const QString &text) { m_document.setPlainText(text); }

    QString text() const { return m_document.toPlainText(); }

    // Makes the position real before an edit. Lines come first, because the block that is padded
    // with blanks has to exist by then.
    void materialise(int line, int column)
    {
        const int blocks = m_document.blockCount();
        if (line >= blocks) {
            QTextCursor end(&m_document);
            end.movePosition(QTextCursor::End);
            end.insertText(QString(line - blocks + 1, QLatin1Char('\n')));
        }
        const QTextBlock block = m_document.findBlockByNumber(line);
        // A block's length counts its separator, so the text itself is one shorter.
        const int length = block.length() - 1;
        if (column > length) {
            QTextCursor cursor(&m_document);
            cursor.setPosition(block.position() + length);
            // A column of 5 on a line of 2 characters adds three blanks, so the column becomes the
            // end of the line.
            cursor.insertText(QString(column - length, QLatin1Char(' ')));
        }
    }

    // Turns a line and column into a document position without changing the text. A column past
    // the line's end becomes the line's end, and a line past the last one becomes the end of the
    // document.
    int position(int line, int column) const
    {
        // The character count includes the final separator, so the last place a cursor can stand
        // is one less.
        if (line >= m_document.blockCount())
            return m_document.characterCount() - 1;
        const QTextBlock block = m_document.findBlockByNumber(line);
        return block.position() + std::min(column, block.length() - 1);
    }

    void insert(int line, int column, const QString &text)
    {
        // Has to come before position(), which would otherwise pull the position back to the end
        // of the line. It also runs for an empty text, so inserting nothing past a line's end
        // still adds the blanks.
        materialise(line, column);
        QTextCursor cursor(&m_document);
        cursor.setPosition(position(line, column));
        cursor.insertText(text);
    }

    void remove(int line, int column, int endLine, int endColumn)
    {
        // The start is made real but the end is just clamped. Removing columns 6 to 9 from a line
        // of 4 characters adds two blanks and then removes nothing.
        materialise(line, column);
        QTextCursor cursor(&m_document);
        cursor.setPosition(position(line, column));
        cursor.setPosition(position(endLine, endColumn), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

private:
    QTextDocument m_document;
};

// Gives 0 to 7 characters, so empty texts are part of the scripts. A character that stands twice
// in the alphabet, such as the blank or the line feed, comes up twice as often.
QString randomText(QRandomGenerator &random,
                   const QString &alphabet = QStringLiteral("abcdefgh  \t\n\n{};xyz"))
{
    QString text;
    const int length = random.bounded(8);
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

} // namespace

void tst_EditScripts::randomScriptsMatchTheOracleAndUndoExactly_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("start");
    const QString code = QStringLiteral("int main()\n{\n\treturn 0;\n}\n");
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // Every fourth seed starts from an empty text, which makes ten of the forty rows.
        QTest::addRow("seed %u", seed) << seed << (seed % 4 == 0 ? QString() : code);
    }
}

void tst_EditScripts::randomScriptsMatchTheOracleAndUndoExactly()
{
    QFETCH(quint32, seed);
    QFETCH(QString, start);
    // Each draw moves the generator on, so adding, dropping or reordering one changes the script
    // of each seed.
    QRandomGenerator random(seed);
    CodeEditModel model;
    model.setText(start);
    Oracle oracle(start);

    for (int step = 0; step < 150; ++step) {
        // Keeps the range for bounded() at one or more, even if the model counts no lines.
        const int lines = std::max(model.lineCount(), 1);
        // Reaches up to two lines past the last one, and the column below up to two past the
        // line's end, so that virtual space is exercised.
        const int line = random.bounded(lines + 2);
        const int column = random.bounded(model.lines().lineLength(line) + 3);
        QString what;
        switch (random.bounded(6)) {
        case 0: {
            const QString text = randomText(random);
            what = QStringLiteral("insert");
            model.insertText({line, column}, text);
            oracle.insert(line, column, text);
            break;
        }
        case 1: {
            const int endLine = line + random.bounded(3);
            // On the same line the end is drawn from the start column onwards, so it cannot lie
            // before it. On a later line it is free and may lie past that line's end.
            const int endColumn = endLine == line ? column + random.bounded(5) : random.bounded(6);
            what = QStringLiteral("delete");
            model.deleteText({line, column}, {endLine, endColumn});
            oracle.remove(line, column, endLine, endColumn);
            break;
        }
        case 2: {
            const int span = random.bounded(5);
            const QString text = randomText(random);
            what = QStringLiteral("replace");
            // The question mark occurs neither in the start text nor in the alphabet, so the old
            // text does not match what is there. The result agrees with the oracle if the model
            // goes by its length.
            model.replaceText({line, column}, QString(span, QLatin1Char('?')), text);
            oracle.remove(line, column, line, column + span);
            oracle.insert(line, column, text);
            break;
        }
        case 3: {
            const int inside = random.bounded(lines);
            model.setCaretPosition({inside, random.bounded(model.lines().lineLength(inside) + 1)});
            // Read before the edit, because the oracle needs the place where the caret stood and
            // the edit may move it.
            const CodeBufferPosition caret = model.caret();
            // The span below is counted within one line, so the text must not hold a line feed.
            const QString text = randomText(random).remove(QLatin1Char('\n'));
            what = QStringLiteral("overwrite");
            // Overwriting stops at the line's end: with 2 characters left and a text of 5, two are
            // replaced and three are added. It has to be worked out before the model changes.
            const int span = std::min(int(text.size()),
                                      model.lines().lineLength(caret.line) - caret.column);
            model.overwriteText(text);
            oracle.remove(caret.line, caret.column, caret.line, caret.column + span);
            oracle.insert(caret.line, caret.column, text);
            break;
        }
        case 4: {
            const int from = random.bounded(lines);
            const int to = std::min(from + random.bounded(3), lines - 1);
            // On one line a may lie behind b, so the model is also given selections that run
            // backwards.
            const CodeBufferPosition a(from, random.bounded(model.lines().lineLength(from) + 1));
            const CodeBufferPosition b(to, random.bounded(model.lines().lineLength(to) + 1));
            const QString text = randomText(random);
            what = QStringLiteral("replace selection");
            model.setSelection(a, b);
            model.replaceSelection(text);
            // Puts the two ends in order, since the oracle has to insert at the earlier one.
            const CodeEditSelection selection(a, b);
            oracle.remove(selection.begin().line,
                          selection.begin().column,
                          selection.end().line,
                          selection.end().column);
            oracle.insert(selection.begin().line, selection.begin().column, text);
            break;
        }
        default: {
            const int inside = random.bounded(lines);
            model.setCaretPosition({inside, random.bounded(model.lines().lineLength(inside) + 1)});
            const CodeBufferPosition caret = model.caret();
            const QString text = randomText(random);
            what = QStringLiteral("type");
            // Unlike the overwrite case, this text may contain line feeds.
            model.insertAtCaret(text);
            oracle.insert(caret.line, caret.column, text);
            break;
        }
        }
        QVERIFY2(model.text() == oracle.text(),
                 qPrintable(QStringLiteral("step %1 (%2): %3 against %4")
                                    .arg(step)
                                    .arg(what, model.text(), oracle.text())));
        // No edit may leave a group open, or later steps would be joined to it.
        QCOMPARE(model.editDepth(), 0);
    }

    const QString final = model.text();
    model.undoAll();
    // Loading the start text must not be an undo step itself, or undoing everything would go back
    // past it.
    QCOMPARE(model.text(), start);
    QVERIFY(!model.canUndo());
    model.redoAll();
    QCOMPARE(model.text(), final);
}

void tst_EditScripts::randomScriptsWithCarriageReturnsUndoStepByStep_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Carriage returns stay in the lines (a text typed in drops only the one before each line
// feed), so no oracle here: each undo must give back the text as it was before that step,
// and each redo the text after it.
void tst_EditScripts::randomScriptsWithCarriageReturnsUndoStepByStep()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Characters are drawn one by one, so carriage returns turn up alone, doubled and in front of
    // line feeds.
    const QString alphabet = QStringLiteral("ab\r\r\n\n\r\n x\t");
    CodeEditModel model;
    // Starts with returns before a line feed, on an otherwise empty line, at the start of a line
    // and at the very end.
    model.setText(QStringLiteral("int a;\r\nint b;\r\n\r\n\rc\r"));
    // The text after each step, by the length of the undo list then.
    QStringList texts{model.text()};

    for (int step = 0; step < 120; ++step) {
        const int lines = std::max(model.lineCount(), 1);
        const int line = random.bounded(lines + 1);
        const int column = random.bounded(model.lines().lineLength(line) + 2);
        switch (random.bounded(4)) {
        case 0:
            model.insertText({line, column}, randomText(random, alphabet));
            break;
        case 1: {
            const int endLine = line + random.bounded(3);
            const int endColumn = endLine == line ? column + random.bounded(5) : random.bounded(6);
            model.deleteText({line, column}, {endLine, endColumn});
            break;
        }
        case 2:
            // Here the old text is random as well and may span line ends.
            model.replaceText(
                    {line, column}, randomText(random, alphabet), randomText(random, alphabet));
            break;
        default: {
            const int inside = random.bounded(lines);
            model.setCaretPosition({inside, random.bounded(model.lines().lineLength(inside) + 1)});
            model.insertAtCaret(randomText(random, alphabet));
            break;
        }
        }
        const int steps = model.undoList().size();
        // The list held one text more than there were steps, so this allows an edit one new step
        // at most.
        QVERIFY(steps <= texts.size());
        // Keeps the text at index n equal to the text after n steps. With 4 texts, an edit that
        // adds a step keeps all 4 and appends a fifth. One that joins the last step leaves 3
        // steps, so the last text is replaced.
        texts = texts.mid(0, steps);
        texts << model.text();
    }

    // The last entry is the text the model holds now, so the first undo must give the one before
    // it.
    for (int i = texts.size() - 2; i >= 0; --i) {
        QVERIFY(model.undo());
        QVERIFY2(model.text() == texts.at(i), qPrintable(QStringLiteral("undo to step %1").arg(i)));
    }
    QVERIFY(!model.canUndo());
    // Entry 0 is the start text, which the undos have just reached, so redoing begins with entry
    // 1.
    for (int i = 1; i < texts.size(); ++i) {
        QVERIFY(model.redo());
        QVERIFY2(model.text() == texts.at(i), qPrintable(QStringLiteral("redo to step %1").arg(i)));
    }
}

// The oracle's QTextDocument is part of Qt GUI and works with fonts, so a GUI application object
// is needed.
QTEST_MAIN(tst_EditScripts)
#include "tst_editscripts.moc"
