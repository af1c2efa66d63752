// The alignment and column commands on the editing model: left, right and centre in stream
// and block mode, columns of words, source columns and their fields, one undo step each and
// none when they do nothing.

#include "editcore/codeeditmodel.h"
#include "editcore/textcommands/alignment.h"
#include "testregistry.h"

#include <QTest>

#include <functional>

// Runs the text commands on a fresh CodeEditModel and compares the whole text afterwards. The
// table in commands_data() names a command, a text, a selection and the expected result;
// commands() looks the command up through commandNamed(), applies the selection with select(), and
// checks the text, the single undo step and the way back. Separate tests cover the direction of a
// block, the splitting of a line into fields, and the cases in which a command must leave both
// text and undo list alone.
class tst_Alignment : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void blockDirectionDoesNotMatter();
    void splitColumnFields_data();
    void splitColumnFields();
    void nothingToDoLeavesNoStep_data();
    void nothingToDoLeavesNoStep();
};

namespace {

using Command = std::function<void(CodeEditModel &)>;

Command commandNamed(const QString &name)
{
    if (name == QLatin1String("left"))
        return TextCommands::alignLeft;
    if (name == QLatin1String("right"))
        return TextCommands::alignRight;
    if (name == QLatin1String("centre"))
        return TextCommands::alignCenter;
    if (name == QLatin1String("columnize"))
        return TextCommands::columnize;
    // The fallback for every other name, so a mistyped command in a table runs columnTidy instead
    // of failing here.
    return TextCommands::columnTidy;
}

// Positions are line, then column, both counted from 0. In block mode a and b are opposite corners
// of a rectangle.
void select(CodeEditModel &model,
            bool block,
            const CodeBufferPosition &a,
            const CodeBufferPosition &b)
{
    model.setSelectionMode(block ? CodeEditModel::BlockSelection : CodeEditModel::StreamSelection);
    model.setSelection(a, b);
}

} // namespace

void tst_Alignment::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("block");
    QTest::addColumn<CodeBufferPosition>("anchor");
    QTest::addColumn<CodeBufferPosition>("end");
    QTest::addColumn<QString>("result");

    const bool stream = false;
    const bool block = true;
    // The indentations are 4, 2 and 6, so 2 wins. The selection ends at column 0 of the last line,
    // which is why the zero indentation of "rest" does not count.
    QTest::newRow("left: the smallest indentation")
            << "left"
            << "    a\n  b\n      c\nrest" << stream << CodeBufferPosition(0, 0)
            << CodeBufferPosition(3, 0) << "  a\n  b\n  c\nrest";
    QTest::newRow("left: an empty line makes it zero")
            << "left"
            << "    a\n\n  b" << stream << CodeBufferPosition(0, 2) << CodeBufferPosition(2, 1)
            << "a\n\nb";
    QTest::newRow("right: ends meet the longest")
            << "right"
            << "abc\nabcdefg\nabcde" << stream << CodeBufferPosition(0, 0)
            << CodeBufferPosition(2, 5) << "    abc\nabcdefg\n  abcde";
    // With tabs of 4 the first line is 4 + 2 = 6 wide and the second 8, so two more blanks are
    // added to the four from the tab.
    QTest::newRow("right: tabs become blanks first")
            << "right"
            << "\tab\nabcdefgh" << stream << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 8)
            << "      ab\nabcdefgh";
    // The indentation is 2 and the longest end 8, which leaves 6 columns; the two letters have 4
    // to spare, and half of that goes in front of them.
    QTest::newRow("centre: between indentation and the longest end")
            << "centre"
            << "  ab\n  abcdef" << stream << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 8)
            << "    ab\n  abcdef";
    // The block covers columns 1 to 7. Its cell "  a  b " shrinks to "a b" and is filled up to 7
    // again, so the y behind it keeps its column.
    QTest::newRow("left in a block simplifies and pads")
            << "left"
            << "x  a  b y\nx   c   y" << block << CodeBufferPosition(0, 1)
            << CodeBufferPosition(1, 8) << "xa b    y\nxc      y";
    QTest::newRow("right in a block") << "right"
                                      << "x a  y\nxbb  y" << block << CodeBufferPosition(0, 1)
                                      << CodeBufferPosition(1, 5) << "x   ay\nx  bby";
    // A single letter in 4 columns has 3 to spare: one goes before it and two after it.
    QTest::newRow("centre in a block keeps a full cell as it is")
            << "centre"
            << "|a   |\n|bb c|" << block << CodeBufferPosition(0, 1) << CodeBufferPosition(1, 5)
            << "| a  |\n|bb c|";
    // Each column is as wide as its longest word plus one blank, the last one included, hence the
    // blanks at the line ends.
    QTest::newRow("columnize") << "columnize"
                               << "a bb\nccc d" << stream << CodeBufferPosition(0, 0)
                               << CodeBufferPosition(1, 5) << "a   bb \nccc d  ";
    QTest::newRow("columnize leaves a line touched at column 0 out")
            << "columnize"
            << "  x yy\nzz w\nkeep" << stream << CodeBufferPosition(0, 0)
            << CodeBufferPosition(2, 0) << "x  yy \nzz w  \nkeep";
    // The leading tab counts as one character of indentation and comes out as one blank. The
    // fourth field is 6 wide in the first line, so "2;" gets 4 blanks of padding and 1 as
    // separator.
    QTest::newRow("column tidy: fields over the smallest indentation in blanks")
            << "tidy"
            << "\tint  x = \"a  b\";  // one\n\tlong y = 2; // two" << stream
            << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 3)
            << " int  x = \"a b\"; // one\n long y = 2;     // two";
    QTest::newRow("column tidy keeps a comment glued to a word")
            << "tidy"
            << "a b//c d\nxx y" << stream << CodeBufferPosition(0, 0) << CodeBufferPosition(1, 1)
            << "a  b//c d\nxx y";
    // The smallest indentation is 2 although one line is empty, unlike in align left, where an
    // empty line makes it zero.
    QTest::newRow("column tidy: empty lines stay, blank lines get the indentation")
            << "tidy"
            << "  a b\n\n   \n  cc d" << stream << CodeBufferPosition(0, 0)
            << CodeBufferPosition(3, 1) << "  a  b\n\n  \n  cc d";
}

