// The editor's text encodings against iconv: every name of the codec list resolves to a
// converter, and a file that iconv made in each encoding (with and without byte-order mark
// where the encoding has one) reads as the text iconv was given and writes back byte for byte,
// as cmp sees it.

#include "editcore/textcodecs.h"
#include "editcore/textfilecoding.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

// Checks the codec list and then sends files through the whole path of reading and writing, with
// iconv as the independent source of the bytes. For each row iconv encodes a few lines, the file
// is decoded with the given options, and the result is encoded again from what the read reported:
// its codec, mark and line ending. The cmp program compares the two files. Both programs must be
// installed where the test runs.
class tst_TextCodecs : public QObject
{
    Q_OBJECT

private slots:
    void theListHasItsGroupsInOrder();
    void everyNameResolvesToARealCodec();
    void iconvFilesReadAndWriteBackUnchanged_data();
    void iconvFilesReadAndWriteBackUnchanged();

private:
    // Shared by all rows and removed with the test object, so the names of the files in it must
    // differ from row to row.
    QTemporaryDir m_dir;
};

namespace {

// The bytes iconv makes of a UTF-8 text; empty (and a failed check) when it refuses.
QByteArray iconvBytes(const QString &target, const QString &text)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), target});
    if (!iconv.waitForStarted(childDeadlineMs))
        return QByteArray();
    iconv.write(text.toUtf8());
    // iconv reads its input to the end. Without closing the channel it would go on waiting, and
    // the wait below would run into the deadline.
    iconv.closeWriteChannel();
    // A non-zero exit code also covers a sample with a character that the target encoding lacks;
    // the partial output is then dropped.
    if (!iconv.waitForFinished(childDeadlineMs) || iconv.exitCode() != 0)
        return QByteArray();
    return iconv.readAllStandardOutput();
}

bool sameFiles(const QString &first, const QString &second)
{
    // Only exit code 0 means equal. A difference, an unreadable file and a cmp that cannot be
    // started give other values, so all of them count as not the same.
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), first, second}) == 0;
}

} // namespace

void tst_TextCodecs::theListHasItsGroupsInOrder()
{
    const QStringList plain = TextCodecs::textCodecNames(false, false);
    // The plain list has 43 names; the other call gives 44, the extra one being "Default" at the
    // front. The positions checked below are therefore one higher there than in the plain list.
    QCOMPARE(plain.size(), 43);
    QCOMPARE(plain.first(), QStringLiteral("UTF-8"));
    QCOMPARE(plain.at(42), QStringLiteral("HP-Roman8"));
    const QStringList grouped = TextCodecs::textCodecNames(true, true);
    QCOMPARE(grouped.size(), 44);
    // With groups, each of the names checked here is followed by "~~" and its group.
    QCOMPARE(grouped.first(), QStringLiteral("Default~~Common"));
    QCOMPARE(grouped.at(16), QStringLiteral("CP 850~~Code Pages"));
    QCOMPARE(grouped.at(37), QStringLiteral("TSCII~~Eastern"));
    QCOMPARE(grouped.at(41), QStringLiteral("UTF-16~~Others"));
    // "Default" is in the list but is no encoding, so it resolves to null like an unknown or empty
    // name. codecOrLocale() is the call that turns it into the locale's codec.
    QVERIFY(TextCodecs::codecForName(QStringLiteral("Default")) == nullptr);
    QVERIFY(TextCodecs::codecForName(QString()) == nullptr);
    QVERIFY(TextCodecs::codecForName(QStringLiteral("no such encoding")) == nullptr);
    QCOMPARE(TextCodecs::codecOrLocale(QStringLiteral("Default")), QTextCodec::codecForLocale());
}

void tst_TextCodecs::everyNameResolvesToARealCodec()
{
    // A name that fell back to the locale's codec would write the file in another encoding.
    for (const QString &name : TextCodecs::textCodecNames(false, false)) {
        QTextCodec *codec = TextCodecs::codecForName(name);
        QVERIFY2(codec, qPrintable(name));
        // ASCII text exists in every listed encoding, so it must survive the way there and back
        // whatever the codec is.
        const QByteArray bytes = codec->fromUnicode(QStringLiteral("plain ASCII 123"));
        QVERIFY2(codec->toUnicode(bytes) == QStringLiteral("plain ASCII 123"), qPrintable(name));
    }
}

