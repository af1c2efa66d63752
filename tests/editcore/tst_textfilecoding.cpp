// Reading a file's bytes as the editor's lines and writing them back: the UTF-8 detection
// rule (checked against iconv where the two agree, and pinned where the editor's rule is
// deliberately looser), the codec choice, byte-order marks, line endings, NUL characters,
// bytes that do not decode, and the encoding of lines with the codec, mark and line ending.

#include "editcore/textcodecs.h"
#include "editcore/textfilecoding.h"
#include "testregistry.h"

#include <QProcess>
#include <QTest>
#include <QTextCodec>

// Feeds small byte strings and line lists to the TextFileCoding functions and compares the outcome
// with values written out by hand. Qt Test runs each slot once per row of the slot named alike
// with _data, and the columns are fetched by name, so the two must change together. Most decoding
// goes through decodeWith(), which fixes the options a row does not set. Several slots pass the
// decoded lines, codec and mark on to encodeLines() and expect the original bytes, so reading and
// writing are checked against each other. Marks and line endings stand in the tables as plain
// ints.
class tst_TextFileCoding : public QObject
{
    Q_OBJECT

private slots:
    void utf8Detection_data();
    void utf8Detection();
    void codecChoice_data();
    void codecChoice();
    void lineEndings_data();
    void lineEndings();
    void undecodableBytesAreCounted_data();
    void undecodableBytesAreCounted();
    void aMarkForeignToTheNamedCodecStaysText();
    void encodingWritesMarkEndingsAndNoTrailingEnding_data();
    void encodingWritesMarkEndingsAndNoTrailingEnding();
    void charactersTheCodecLacksAreCounted();
    void tabConversions_data();
    void tabConversions();
};

namespace {

// Whether iconv takes the bytes as UTF-8.
bool iconvAcceptsUtf8(const QByteArray &bytes)
{
    // Runs iconv from UTF-8 to UTF-8, so that only its verdict on the input matters; the converted
    // output is not looked at.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"),
                 QStringLiteral("UTF-8"),
                 QStringLiteral("-t"),
                 QStringLiteral("UTF-8")});
    // An iconv that cannot be started gives the same answer as a refusal, so the rows of valid
    // text then fail instead of being skipped.
    if (!iconv.waitForStarted(childDeadlineMs))
        return false;
    iconv.write(bytes);
    // iconv reads until the end of its input. Without closing the channel it would wait for more
    // bytes and the wait below would run to its deadline.
    iconv.closeWriteChannel();
    iconv.waitForFinished(childDeadlineMs);
    // The exit code means something only after a normal exit, hence both checks; iconv exits with
    // a nonzero code on bytes it cannot convert.
    return iconv.exitStatus() == QProcess::NormalExit && iconv.exitCode() == 0;
}

// The defaults stand for a file opened with nothing chosen: codec "Default", detection on, default
// encoding "Default". Rows about detection or a named codec override them from the left.
TextFileCoding::DecodedText decodeWith(const QByteArray &bytes,
                                       const QString &codec = QStringLiteral("Default"),
                                       bool detect = true,
                                       const QString &defaultEncoding = QStringLiteral("Default"))
{
    TextFileCoding::ReadOptions options;
    options.codecName = codec;
    options.detectEncoding = detect;
    options.defaultEncoding = defaultEncoding;
    // The rows of lineEndings_data() count on this value: it is the kind 0 they expect for text
    // with no line ending or with mixed ones.
    options.configuredLineEnding = TextFileCoding::CrLf;
    return TextFileCoding::decode(bytes, options);
}

} // namespace

