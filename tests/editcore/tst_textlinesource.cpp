// A file read a line at a time: the lines, the line endings, the mark and the codec choice
// agree with decoding the whole file (TextFileCoding::decode, the oracle); edits at the start,
// middle and end of a large generated file leave the same text as the same edits on the
// decoded lines; a file that shrinks on disk is read short without a crash and says it is no
// longer intact; the encodings that need a whole decode are sent there. The lines kept
// untouched in runs (a few bytes each) answer the same states, marks and bytes as the same
// lines held as records: the highlighting pass's states against a document of the decoded
// lines, the marked lines against a walk over every record, each line's bytes against the file.

#include "editcore/clikehighlighter.h"
#include "editcore/codeeditmodel.h"
#include "editcore/textfilecoding.h"
#include "editcore/textlinesource.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <functional>
#include <memory>

#include <unistd.h>

class tst_TextLineSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsTheWholeDecodeDoes_data();
    void readsAsTheWholeDecodeDoes();
    void encodingsThatNeedTheWholeText_data();
    void encodingsThatNeedTheWholeText();
    void editsAtTheStartMiddleAndEndOfALargeFile();
    void lexerStatesAgreeWithHeldLines_data();
    void lexerStatesAgreeWithHeldLines();
    void markedLinesAreFoundAmongUntouchedOnes();
    void aSavedFileBecomesTheSource();
    void randomEditsAgreeWithHeldLines();
    void aFileThatShrinksIsReadShortAndNotIntact();
    void theLineLimitStopsTheScan();

private:
    // Writes the bytes to a file of the folder and reads it a line at a time.
    TextLinesRead readWritten(const QString &name,
                              const QByteArray &bytes,
                              std::shared_ptr<FileByteStore> *store = nullptr);

    QTemporaryDir m_dir;
};

namespace {

// A document's lines, as a list of texts.
QStringList documentLines(const CodeEditLineList &lines)
{
    QStringList texts;
    for (int i = 0; i < lines.count(); ++i)
        texts << lines.lineText(i);
    return texts;
}

QByteArray generatedSource(int lines)
{
    QByteArray bytes;
    // Room for all of it first: an append of a built string reserves just what it needs, and
    // so would copy the whole text at every line.
    bytes.reserve(lines * 64);
    for (int i = 0; i < lines; ++i) {
        bytes += "int value_" + QByteArray::number(i) + " = " + QByteArray::number(i * 7)
                 + "; /* gr\xC3\xBC\xC3\x9F" + "e */\n";
    }
    return bytes;
}

} // namespace

TextLinesRead tst_TextLineSource::readWritten(const QString &name,
                                              const QByteArray &bytes,
                                              std::shared_ptr<FileByteStore> *store)
{
    const QString path = m_dir.filePath(name);
    QString reason;
    std::shared_ptr<FileByteStore> opened;
    if (writeBytes(path, bytes))
        opened = FileByteStore::open(path, &reason);
    if (store)
        *store = opened;
    return opened ? readTextLines(opened, TextFileCoding::ReadOptions(), 1 << 24) : TextLinesRead();
}

void tst_TextLineSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void tst_TextLineSource::readsAsTheWholeDecodeDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");
    QTest::newRow("LF") << QByteArray("a\nbc\n\nd\n") << "Default";
    QTest::newRow("CR LF") << QByteArray("a\r\nbc\r\n\r\nd") << "Default";
    QTest::newRow("mixed endings") << QByteArray("a\r\nb\nc\r\n") << "Default";
    QTest::newRow("no final line feed") << QByteArray("x\ny") << "Default";
    QTest::newRow("no line feed at all") << QByteArray("only") << "Default";
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0\nc\0", 8) << "Default";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFint\r\n}\r\n") << "Default";
    QTest::newRow("UTF-8 text") << QByteArray("gr\xC3\xBC\xC3\x9F"
                                              "e\n\xE2\x82\xAC\n")
                                << "Default";
    QTest::newRow("bad UTF-8") << QByteArray("ok\n\xC3(\n\xFF\n") << "Default";
    QTest::newRow("Latin-1 named") << QByteArray("caf\xE9\nna\xEFve\n") << "ISO-8859-1";
    QByteArray shortLines;
    for (int i = 0; i < 1000; ++i)
        shortLines += "a=" + QByteArray::number(i % 10) + ";\n";
    QTest::newRow("many short lines") << shortLines << "Default";
    QTest::newRow("a run of lines, then an empty last line")
            << QByteArray(64, 'x').replace('x', "y\n") << "Default";
    QByteArray mixed;
    for (int i = 0; i < 300; ++i) {
        mixed += QByteArray(i % 7 == 0 ? 4097 + i : i % 50, char('a' + i % 26));
        mixed += i % 3 == 0 ? "\r\n" : "\n";
    }
    QTest::newRow("long and short lines, mixed endings") << mixed + "end"
                                                         << "Default";
    QTest::newRow("a line longer than a block")
            << QByteArray(3 << 20, 'x') + "\n\xC3\xA9" + QByteArray((1 << 20) - 1, 'y') + "\xC3\xA9"
            << "Default";
}

