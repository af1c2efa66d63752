/*
 * Checks the text the writer produces: layout, escaping, attribute wrapping, and what happens when
 * the output cannot be written. Trees come from parsed text or are built with the element helper,
 * and toBytes or save turns them into bytes. For the sample documents the bytes also go to xmllint
 * and QDom, which know nothing of this code, and back through the reader. A second write has to
 * give the same bytes as the first, so writing a document that was read from the writer's own
 * output changes nothing. The xmllint program must be installed for these tests to pass.
 */
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlwriter.h"
#include "testregistry.h"
#include "xmltreedump.h"

#include <QDomDocument>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

namespace {

// Builds the QDom counterpart of our tree picture, reading our bytes as the one-byte
// characters the writer's references name.
QByteArray dumpDom(const QDomNode &node)
{
    QByteArray out;
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        out += element.tagName().toLatin1();
        // QDom does not promise attributes in document order, so both pictures sort them before
        // comparing.
        const QList<QByteArray> pairs
                = sortedAttributes(element, [](const QString &text) { return text.toLatin1(); });
        if (!pairs.isEmpty())
            out += '[' + pairs.join(',') + ']';
        QList<QByteArray> children;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            children.append(dumpDom(child));
        if (!children.isEmpty())
            out += '(' + children.join(',') + ')';
    } else if (node.isCDATASection()) {
        // QDomCDATASection derives from QDomText, so CDATA is asked for before text to keep the
        // two marks, C and #, apart.
        out += "C\"" + node.toCDATASection().data().toLatin1() + '"';
    } else if (node.isText()) {
        out += "#\"" + node.toText().data().toLatin1() + '"';
    } else if (node.isComment()) {
        out += "!\"" + node.toComment().data().toLatin1() + '"';
    }
    return out;
}

// Our picture with attributes sorted, to compare with QDom's.
QByteArray dumpSorted(const XMLNode *node)
{
    // Only elements have attributes to sort, so dumpTree can draw the rest. Elements are drawn
    // here instead, level by level, since nested ones need sorting too.
    if (node->type() != XMLNode::Element)
        return dumpTree(node);
    auto element = static_cast<const XMLElement *>(node);
    QByteArray out = element->name();
    const QList<QByteArray> pairs = sortedAttributes(element);
    if (!pairs.isEmpty())
        out += '[' + pairs.join(',') + ']';
    QList<QByteArray> children;
    for (const XMLNode *child = node->firstChild(); child; child = child->nextSibling())
        children.append(dumpSorted(child));
    if (!children.isEmpty())
        out += '(' + children.join(',') + ')';
    return out;
}

// The element has no parent yet. It belongs to the caller until setRoot or appendChild takes it
// over.
XMLElement *element(const QByteArray &name, const QList<QPair<QByteArray, QByteArray>> &attrs = {})
{
    auto result = new XMLElement(name);
    for (const auto &attribute : attrs)
        result->setAttribute(attribute.first, attribute.second);
    return result;
}

// Documents covering the writer's forms; each is written and checked by outside readers.
QList<QPair<QByteArray, QByteArray>> sampleDocuments()
{
    // The samples hold no construct that an outside reader would reject, even where our reader
    // would let it pass. The deep one stays at 200 levels because it is checked without the --huge
    // option that the 50000-level test passes to xmllint.
    return {
            {"plain", "<a><b/></a>"},
            {"declaration and doctype",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Pelvane_Project_File>"
             "<Pelvane_Project_File><solution Name=\"x\"/></Pelvane_Project_File>"},
            {"escapes",
             "<a v=\"&quot;&amp;&lt;&gt;'&#9;&#10;&#13;\xC3\xA9\">"
             "&quot;&amp;&lt;&gt;'\t&#13;\xFF</a>"},
            {"wrapped",
             "<project Name=\"a rather long project name\" "
             "file_name=\"some/where/deep/in/the/tree/project.xml\" "
             "build_output_directory=\"Output/$(Configuration)/Exe\"><folder/></project>"},
            {"comments and CDATA", "<a><!-- note --><b><![CDATA[ <raw> & ]]></b></a>"},
            {"mixed content", "<p>one <b>two</b> three<i x=\"1\">four<j/></i>\n five</p>"},
            {"deep", QByteArray("<e>").repeated(200) + "text" + QByteArray("</e>").repeated(200)},
    };
}

// An empty result means that xmllint accepted the bytes; otherwise it is the text to show in the
// failure message.
QString xmllintError(const QByteArray &bytes)
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("cannot make a temporary file");
    file.write(bytes);
    // Another process reads the file by its name, so the bytes must leave this process's buffer
    // first. The file is removed when the object goes out of scope, which is after xmllint has
    // ended.
    file.flush();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
    // False covers both a program that could not be started and one that ran past the deadline.
    if (!xmllint.waitForFinished(childDeadlineMs))
        return QStringLiteral("xmllint did not run");
    // The exit code means something only after a normal exit, so a crash is asked for first.
    if (xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        return QString::fromLocal8Bit(xmllint.readAllStandardError());
    return QString();
}

} // namespace