void tst_TextFileCoding::utf8Detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    // Says whether iconv gives the same verdict as the utf8 column, not whether it accepts the
    // bytes: a cut sequence has utf8 false and agreement true, because both refuse it.
    QTest::addColumn<bool>("iconvAgrees");

    QTest::newRow("empty") << QByteArray() << true << true;
    QTest::newRow("ASCII") << QByteArray("int main(void) { return 0; }\n") << true << true;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
    // would become part of the escape.
    QTest::newRow("DEL is ASCII") << QByteArray("a\x7F"
                                                "b")
                                  << true << true;
    QTest::newRow("two-byte") << QByteArray("gr\xC3\xBC\xC3\x9F") << true << true;
    // The sequence ends exactly at the end of the buffer, so a bounds check one byte too strict
    // would refuse it.
    QTest::newRow("three-byte at the end") << QByteArray("x\xE2\x82\xAC") << true << true;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true << true;
    // E2 announces three bytes and only two are there.
    QTest::newRow("cut before the last byte") << QByteArray("x\xE2\x82") << false << true;
    QTest::newRow("lead byte last") << QByteArray("x\xC3") << false << true;
    QTest::newRow("bad continuation") << QByteArray("\xC3\x41") << false << true;
    QTest::newRow("continuation as lead") << QByteArray("\x80") << false << true;
    // FE leads no sequence, not even one of the long forms accepted below.
    QTest::newRow("FE") << QByteArray("a\xFE") << false << true;
    // FC has the shape of a six-byte lead, but DF is no continuation byte, so the text is refused.
    QTest::newRow("Latin-1 text") << QByteArray("Gr\xFC\xDF"
                                                "e")
                                  << false << true;
    // The editor's rule, like iconv here, takes the old long forms; unlike iconv it does not
    // look for overlong forms and encoded surrogates. Decoding reports all three.
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << true << true;
    // A two-byte lead and one continuation byte: the shape is right, and only the value, 0 in two
    // bytes, is what iconv objects to.
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << true << false;
    // The three bytes carry the value D800, half of a surrogate pair, in a well-formed three-byte
    // shape.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << true << false;
}

void tst_TextFileCoding::utf8Detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(bool, iconvAgrees);
    QCOMPARE(TextFileCoding::isUtf8(bytes.constData(), bytes.size()), utf8);
    // For the overlong NUL iconv says false and the rule true, so the comparison yields false,
    // which is what that row's iconvAgrees holds.
    QCOMPARE(iconvAcceptsUtf8(bytes) == utf8, iconvAgrees);
}

void tst_TextFileCoding::codecChoice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("detect");
    QTest::addColumn<QString>("defaultEncoding");
    QTest::addColumn<QString>("chosen");
    // 0 is no mark, 1 the UTF-8 mark, 2 FF FE and 3 FE FF.
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("firstLine");

    const QByteArray ascii("plain\n");
    QTest::newRow("ASCII detected as UTF-8") << ascii << "Default" << true << "CP 1252"
                                             << "UTF-8" << 0 << "plain";
    QTest::newRow("detection off: the default encoding") << ascii << "Default" << false << "CP 1252"
                                                         << "CP 1252" << 0 << "plain";
    // An empty codec name is treated like "Default".
    QTest::newRow("detection off, default Default: the locale") << ascii << "" << false << "Default"
                                                                << "Default" << 0 << "plain";
    // E9 would lead a three-byte sequence but is the last byte, so detection fails and the default
    // encoding is taken.
    QTest::newRow("Latin-1 bytes fail the detection")
            << QByteArray("caf\xE9") << "Default" << true << "ISO-8859-1"
            << "ISO-8859-1" << 0 << QString::fromUtf8("café");
    // The mark decides even with detection off and another default encoding, and it is not part of
    // the first line.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "caf\xC3\xA9")
                                << "Default" << false << "CP 1252"
                                << "UTF-8" << 1 << QString::fromUtf8("café");
    // The size is passed because the bytes contain NULs; without it the array would end at the
    // first one.
    QTest::newRow("FF FE") << QByteArray("\xFF\xFE"
                                         "a\0b\0",
                                         6)
                           << "Default" << true << "Default"
                           << "UTF-16LE" << 2 << "ab";
    QTest::newRow("FE FF") << QByteArray("\xFE\xFF\0a\0b", 6) << "Default" << true << "Default"
                           << "UTF-16BE" << 3 << "ab";
    // The name says nothing about byte order, so the order found is kept in the mark, where a
    // later save can take it from.
    QTest::newRow("FF FE with UTF-16 named keeps the name") << QByteArray("\xFF\xFE"
                                                                          "a\0b\0",
                                                                          6)
                                                            << "UTF-16" << true << "Default"
                                                            << "UTF-16" << 2 << "ab";
    QTest::newRow("a named codec is used as it is")
            << QByteArray("caf\xC3\xA9") << "ISO-8859-1" << true << "Default"
            << "ISO-8859-1" << 0 << QString::fromUtf8("cafÃ©");
    QTest::newRow("UTF-16LE without mark")
            << QByteArray("i\0n\0t\0\n\0", 8) << "Default" << true << "Default"
            << "UTF-16LE" << 0 << "int";
    // Read as UTF-8 each NUL is a character, so the first line has six characters, up to the line
    // feed; the last NUL falls on a second line.
    QTest::newRow("UTF-16 without mark is not looked for without detection")
            << QByteArray("i\0n\0t\0\n\0", 8) << "Default" << false << "UTF-8"
            << "UTF-8" << 0 << QString::fromLatin1("i\0n\0t\0", 6);
    // The literal spells 15 bytes; the 16th is its own terminator, so the text ends in two NULs,
    // in the input and in the expected line alike.
    QTest::newRow("a few NULs in UTF-8 text")
            << QByteArray("key\0value\0next\0", 16) << "Default" << true << "Default"
            << "UTF-8" << 0 << QString::fromLatin1("key\0value\0next\0", 16);
    QTest::newRow("NUL pairs are binary, not UTF-16")
            << QByteArray("a\0\0\0b\0", 6) << "Default" << true << "Default"
            << "UTF-8" << 0 << QString::fromLatin1("a\0\0\0b\0", 6);
}

