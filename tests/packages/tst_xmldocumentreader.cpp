/*
 * Checks that XML is read into a DOM tree only within set limits, and that a refusal explains
 * itself. Small builders produce deeply nested and entity-laden documents, which go to
 * readXmlDocument() as bytes; readXmlFile() is tried with real files at the end. A refusal is
 * judged by its message and line, and by the document being left empty. The remaining tests make
 * sure that ordinary documents, prefixed names and several encodings still get through.
 */
#include "packages/xmldocumentreader.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives well-formed nesting of exactly the given depth: nested(2) is <a><a></a></a>. Depth is thus
// the only thing that can get it refused.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// The classic entity bomb: ten levels of ten references each, 10^9 characters in all.
QByteArray laughs()
{
    QByteArray dtd = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    // Each entity refers ten times to the one before, so lol1 stands for ten copies of lol0 and
    // lol2 for a hundred, while the document itself stays small.
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \""
               + QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    }
    return dtd + "]><lolz>&lol9;</lolz>";
}

// One entity just under the limit of one expansion, referenced very often: gigabytes of text.
QByteArray quadratic(int references)
{
    // With 100,000 references of five bytes each the document is about half a megabyte, far below
    // the size limit, so its size cannot be the reason for the refusal.
    return "<!DOCTYPE q [<!ENTITY big \"" + QByteArray(4000, 'x') + "\">]><q>"
           + QByteArray("&big;").repeated(references) + "</q>";
}

// The same growth through parameter entities, which only the document type itself uses: the
// stream reader takes no parameter entity, so such a document never reaches the tree builder.
QByteArray parameterLaughs()
{
    QByteArray dtd = "<!DOCTYPE lolz [<!ENTITY % lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY % lol" + QByteArray::number(i) + " \""
               + QByteArray("%lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    }
    return dtd + "]><lolz/>";
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls each _data method before
// its partner.
class tst_XmlDocumentReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesHostileDocuments_data();
    void refusesHostileDocuments();
    void readsWithinTheLimits();
    void takesTheDeclaredEncoding_data();
    void takesTheDeclaredEncoding();
    void refusesHugeAndMissingFiles();
};

// The message column holds only a characteristic part of the text. The line is where reading
// stopped, counted from 1, with 0 for a refusal that belongs to no line.
void tst_XmlDocumentReader::refusesHostileDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    QTest::newRow("mismatched tags") << QByteArray("<a>\n<b></a>") << "tag mismatch" << 2;
    QTest::newRow("unclosed") << QByteArray("<a><b></b>") << "Premature end of document" << 1;
    // About 700,000 bytes, so the size limit does not get in first and the depth limit has to act.
    QTest::newRow("100,000 levels")
            << nested(100000) << "elements nest deeper than 256 levels" << 1;
    QTest::newRow("entity bomb") << laughs() << "the document declares entities" << 1;
    QTest::newRow("one entity, many references")
            << quadratic(100000) << "the document declares entities" << 1;
    QTest::newRow("parameter entity bomb") << parameterLaughs() << "unexpected '%'" << 1;
    QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY s SYSTEM \"file:///etc/passwd\">]><r>&s;</r>")
            << "the document declares entities" << 1;
    // Entities are refused for being declared, whatever they expand to. Loosening this rule for
    // harmless ones would also affect the expansion rows above.
    QTest::newRow("one harmless entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY co \"Acme\">]><r>&co;</r>")
            << "the document declares entities" << 1;
    // XML itself defines only lt, gt, amp, apos and quot; nbsp comes from HTML and needs a
    // declaration.
    QTest::newRow("undeclared entity") << QByteArray("<a>&nbsp;</a>") << "not declared" << 1;
    // 16 << 20 is 16,777,216 blanks, and the two tags add 7 bytes, so the document is just over
    // the limit.
    QTest::newRow("larger than the limit")
            << QByteArray("<a>") + QByteArray(16 << 20, ' ') + QByteArray("</a>")
            << "the document is larger than 16777216 bytes" << 0;
}

void tst_XmlDocumentReader::refusesHostileDocuments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, line);

    QDomDocument document;
    // Gives the document earlier content, so that the null root below proves a failed read clears
    // it instead of leaving the old tree for the caller.
    document.setContent(QByteArray("<old/>"));
    XmlReadFailure failure;
    QVERIFY(!readXmlDocument(bytes, &document, XmlReadLimits(), &failure));
    QVERIFY(document.documentElement().isNull());
    QVERIFY2(failure.message.contains(message, Qt::CaseInsensitive), qPrintable(failure.message));
    QVERIFY(!failure.message.isEmpty());
    QCOMPARE(failure.line, line);
}