void tst_TextCodecs::iconvFilesReadAndWriteBackUnchanged_data()
{
    QTest::addColumn<QString>("codec");   // the name the file is opened with
    QTest::addColumn<QString>("iconv");   // iconv's name of the encoding
    QTest::addColumn<QByteArray>("mark"); // bytes put before iconv's output
    QTest::addColumn<QString>("sample");  // a line of the encoding's own characters
    QTest::addColumn<QString>("readAs");  // the codec name the read settles on
    QTest::addColumn<int>("markKind");

    // The name in the codec list and the one iconv understands are held apart because they can
    // differ: "CP 850" is CP850 there, and "Apple Roman" is MACINTOSH.
    struct Row
    {
        const char *codec;
        const char *iconv;
        const char *sample;
    };
    // The samples use characters particular to their encoding, since plain ASCII would look the
    // same in many of them. The bytes F0 9F 98 80 are one character outside the basic plane, which
    // takes two units in a QString. UTF-16 has no row here; it follows below with its marks.
    const Row rows[] = {
            {"UTF-8", "UTF-8", "Grüße 日本語 \xF0\x9F\x98\x80 ½"},
            {"ISO-8859-1", "ISO-8859-1", "Grüße façade naïve ¿ © ±"},
            {"ISO-8859-2", "ISO-8859-2", "Zażółć gęślą jaźń Příliš"},
            {"ISO-8859-3", "ISO-8859-3", "Ĉu ĝi ŝanĝiĝas? Ħ ż"},
            {"ISO-8859-4", "ISO-8859-4", "Ā ē ī ū ķ ļ ņ ŗ ŧ"},
            {"ISO-8859-5", "ISO-8859-5", "Привет мир Ђ Љ"},
            {"ISO-8859-6", "ISO-8859-6", "مرحبا بالعالم"},
            {"ISO-8859-7", "ISO-8859-7", "Γειά σου κόσμε"},
            {"ISO-8859-8", "ISO-8859-8", "שלום עולם"},
            {"ISO-8859-9", "ISO-8859-9", "Türkçe ğüşıöç İ"},
            {"ISO-8859-10", "ISO-8859-10", "Ŋ ŧ ū ð þ"},
            {"ISO-8859-13", "ISO-8859-13", "Ąčęėįšųūž „a“"},
            {"ISO-8859-14", "ISO-8859-14", "Ŵ ŵ Ŷ ŷ ḃ"},
            {"ISO-8859-15", "ISO-8859-15", "€ Œ œ Š š Ž ž Ÿ"},
            {"ISO-8859-16", "ISO-8859-16", "Ș ș Ț ț € Ă"},
            {"CP 850", "CP850", "Grüße ½ ░ ╬"},
            {"CP 866", "CP866", "Привет ░ ╬"},
            {"CP 874", "CP874", "สวัสดีชาวโลก €"},
            {"CP 1250", "CP1250", "Zażółć „cytat” €"},
            {"CP 1251", "CP1251", "Привет „мир” €"},
            {"CP 1252", "CP1252", "Grüße „quote” € …"},
            {"CP 1253", "CP1253", "Γειά σου €"},
            {"CP 1254", "CP1254", "Türkçe ğ ş ı €"},
            {"CP 1255", "CP1255", "שלום €"},
            {"CP 1256", "CP1256", "مرحبا €"},
            {"CP 1257", "CP1257", "Ąčęėįšųūž €"},
            {"CP 1258", "CP1258", "Đ đ ơ ư ₫ €"},
            {"BIG-5", "BIG5", "中文測試"},
            {"BIG5-HKSCS", "BIG5-HKSCS", "中文測試 香港"},
            {"EUC-JP", "EUC-JP", "日本語テキスト"},
            {"EUC-KR", "EUC-KR", "안녕하세요 세계"},
            {"GB2312", "GB2312", "你好世界"},
            {"GBK", "GBK", "你好世界 镕"},
            {"GB18030", "GB18030", "你好世界 \xF0\x9F\x98\x80"},
            {"ISO-2022-JP", "ISO-2022-JP", "日本語テキスト"},
            {"Shift-JIS", "SHIFT_JIS", "日本語テキスト"},
            {"TSCII", "TSCII", "வணக்கம் உலகம் கொ கோ"},
            {"KOI8-R", "KOI8-R", "Привет мир"},
            {"KOI8-U", "KOI8-U", "Привіт світ ї є"},
            {"TIS-620", "TIS-620", "สวัสดีชาวโลก"},
            {"Apple Roman", "MACINTOSH", "Grüße ƒ ∂ ∑ ≈"},
            {"HP-Roman8", "HP-ROMAN8", "Grüße Ñ ç"},
    };
    for (const Row &row : rows) {
        // The last line ends in the encoding's own characters, so that a stateful encoding
        // must close its last sequence itself.
        const QString sample = QString::fromUtf8(row.sample);
        // No mark is put in front, and the read must keep the name it was given.
        QTest::addRow("%s", row.codec)
                << QString::fromLatin1(row.codec) << QString::fromLatin1(row.iconv) << QByteArray()
                << sample << QString::fromLatin1(row.codec) << 0;
    }
    // Long enough for the converter to work in several pieces: a TSCII byte that stands for
    // four characters, and ISO-2022-JP switching its character set at every character, so
    // that pieces end inside escape sequences.
    QTest::newRow("TSCII, many bytes of four characters")
            << "TSCII"
            << "TSCII" << QByteArray() << QString::fromUtf8("ஸ்ரீ").repeated(20000) << "TSCII" << 0;
    // Each pair needs an escape sequence into the Japanese set and one back to ASCII. A line has
    // 16000 characters, and the file holds three such lines.
    QTest::newRow("ISO-2022-JP, a switch at every character")
            << "ISO-2022-JP"
            << "ISO-2022-JP" << QByteArray() << QString::fromUtf8("aあ").repeated(8000)
            << "ISO-2022-JP" << 0;
    const QString text = QString::fromUtf8("Grüße 日本語 \xF0\x9F\x98\x80");
    // "Default" leaves the choice to the read, so the mark has to win over the default encoding
    // set in the test. The last column is the kind of mark: 0 none, 1 UTF-8, 2 little-endian and 3
    // big-endian UTF-16.
    QTest::newRow("UTF-8 with mark, chosen by it")
            << "Default"
            << "UTF-8" << QByteArray("\xEF\xBB\xBF") << text << "UTF-8" << 1;
    // With the byte order in its name iconv writes no mark of its own, so the row supplies it.
    QTest::newRow("UTF-16LE with mark, chosen by it")
            << "Default"
            << "UTF-16LE" << QByteArray("\xFF\xFE") << text << "UTF-16LE" << 2;
    QTest::newRow("UTF-16BE with mark, chosen by it")
            << "Default"
            << "UTF-16BE" << QByteArray("\xFE\xFF") << text << "UTF-16BE" << 3;
    // When UTF-16 is asked for by name, that name is kept and the byte order is known only from
    // the kind of mark. Writing back has to take the order from there.
    QTest::newRow("UTF-16 named, little-endian mark")
            << "UTF-16"
            << "UTF-16LE" << QByteArray("\xFF\xFE") << text << "UTF-16" << 2;
    QTest::newRow("UTF-16 named, big-endian mark")
            << "UTF-16"
            << "UTF-16BE" << QByteArray("\xFE\xFF") << text << "UTF-16" << 3;
    // With neither a name nor a mark, only the bytes can tell. The text is ASCII, so every second
    // byte is zero: 'i' is 69 00 here and 00 69 in the big-endian row.
    QTest::newRow("UTF-16LE without mark, detected")
            << "Default"
            << "UTF-16LE" << QByteArray() << QStringLiteral("int main(void);") << "UTF-16LE" << 0;
    QTest::newRow("UTF-16BE without mark, detected")
            << "Default"
            << "UTF-16BE" << QByteArray() << QStringLiteral("int main(void);") << "UTF-16BE" << 0;
}

