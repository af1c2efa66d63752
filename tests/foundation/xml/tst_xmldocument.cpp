/*
 * Checks how XMLDocument reads files, streams and memory, what it reports on failure, and how it
 * finds the document type in a file's head. To compare it with other tools, one sample is taken as
 * written by hand, by xmllint and by Qt; QDom and XMLDocument both parse each version, and their
 * trees are turned into one-line texts that must agree. The file and tool helpers return an empty
 * value on failure rather than stopping the test. Files are made in the current directory under
 * fixed names, so two runs there at once would disturb each other.
 */
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "testregistry.h"
#include "xmltreedump.h"

#include <QDomDocument>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Replaces an older file of that name and returns the absolute path, or an empty string if the
// file can't be opened. The QFile closes when the function returns, so the caller finds the bytes
// complete on disk.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return QFileInfo(file).absoluteFilePath();
}

// Gives what the program prints, or nothing if it can't be started, misses the deadline or exits
// with an error code.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The elements and attributes of a tree, as QDom shows them, with text in UTF-8.
QByteArray elementsOfDom(const QDomElement &element)
{
    // The form is name[attributes](children), with # before text: an element a holding the text x
    // and an empty b gives a[](#xb[]()). Attributes are sorted because QDom doesn't keep them in
    // document order.
    QByteArray out = element.tagName().toUtf8();
    const QList<QByteArray> pairs
            = sortedAttributes(element, [](const QString &text) { return text.toUtf8(); });
    out += '[' + pairs.join(',') + "](";
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            out += elementsOfDom(child.toElement());
        else if (child.isText())
            out += '#' + child.toText().data().toUtf8();
    }
    return out + ')';
}

QByteArray elementsOf(const XMLNode *node)
{
    // The cast is unchecked, so node must be a non-null element. The recursion keeps to this by
    // testing the type of each child first.
    auto element = static_cast<const XMLElement *>(node);
    QByteArray out = element->name();
    const QList<QByteArray> pairs = sortedAttributes(element);
    out += '[' + pairs.join(',') + "](";
    for (const XMLNode *child = node->firstChild(); child; child = child->nextSibling()) {
        if (child->type() == XMLNode::Element)
            out += elementsOf(child);
        else if (child->type() == XMLNode::Data
                 && !static_cast<const XMLData *>(child)->text().trimmed().isEmpty())
            out += '#' + static_cast<const XMLData *>(child)->text();
    }
    return out + ')';
}

// The sample has references in attribute values and in text, a two-byte and a three-byte UTF-8
// character, an empty element and indentation: the places where writers differ. The hex escapes
// are followed by a blank, since a hex digit there would be read as part of the escape.
const QByteArray solutionText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE Pelvane_Project_File>\n"
                                "<Pelvane_Project_File>\n"
                                "  <solution Name=\"Caf\xC3\xA9 &amp; co\" version=\"2\">\n"
                                "    <project Name=\"blinky\">\n"
                                "      <configuration Name=\"Common\" "
                                "c_preprocessor_definitions=\"A=1;B=&quot;x&quot;\"/>\n"
                                "      <folder Name=\"Source Files\" filter=\"c;cpp\">\n"
                                "        <file file_name=\"main.c\"/>\n"
                                "        <note>price \xE2\x82\xAC 5 &lt; 6</note>\n"
                                "      </folder>\n"
                                "    </project>\n"
                                "  </solution>\n"
                                "</Pelvane_Project_File>\n";

} // namespace

class tst_XmlDocument : public QObject
{
    Q_OBJECT

private slots:
    void loadsFileSkippingByteOrderMark();
    void reportsUnreadableFile();
    void readsDocumentsWrittenByOtherTools_data();
    void readsDocumentsWrittenByOtherTools();
    void everyByteSurvivesSaveAndLoad();
    void findsDocumentTypeOfFile_data();
    void findsDocumentTypeOfFile();
    void readsOnlyRegularFilesOfBoundedSize();
};