class tst_XmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesLayout_data();
    void writesLayout();
    void wrapsAttributesBeyondLineWidth_data();
    void wrapsAttributesBeyondLineWidth();
    void writesProgramMadeNodes();
    void outputPassesXmllintAndQDom_data();
    void outputPassesXmllintAndQDom();
    void keepsMixedContentWhole();
    void writesCopiesAndReadsBackAnyDepth();
    void reportsWriteFailure();
};

void tst_XmlWriter::writesLayout_data()
{
    QTest::addColumn<bool>("keepText");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("child on its own line")
            << false << QByteArray("<a><b/></a>") << 2 << QByteArray("<a>\n  <b/>\n</a>\n");
    // Indent 0 switches off the line feeds as well, even the one that otherwise ends the document.
    QTest::newRow("no indent, no line feeds")
            << false << QByteArray("<a><b><c/></b></a>") << 0 << QByteArray("<a><b><c/></b></a>");
    QTest::newRow("declaration with two blanks, doctype")
            << false << QByteArray("<?xml version='1.0' encoding='utf-8'?><!DOCTYPE d><d/>") << 2
            << QByteArray("<?xml  version=\"1.0\" encoding=\"utf-8\" ?>\n<!DOCTYPE d>\n<d/>\n");
    QTest::newRow("encoding alone") << false << QByteArray("<?xml encoding=\"x\"?><d/>") << 2
                                    << QByteArray("<?xml  encoding=\"x\" ?>\n<d/>\n");
    // An empty element with attributes ends in " />", one without in "/>".
    QTest::newRow("empty element with attributes") << false << QByteArray("<a x='1' y=\"\"/>") << 2
                                                   << QByteArray("<a x=\"1\" y=\"\" />\n");
    QTest::newRow("text-only element")
            << true << QByteArray("<b>hi there</b>") << 4 << QByteArray("<b>hi there</b>\n");
    // Text is kept, so empty data nodes surround b. They are enough to make the content of a
    // mixed, and b is not put on a line of its own. The first row drops text and does get the
    // layout.
    QTest::newRow("empty text runs around elements are mixed content")
            << true << QByteArray("<a><b>hi there</b></a>") << 4
            << QByteArray("<a><b>hi there</b></a>\n");
    // The limit lies between "~" (7E), written as it is, and 7F, written as a reference, as are
    // the control bytes and the high bytes. The apostrophe stays plain because values are always
    // put in double quotes.
    QTest::newRow("escaping of attribute and text")
            << true
            << QByteArray("<a v=\"&quot;&amp;&lt;&gt;'&#9;&#10;&#13;~\x7F\xE9\">\x01 \xFF</a>") << 2
            << QByteArray("<a v=\"&quot;&amp;&lt;&gt;'&#x9;&#xa;&#xd;~&#x7f;&#xe9;\">&#x1; "
                          "&#xff;</a>\n");
    QTest::newRow("line feed in text becomes a reference")
            << true << QByteArray("<a>x\ny</a>") << 2 << QByteArray("<a>x&#xa;y</a>\n");
    // An XML reader turns a bare carriage return in an attribute into a blank, so it has to go out
    // as a reference to survive.
    QTest::newRow("carriage return in attribute written back")
            << false << QByteArray("<a v=\"1\r2\"/>") << 2 << QByteArray("<a v=\"1&#xd;2\" />\n");
    QTest::newRow("comment and CDATA take no line feed")
            << true << QByteArray("<a><!--c--><![CDATA[<d>]]></a>") << 2
            << QByteArray("<a><!--c--><![CDATA[<d>]]></a>\n");
    // CDATA is indented like a child but no line feed follows it, so the two blanks before b are
    // its indentation on the same line.
    QTest::newRow("CDATA among elements") << false << QByteArray("<a><![CDATA[c]]><b/></a>") << 2
                                          << QByteArray("<a>\n  <![CDATA[c]]>  <b/>\n</a>\n");
}

void tst_XmlWriter::writesLayout()
{
    QFETCH(bool, keepText);
    QFETCH(QByteArray, text);
    QFETCH(int, indent);
    QFETCH(QByteArray, written);
    XMLDocument document(keepText);
    QVERIFY(document.parse(text.constData()));
    QCOMPARE(document.toBytes(indent, 75), written);
    // The arguments of toBytes stay behind in the document as its indent and line width.
    QCOMPARE(document.indent(), indent);
    QCOMPARE(document.lineWidth(), 75);
}

