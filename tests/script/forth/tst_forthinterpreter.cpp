// The Forth interpreter core: number conversion, the dictionary and search order, compiling
// into a definition, threaded execution, the stacks, the parser and the error messages.

#include "script/forth/forthcell.h"
#include "script/forth/forthdefinition.h"
#include "script/forth/forthexception.h"
#include "script/forth/forthinterpreter.h"
#include "script/forth/forthword.h"
#include "script/forth/forthwordlist.h"
#include "script/forth/pcall.h"
#include "script/forth/pliteralchild.h"
#include "script/forth/stringsource.h"
#include "testregistry.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// The data stack from the bottom up, as "3:12" for integers and "4:1500" for floats.
QStringList stackOf(const ForthInterpreter &interpreter)
{
    QStringList cells;
    for (int i = 0; i < interpreter.depth(); ++i) {
        const ForthCell &cell = interpreter.cell(i);
        // 17 significant digits tell any two doubles apart, so a value that is slightly off does
        // not pass as equal.
        const QString value = cell.kind == ForthCell::Floating
                                      ? QString::number(cell.floating, 'g', 17)
                                      : QString::number(cell.integer);
        cells << QString::number(cell.kind) + QLatin1Char(':') + value;
    }
    return cells;
}

// The message of the ForthException an action throws, or "(no exception)".
QString failureOf(const std::function<void()> &action)
{
    // Only ForthException is caught; anything else ends the test function. The fallback text makes
    // a missing exception show up as an ordinary mismatch in QCOMPARE.
    try {
        action();
    } catch (const ForthException &exception) {
        return ForthInterpreter::errorText(exception);
    }
    return QStringLiteral("(no exception)");
}

// Collects what the interpreter reports.
class Recorder : public ForthInterpreter::Output
{
public:
    void show(const QString &text) override { shown << text; }
    QStringList shown;
};

// A word that counts its runs and pushes its count.
class Counter : public ForthWord
{
public:
    using ForthWord::ForthWord;
    void execute(ForthInterpreter *interpreter) override
    {
        // The count is raised before it is pushed, so the first run pushes 1 and the values on the
        // stack show the order of the runs.
        interpreter->push(ForthCell::fromInteger(++runs));
    }
    int runs = 0;
};

// A word that opens a definition and enters compile state, and one that closes it: enough of
// a word set to drive the compiler from text.
class Colon : public ForthWord
{
public:
    explicit Colon(ForthDefinition *definition)
        : ForthWord(QStringLiteral(":"))
        , m_definition(definition)
    {}
    // No name is read from the input: the definition was made beforehand, and the word after ":"
    // is already the first one compiled.
    void execute(ForthInterpreter *interpreter) override
    {
        interpreter->setCurrentDefinition(m_definition);
        interpreter->setState(1);
    }

private:
    // Not owned here; the word list that holds the definition must keep it alive.
    ForthDefinition *m_definition;
};

// Being Immediate, it runs even in compile state. Without that flag ";" would be compiled into the
// definition like any other word and the definition would stay open.
class Semicolon : public ForthWord
{
public:
    Semicolon()
        : ForthWord(QStringLiteral(";"), Immediate)
    {}
    void execute(ForthInterpreter *interpreter) override
    {
        // Sealing comes first because the definition is reached through currentDefinition(), which
        // the next line clears. There must be an open definition when this runs.
        interpreter->currentDefinition()->seal();
        interpreter->setCurrentDefinition(nullptr);
        interpreter->setState(0);
    }
};

} // namespace