void tst_TextFileCoding::codecChoice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    QFETCH(bool, detect);
    QFETCH(QString, defaultEncoding);
    QFETCH(QString, chosen);
    QFETCH(int, mark);
    QFETCH(QString, firstLine);
    const TextFileCoding::DecodedText read = decodeWith(bytes, codec, detect, defaultEncoding);
    QCOMPARE(read.codecName, chosen);
    QCOMPARE(read.byteOrderMark, mark);
    QCOMPARE(read.lines.first(), firstLine);
    QCOMPARE(read.undecodable, 0);
}

void tst_TextFileCoding::lineEndings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inconsistent");

    // The configured line ending in these rows is CR LF (0).
    QTest::newRow("mixed CR LF and LF")
            << QByteArray("a\r\nb\nc") << QStringList{"a", "b", "c"} << 0 << true;
    // No CR LF occurs in these bytes, so the 0 can only come from the configured line ending.
    QTest::newRow("mixed LF then CR")
            << QByteArray("a\nb\rc\n") << QStringList{"a", "b", "c", ""} << 0 << true;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b", ""} << 2 << false;
    QTest::newRow("LF only") << QByteArray("a\nb") << QStringList{"a", "b"} << 1 << false;
    // Each CR LF pair ends one line. Counting CR and LF apart would give five lines instead of
    // three.
    QTest::newRow("CR LF only") << QByteArray("a\r\n\r\n") << QStringList{"a", "", ""} << 0
                                << false;
    QTest::newRow("no line ending: the configured one")
            << QByteArray("one line") << QStringList{"one line"} << 0 << false;
    QTest::newRow("empty file: one empty line") << QByteArray() << QStringList{""} << 0 << false;
    QTest::newRow("NUL characters are kept")
            << QByteArray("a\0b\nline two\0", 13)
            << QStringList{QString::fromLatin1("a\0b", 3), QString::fromLatin1("line two\0", 9)}
            << 1 << false;
}

void tst_TextFileCoding::lineEndings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(bool, inconsistent);
    const TextFileCoding::DecodedText read = decodeWith(bytes);
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.lineEnding, kind);
    QCOMPARE(read.inconsistentLineEndings, inconsistent);
    // One ending is written between all lines, so mixed files cannot come back: a CR LF b LF c
    // would return with CR LF in both places.
    if (!inconsistent) {
        // What was read is written back as it was.
        QCOMPARE(TextFileCoding::encodeLines(read.lines, read.codec, read.byteOrderMark, kind),
                 bytes);
    }
}