void tst_Alignment::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(bool, block);
    QFETCH(CodeBufferPosition, anchor);
    QFETCH(CodeBufferPosition, end);
    QFETCH(QString, result);

    CodeEditModel model;
    // The expected texts count on these two settings: tabs are 4 wide and padding is made of
    // blanks.
    model.setTabSize(4);
    model.setUseTabs(false);
    model.setText(text);
    select(model, block, anchor, end);
    // Counted after setText(), so the difference below is the command's own doing.
    const int steps = model.undoList().size();
    commandNamed(command)(model);
    QCOMPARE(model.text(), result);
    QCOMPARE(model.undoList().size(), steps + 1);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), text);
}

void tst_Alignment::blockDirectionDoesNotMatter()
{
    const QString text = QStringLiteral("[ab   ]\n[c    ]");
    CodeEditModel down;
    down.setText(text);
    select(down, true, {0, 1}, {1, 6});
    TextCommands::alignRight(down);
    CodeEditModel up;
    up.setText(text);
    // The same rectangle as above, but drawn from its lower left to its upper right corner.
    select(up, true, {1, 1}, {0, 6});
    TextCommands::alignRight(up);
    QCOMPARE(down.text(), QStringLiteral("[   ab]\n[    c]"));
    QCOMPARE(up.text(), down.text());
}

void tst_Alignment::splitColumnFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("example") << "int  x = \"a b\";  // c"
                             << QStringList{"int", "x", "=", "\"a b\";", "// c"};
    // The quote after the backslash does not close the string, so the blank behind it stays inside
    // the field.
    QTest::newRow("escaped quote")
            << "s = \"a\\\" b\" t" << QStringList{"s", "=", "\"a\\\" b\"", "t"};
    QTest::newRow("single quotes") << "c = ' ' ;" << QStringList{"c", "=", "' '", ";"};
    // Without a closing quote the field runs to the end of the line.
    QTest::newRow("unclosed quote") << "x \"a b" << QStringList{"x", "\"a b"};
    QTest::newRow("blank") << " \t " << QStringList();
    // The comment does not start a field of its own here, yet the blanks inside it are reduced to
    // one.
    QTest::newRow("comment after a word") << "f();// x  y" << QStringList{"f();// x y"};
}

void tst_Alignment::splitColumnFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(TextCommands::splitColumnFields(line), fields);
}

void tst_Alignment::nothingToDoLeavesNoStep_data()
{
    QTest::addColumn<QString>("command");
    for (const char *name : {"left", "right", "centre", "columnize", "tidy"})
        QTest::newRow(name) << name;
}

void tst_Alignment::nothingToDoLeavesNoStep()
{
    QFETCH(QString, command);
    const QString text = QStringLiteral("  a\n b\nc");
    CodeEditModel model;
    model.setText(text);
    const Command run = commandNamed(command);
    run(model); // no selection
    select(model, true, {0, 1}, {2, 1});
    run(model); // a zero-width block
    select(model, false, {0, 0}, {2, 1});
    model.setModState(CodeEditModel::Locked, true);
    run(model);
    // Checked once for all three runs, which works because none of them may change anything. The
    // empty undo list also shows that setText() leaves no step.
    QCOMPARE(model.text(), text);
    QVERIFY(model.undoList().isEmpty());
}

QTEST_MAIN(tst_Alignment)
#include "tst_alignment.moc"