// Every test builds its own interpreter, so stacks, state and search order do not carry over from
// one test or table row to the next.
class TestForthInterpreter : public QObject
{
    Q_OBJECT

private slots:
    void numbersArePushed_data();
    void numbersArePushed();
    void nonNumbersAreUndefinedWords_data();
    void nonNumbersAreUndefinedWords();
    void anErrorAbandonsTheRestOfTheLine();
    void compiledLiteralsKeepSixtyFourBits();
    void compiledCallsRunThroughTheThread();
    void runawayRecursionIsAnError();
    void theStacksAreBounded();
    void errorTexts_data();
    void errorTexts();
    void baseNodesRefuseWhatTheyCannotDo();
    void compilingNeedsAnOpenDefinition();
    void searchOrderFindsTheTopmostWord();
    void firstWordListComesBeforeTheSearchOrder();
    void overlongLinesAndWordsAreRefused();
    void parserDeliversWordsAndDelimitedText();
    void parserStaysInsideTheBuffer();
    void addressEvaluationUsesAFreshInterpreter();
};

// In the expected lists, 3 is the kind of an integer cell and 4 that of a floating one.
void TestForthInterpreter::numbersArePushed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("stack");

    QTest::newRow("empty line") << "" << QStringList();
    QTest::newRow("blanks") << "   \t  " << QStringList();
    // $ marks hexadecimal, % binary and # decimal. The sign comes before the prefix, as in -#7.
    QTest::newRow("prefixes and signs")
            << "12 $FF %101 -#7 +3" << QStringList{"3:12", "3:255", "3:5", "3:-7", "3:3"};
    QTest::newRow("lower-case hex") << "$ff -$a" << QStringList{"3:255", "3:-10"};
    // The exponent letter is what makes a number floating; a point without it does not.
    QTest::newRow("floating") << "1.5E3" << QStringList{"4:1500"};
    QTest::newRow("lower-case exponent") << "2e" << QStringList{"4:2"};
    // With no digits at all, E still converts to a floating 0. This applies only while no word
    // named E is found, because words are looked up first.
    QTest::newRow("exponent alone") << "E" << QStringList{"4:0"};
    QTest::newRow("trailing exponent")
            << "1E -1E2 1.5E-3" << QStringList{"4:1", "4:-100", "4:0.0015"};
    // After $ the letter E is a digit: 1 * 16 + 14 = 30.
    QTest::newRow("hex with E is an integer") << "$1E" << QStringList{"3:30"};
    // Conversion stops at the first character that does not fit and keeps the value so far.
    QTest::newRow("rest of the word ignored") << "12X" << QStringList{"3:12"};
    // An integer interpreted directly keeps its low 32 bits, read as signed. $100000000 has only
    // bit 32 set and becomes 0, and $80000000 has just the sign bit and becomes -2147483648.
    // Compiled literals are not cut this way.
    QTest::newRow("low 32 bits, sign-extended")
            << "$100000000 $FFFFFFFF $7FFFFFFF $80000000"
            << QStringList{"3:0", "3:-1", "3:2147483647", "3:-2147483648"};
    QTest::newRow("control and high bytes separate")
            << QString::fromUtf8("1\x7f"
                                 "2\t3\x01"
                                 "4\u00e95\u20ac6")
            << QStringList{"3:1", "3:2", "3:3", "3:4", "3:5", "3:6"};
    // The zero character is added separately because a C string literal would end at it.
    QTest::newRow("a zero character separates")
            << QString("7") + QChar(0) + QString("8") << QStringList{"3:7", "3:8"};
}

void TestForthInterpreter::numbersArePushed()
{
    QFETCH(QString, line);
    QFETCH(QStringList, stack);
    ForthInterpreter interpreter;
    // interpretLine() returns an empty string on success and the error message otherwise, so this
    // also checks that the row raised no error.
    QCOMPARE(interpreter.interpretLine(line), QString());
    QCOMPARE(stackOf(interpreter), stack);
}

