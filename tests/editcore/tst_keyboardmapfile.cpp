// Keyboard map files: what the loader takes from an item, what it skips, that a file it cannot
// read leaves the map as it was, and that a saved map reads back whole and replaces the former
// file only when it was written completely.

#include "editcore/keyboardmapfile.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The map as "name=keys" lines in key order, for comparing with a table row.
QStringList describe(const KeyboardMap &map)
{
    // PortableText spells keys the same on every platform and in every language. An empty sequence
    // gives "name=", so an entry without a key still differs from a missing one.
    QStringList lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it->toString(QKeySequence::PortableText);
    return lines;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write returns the number of bytes taken or -1, so a partial write counts as failure too. The
    // file is flushed and closed when it goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Saves and loads maps as real files in a temporary folder and compares them in the text form that
// describe gives. The loading tests write their documents by hand, so they do not depend on the
// writer; the saving tests read back through the loader.
class tst_KeyboardMapFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsItems_data();
    void loadsItems();
    void unreadableFileLeavesTheMapAlone_data();
    void unreadableFileLeavesTheMapAlone();
    void savedMapReadsBack();
    void savedDocumentIsWellFormedForOddNames();
    void failedSaveKeepsTheFormerFile();

private:
    // One folder serves every test, so each uses its own file names. It is deleted together with
    // the test object.
    QTemporaryDir m_dir;
};

void tst_KeyboardMapFile::initTestCase()
{
    // When this fails, Qt Test runs none of the tests, which all need the folder.
    QVERIFY(m_dir.isValid());
}

void tst_KeyboardMapFile::loadsItems_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");

    // One item yields up to two entries: the name with ".primary" for key and with ".secondary"
    // for alt.
    QTest::newRow("key and alt") << QByteArray("<keyboard><item name=\"Copy\"><key>Ctrl+C</key>"
                                               "<alt>Ctrl+Ins</alt></item></keyboard>")
                                 << QStringList{"Copy.primary=Ctrl+C", "Copy.secondary=Ctrl+Ins"};
    // The map must not get an empty "Find.primary" beside it; an absent element makes no entry.
    QTest::newRow("alt only gives the secondary only")
            << QByteArray("<k><item name=\"Find\"><alt>F3</alt></item></k>")
            << QStringList{"Find.secondary=F3"};
    QTest::newRow("neither adds nothing")
            << QByteArray("<k><item name=\"Find\"/></k>") << QStringList{};
    // A missing name and an empty one are treated alike, and reading goes on with the item after
    // them.
    QTest::newRow("an item without a name is skipped")
            << QByteArray("<k><item><key>Ctrl+K</key></item><item name=\"\"><key>Ctrl+L</key>"
                          "</item><item name=\"Cut\"><key>Ctrl+X</key></item></k>")
            << QStringList{"Cut.primary=Ctrl+X"};
    // Overwriting works per entry, not per item: the second item has no alt, so Shift+Del from the
    // first one stays.
    QTest::newRow("a later item overwrites")
            << QByteArray("<k><item name=\"Cut\"><key>Ctrl+X</key><alt>Shift+Del</alt></item>"
                          "<item name=\"Cut\"><key>Ctrl+W</key></item></k>")
            << QStringList{"Cut.primary=Ctrl+W", "Cut.secondary=Shift+Del"};
    // The opposite order from repeated items: inside one item the first key counts, among items
    // the last.
    QTest::newRow("the first of several key elements")
            << QByteArray("<k><item name=\"Cut\"><key>Ctrl+X</key><key>Ctrl+W</key></item></k>")
            << QStringList{"Cut.primary=Ctrl+X"};
    QTest::newRow("items anywhere, any root")
            << QByteArray("<anything><group><item name=\"Comment\"><key>Ctrl+K, Ctrl+C</key>"
                          "</item></group></anything>")
            << QStringList{"Comment.primary=Ctrl+K, Ctrl+C"};
    // An element that is present but empty makes an entry with an empty sequence, while an absent
    // one makes none.
    QTest::newRow("an empty key is kept as no key")
            << QByteArray("<k><item name=\"Cut\"><key/></item></k>") << QStringList{"Cut.primary="};
    // Read as it stands: no preprocessing, so neither a condition nor an include decides
    // which items count.
    QTest::newRow("an item inside a false ifdef still counts")
            << QByteArray("<k><ifdef name=\"nowhere\"><item name=\"Cut\"><key>Ctrl+W</key>"
                          "</item></ifdef></k>")
            << QStringList{"Cut.primary=Ctrl+W"};
    // Both items are read in document order and the later one overwrites, so Ctrl+X wins although
    // the macro's value matches the other condition.
    QTest::newRow("conditions decide nothing")
            << QByteArray("<k><define_macro name=\"layout\" value=\"emacs\"/>"
                          "<if layout=\"emacs\"><item name=\"Cut\"><key>Ctrl+W</key></item></if>"
                          "<if layout=\"plain\"><item name=\"Cut\"><key>Ctrl+X</key></item></if>"
                          "</k>")
            << QStringList{"Cut.primary=Ctrl+X"};
    QTest::newRow("an include is not followed")
            << QByteArray("<k><include filename=\"included.xml\"/><item name=\"Find\"><key>F3</key>"
                          "</item></k>")
            << QStringList{"Find.primary=F3"};
    QTest::newRow("macros are not expanded")
            << QByteArray("<k><item name=\"$(name)\"><key>F4</key></item></k>")
            << QStringList{"$(name).primary=F4"};
}

