// The text-file fuzz target's corpus replayed in every build: each seed, and each of its
// prefixes (files cut off anywhere, inside a mark or a multibyte sequence too), is loaded in
// every codec mode and saved back, and must come back byte for byte whenever the load
// reported nothing.

#include "../../fuzz/editcore/textfilefuzzing.h"
#include "testfiles.h"
#include "testpaths.h"
#include "testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class tst_TextFileCorpus : public QObject
{
    Q_OBJECT

private slots:
    void seedsAndTheirPrefixesRoundTrip_data();
    void seedsAndTheirPrefixesRoundTrip();
};

void tst_TextFileCorpus::seedsAndTheirPrefixesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(PROJECT_SOURCE_DIR "/fuzz/editcore/corpus/textfile"));
    const QFileInfoList seeds = corpus.entryInfoList(QDir::Files, QDir::Name);
    QVERIFY(seeds.size() >= 10);
    for (const QFileInfo &seed : seeds)
        QTest::newRow(qPrintable(seed.fileName())) << seed.filePath();
}

void tst_TextFileCorpus::seedsAndTheirPrefixesRoundTrip()
{
    QFETCH(QString, path);
    const QByteArray bytes = readBytes(path);
    for (int size = bytes.size(); size >= 0; --size) {
        const QString fault = TextFileFuzzing::roundTripFault(bytes.left(size));
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 bytes: %2").arg(size).arg(fault)));
    }
}

QTEST_GUILESS_MAIN(tst_TextFileCorpus)
#include "tst_textfilecorpus.moc"