void TestForthInterpreter::nonNumbersAreUndefinedWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("message");

    QTest::newRow("letters first") << "X12"
                                   << "undefined word: X12";
    // Words are upper-cased before lookup, and the message shows the upper-cased form.
    QTest::newRow("upper-cased") << "x12"
                                 << "undefined word: X12";
    // With a point but no exponent the word is neither an integer nor a floating number.
    QTest::newRow("double-cell number") << "1.2"
                                        << "undefined word: 1.2";
    QTest::newRow("trailing point") << "12."
                                    << "undefined word: 12.";
    QTest::newRow("two points") << "1..2"
                                << "undefined word: 1..2";
    QTest::newRow("prefix alone") << "$"
                                  << "undefined word: $";
    QTest::newRow("sign alone") << "-"
                                << "undefined word: -";
    QTest::newRow("no binary digit") << "%2"
                                     << "undefined word: %2";
    // A sign is accepted before the prefix, not after it.
    QTest::newRow("prefix after sign only") << "#-7"
                                            << "undefined word: #-7";
    // Without a prefix the digits are read as decimal.
    QTest::newRow("hex digits without prefix") << "DEADBEEF"
                                               << "undefined word: DEADBEEF";
}

void TestForthInterpreter::nonNumbersAreUndefinedWords()
{
    QFETCH(QString, word);
    QFETCH(QString, message);
    ForthInterpreter interpreter;
    QCOMPARE(interpreter.interpretLine(word), message);
    QCOMPARE(interpreter.depth(), 0);
}

// An error has to undo more than the line: if compile state or the open definition survived it,
// the next line would be compiled into a half-finished word.
void TestForthInterpreter::anErrorAbandonsTheRestOfTheLine()
{
    ForthInterpreter interpreter;
    Recorder recorder;
    interpreter.setOutput(&recorder);
    ForthDefinition definition(QStringLiteral("SQUARE"));
    interpreter.setCurrentDefinition(&definition);
    // In compile state the 5 goes into SQUARE as a literal and not onto the stack.
    interpreter.setState(1);

    QCOMPARE(interpreter.interpretLine("5 X12 6"), QString("undefined word: X12"));
    // The message goes to the output and is returned as well.
    QCOMPARE(recorder.shown, QStringList{"undefined word: X12"});
    QCOMPARE(interpreter.state(), 0);
    QCOMPARE(interpreter.currentDefinition(), nullptr);
    QCOMPARE(interpreter.source(), nullptr);
    // The literal before the error was compiled; nothing after it was read.
    QVERIFY(definition.first());
    // First and last being the same node proves that exactly one literal was appended.
    QCOMPARE(definition.first(), definition.last());

    // Interpreting, the stack keeps what came before the error.
    QCOMPARE(interpreter.interpretLine("1 2 X12 3"), QString("undefined word: X12"));
    QCOMPARE(stackOf(interpreter), (QStringList{"3:1", "3:2"}));
    // A clean line reports nothing.
    QCOMPARE(interpreter.interpretLine("4"), QString());
    // Two failing lines so far, hence two entries; the successful line added none.
    QCOMPARE(recorder.shown.size(), 2);
}

void TestForthInterpreter::compiledLiteralsKeepSixtyFourBits()
{
    ForthInterpreter interpreter;
    ForthDefinition definition(QStringLiteral("BIG"));
    interpreter.setCurrentDefinition(&definition);
    // Other tests compile with state 1; -1 must work as well.
    interpreter.setState(-1);
    // $100000000 is 2 to the power of 32. The interpreting path would reduce it to 0, while the
    // compiled literal must keep 4294967296.
    QCOMPARE(interpreter.interpretLine("$100000000 -1 2.5E0"), QString());
    QCOMPARE(interpreter.depth(), 0);

    QStringList literals;
    for (pcode *node = definition.first(); node; node = node->next()) {
        // The cast gives null for another kind of node, so the check below also proves that the
        // thread holds nothing but literals.
        const auto *literal = dynamic_cast<PLiteralChild *>(node);
        QVERIFY(literal);
        literals << QString::number(literal->cell().kind) + QLatin1Char(':')
                            + (literal->cell().kind == ForthCell::Floating
                                       ? QString::number(literal->cell().floating)
                                       : QString::number(literal->cell().integer));
    }
    QCOMPARE(literals, (QStringList{"3:4294967296", "3:-1", "4:2.5"}));

    // Running the definition pushes its literals as they were compiled.
    interpreter.setState(0);
    interpreter.runWord(&definition);
    QCOMPARE(stackOf(interpreter), (QStringList{"3:4294967296", "3:-1", "4:2.5"}));
    // After the outermost word has finished, no thread position may be left behind.
    QCOMPARE(interpreter.instructionPointer(), nullptr);
}

