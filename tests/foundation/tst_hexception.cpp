/*
 * Checks the message an exception carries: the text alone, or the text followed by a line and a
 * column. Each table row is thrown and caught by const reference before its message is compared;
 * further tests cover copying and a text of 2000 bytes.
 */
#include "foundation/hexception.h"
#include "testregistry.h"

#include <QTest>

class tst_HException : public QObject
{
    Q_OBJECT

private slots:
    void carriesItsText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("text only")
                << QByteArray("bad header") << -1 << -1 << QByteArray("bad header");
        QTest::newRow("line and column")
                << QByteArray("x") << 3 << 7 << QByteArray("x line: 3 column: 7");
        QTest::newRow("negative numbers") << QByteArray("unexpected end") << -2 << 0
                                          << QByteArray("unexpected end line: -2 column: 0");
        QTest::newRow("empty text")
                << QByteArray() << 10 << 200 << QByteArray(" line: 10 column: 200");
    }
    void carriesItsText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QByteArray, expected);
        try {
            // A line of -1 marks the rows for the constructor without a position, so the row with
            // negative numbers uses -2 to show that they are printed as they are.
            if (line == -1)
                throw HException(text);
            throw HException(text, line, column);
        } catch (const HException &e) {
            QCOMPARE(e.message, expected);
            return;
        }
        QFAIL("nothing was thrown");
    }

    void copiesAreIndependent()
    {
        HException original("cannot read file a.bin");
        HException copy(original);
        // Changing the original after the copy shows that the copy holds a text of its own.
        original.message = "changed";
        QCOMPARE(copy.message, QByteArray("cannot read file a.bin"));
    }

    void longTextsKeepTheirSuffix()
    {
        const QByteArray longText(2000, 'x');
        const HException e(longText, 12345, 67890);
        QCOMPARE(e.message, longText + " line: 12345 column: 67890");
    }
};

QTEST_GUILESS_MAIN(tst_HException)
#include "tst_hexception.moc"