void tst_TextCodecs::iconvFilesReadAndWriteBackUnchanged()
{
    QFETCH(QString, codec);
    QFETCH(QString, iconv);
    QFETCH(QByteArray, mark);
    QFETCH(QString, sample);
    QFETCH(QString, readAs);
    QFETCH(int, markKind);
    QVERIFY(m_dir.isValid());

    // The sample stands alone, after ASCII text, and at the end without a final line feed.
    const QStringList lines{sample, QStringLiteral("second line: ") + sample, sample};
    const QByteArray file = mark + iconvBytes(iconv, lines.join(QLatin1Char('\n')));
    // The mark is already in the file, so a failed iconv leaves exactly the mark's size and not an
    // empty file.
    QVERIFY2(file.size() > mark.size(), "iconv made no fixture");
    const QString original = m_dir.filePath(QStringLiteral("original-") + QTest::currentDataTag());
    QVERIFY(writeBytes(original, file));

    TextFileCoding::ReadOptions options;
    options.codecName = codec;
    // ISO-8859-1 gives every byte a character, so a missed mark or detection raises no decoding
    // error; it shows in the codec name compared below.
    options.defaultEncoding = QStringLiteral("ISO-8859-1");
    const TextFileCoding::DecodedText read = TextFileCoding::decode(readBytes(original), options);
    QCOMPARE(read.codecName, readAs);
    QCOMPARE(read.byteOrderMark, markKind);
    QCOMPARE(read.undecodable, 0);
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.lineEnding, int(TextFileCoding::Lf));

    // Starts at -1, so that a count which was not written cannot pass for zero.
    int unencodable = -1;
    // Encodes with the codec the read settled on, not the one asked for: that may be "Default",
    // which has no converter.
    const QByteArray written = TextFileCoding::encodeLines(read.lines,
                                                           TextCodecs::codecForName(readAs),
                                                           read.byteOrderMark,
                                                           read.lineEnding,
                                                           &unencodable);
    QCOMPARE(unencodable, 0);
    const QString copy = m_dir.filePath(QStringLiteral("written-") + QTest::currentDataTag());
    QVERIFY(writeBytes(copy, written));
    // The written bytes come first, then the original ones. The array is a named variable because
    // the check below takes a pointer into it.
    const QByteArray difference = written.toHex(' ') + " / " + file.toHex(' ');
    QVERIFY2(sameFiles(original, copy), difference.constData());
}

QTEST_GUILESS_MAIN(tst_TextCodecs)
#include "tst_textcodecs.moc"