void TestForthInterpreter::compiledCallsRunThroughTheThread()
{
    ForthInterpreter interpreter;
    ForthWordList words;
    // The list takes ownership and returns a plain pointer. The cast back is valid because the
    // object was created as a Counter on the same line.
    auto *counter
            = static_cast<Counter *>(words.add(std::make_unique<Counter>(QStringLiteral("COUNT"))));
    auto *twice = static_cast<ForthDefinition *>(
            words.add(std::make_unique<ForthDefinition>(QStringLiteral("TWICE"))));
    words.add(std::make_unique<Colon>(twice));
    words.add(std::make_unique<Semicolon>());
    interpreter.pushSearchOrder(&words);

    // ";" is IMMEDIATE, so it runs while compiling and closes the definition.
    QCOMPARE(interpreter.interpretLine(": count 100 count ;"), QString());
    QCOMPARE(interpreter.state(), 0);
    QVERIFY(twice->isSealed());
    // Compiling a word must not run it.
    QCOMPARE(counter->runs, 0);
    auto *call = dynamic_cast<PCall *>(twice->first());
    QVERIFY(call);
    QCOMPARE(call->target(), counter);

    QCOMPARE(interpreter.interpretLine("twice count"), QString());
    // TWICE pushes 1, 100 and 2; the COUNT that follows on the line is the third run and pushes 3.
    QCOMPARE(stackOf(interpreter), (QStringList{"3:1", "3:100", "3:2", "3:3"}));

    // A sealed definition takes nothing more.
    interpreter.setCurrentDefinition(twice);
    interpreter.setState(1);
    QCOMPARE(interpreter.interpretLine("5"), QString("sealed definition: TWICE"));
    QCOMPARE(interpreter.state(), 0);
}

void TestForthInterpreter::runawayRecursionIsAnError()
{
    ForthInterpreter interpreter;
    ForthWordList words;
    auto *endless = static_cast<ForthDefinition *>(
            words.add(std::make_unique<ForthDefinition>(QStringLiteral("FOREVER"))));
    // The definition calls itself and nothing ends the recursion. Nested calls must therefore hit
    // the return stack limit, which turns them into a Forth error before the host's own stack runs
    // out.
    endless->append(std::make_unique<PCall>(endless));
    interpreter.pushSearchOrder(&words);
    QCOMPARE(interpreter.interpretLine("FOREVER 1"), QString("return stack overflow"));
    // The 1 after FOREVER is not read, because the error abandons the line.
    QCOMPARE(interpreter.depth(), 0);
    // The interpreter is usable afterwards.
    QCOMPARE(interpreter.interpretLine("1"), QString());
    QCOMPARE(interpreter.depth(), 1);
}

void TestForthInterpreter::theStacksAreBounded()
{
    ForthInterpreter interpreter;
    // Each number is a line of its own, since all of them together would exceed the 255 characters
    // allowed for a line.
    for (int i = 0; i < ForthInterpreter::StackSize; ++i)
        QCOMPARE(interpreter.interpretLine(QString::number(i)), QString());
    QCOMPARE(interpreter.interpretLine("512"), QString("stack overflow"));
    // A refused push must leave the stack as it was: still 512 cells, with 511 on top.
    QCOMPARE(interpreter.depth(), 512);
    QCOMPARE(interpreter.cell(511).integer, 511);

    QCOMPARE(interpreter.pop().integer, 511);
    QCOMPARE(interpreter.depth(), 511);
    while (interpreter.depth() > 0)
        interpreter.pop();
    QCOMPARE(failureOf([&] { interpreter.pop(); }), QString("stack underflow"));

    // The return stack has the same size but is filled directly, without going through text.
    for (int i = 0; i < ForthInterpreter::StackSize; ++i)
        interpreter.pushReturn(ForthCell::fromInteger(i));
    QCOMPARE(failureOf([&] { interpreter.pushReturn(ForthCell()); }),
             QString("return stack overflow"));
    while (interpreter.returnDepth() > 0)
        interpreter.popReturn();
    QCOMPARE(failureOf([&] { interpreter.popReturn(); }), QString("return stack underflow"));
}

