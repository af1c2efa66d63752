// The byte search under the find commands' line filters: the first and the last place of a
// needle, with and without case, agree with a plain comparison at every place, at the edges of
// the sixteen-byte steps, across NUL bytes and line ends, and on texts made of the needle's
// bytes.

#include "foundation/needlefinder.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <cctype>

class tst_NeedleFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatAComparisonAtEachPlaceFinds_data();
    void findsWhatAComparisonAtEachPlaceFinds();
    void randomTextsAgree();
};

namespace {

bool sameAt(const QByteArray &text, int at, const QByteArray &needle, bool ignoreCase)
{
    for (int i = 0; i < needle.size(); ++i) {
        const char a = text.at(at + i);
        const char b = needle.at(i);
        const bool letter = std::isalpha(static_cast<unsigned char>(b))
                            && static_cast<unsigned char>(b) < 0x80;
        if (ignoreCase && letter ? (a | 0x20) != (b | 0x20) : a != b)
            return false;
    }
    return true;
}

// Every place the needle starts, by a comparison at each one.
QList<int> placesOf(const QByteArray &text, const QByteArray &needle, bool ignoreCase)
{
    QList<int> places;
    for (int at = 0; !needle.isEmpty() && at + needle.size() <= text.size(); ++at) {
        if (sameAt(text, at, needle, ignoreCase))
            places << at;
    }
    return places;
}

// Checks first and last in every window of the text that starts and ends near the places the
// needle starts at (and at the text's ends).
void compareWindows(const QByteArray &text, const QByteArray &needle, bool ignoreCase)
{
    const NeedleFinder finder(needle, ignoreCase);
    const QList<int> places = placesOf(text, needle, ignoreCase);
    QList<int> edges{0, 1, 15, 16, 17, int(text.size())};
    for (int place : places) {
        for (int d : {-1, 0, 1, 2})
            edges << place + d << place + needle.size() + d;
    }
    const char *data = text.constData();
    for (int from : edges) {
        for (int to : edges) {
            if (from < 0 || to > text.size() || from > to)
                continue;
            int first = -1;
            int last = -1;
            for (int place : places) {
                if (place >= from && place + needle.size() <= to) {
                    if (first < 0)
                        first = place;
                    last = place;
                }
            }
            const char *found = finder.find(data + from, data + to);
            const char *foundLast = finder.findLast(data + from, data + to);
            QCOMPARE(found ? int(found - data) : -1, first);
            QCOMPARE(foundLast ? int(foundLast - data) : -1, last);
        }
    }
}

} // namespace

void tst_NeedleFinder::findsWhatAComparisonAtEachPlaceFinds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<bool>("ignoreCase");

    const QByteArray lines = "0041\n0042\r\n0043\n\n0042";
    for (const bool ignoreCase : {false, true}) {
        const char *any = ignoreCase ? "any case" : "match case";
        QTest::addRow("digits, %s", any) << lines << QByteArray("0042") << ignoreCase;
        QTest::addRow("one byte, %s", any) << lines << QByteArray("2") << ignoreCase;
        QTest::addRow("one letter, %s", any)
                << QByteArray("aAbBa\nA") << QByteArray("a") << ignoreCase;
        QTest::addRow("letters, %s", any) << QByteArray("Needle needle NEEDLE nEeDlE needl")
                                          << QByteArray("NeeDle") << ignoreCase;
        QTest::addRow("signs next to letters, %s", any)
                << QByteArray("@[`{ ab@ AB[ ab` AB{") << QByteArray("B@") << ignoreCase;
        QTest::addRow("NUL bytes, %s", any)
                << QByteArray("x\0Ab\0x\0aB\0", 10) << QByteArray("\0ab\0", 4) << ignoreCase;
        QTest::addRow("at the ends of the text, %s", any)
                << QByteArray("Ab" + QByteArray(40, '-') + "aB") << QByteArray("ab") << ignoreCase;
        QTest::addRow("either side of 16 bytes, %s", any)
                << QByteArray(QByteArray(14, 'x') + "Abc" + QByteArray(13, 'y') + "aBC")
                << QByteArray("abc") << ignoreCase;
        // Many places where the two bytes compared first stand without the rest.
        QTest::addRow("made of the needle's bytes, %s", any)
                << QByteArray(QByteArray(3000, 'a') + "B" + QByteArray(3000, 'A'))
                << QByteArray("aaaab") << ignoreCase;
        QTest::addRow("bytes over 127, %s", any)
                << QByteArray("\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89") << QByteArray("\xC3\xA9t")
                << ignoreCase;
        QTest::addRow("longer than the text, %s", any)
                << QByteArray("abc") << QByteArray("abcd") << ignoreCase;
    }
}

void tst_NeedleFinder::findsWhatAComparisonAtEachPlaceFinds()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, needle);
    QFETCH(bool, ignoreCase);
    compareWindows(text, needle, ignoreCase);
}

void tst_NeedleFinder::randomTextsAgree()
{
    // Texts of a few letters in both cases, signs and line ends, so that the needles turn up
    // often, whole and in part.
    QRandomGenerator random(42);
    const QByteArray alphabet("aAbB@`\n\r\0", 9);
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int size = int(random.bounded(0, 200));
        for (int i = 0; i < size; ++i)
            text += alphabet.at(int(random.bounded(alphabet.size())));
        QByteArray needle;
        const int length = int(random.bounded(1, 5));
        for (int i = 0; i < length; ++i)
            needle += alphabet.at(int(random.bounded(alphabet.size())));
        for (const bool ignoreCase : {false, true}) {
            compareWindows(text, needle, ignoreCase);
            if (QTest::currentTestFailed()) {
                qWarning() << "text" << text << "needle" << needle << "ignoring case" << ignoreCase;
                return;
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_NeedleFinder)
#include "tst_needlefinder.moc"