void tst_XmlDocument::loadsFileSkippingByteOrderMark()
{
    const QString path = writeFile("bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a>\n<b/></a>");
    XMLDocument document;
    QVERIFY(document.load(path));
    QCOMPARE(dumpTree(document.root()), QByteArray("a(b)"));
    QCOMPARE(document.version(), QByteArray("1.0"));

    // loadFile reads the whole stream from its start, wherever it stands.
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    QVERIFY(file);
    std::fseek(file, 10, SEEK_SET);
    XMLDocument fromStream;
    QVERIFY(fromStream.loadFile(file));
    // The stream remains the caller's to close; loadFile leaves it open.
    std::fclose(file);
    QCOMPARE(dumpTree(fromStream.root()), QByteArray("a(b)"));

    // parse takes the text as it is: a mark there is text before the root.
    XMLDocument inMemory;
    // parse succeeds here although there is no root, so a true result alone doesn't promise a
    // tree.
    QVERIFY(inMemory.parse("\xEF\xBB\xBF<a/>"));
    QVERIFY(!inMemory.root());

    // An error on the second line counts the mark's line as the first.
    const QString broken = writeFile("broken.xml", "\xEF\xBB\xBF<a>\n</b>");
    QVERIFY(!document.load(broken));
    QCOMPARE(document.errorText(), QByteArray("tagName mismatch"));
    // Lines and columns count from 0: the second line is 1, and column 2 is the b after the two
    // characters that open the end tag. The tree of the earlier successful load is gone after the
    // failure.
    QCOMPARE(document.errorLine(), 1);
    QCOMPARE(document.errorColumn(), 2);
    QVERIFY(!document.root());
}

void tst_XmlDocument::reportsUnreadableFile()
{
    XMLDocument document;
    QVERIFY(document.parse("<a/>"));
    const QString missing = QDir::current().absoluteFilePath("missing.xml");
    QVERIFY(!document.load(missing));
    QCOMPARE(document.errorText(), "couldn't read " + QFile::encodeName(missing));
    QCOMPARE(document.errorLine(), 0);

    // A file name of 2000 characters is longer than common file systems allow, so the file can't
    // be opened. The message is cut to 1023 bytes at its end, so its start still tells what went
    // wrong.
    const QString longName = QDir::current().absoluteFilePath(QString(2000, 'n'));
    QVERIFY(!document.load(longName));
    QCOMPARE(document.errorText().size(), 1023);
    QVERIFY(document.errorText().startsWith("couldn't read /"));

    // A directory opens but cannot be read.
    QVERIFY(!document.load(QDir::currentPath()));
    QVERIFY(!document.errorText().isEmpty());
}

void tst_XmlDocument::readsDocumentsWrittenByOtherTools_data()
{
    QTest::addColumn<QByteArray>("written");
    // References below 256 name one byte in our model, so the "\xE9" that an ASCII writer
    // puts out as a reference comes back as that byte rather than as UTF-8.
    QTest::addColumn<bool>("oneByteReferences");

    const QString source = writeFile("solution.xml", solutionText);
    QTest::newRow("as written by hand") << solutionText << false;
    QTest::newRow("xmllint --format") << runTool("xmllint", {"--format", source}) << false;
    // ASCII holds neither the e with acute nor the euro sign, so both are written as numeric
    // references. The first, 0xE9, is below 256 and gives one byte; the euro sign is above and
    // still comes back as its three UTF-8 bytes.
    QTest::newRow("xmllint --format --encode ASCII")
            << runTool("xmllint", {"--format", "--encode", "ASCII", source}) << true;
    // Canonical XML omits the declaration and the document type and writes an empty element as a
    // start and an end tag.
    QTest::newRow("xmllint --c14n") << runTool("xmllint", {"--c14n", source}) << false;
    QDomDocument dom;
    dom.setContent(solutionText);
    QTest::newRow("Qt's writer") << dom.toByteArray(4) << false;
    // An indent of -1 makes QDom add no whitespace at all, so tags follow each other directly.
    QTest::newRow("Qt's writer, no indent") << dom.toByteArray(-1) << false;
}

void tst_XmlDocument::readsDocumentsWrittenByOtherTools()
{
    QFETCH(QByteArray, written);
    QFETCH(bool, oneByteReferences);
    // Catches an xmllint that is absent or fails, since runTool then leaves the row empty.
    QVERIFY(!written.isEmpty());
    QDomDocument dom;
    QVERIFY(dom.setContent(written));
    QByteArray expected = elementsOfDom(dom.documentElement());
    // QDom decodes the reference to a character, which the dump writes as C3 A9. XMLDocument
    // yields the single byte E9, so the expectation is changed to that.
    if (oneByteReferences)
        expected.replace("\xC3\xA9", "\xE9");

    XMLDocument document(true);
    QVERIFY2(document.parse(written.constData()), document.errorText().constData());
    QCOMPARE(elementsOf(document.root()), expected);
    QVERIFY(elementsOf(document.root()).contains("price \xE2\x82\xAC 5 < 6"));
}