void TestForthInterpreter::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // A code without a table entry prints its number. Where text is given, it follows after a
    // colon.
    QTest::newRow("unknown code") << -99 << ""
                                  << "-99 THROW undefined";
    QTest::newRow("unknown code with text") << -1000 << "X"
                                            << "-1000 THROW undefined: X";
    QTest::newRow("positive code") << 5 << ""
                                   << "5 THROW undefined";
    QTest::newRow("abort") << -1 << ""
                           << "abort thrown";
    // For -1 and -2 the text replaces the standard message; for the other codes in this table it
    // is appended.
    QTest::newRow("abort with message") << -1 << "stopped here"
                                        << "stopped here";
    QTest::newRow("abort quote") << -2 << ""
                                 << "abort thrown";
    QTest::newRow("abort quote with message") << -2 << "bad value"
                                              << "bad value";
    QTest::newRow("table") << -4 << ""
                           << "stack overflow";
    QTest::newRow("table with text") << -13 << "FOO"
                                     << "undefined word: FOO";
    QTest::newRow("own code") << -265 << "DUP"
                              << "host execution of this word not supported: DUP";
    // The message is compared letter by letter, so a change to the wording in the interpreter
    // needs the same change here.
    QTest::newRow("kept wording") << -30 << ""
                                  << "olsolescent feature";
    QTest::newRow("last own code") << -270 << ""
                                   << "sealed definition";
}

void TestForthInterpreter::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(ForthInterpreter::errorText(ForthException(code, text)), message);
}

void TestForthInterpreter::baseNodesRefuseWhatTheyCannotDo()
{
    ForthInterpreter interpreter;
    ForthWordList words;
    // A plain ForthWord overrides nothing, so the calls below reach the base class versions.
    ForthWord *bare = words.add(std::make_unique<ForthWord>(QStringLiteral("BARE")));
    QCOMPARE(failureOf([&] { bare->parameterField(); }), QString("BAREdoes not have a PFA"));
    QCOMPARE(failureOf([&] { bare->codeField(); }), QString("no CFA"));
    QCOMPARE(failureOf([&] { bare->store(&interpreter); }),
             QString("no store method defined: BARE"));

    interpreter.pushSearchOrder(&words);
    QCOMPARE(interpreter.interpretLine("1 bare 2"),
             QString("host execution of this word not supported: BARE"));
    // The 1 was pushed before BARE failed and stays on the stack; the 2 was never read.
    QCOMPARE(interpreter.depth(), 1);
}

void TestForthInterpreter::compilingNeedsAnOpenDefinition()
{
    ForthInterpreter interpreter;
    interpreter.setState(1);
    // State 1 without a current definition is an error, not a silent push, and it also returns the
    // interpreter to state 0.
    QCOMPARE(interpreter.interpretLine("7"), QString("no current definition"));
    QCOMPARE(interpreter.state(), 0);
    QCOMPARE(interpreter.depth(), 0);
}