void tst_TextLineSource::readsAsTheWholeDecodeDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    TextFileCoding::ReadOptions options;
    options.codecName = codec;
    const TextFileCoding::DecodedText whole = TextFileCoding::decode(bytes, options);

    const TextLinesRead read
            = readTextLines(std::make_shared<MemoryByteStore>(bytes), options, 1 << 20);
    QCOMPARE(read.status, TextLinesRead::Read);
    QCOMPARE(read.codecName, whole.codecName);
    QCOMPARE(read.byteOrderMark, whole.byteOrderMark);
    QCOMPARE(read.lineEnding, whole.lineEnding);
    QCOMPARE(read.inconsistentLineEndings, whole.inconsistentLineEndings);
    QCOMPARE(read.undecodable > 0, whole.undecodable > 0);

    CodeEditLineList lines;
    lines.setSourceLines(read.source, read.lines);
    QCOMPARE(documentLines(lines), whole.lines);
    QCOMPARE(lines.toPlainText(), whole.lines.join(QLatin1Char('\n')));
    // Each line's bytes, as the save copies them.
    for (int i = 0; i < lines.count(); ++i) {
        qint64 offset = 0;
        int length = 0;
        QByteArray raw;
        QVERIFY(lines.originalBytes(i, &offset, &length));
        QVERIFY(read.source->bytes(offset, length, raw));
        QCOMPARE(read.source->decode(raw.constData(), raw.size()), whole.lines.at(i));
    }
    // Asking for a line keeps its text, and the rest read the same.
    QCOMPARE(*lines.getLine(lines.count() - 1), whole.lines.last());
    QCOMPARE(lines.lines(), whole.lines);
}

void tst_TextLineSource::encodingsThatNeedTheWholeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");
    QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE"
                                               "a\0\n\0",
                                               6)
                                 << "Default";
    QTest::newRow("UTF-16 without a mark") << QByteArray("a\0b\0\n\0c\0", 8) << "Default";
    QTest::newRow("UTF-16 named") << QByteArray("abcd") << "UTF-16";
    QTest::newRow("Shift-JIS named") << QByteArray("\x93\xFA\n") << "Shift-JIS";
    QTest::newRow("CR line endings") << QByteArray("a\rb\rc") << "Default";
    QTest::newRow("a carriage return at the end") << QByteArray("a\nb\r") << "Default";
}

void tst_TextLineSource::encodingsThatNeedTheWholeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    TextFileCoding::ReadOptions options;
    options.codecName = codec;
    const TextLinesRead read
            = readTextLines(std::make_shared<MemoryByteStore>(bytes), options, 1 << 20);
    QCOMPARE(read.status, TextLinesRead::WholeReadNeeded);
}

void tst_TextLineSource::editsAtTheStartMiddleAndEndOfALargeFile()
{
    const QByteArray bytes = generatedSource(200000);
    TextLinesRead read = readWritten(QStringLiteral("large.c"), bytes);
    QCOMPARE(read.status, TextLinesRead::Read);

    CodeEditModel lazy;
    lazy.setSourceLines(read.source, std::move(read.lines));
    CodeEditModel whole;
    whole.setLines(TextFileCoding::decode(bytes, TextFileCoding::ReadOptions()).lines);
    QCOMPARE(lazy.lineCount(), 200001);

    const auto both = [&](const std::function<void(CodeEditModel &)> &edit) {
        edit(lazy);
        edit(whole);
    };
    both([](CodeEditModel &m) { m.insertText({0, 0}, QStringLiteral("// first\n")); });
    both([](CodeEditModel &m) { m.insertText({100000, 4}, QStringLiteral("X\nY")); });
    both([](CodeEditModel &m) { m.deleteText({100002, 3}, {100005, 2}); });
    both([](CodeEditModel &m) {
        const int last = m.lineCount() - 1;
        m.insertText({last, 0}, QStringLiteral("int end;"));
    });
    both([](CodeEditModel &m) { m.deleteText({199990, 0}, {199991, 0}); });
    QCOMPARE(lazy.lines().toPlainText(), whole.lines().toPlainText());
    // Undo and redo walk the same texts.
    for (int i = 0; i < 5; ++i) {
        lazy.undo();
        whole.undo();
        QCOMPARE(lazy.lines().text({99990, 0}, {100010, 0}),
                 whole.lines().text({99990, 0}, {100010, 0}));
    }
    QCOMPARE(lazy.lines().toPlainText(), QString::fromUtf8(bytes));
    for (int i = 0; i < 5; ++i) {
        lazy.redo();
        whole.redo();
    }
    QCOMPARE(lazy.lines().toPlainText(), whole.lines().toPlainText());
    // Only the lines asked for hold text.
    int held = 0;
    qint64 offset = 0;
    int length = 0;
    for (int i = 0; i < lazy.lineCount(); ++i)
        held += lazy.lines().originalBytes(i, &offset, &length) ? 0 : 1;
    QVERIFY2(held < 100, qPrintable(QString::number(held)));
}