void tst_XmlDocument::everyByteSurvivesSaveAndLoad()
{
    QByteArray bytes;
    // Zero is left out, as XML can't express it. The rest is not valid UTF-8 and includes markup
    // characters, quotes, tabs and line breaks, which an XML reader may normalise in attributes
    // unless they are written as references.
    for (int i = 1; i < 256; ++i)
        bytes.append(char(i));
    XMLDocument document(true);
    auto root = new XMLElement("r");
    document.setRoot(root);
    root->setAttribute("v", bytes);
    root->appendChild(new XMLData(bytes));

    const QString path = QDir::current().absoluteFilePath("bytes.xml");
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    QVERIFY(file);
    QVERIFY(document.save(file, 2, 75));
    // Closing flushes the buffered output. load opens the file by its path and could otherwise
    // find it cut short.
    std::fclose(file);

    XMLDocument again(true);
    QVERIFY(again.load(path));
    QCOMPARE(again.root()->attribute("v"), bytes);
    QCOMPARE(static_cast<XMLData *>(again.root()->firstChild())->text(), bytes);
}

void tst_XmlDocument::findsDocumentTypeOfFile_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("doctype");

    QTest::newRow("after declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Board_Memory_Definition_File>\n<x/>")
            << QByteArray("Board_Memory_Definition_File");
    QTest::newRow("blanks before the name")
            << QByteArray("<!DOCTYPE \n\t Foo_1 SYSTEM 'x'>") << QByteArray("Foo_1");
    QTest::newRow("name ends at a hyphen") << QByteArray("<!DOCTYPE a-b>") << QByteArray("a");
    QTest::newRow("comment first")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE a>") << QByteArray();
    QTest::newRow("element first") << QByteArray("<a/><!DOCTYPE a>") << QByteArray();
    QTest::newRow("lower-case keyword") << QByteArray("<!doctype a>") << QByteArray();
    // The keyword must be followed directly by a space. Further blanks, line breaks included, may
    // come after that, as in the Foo_1 row.
    QTest::newRow("no blank after keyword") << QByteArray("<!DOCTYPE\na>") << QByteArray();
    // Without a character after it the name might be incomplete, so it is not returned.
    QTest::newRow("name runs to the end of the file")
            << QByteArray("<!DOCTYPE abc") << QByteArray();
    QTest::newRow("no tag") << QByteArray("just text") << QByteArray();
    // After 1020 blanks just the four characters <!DO fall within the bytes that are looked at.
    QTest::newRow("beyond the first 1024 bytes")
            << QByteArray(QByteArray(1020, ' ') + "<!DOCTYPE far>") << QByteArray();
    // 1000 blanks, 10 characters up to the name and 14 of the name fill the 1024 bytes exactly, so
    // the end of the name is not seen. With 13, the closing bracket is byte 1024 and the name
    // counts.
    QTest::newRow("name ends at byte 1024")
            << QByteArray(QByteArray(1000, ' ') + "<!DOCTYPE " + QByteArray(14, 'n') + ">")
            << QByteArray();
    QTest::newRow("name ends before byte 1024")
            << QByteArray(QByteArray(1000, ' ') + "<!DOCTYPE " + QByteArray(13, 'n') + ">")
            << QByteArray(13, 'n');
}

void tst_XmlDocument::findsDocumentTypeOfFile()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, doctype);
    const QString path = writeFile("doctype.xml", head);
    QCOMPARE(XMLDocument::doctypeOfFile(path), doctype);
    // QCOMPARE takes a null and an empty QByteArray as equal, so nullness is compared separately.
    QCOMPARE(XMLDocument::doctypeOfFile(path).isNull(), doctype.isNull());
    QVERIFY(XMLDocument::doctypeOfFile("does-not-exist.xml").isNull());
}

void tst_XmlDocument::readsOnlyRegularFilesOfBoundedSize()
{
    // Opening a FIFO for reading waits for a writer; neither a list of files nor an include
    // may wait for one.
    const QString fifo = QFileInfo(QStringLiteral("fifo.xml")).absoluteFilePath();
    // mkfifo fails if the name exists, so a leftover from an aborted run has to go first.
    QFile::remove(fifo);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(XMLDocument::doctypeOfFile(fifo).isNull());
    XMLDocument document;
    QVERIFY(!document.load(fifo));
    QCOMPARE(document.errorText(),
             "couldn't read " + QFile::encodeName(fifo) + ": it is not a regular file");

    const QString large = writeFile("large.xml", "<!DOCTYPE big>\n<a>");
    // One byte more than the limit of 32 * 1024 * 1024 = 33554432. doctypeOfFile needs just the
    // head and still answers, while load refuses the file because of its size.
    QVERIFY(QFile::resize(large, XMLDocument::maximumFileSize + 1)); // sparse: no disk is used
    QCOMPARE(XMLDocument::doctypeOfFile(large), QByteArray("big"));
    QVERIFY(!document.load(large));
    QCOMPARE(document.errorText(),
             "couldn't read " + QFile::encodeName(large)
                     + ": it holds 33554433 bytes, which exceeds the limit of 33554432 bytes");
    QCOMPARE(document.errorLine(), 0);
    QFile::remove(fifo);
    QFile::remove(large);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_XmlDocument)
#include "tst_xmldocument.moc"