void TestForthInterpreter::searchOrderFindsTheTopmostWord()
{
    ForthInterpreter interpreter;
    ForthWordList lower;
    ForthWordList upper;
    ForthWord *lowerDup = lower.add(std::make_unique<ForthWord>(QStringLiteral("DUP")));
    ForthWord *lowerOnly = lower.add(std::make_unique<ForthWord>(QStringLiteral("DROP")));
    ForthWord *upperDup = upper.add(std::make_unique<ForthWord>(QStringLiteral("DUP")));
    QCOMPARE(interpreter.findWord("DUP"), nullptr);

    interpreter.pushSearchOrder(&lower);
    // The list pushed last is searched first, so upper hides the DUP of lower, while DROP is still
    // found further down.
    interpreter.pushSearchOrder(&upper);
    QCOMPARE(interpreter.findWord("DUP"), upperDup);
    QCOMPARE(interpreter.findWord("DROP"), lowerOnly);
    // Upper-casing is done when a line is parsed, not in findWord(), so a word stored under a
    // lower-case name would not be found from a typed line.
    QCOMPARE(interpreter.findWord("dup"), nullptr); // names compare exactly
    interpreter.popSearchOrder();
    QCOMPARE(interpreter.findWord("DUP"), lowerDup);

    // A redefinition hides the older word, which stays alive for threads that call it.
    ForthWord *newer = lower.add(std::make_unique<ForthWord>(QStringLiteral("DUP")));
    QCOMPARE(interpreter.findWord("DUP"), newer);
    QCOMPARE(lowerDup->name(), QString("DUP"));

    // The same list may be pushed repeatedly; each push takes one place in the search order.
    while (interpreter.searchOrderCount() < ForthInterpreter::SearchOrderSize)
        interpreter.pushSearchOrder(&upper);
    QCOMPARE(failureOf([&] { interpreter.pushSearchOrder(&lower); }),
             QString("search order overflow"));
    while (interpreter.searchOrderCount() > 0)
        interpreter.popSearchOrder();
    QCOMPARE(failureOf([&] { interpreter.popSearchOrder(); }), QString("search order underflow"));
}

void TestForthInterpreter::firstWordListComesBeforeTheSearchOrder()
{
    ForthInterpreter interpreter;
    ForthWordList first;
    ForthWordList dictionary;
    auto *firstE = static_cast<Counter *>(first.add(std::make_unique<Counter>("E")));
    auto *dictionaryE = static_cast<Counter *>(dictionary.add(std::make_unique<Counter>("E")));
    interpreter.pushSearchOrder(&dictionary);
    // Without the dictionary entry this line would push the floating number 0. That the word runs
    // shows that lookup comes before number conversion.
    QCOMPARE(interpreter.interpretLine("E"), QString());
    QCOMPARE(dictionaryE->runs, 1);

    // The first word list takes part without being pushed and wins over the whole search order, so
    // the other counter stays at 1.
    interpreter.setFirstWordList(&first);
    QCOMPARE(interpreter.interpretLine("E"), QString());
    QCOMPARE(firstE->runs, 1);
    QCOMPARE(dictionaryE->runs, 1);
}

void TestForthInterpreter::overlongLinesAndWordsAreRefused()
{
    ForthInterpreter interpreter;
    Recorder recorder;
    interpreter.setOutput(&recorder);

    // A line of 300 characters runs nothing at all, rather than a cut-off part of it.
    const QString ones = QStringLiteral("1 ").repeated(150);
    QCOMPARE(interpreter.interpretLine(ones),
             QString("string buffer overflow: line longer than 255 characters"));
    QCOMPARE(interpreter.depth(), 0);
    QCOMPARE(recorder.shown.size(), 1);

    // 255 characters still fit.
    QCOMPARE(interpreter.interpretLine(ones.left(255)), QString());
    QCOMPARE(interpreter.depth(), 128);

    // A word of 127 characters is whole; one of 128 is refused rather than cut.
    const QString word127 = QString(127, QLatin1Char('W'));
    QCOMPARE(interpreter.interpretLine(word127), "undefined word: " + word127);
    QCOMPARE(interpreter.interpretLine("1 " + word127 + "W 2"),
             QString("string buffer overflow: word longer than 127 characters"));
    // The 1 before the overlong word was pushed, 128 + 1 = 129; the 2 after it was not read.
    QCOMPARE(interpreter.depth(), 129);
}

