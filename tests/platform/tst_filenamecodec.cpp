// The locale codec that keeps file names as the system's bytes: valid UTF-8 reads as Qt's own
// codec reads it, every other byte comes back as itself, also when the bytes arrive in pieces.
#include "testregistry.h"

#include "platform/filenamecodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCodec>

class tst_FileNameCodec : public QObject
{
    Q_OBJECT

private slots:
    void namesComeBackAsTheirBytes_data();
    void namesComeBackAsTheirBytes();
    void anyBytesComeBackInPieces();
    void installedItServesQFile();
};

void tst_FileNameCodec::namesComeBackAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("validUtf8");
    QTest::newRow("ASCII") << QByteArray("main.c") << true;
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9/\xe4\xb8\xad\xf0\x9f\x98\x80.c")
                           << true;
    QTest::newRow("bytes no UTF-8 has") << QByteArray("bad\xff\xfename.c") << false;
    QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9.c") << false;
    QTest::newRow("cut sequence at the end") << QByteArray("a\xe4\xb8") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
}

void tst_FileNameCodec::namesComeBackAsTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, validUtf8);
    QTextCodec *codec = FileNameCodec::codec();
    const QString text = codec->toUnicode(bytes);
    QCOMPARE(codec->fromUnicode(text), bytes);
    // Valid UTF-8 reads as Qt's own codec reads it.
    if (validUtf8)
        QCOMPARE(text, QString::fromUtf8(bytes));
    else
        QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
}

void tst_FileNameCodec::anyBytesComeBackInPieces()
{
    QTextCodec *codec = FileNameCodec::codec();
    QRandomGenerator random(20261216);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(int(random.bounded(1, 64)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        QCOMPARE(codec->fromUnicode(codec->toUnicode(bytes)), bytes);
        // Pieces of every size through one decoder: a sequence cut between two pieces is
        // read whole. The last byte is ASCII, so that nothing waits at the end.
        bytes += 'z';
        QTextDecoder decoder(codec);
        QString text;
        for (int at = 0; at < bytes.size();) {
            const int piece = qMin(int(random.bounded(1, 5)), bytes.size() - at);
            text += decoder.toUnicode(bytes.constData() + at, piece);
            at += piece;
        }
        QCOMPARE(text, codec->toUnicode(bytes));
    }
}

void tst_FileNameCodec::installedItServesQFile()
{
    FileNameCodec::install();
    const QByteArray name("/tmp/bad\xff\xfename.c");
    QCOMPARE(QFile::encodeName(QFile::decodeName(name)), name);
    QCOMPARE(QString::fromLocal8Bit("\xc3\xa9"), QString::fromUtf8("\xc3\xa9"));
}

QTEST_MAIN(tst_FileNameCodec)
#include "tst_filenamecodec.moc"