void tst_KeyboardMapFile::loadsItems()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(QStringLiteral("load.xml"));
    // Opening for writing empties the file, so nothing of the row before remains.
    QVERIFY(writeFile(path, document));
    // The included file really exists beside the document. If the loader followed the include,
    // "Paste.primary" would turn up in the map.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("included.xml")),
                      "<k><item name=\"Paste\"><key>Ctrl+V</key></item></k>"));
    KeyboardMap map;
    QString error;
    QVERIFY2(loadKeyboardMap(path, map, &error), qPrintable(error));
    QCOMPARE(describe(map), expected);
}

void tst_KeyboardMapFile::unreadableFileLeavesTheMapAlone_data()
{
    QTest::addColumn<QByteArray>("document"); // null: no file at all
    QTest::newRow("not XML") << QByteArray("Ctrl+C copies\n");
    // A complete item stands before the break. Its Ctrl+W must not reach the caller's map, so
    // items may be handed over only after the whole document has been read.
    QTest::newRow("truncated") << QByteArray("<k><item name=\"Cut\"><key>Ctrl+W</key></item>");
    // A default QByteArray is null, which the test tells apart from an empty document.
    QTest::newRow("missing") << QByteArray();
}

void tst_KeyboardMapFile::unreadableFileLeavesTheMapAlone()
{
    QFETCH(QByteArray, document);
    const QString path = m_dir.filePath(QStringLiteral("damaged.xml"));
    // The rows share one path, and the last of them needs it to be absent. The result is ignored
    // because there is nothing to remove on the first run.
    QFile::remove(path);
    if (!document.isNull())
        QVERIFY(writeFile(path, document));
    // Uses the same name as the truncated document, so an overwritten entry would show as well as
    // an added or a cleared one.
    KeyboardMap map{{QStringLiteral("Cut.primary"), QKeySequence(QStringLiteral("Ctrl+X"))}};
    QString error;
    QVERIFY(!loadKeyboardMap(path, map, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(describe(map), QStringList{"Cut.primary=Ctrl+X"});
}

void tst_KeyboardMapFile::savedMapReadsBack()
{
    // Covers the cases that could get lost on the way: a sequence of two chords, a command with
    // both keys, and an entry whose key is empty.
    const KeyboardMap map{
            {QStringLiteral("Copy.primary"), QKeySequence(QStringLiteral("Ctrl+C"))},
            {QStringLiteral("Copy.secondary"), QKeySequence(QStringLiteral("Ctrl+Ins"))},
            {QStringLiteral("Comment.primary"), QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C"))},
            {QStringLiteral("Find.primary"), QKeySequence()},
            {QStringLiteral("Find.secondary"), QKeySequence(QStringLiteral("Shift+F3"))},
    };
    // The folder is made when it is missing.
    const QString path = m_dir.filePath(QStringLiteral("new/folder/keyboard.xml"));
    QString error;
    QVERIFY2(saveKeyboardMap(path, map, &error), qPrintable(error));
    // Starts empty, so whatever it holds afterwards came from the file.
    KeyboardMap read;
    QVERIFY(loadKeyboardMap(path, read, &error));
    QCOMPARE(describe(read), describe(map));
}

void tst_KeyboardMapFile::savedDocumentIsWellFormedForOddNames()
{
    // Names and keys carry characters that XML reserves, and one name has letters outside ASCII,
    // so both escaping and encoding are put to use.
    const KeyboardMap map{
            {QStringLiteral("Say \"Hi\" & <go>"), QKeySequence()},
            {QStringLiteral("Say \"Hi\" & <go>.primary"), QKeySequence(QStringLiteral("Ctrl+<"))},
            {QStringLiteral("Grüße.secondary"), QKeySequence(QStringLiteral("Alt+&"))},
    };
    const QString path = m_dir.filePath(QStringLiteral("odd.xml"));
    QVERIFY(saveKeyboardMap(path, map));
    // A second parser, independent of the loader, judges the document. Where the tool is not
    // installed this step is skipped and reading back remains the check.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), path});
        // False also when the process could not start or takes longer than a minute, so the exit
        // code below comes from a finished run.
        QVERIFY(lint.waitForFinished(60000));
        QCOMPARE(lint.exitCode(), 0);
    }
    KeyboardMap read;
    QVERIFY(loadKeyboardMap(path, read));
    // An entry without a suffix names no key of a command and is not written.
    QCOMPARE(describe(read),
             (QStringList{"Grüße.secondary=Alt+&", "Say \"Hi\" & <go>.primary=Ctrl+<"}));
}

void tst_KeyboardMapFile::failedSaveKeepsTheFormerFile()
{
    // A folder where the file should be: nothing can be renamed over it.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked.xml"));
    // mkpath creates blocked.xml itself as a folder. The one inside it shows afterwards whether
    // the failed save removed or emptied what was there.
    QVERIFY(QDir().mkpath(blocked + QLatin1String("/inside")));
    QString error;
    // An empty map is enough here, as the failure comes from the path and not from the content.
    QVERIFY(!saveKeyboardMap(blocked, {}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(blocked + QLatin1String("/inside")).isDir());

    // A folder that cannot be made, because a file is in the way: the file stays as it was.
    const QString file = m_dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(file, "kept"));
    // The parent of the target is the plain file, so the folder can't be created and saving has to
    // give up before writing.
    QVERIFY(!saveKeyboardMap(file + QLatin1String("/keyboard.xml"), {}, &error));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Comparing the bytes also catches a file that still exists but was emptied or overwritten.
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(tst_KeyboardMapFile)
#include "tst_keyboardmapfile.moc"