void TestForthInterpreter::parserDeliversWordsAndDelimitedText()
{
    ForthInterpreter interpreter;
    StringSource source(QStringLiteral("  Abc ,def,, Ghi"));
    source.setName(QStringLiteral("console"));
    source.setLine(4);
    interpreter.setSource(&source);

    // The second argument asks for upper-casing: true gives ABC here, false gives Ghi below.
    QCOMPARE(interpreter.parseWord(' ', true, false), QString("ABC"));
    QCOMPARE(interpreter.inputOffset(), 6); // past the blank that ended the word
    QCOMPARE(source.position(), 6);
    // The recorded position is where parsing began, before the leading blanks were skipped, and
    // not the first letter of the word.
    QCOMPARE(interpreter.lastWordPosition().position, 0);
    QCOMPARE(interpreter.lastWordPosition().line, 4);
    QCOMPARE(interpreter.lastWordPosition().name, QString("console"));

    // Another delimiter skips the leading delimiters and steps past the closing one.
    QCOMPARE(interpreter.parseWord(',', true, false), QString("DEF"));
    QCOMPARE(interpreter.lastWordPosition().position, 6);
    // Traced: the comma at 6 is skipped, def covers 7 to 9, and the closing comma at 10 is stepped
    // over, which leaves 11.
    QCOMPARE(interpreter.inputOffset(), 11);
    // Unlike parseWord(), parseTo() does not skip leading delimiters. The comma at 11 ends the
    // text at once, so the result is empty and the offset moves on to 12.
    QCOMPARE(interpreter.parseTo(','), QString(""));
    QCOMPARE(interpreter.parseWord(' ', false, true), QString("Ghi"));
    QCOMPARE(interpreter.inputOffset(), 16); // the end of the line is not stepped over
    QCOMPARE(interpreter.parseWord(' ', false, false), QString());
    QCOMPARE(interpreter.parseTo(' '), QString());
    QCOMPARE(interpreter.inputOffset(), 16);

    // The offset can be set back to read text again; parseTo() keeps the letters as written.
    interpreter.setInputOffset(2);
    QCOMPARE(interpreter.parseTo(' '), QString("Abc"));
    // source was declared after interpreter and is destroyed before it, so the interpreter must
    // let go of its pointer first.
    interpreter.setSource(nullptr);
}

void TestForthInterpreter::parserStaysInsideTheBuffer()
{
    ForthInterpreter interpreter;
    StringSource source(QStringLiteral("1 2 3"));
    interpreter.setSource(&source);
    // None of these offsets lies within the five characters. The last has its low 32 bits clear,
    // so cutting it to an int would give 0 and wrongly deliver the first word.
    for (const qint64 offset : {qint64(-5), qint64(255), qint64(256), qint64(1) << 40}) {
        interpreter.setInputOffset(offset);
        QCOMPARE(interpreter.parseWord(' ', false, false), QString());
        // The offset is set again before each call because the call before it may have moved it.
        interpreter.setInputOffset(offset);
        QCOMPARE(interpreter.parseTo(','), QString());
        interpreter.setInputOffset(offset);
        QCOMPARE(interpreter.parseWord('\0', false, false), QString());
    }
    interpreter.setSource(nullptr);
    // With no source there is nothing to read, which counts as success and not as an error.
    QCOMPARE(interpreter.interpret(), QString());
}

void TestForthInterpreter::addressEvaluationUsesAFreshInterpreter()
{
    QCOMPARE(ForthInterpreter::evaluate("12 $FF"), QString());
    // There is no blank in the text, so it is read as one upper-cased word and not as an addition.
    QCOMPARE(ForthInterpreter::evaluate("main+4"), QString("undefined word: MAIN+4"));
    // The text is both a line over 255 characters and a word over 127; the line check comes first
    // and decides the message.
    QCOMPARE(ForthInterpreter::evaluate(QString(400, QLatin1Char('1'))),
             QString("string buffer overflow: line longer than 255 characters"));
}

QTEST_GUILESS_MAIN(TestForthInterpreter)
#include "tst_forthinterpreter.moc"