namespace {

// C with block comments and braces that run over many lines, so that the lexer's state and the
// nesting depth carry across the runs of untouched lines.
QByteArray nestedSource(int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
        switch (i % 97) {
        case 3:
            bytes += "/* a comment that goes on\n";
            break;
        case 40:
            bytes += "   ends here */ int f() {\n";
            break;
        case 70:
            bytes += "}\n";
            break;
        default:
            bytes += "x" + QByteArray::number(i) + " = { " + QByteArray::number(i % 5) + " };\n";
        }
    }
    return bytes;
}

// Compares the states of the lines from..to of two documents (records made held as asked), and
// with depths their nesting depths and markers.
bool sameStates(CodeEditLineList &a,
                CodeEditLineList &b,
                int from,
                int to,
                QString *where,
                bool depths = true)
{
    for (int i = from; i <= to; ++i) {
        const CodeEditLine *x = a.record(i);
        const CodeEditLine *y = b.record(i);
        if (x->startState != y->startState
            || (depths
                && (x->depth != y->depth
                    || (x->flags & CodeEditLine::NestingMask)
                               != (y->flags & CodeEditLine::NestingMask)))) {
            *where = QStringLiteral("line %1: state %2/%3, depth %4/%5")
                             .arg(i)
                             .arg(x->startState)
                             .arg(y->startState)
                             .arg(x->depth)
                             .arg(y->depth);
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// Lines that each open or close a comment: a line's state at its end is never the state at
// its start.
QByteArray alternatingComments(int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += i % 2 == 0 ? "a /* b\n" : "c */ d\n";
    return bytes;
}

} // namespace

void tst_TextLineSource::lexerStatesAgreeWithHeldLines_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("editLine");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("firstPass");
    const QByteArray nested = nestedSource(3000);
    QTest::newRow("no edit") << nested << -1 << QString() << INT_MAX;
    QTest::newRow("a comment opened near the start")
            << nested << 1 << QStringLiteral("/*") << INT_MAX;
    QTest::newRow("a comment closed in the middle")
            << nested << 500 << QStringLiteral("*/") << INT_MAX;
    QTest::newRow("a brace opened") << nested << 80 << QStringLiteral("{") << INT_MAX;
    QTest::newRow("lines inserted") << nested << 130 << QStringLiteral("a\n/*\nb\n") << INT_MAX;
    QTest::newRow("a pass that stops part way first") << nested << 75 << QStringLiteral("{") << 300;
    // The second pass resumes at the start of a run, from the state at the end of the run
    // above it, with no edit to start it anywhere else.
    QTest::newRow("a pass resumed at a run's start")
            << alternatingComments(3000) << -1 << QString() << 300;
}

void tst_TextLineSource::lexerStatesAgreeWithHeldLines()
{
    QFETCH(QByteArray, source);
    QFETCH(int, editLine);
    QFETCH(QString, inserted);
    QFETCH(int, firstPass);
    const QByteArray &bytes = source;
    TextLinesRead read = readTextLines(
            std::make_shared<MemoryByteStore>(bytes), TextFileCoding::ReadOptions(), 1 << 20);
    QCOMPARE(read.status, TextLinesRead::Read);
    CLikeHighlighter lexer(QStringLiteral("C"), CLikeHighlighter::C);
    CodeEditLineList lazy;
    lazy.setSourceLines(read.source, std::move(read.lines));
    CodeEditLineList whole;
    whole.setLines(TextFileCoding::decode(bytes, TextFileCoding::ReadOptions()).lines);
    lazy.setHighlighter(&lexer);
    whole.setHighlighter(&lexer);
    lazy.updateLineStates(firstPass);
    whole.updateLineStates(firstPass);
    if (editLine >= 0) {
        lazy.insertText({editLine, 0}, inserted);
        whole.insertText({editLine, 0}, inserted);
    }
    lazy.updateLineStates();
    whole.updateLineStates();
    QString where;
    // From the end first: the last lines are made held from states the pass left untouched.
    QVERIFY2(sameStates(lazy, whole, lazy.count() - 200, lazy.count() - 1, &where),
             qPrintable(where));
    QVERIFY2(sameStates(lazy, whole, 0, lazy.count() - 1, &where), qPrintable(where));
    QCOMPARE(lazy.toPlainText(), whole.toPlainText());
}

void tst_TextLineSource::markedLinesAreFoundAmongUntouchedOnes()
{
    const QByteArray bytes = nestedSource(5000);
    TextLinesRead read = readTextLines(
            std::make_shared<MemoryByteStore>(bytes), TextFileCoding::ReadOptions(), 1 << 20);
    CodeEditLineList lazy;
    lazy.setSourceLines(read.source, std::move(read.lines));
    CodeEditLineList whole;
    whole.setLines(TextFileCoding::decode(bytes, TextFileCoding::ReadOptions()).lines);
    CLikeHighlighter lexer(QStringLiteral("C"), CLikeHighlighter::C);
    lazy.setHighlighter(&lexer);
    lazy.updateLineStates();
    for (CodeEditLineList *lines : {&lazy, &whole}) {
        for (const int line : {0, 63, 64, 1000, 1001, 4999})
            lines->marks(line)->flags |= CodeEditLine::Marked;
        lines->marks(2500)->flags |= CodeEditLine::ErrorMark;
        lines->insertText({1000, 0}, QStringLiteral("new\n"));
    }
    for (const quint32 mask : {quint32(CodeEditLine::Marked),
                               quint32(CodeEditLine::ErrorMark | CodeEditLine::Marked),
                               quint32(CodeEditLine::NestingMask)}) {
        QList<int> expected;
        for (int i = 0; i < whole.count(); ++i) {
            if (whole.marks(i)->flags & mask & ~quint32(CodeEditLine::NestingMask))
                expected << i;
        }
        QList<int> found;
        for (int i = lazy.nextFlagged(0, mask); i < lazy.count(); i = lazy.nextFlagged(i + 1, mask))
            found << i;
        QCOMPARE(found, expected);
    }
    QCOMPARE(lazy.nextFlagged(lazy.count(), CodeEditLine::Marked), lazy.count());
}

void tst_TextLineSource::aSavedFileBecomesTheSource()
{
    const QByteArray bytes = nestedSource(4000);
    TextLinesRead read = readWritten(QStringLiteral("saved.c"), bytes);
    CodeEditLineList lines;
    lines.setSourceLines(read.source, std::move(read.lines));
    // Held lines, an edited one and untouched runs, one of them now longer.
    lines.record(10);
    lines.marks(2000)->flags |= CodeEditLine::Marked;
    lines.insertText({1500, 0}, QStringLiteral("longer "));
    lines.insertText({3000, 0}, QStringLiteral("two\nlines "));
    const QString text = lines.toPlainText();
    const QString path = m_dir.filePath(QStringLiteral("saved-again.c"));
    QVERIFY(writeBytes(path, text.toUtf8()));
    QString reason;
    const std::shared_ptr<FileByteStore> store = FileByteStore::open(path, &reason);
    QVERIFY(lines.rebase(std::make_shared<TextLineSource>(store, TextLineSource::Utf8), 0));
    QCOMPARE(lines.toPlainText(), text);
    QVERIFY(lines.marks(2000)->flags & CodeEditLine::Marked);
    const QStringList expected = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.count(); ++i) {
        qint64 offset = 0;
        int length = 0;
        QByteArray raw;
        QVERIFY(lines.originalBytes(i, &offset, &length));
        QVERIFY(lines.source()->bytes(offset, length, raw));
        QCOMPARE(QString::fromUtf8(raw), expected.at(i));
    }
}