void tst_TextFileCoding::undecodableBytesAreCounted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("undecodable");

    QTest::newRow("valid UTF-8") << QByteArray("caf\xC3\xA9\n") << "UTF-8" << 0;
    QTest::newRow("a stray byte") << QByteArray("caf\xE9 ok\n") << "UTF-8" << 1;
    // The unfinished sequence counts once, though two bytes of it are present.
    QTest::newRow("UTF-8 cut at the end") << QByteArray("price \xE2\x82") << "UTF-8" << 1;
    // isUtf8() accepts this form, yet decoding counts each of its five bytes: passing detection
    // does not promise a clean decode.
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << "UTF-8" << 5;
    QTest::newRow("UTF-16 with an odd byte") << QByteArray("a\0b", 3) << "UTF-16LE" << 1;
    QTest::newRow("Shift-JIS cut after a lead byte") << QByteArray("abc\x81") << "Shift-JIS" << 1;
    QTest::newRow("EUC-JP cut after a lead byte") << QByteArray("abc\xA4") << "EUC-JP" << 1;
    // The last byte, 7B, is a brace in ASCII; here it is the second half of a character and must
    // not be taken alone.
    QTest::newRow("valid Shift-JIS") << QByteArray("\x93\xFA\x96\x7B") << "Shift-JIS" << 0;
    QTest::newRow("TSCII cut") << QByteArray("\xAA") << "TSCII" << 0;
}

void tst_TextFileCoding::undecodableBytesAreCounted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    QFETCH(int, undecodable);
    const TextFileCoding::DecodedText read = decodeWith(bytes, codec);
    QCOMPARE(read.undecodable, undecodable);
    const QByteArray again = TextFileCoding::encodeLines(
            read.lines, read.codec, read.byteOrderMark, read.lineEnding);
    // Counted exactly when writing the text back would not give the bytes.
    QCOMPARE(again != bytes, undecodable > 0);
}

void tst_TextFileCoding::aMarkForeignToTheNamedCodecStaysText()
{
    // A UTF-8 mark read as Latin-1 is three characters of the text; writing the text back
    // must not put a second mark before them.
    const QByteArray bytes("\xEF\xBB\xBFx\n");
    const TextFileCoding::DecodedText read = decodeWith(bytes, QStringLiteral("ISO-8859-1"));
    QCOMPARE(read.byteOrderMark, 0);
    QCOMPARE(read.lines.first(), QString::fromLatin1("\xEF\xBB\xBFx"));
    // The three characters encode to EF BB BF again, and mark 0 adds nothing before them.
    QCOMPARE(TextFileCoding::encodeLines(read.lines, read.codec, read.byteOrderMark, 1), bytes);
    // A second mark after the first is text too, and survives.
    const QByteArray twice("\xEF\xBB\xBF\xEF\xBB\xBFy");
    const TextFileCoding::DecodedText doubled = decodeWith(twice);
    QCOMPARE(doubled.byteOrderMark, 1);
    // Only the first mark is taken off; the second decodes to the character U+FEFF.
    QCOMPARE(doubled.lines.first(), QString(QChar(0xFEFF)) + QLatin1Char('y'));
    // The mark argument writes the first three bytes and the U+FEFF in the line the next three.
    QCOMPARE(TextFileCoding::encodeLines(doubled.lines, doubled.codec, 1, 1), twice);
}

void tst_TextFileCoding::encodingWritesMarkEndingsAndNoTrailingEnding_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QByteArray>("bytes");

    // Endings go between lines, not after each one, so it is the empty last line that makes the
    // output end with one.
    const QStringList ab{"a", "b", ""};
    QTest::newRow("a, b, empty: ends with a line ending")
            << ab << "UTF-8" << 0 << 1 << QByteArray("a\nb\n");
    QTest::newRow("CR LF") << ab << "UTF-8" << 0 << 0 << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR") << ab << "UTF-8" << 0 << 2 << QByteArray("a\rb\r");
    QTest::newRow("UTF-8 mark") << QStringList{"x"} << "UTF-8" << 1 << 1
                                << QByteArray("\xEF\xBB\xBFx");
    // The mark picks the byte order that the codec name leaves open. The line ending goes through
    // the codec too: CR LF takes four of the ten bytes.
    QTest::newRow("UTF-16 with a big-endian mark") << QStringList{"a", "b"} << "UTF-16" << 3 << 0
                                                   << QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10);
    QTest::newRow("UTF-16LE: the codec adds no mark of its own")
            << QStringList{"a"} << "UTF-16LE" << 0 << 1 << QByteArray("a\0", 2);
    QTest::newRow("no lines: no bytes") << QStringList() << "UTF-8" << 0 << 1 << QByteArray();
}