void tst_XmlWriter::wrapsAttributesBeyondLineWidth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<bool>("wrapped");

    // <r> at depth 0, <abc> at depth 1: 1*2 + 1 + 3 = 6, plus (1+3+4) + (2+4+4) = 24 in all.
    QTest::newRow("exactly at the width") << 1 << 24 << false;
    // The sum of 24 leaves out the closing " />": the unwrapped line is 27 characters long and
    // still passes at width 24. At 23 it wraps.
    QTest::newRow("one beyond the width") << 1 << 23 << true;
    // Without the two blanks of indentation the sum is 4 + 18 = 22, so width 23 is enough.
    QTest::newRow("depth counts") << 0 << 23 << false;
    QTest::newRow("width 0 never wraps") << 1 << 0 << false;
}

void tst_XmlWriter::wrapsAttributesBeyondLineWidth()
{
    QFETCH(int, depth);
    QFETCH(int, lineWidth);
    QFETCH(bool, wrapped);
    XMLDocument document;
    XMLElement *abc = element("abc", {{"x", "123"}, {"yy", "4567"}});
    if (depth == 0) {
        document.setRoot(abc);
    } else {
        document.setRoot(element("r"));
        document.root()->appendChild(abc);
    }
    const QByteArray out = document.toBytes(2, lineWidth);
    const QByteArray pad(depth * 2, ' ');
    // Wrapped attributes stand one indent step deeper than their tag: 2 blanks at depth 0, 4 at
    // depth 1.
    const QByteArray inner(depth * 2 + 2, ' ');
    const QByteArray tag = wrapped ? QByteArray(pad + "<abc\n" + inner + "x=\"123\"\n" + inner
                                                + "yy=\"4567\" />\n")
                                   : QByteArray(pad + "<abc x=\"123\" yy=\"4567\" />\n");
    QVERIFY2(out.contains(tag), out.constData());
}

void tst_XmlWriter::writesProgramMadeNodes()
{
    XMLDocument document;
    XMLElement *root = element("root");
    document.setRoot(root);
    // One attribute is never wrapped, however long.
    root->appendChild(element("one", {{"a", QByteArray(200, 'v')}}));
    // A null value stays on the tag's line even when the others wrap.
    root->appendChild(
            element("two", {{"n", QByteArray()}, {"a", QByteArray(80, 'v')}, {"b", "1"}}));
    // The second element starts at 2 blanks, so its wrapped attributes start at 4. Its null value
    // is written as n="".
    const QByteArray expected = "<root>\n  <one a=\"" + QByteArray(200, 'v')
                                + "\" />\n"
                                  "  <two n=\"\"\n    a=\""
                                + QByteArray(80, 'v') + "\"\n    b=\"1\" />\n</root>\n";
    QCOMPARE(document.toBytes(2, 75), expected);

    // Text among elements is written as it stands, without layout and without wrapping.
    root->appendChild(new XMLData("tail"));
    // One data node at the end makes the whole content of root mixed. Both elements lose their
    // line feeds, and the second is no longer wrapped despite its length. The line feed after the
    // root remains.
    QCOMPARE(document.toBytes(2, 75),
             "<root><one a=\"" + QByteArray(200, 'v') + "\" /><two n=\"\" a=\""
                     + QByteArray(80, 'v') + "\" b=\"1\" />tail</root>\n");
}

void tst_XmlWriter::outputPassesXmllintAndQDom_data()
{
    QTest::addColumn<QByteArray>("text");
    for (const auto &sample : sampleDocuments())
        QTest::newRow(sample.first.constData()) << sample.second;
}

void tst_XmlWriter::outputPassesXmllintAndQDom()
{
    QFETCH(QByteArray, text);
    // Both modes matter: with text dropped the writer lays the tree out, with text kept it has to
    // leave the content alone.
    for (const bool keepText : {false, true}) {
        XMLDocument document(keepText);
        QVERIFY(document.parse(text.constData()));
        const QByteArray written = document.toBytes(2, 75);

        const QString lintError = xmllintError(written);
        QVERIFY2(lintError.isEmpty(), qPrintable(lintError + QString::fromLatin1(written)));

        QDomDocument dom;
        QString domError;
        QVERIFY2(dom.setContent(written, &domError), qPrintable(domError));
        if (!keepText) // with text kept, QDom drops the layout blanks we keep
            QCOMPARE(dumpDom(dom.documentElement()), dumpSorted(document.root()));

        // And our own reader reads back the same tree and the same bytes.
        XMLDocument again(keepText);
        QVERIFY(again.parse(written.constData()));
        if (!keepText)
            QCOMPARE(dumpTree(again.root()), dumpTree(document.root()));
        // This holds with text kept as well, so repeated reading and writing cannot make a file
        // grow or drift.
        QCOMPARE(again.toBytes(2, 75), written);
        QCOMPARE(again.doctype(), document.doctype());
    }
}