// Edits of every size at places drawn from a fixed seed, with passes of the lexer between
// them that stop at places drawn too: the text, the lexer states and the marks stay those of
// the same edits on held lines. The depths are left out: past an edit the pass moves the depths
// of unchanged lines by the change instead of counting again, and a depth that cannot go below
// 0 makes that differ from counting again on both sides, in different places.
void tst_TextLineSource::randomEditsAgreeWithHeldLines()
{
    const QByteArray bytes = nestedSource(6000);
    TextLinesRead read = readTextLines(
            std::make_shared<MemoryByteStore>(bytes), TextFileCoding::ReadOptions(), 1 << 20);
    CLikeHighlighter lexer(QStringLiteral("C"), CLikeHighlighter::C);
    CodeEditLineList lazy;
    lazy.setSourceLines(read.source, std::move(read.lines));
    CodeEditLineList whole;
    whole.setLines(TextFileCoding::decode(bytes, TextFileCoding::ReadOptions()).lines);
    lazy.setHighlighter(&lexer);
    whole.setHighlighter(&lexer);
    QRandomGenerator random(141);
    const QStringList pieces = {QStringLiteral("{"),
                                QStringLiteral("}\n"),
                                QStringLiteral("/*"),
                                QStringLiteral("*/\nx\n"),
                                QStringLiteral("\n\n\n"),
                                QString(300, QLatin1Char('\n'))};
    for (int round = 0; round < 200; ++round) {
        const int line = random.bounded(lazy.count() + 2);
        const int column = random.bounded(12);
        switch (random.bounded(4)) {
        case 0: {
            const QString piece = pieces.at(random.bounded(pieces.size()));
            lazy.insertText({line, column}, piece);
            whole.insertText({line, column}, piece);
            break;
        }
        case 1: {
            const CodeBufferPosition end{line + random.bounded(200), random.bounded(12)};
            lazy.deleteText({line, column}, end);
            whole.deleteText({line, column}, end);
            break;
        }
        case 2:
            if (line < lazy.count()) {
                lazy.marks(line)->flags ^= CodeEditLine::Marked;
                whole.marks(line)->flags ^= CodeEditLine::Marked;
            }
            break;
        default: {
            const int last = random.bounded(lazy.count() + 1);
            lazy.updateLineStates(last);
            whole.updateLineStates(last);
            break;
        }
        }
        QCOMPARE(lazy.count(), whole.count());
    }
    QCOMPARE(lazy.toPlainText(), whole.toPlainText());
    for (int i = lazy.nextFlagged(0, CodeEditLine::Marked); i < lazy.count();
         i = lazy.nextFlagged(i + 1, CodeEditLine::Marked))
        QVERIFY(whole.marks(i)->flags & CodeEditLine::Marked);
    lazy.updateLineStates();
    whole.updateLineStates();
    QString where;
    QVERIFY2(sameStates(lazy, whole, 0, lazy.count() - 1, &where, false), qPrintable(where));
    for (int i = 0; i < whole.count(); ++i)
        QCOMPARE(bool(lazy.marks(i)->flags & CodeEditLine::Marked),
                 bool(whole.marks(i)->flags & CodeEditLine::Marked));
}