void tst_XmlDocumentReader::readsWithinTheLimits()
{
    XmlReadLimits limits;
    // The limit is inclusive: three levels are accepted and four refused.
    limits.maximumDepth = 3;
    QDomDocument document;
    XmlReadFailure failure;
    QVERIFY(readXmlDocument(nested(3), &document, limits, &failure));
    QVERIFY(!readXmlDocument(nested(4), &document, limits, &failure));

    // A document type without entities is read; prefixed names and namespace declarations
    // stay as they were written.
    const QByteArray text = "<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\">"
                            "<r xmlns:atom=\"http://www.w3.org/2005/Atom\">"
                            "<atom:link href=\"x\"/><t>Acme &amp; Co</t></r>";
    // The document type names a host under .invalid, a domain reserved never to resolve, so a
    // reader that insisted on fetching it could not succeed.
    QVERIFY2(readXmlDocument(text, &document, XmlReadLimits(), &failure),
             qPrintable(failure.message));
    // The entities built into XML still work, although documents may not declare their own.
    QCOMPARE(document.elementsByTagName("t").item(0).toElement().text(),
             QStringLiteral("Acme & Co"));
    // Elements are found by the name as written, prefix included, so callers have to ask for
    // "atom:link"; "link" finds nothing.
    QCOMPARE(document.elementsByTagName("atom:link").count(), 1);
    QCOMPARE(document.elementsByTagName("link").count(), 0);
    QCOMPARE(document.documentElement().attribute("xmlns:atom"),
             QStringLiteral("http://www.w3.org/2005/Atom"));
}

void tst_XmlDocumentReader::takesTheDeclaredEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The two accented letters take two bytes each in UTF-8 but one in Latin-1, so decoding with
    // the wrong one of these gives a different title.
    const QString title = QStringLiteral("Caf\u00e9 \u00fcber");
    QTest::newRow("UTF-8 by default") << QByteArray("<t>") + title.toUtf8() + "</t>";
    QTest::newRow("Latin-1 by declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>") + title.toLatin1()
                       + "</t>";
    // UTF-16 little-endian after its byte-order mark.
    const QString text = QStringLiteral("<t>") + title + QStringLiteral("</t>");
    // Names the length explicitly, so exactly the two bytes of the mark are taken.
    QByteArray utf16("\xff\xfe", 2);
    // Writes the low byte first: '<' (U+003C) becomes 3C 00. The high byte is wrapped in a
    // one-byte array so that a zero is appended like any other byte.
    for (const QChar c : text)
        utf16 += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    QTest::newRow("UTF-16 by its mark") << utf16;
}

void tst_XmlDocumentReader::takesTheDeclaredEncoding()
{
    QFETCH(QByteArray, bytes);
    QDomDocument document;
    XmlReadFailure failure;
    QVERIFY2(readXmlDocument(bytes, &document, XmlReadLimits(), &failure),
             qPrintable(failure.message));
    // Every row carries the same title, so one expected text covers all the encodings.
    QCOMPARE(document.documentElement().text(), QStringLiteral("Caf\u00e9 \u00fcber"));
}

void tst_XmlDocumentReader::refusesHugeAndMissingFiles()
{
    QTemporaryDir directory;
    const QString huge = directory.filePath(QStringLiteral("huge.xml"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<a>");
    // Sparse: 200 MB that take no disk; reading stops one byte past the limit.
    QVERIFY(file.resize(200 << 20));
    // Closed before reading, so that the buffered start tag has reached the disk.
    file.close();

    QDomDocument document;
    XmlReadFailure failure;
    QVERIFY(!readXmlFile(huge, &document, XmlReadLimits(), &failure));
    // For a file the message starts with its path, unlike the wording for bytes in memory, so the
    // user can tell which file was refused.
    QCOMPARE(failure.message, huge + QStringLiteral(" is larger than 16777216 bytes"));
    QVERIFY(!readXmlFile(directory.filePath(QStringLiteral("missing.xml")),
                         &document,
                         XmlReadLimits(),
                         &failure));
    QVERIFY(failure.message.startsWith(QStringLiteral("cannot open ")));
    // A directory exists but is no document. Only the refusal is checked, not its wording.
    QVERIFY(!readXmlFile(directory.path(), &document, XmlReadLimits(), &failure));

    const QString good = directory.filePath(QStringLiteral("good.xml"));
    QVERIFY(writeBytes(good, "<a><b/></a>"));
    // Uses the same document and failure objects as the refused reads above, so an earlier failure
    // must not affect a later success.
    QVERIFY(readXmlFile(good, &document, XmlReadLimits(), &failure));
    QCOMPARE(document.documentElement().firstChildElement().tagName(), QStringLiteral("b"));
}

// The DOM classes need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(tst_XmlDocumentReader)
#include "tst_xmldocumentreader.moc"