void tst_XmlWriter::keepsMixedContentWhole()
{
    const QByteArray text = "<doc>\n  <p>one <b>two</b> three<br/>\n    <i>four <u>x</u></i>"
                            "</p>\n  <q><r/>tail</q>\n</doc>";
    XMLDocument document(true);
    QVERIFY(document.parse(text.constData()));
    const QByteArray written = document.toBytes(2, 75);
    // The line feeds of the source are content here and come out as "&#xa;", while the blanks
    // after them stay as they are. The writer adds nothing between the tags, so reading the bytes
    // again gives the same tree.
    QCOMPARE(written,
             QByteArray("<doc>&#xa;  <p>one <b>two</b> three<br/>&#xa;    <i>four "
                        "<u>x</u></i></p>&#xa;  <q><r/>tail</q>&#xa;</doc>\n"));
    XMLDocument again(true);
    QVERIFY(again.parse(written.constData()));
    QCOMPARE(dumpTree(again.root()), dumpTree(document.root()));
}

void tst_XmlWriter::writesCopiesAndReadsBackAnyDepth()
{
    const int depth = 50000;
    XMLDocument document;
    XMLElement *root = document.createElement("folder");
    document.setRoot(root);
    XMLElement *innermost = root;
    // Starts at 1 because the root is already the first of the 50000 levels. The root is the one
    // element without a Name.
    for (int level = 1; level < depth; ++level) {
        XMLElement *child = document.createElement("folder");
        child->setAttribute("Name", "f");
        innermost->appendChild(child);
        innermost = child;
    }

    // A copy of the whole tree, written, is what the tree writes.
    XMLDocument copies;
    // Without a parent the copy is loose, so it can be handed to the second document as its root.
    // The cast holds because the copied node is an element.
    copies.setRoot(static_cast<XMLElement *>(copies.importNode(root, nullptr)));
    const QByteArray written = document.toBytes(2, 75);
    QCOMPARE(copies.toBytes(2, 75), written);

    // Indentation stops growing below its deepest level, so the file grows with the number of
    // elements, not with the square of their depth.
    const QList<QByteArray> lines = written.split('\n');
    const int deepest = XMLWriter::maximumIndentedDepth;
    // There is no declaration, and each start tag has its own line, so line n holds the start tag
    // at depth n. Ten levels further down the indentation must still be the same.
    QCOMPARE(lines.at(deepest), QByteArray(deepest * 2, ' ') + "<folder Name=\"f\">");
    QCOMPARE(lines.at(deepest + 10), QByteArray(deepest * 2, ' ') + "<folder Name=\"f\">");
    QCOMPARE(lines.at(depth - 1), QByteArray(deepest * 2, ' ') + "<folder Name=\"f\" />");
    // The limit is 10 million bytes. With indentation that kept growing by 2 blanks a level, the
    // start tags alone would need about 2.5 billion.
    QVERIFY2(written.size() < 200 * depth, QByteArray::number(written.size()).constData());

    XMLDocument again;
    QVERIFY(again.parse(written.constData()));
    int levels = 0;
    // The layout blanks are dropped on reading, so the first child of a folder is the next folder
    // and the loop counts all levels.
    for (const XMLNode *node = again.root(); node; node = node->firstChild())
        ++levels;
    QCOMPARE(levels, depth);
    QCOMPARE(again.toBytes(2, 75), written);

    // libxml2 reads it too, once told that deep documents are expected.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(written);
    file.flush();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--huge"), QStringLiteral("--noout"), file.fileName()});
    QVERIFY(xmllint.waitForFinished(childDeadlineMs));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
}

void tst_XmlWriter::reportsWriteFailure()
{
    XMLDocument document;
    QVERIFY(document.parse("<a><b/></a>"));
    // Writing to /dev/full fails as on a full disk.
    FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        QSKIP("no /dev/full on this system");
    // So few bytes fit into the stream's buffer, where a write seems to succeed. To return false
    // here, save has to push them out itself and not leave that to fclose.
    QVERIFY(!document.save(full, 2, 75));
    std::fclose(full);

    QTemporaryFile file;
    QVERIFY(file.open());
    FILE *out = std::fopen(QFile::encodeName(file.fileName()).constData(), "wb");
    QVERIFY(document.save(out, 2, 75));
    // The caller opens and closes the stream. Closing it before readAll makes sure that all bytes
    // have reached the file, which is read through the handle opened earlier.
    std::fclose(out);
    QCOMPARE(file.readAll(), QByteArray("<a>\n  <b/>\n</a>\n"));
}

QTEST_GUILESS_MAIN(tst_XmlWriter)
#include "tst_xmlwriter.moc"