void tst_TextLineSource::aFileThatShrinksIsReadShortAndNotIntact()
{
    const QByteArray bytes = generatedSource(50000);
    std::shared_ptr<FileByteStore> store;
    TextLinesRead read = readWritten(QStringLiteral("shrinking.c"), bytes, &store);
    QCOMPARE(read.status, TextLinesRead::Read);
    const QString path = m_dir.filePath(QStringLiteral("shrinking.c"));
    QString reason;
    CodeEditLineList lines;
    lines.setSourceLines(read.source, std::move(read.lines));
    QVERIFY(store->intact(&reason));

    QVERIFY(::truncate(QFile::encodeName(path).constData(), bytes.size() / 2) == 0);
    QVERIFY(!store->intact(&reason));
    QCOMPARE(reason, QStringLiteral("the file became shorter on disk while it was open"));
    // The lines beyond the new end read empty, and nothing crashes.
    QCOMPARE(lines.lineText(49999), QString());
    QVERIFY(lines.getLine(49998)->isEmpty());
    QCOMPARE(lines.lineText(0), QString::fromUtf8(bytes.left(bytes.indexOf('\n'))));
    qint64 offset = 0;
    int length = 0;
    QVERIFY(lines.originalBytes(40000, &offset, &length));
    QByteArray raw;
    QVERIFY(!read.source->bytes(offset, length, raw));
    // A scan of the shrunk file through the old store comes up short.
    QVERIFY(!scanTextLines(*store, 0, true, 1 << 24).complete);
}

void tst_TextLineSource::theLineLimitStopsTheScan()
{
    const QByteArray bytes = generatedSource(1000);
    const TextLinesRead read = readTextLines(
            std::make_shared<MemoryByteStore>(bytes), TextFileCoding::ReadOptions(), 999);
    QCOMPARE(read.status, TextLinesRead::TooManyLines);
    QVERIFY(read.lines.empty());
}

QTEST_GUILESS_MAIN(tst_TextLineSource)
#include "tst_textlinesource.moc"