void tst_TextFileCoding::encodingWritesMarkEndingsAndNoTrailingEnding()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, codec);
    QFETCH(int, mark);
    QFETCH(int, ending);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextFileCoding::encodeLines(lines, TextCodecs::codecForName(codec), mark, ending),
             bytes);
}

void tst_TextFileCoding::charactersTheCodecLacksAreCounted()
{
    QTextCodec *latin1 = TextCodecs::codecForName(QStringLiteral("ISO-8859-1"));
    TextFileCoding::LineEncoder encoder(latin1, TextFileCoding::NoMark, TextFileCoding::Lf);
    encoder.addLine(QStringLiteral("fine"));
    encoder.addLine(QString::fromUtf8("10 € and 20 €"));
    // Lines past the encoder's block size are counted too.
    for (int i = 0; i < 10000; ++i)
        encoder.addLine(QStringLiteral("filler line to pass a block"));
    // The filler comes to about 280,000 bytes, so this character is met long after the two euro
    // signs, and their count has to survive until then.
    encoder.addLine(QString::fromUtf8("日"));
    encoder.finish();
    // Two euro signs and this last character. The counts are read after finish(), when nothing is
    // left to encode.
    QCOMPARE(encoder.unencodable(), 3);
    // Two lines before the loop, 10000 in it and one after.
    QCOMPARE(encoder.lines(), 10003);

    // ISO-2022-JP reserves ESC for its switches: one written as a character could read back
    // as a switch, so it is not written.
    int unencodable = 0;
    const QByteArray jis = TextFileCoding::encodeLines(
            {QString::fromUtf8("日本 \x1B[0m"), QStringLiteral("\x1B")},
            TextCodecs::codecForName(QStringLiteral("ISO-2022-JP")),
            TextFileCoding::NoMark,
            TextFileCoding::Lf,
            &unencodable);
    // One ESC in each of the two lines; the Japanese characters themselves can be encoded.
    QCOMPARE(unencodable, 2);
    // The output rightly holds ESC bytes, from the switches around the Japanese text, so the check
    // looks for the whole sequence from the input rather than for ESC alone.
    QVERIFY(!jis.contains("\x1B[0m"));
}

void tst_TextFileCoding::tabConversions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("untabified");
    QTest::addColumn<QString>("tabbed");

    QTest::newRow("leading blanks become tabs, a string keeps its blanks")
            << "        x = \"a    b\";"
            << "        x = \"a    b\";"
            << "\t\tx = \"a    b\";";
    // With stops every 4 columns the first tab reaches column 4 whatever the two blanks before it,
    // and the second, met at column 7, is worth one blank.
    QTest::newRow("tabs inside the line stay when tabbing") << "  \tint\tx;"
                                                            << "    int x;"
                                                            << "\tint\tx;";
    // Six columns make one tab and two blanks left over.
    QTest::newRow("a partial stop keeps its blanks") << "      y"
                                                     << "      y"
                                                     << "\t  y";
    // The tab starts at column 1 and reaches column 4, so it becomes three blanks.
    QTest::newRow("no indentation") << "z\t1"
                                    << "z   1"
                                    << "z\t1";
    // A line of nothing but blanks keeps its width of 5; it is not trimmed.
    QTest::newRow("blank line") << "\t "
                                << "     "
                                << "\t ";
}

void tst_TextFileCoding::tabConversions()
{
    QFETCH(QString, line);
    QFETCH(QString, untabified);
    QFETCH(QString, tabbed);
    QCOMPARE(TextFileCoding::untabified(line, 4), untabified);
    QCOMPARE(TextFileCoding::withTabbedIndentation(line, 4), tabbed);
}

// The tests need no display, so a QCoreApplication is enough. The include after it brings in the
// moc output that a Q_OBJECT class defined in a .cpp file needs to link.
QTEST_GUILESS_MAIN(tst_TextFileCoding)
#include "tst_textfilecoding.moc"
