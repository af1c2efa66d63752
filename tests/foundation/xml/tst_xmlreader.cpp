/*
 * Checks what the reader makes of a text: the tree, the error with its place, the line of a node,
 * and the values of the declaration and DOCTYPE. The larger tests are tables of rows; each row is
 * parsed into a fresh XMLDocument and the result compared as a dumpTree picture, where "null"
 * stands for no root. A document built with true keeps character data and comments, one built with
 * false or without an argument drops them. Many rows pin down lenient behaviour, so a stricter
 * reader would fail here even where the XML standard would agree with it.
 */
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlreader.h"
#include "testregistry.h"
#include "xmltreedump.h"

#include <QTest>

class tst_XmlReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name without
    // the ending once for each row it added.
    void readsTree_data();
    void readsTree();
    void reportsErrorsWithPlace_data();
    void reportsErrorsWithPlace();
    void readsAnyDepth();
    void recordsLineOfEveryNode();
    void readsDeclarationAndDocumentType_data();
    void readsDeclarationAndDocumentType();
    void unquotedDeclarationValueEndsReadingWithoutResult();
    void buildsElementsThroughTheDocument();
};

void tst_XmlReader::readsTree_data()
{
    QTest::addColumn<bool>("keepText");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tree");

    QTest::newRow("empty child, text dropped")
            << false << QByteArray("<a><b/></a>") << QByteArray("a(b)");
    // The gaps before and after b hold no characters, yet each gives a data node. Code that walks
    // a tree with text kept has to step over these empty nodes.
    QTest::newRow("empty child, text kept")
            << true << QByteArray("<a><b/></a>") << QByteArray("a(#\"\",b,#\"\")");
    QTest::newRow("layout blanks kept as data")
            << true << QByteArray("<a>\n  <b/>\n</a>") << QByteArray("a(#\"\n  \",b,#\"\n\")");
    // The second x overwrites the value of the first, but y does not move ahead of it.
    QTest::newRow("attributes in order, repeated name keeps place")
            << false << QByteArray("<a x=\"1\" y='2' x=\"3\"/>") << QByteArray("a[x=3,y=2]");
    QTest::newRow("attribute without value dropped")
            << false << QByteArray("<a x y=\"2\" z/>") << QByteArray("a[y=2]");
    QTest::newRow("unquoted value dropped")
            << false << QByteArray("<a x=b y=\"2\"/>") << QByteArray("a[y=2]");
    QTest::newRow("blanks around equals")
            << false << QByteArray("<a x = \"1\"\n\ty\n=\n'2' >x</a>") << QByteArray("a[x=1,y=2]");
    QTest::newRow("name bytes") << false << QByteArray("<a:b-c_1 _x:y-z=\"v\"/>")
                                << QByteArray("a:b-c_1[_x:y-z=v]");
    QTest::newRow("character references")
            << true << QByteArray("<a>&#65;&#x41;&#x61;</a>") << QByteArray("a(#\"AAa\")");
    // The result of a reference is not read again: "&amp;amp;" becomes "&" followed by the plain
    // characters "amp;", not a single "&".
    QTest::newRow("named entities")
            << true << QByteArray("<a v=\"&lt;&amp;&gt;\">&quot;&apos;&amp;amp;</a>")
            << QByteArray("a[v=<&>](#\"\"'&amp;\")");
    // From 256 up a reference is stored as UTF-8, so 256 gives the two bytes C4 80. The next row
    // holds the other side of the limit, where 255 gives the one byte FF.
    QTest::newRow("references above one byte become UTF-8")
            << true << QByteArray("<a v=\"&#8364;\">&#x1F600;&#256;</a>")
            << QByteArray("a[v=\xE2\x82\xAC](#\"\xF0\x9F\x98\x80\xC4\x80\")");
    QTest::newRow("references up to 255 stay one byte")
            << true << QByteArray("<a>&#xe9;&#255;&#x0a;</a>") << QByteArray("a(#\"\xE9\xFF\n\")");
    // In turn: a name that is not predefined, a missing semicolon, no digits, a number beyond
    // U+10FFFF, a surrogate, a character that is no digit, and a bare ampersand. None is an error,
    // and not one character is lost.
    QTest::newRow("unknown forms stay as written")
            << true << QByteArray("<a>&nbsp; &#12 &#; &#x110000; &#xD800; &#1.2; & x</a>")
            << QByteArray("a(#\"&nbsp; &#12 &#; &#x110000; &#xD800; &#1.2; & x\")");
    // The search for the semicolon must stop at the closing quote. Running on would swallow the
    // quote and the attribute after it.
    QTest::newRow("reference cut off by the end of a value")
            << false << QByteArray("<a v=\"x&#65\" w=\"&amp\"/>")
            << QByteArray("a[v=x&#65,w=&amp]");
    // Only the raw carriage return in text is dropped. The one written as "&#xd;" is data the
    // document asked for and stays.
    QTest::newRow("carriage return dropped in text, kept in attribute")
            << true << QByteArray("<a v=\"1\r2\">3\r\n4&#xd;</a>")
            << QByteArray("a[v=1\r2](#\"3\n4\r\")");
    QTest::newRow("raw high bytes kept") << true << QByteArray("<a v=\"\xC3\xA9\">\xFF</a>")
                                         << QByteArray("a[v=\xC3\xA9](#\"\xFF\")");
    QTest::newRow("comment and CDATA before root discarded")
            << true << QByteArray("<!--c--><![CDATA[x]]><a/>") << QByteArray("a");
    QTest::newRow("comment kept only with text")
            << false << QByteArray("<a><!-- c --><b/></a>") << QByteArray("a(b)");
    // Two hyphens inside a comment do not end it; the full "-->" does.
    QTest::newRow("comment with inner hyphens") << true << QByteArray("<a><!-- x -- y --></a>")
                                                << QByteArray("a(#\"\",!\" x -- y \",#\"\")");
    // Unlike text and comments, CDATA survives when text is dropped. It ends at the last two of
    // the three brackets, so the first one belongs to the content, and "&" is not treated as a
    // reference.
    QTest::newRow("CDATA kept without text")
            << false << QByteArray("<a><![CDATA[<x> & ]]]></a>") << QByteArray("a(C\"<x> & ]\")");
    QTest::newRow("last of several top-level elements")
            << false << QByteArray("<a/><b/>\n<c x=\"1\"/>") << QByteArray("c[x=1]");
    // A slash right after ">" must not be taken for the start of an end tag or for the end of an
    // empty element.
    QTest::newRow("text beginning with a slash") << true << QByteArray("<a>/x<b x=\"1\">/</b></a>")
                                                 << QByteArray("a(#\"/x\",b[x=1](#\"/\"),#\"\")");
    QTest::newRow("stray end tag ignored") << false << QByteArray("</x><a/>") << QByteArray("a");
    // The end tag holds a blank where its name should be. It closes b without being compared, so
    // this is no mismatch.
    QTest::newRow("end tag without name closes innermost")
            << false << QByteArray("<a><b></ ></a>") << QByteArray("a(b)");
    // The unknown word goes, along with the blank after it, and what follows becomes a data node
    // of its own, closing "?>" or ">" included.
    QTest::newRow("unknown declaration is character data")
            << true << QByteArray("<a><!ENTITY x><?pi y?></a>")
            << QByteArray("a(#\"\",#\"x>\",#\"y?>\")");
    QTest::newRow("text outside elements ignored")
            << true << QByteArray("  <a>x</a> tail") << QByteArray("a(#\"x\")");
    // Blanks before the first tag do no harm, as the row above shows, but an x there leaves the
    // document without a root. Reading still reports success.
    QTest::newRow("leading text gives nothing")
            << false << QByteArray("x<a/>") << QByteArray("null");
    QTest::newRow("empty text") << false << QByteArray("") << QByteArray("null");
    // No element is open when the text ends, so the cut comment is not an error. The same cut
    // inside an open element is one, as the error rows show.
    QTest::newRow("truncated comment after root")
            << true << QByteArray("<a/><!-- cut") << QByteArray("a");
}

void tst_XmlReader::readsTree()
{
    QFETCH(bool, keepText);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tree);
    XMLDocument document(keepText);
    // Success is expected for the "null" rows too, so a caller cannot take a true result as proof
    // that there is a root.
    QVERIFY2(document.parse(text.constData()), document.errorText().constData());
    QCOMPARE(dumpTree(document.root()), tree);
}

void tst_XmlReader::reportsErrorsWithPlace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("tree");

    QTest::newRow("attribute beginning with a digit")
            << QByteArray("<a>\n <b x=\"1\" 2y=\"3\"/></a>") << QByteArray("bad tagName") << 1 << 10
            << QByteArray("null");
    // The place reported is that of the blank after "<", where a name should begin: "<a>x <" is
    // six characters long, so column 6.
    QTest::newRow("tag without name") << QByteArray("<a>x < y</a>") << QByteArray("bad tagName")
                                      << 0 << 6 << QByteArray("null");
    QTest::newRow("mismatched end tag of the first element")
            << QByteArray("<a>\n  <b></c></a>") << QByteArray("tagName mismatch") << 1 << 7
            << QByteArray("null");
    // Whole names are compared, so "ab" does not pass for "a" although it begins with it. The tree
    // is "r" because that element was already closed; the unfinished one is thrown away.
    QTest::newRow("mismatch after a closed top-level element")
            << QByteArray("<r/>\n<a></ab>") << QByteArray("tagName mismatch") << 1 << 5
            << QByteArray("r");
    // A text that ends too early reports the place behind its last character, here after the four
    // characters of "<b/>".
    QTest::newRow("root never closed")
            << QByteArray("<a>\n<b/>") << QByteArray("unexpected end of document") << 1 << 4
            << QByteArray("null");
    QTest::newRow("cut inside an attribute value")
            << QByteArray("<a x=\"1") << QByteArray("unexpected end of document") << 0 << 7
            << QByteArray("null");
    QTest::newRow("cut inside a comment")
            << QByteArray("<a><!-- x\n") << QByteArray("unexpected end of document") << 1 << 0
            << QByteArray("null");
    QTest::newRow("cut inside an end tag")
            << QByteArray("<a></a") << QByteArray("unexpected end of document") << 0 << 6
            << QByteArray("null");
    QTest::newRow("second top-level element open")
            << QByteArray("<a/><b>") << QByteArray("unexpected end of document") << 0 << 7
            << QByteArray("a");
}

void tst_XmlReader::reportsErrorsWithPlace()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, message);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QByteArray, tree);
    for (const bool keepText : {false, true}) {
        XMLDocument document(keepText);
        QVERIFY(!document.parse(text.constData()));
        QCOMPARE(document.errorText(), message);
        QCOMPARE(document.errorLine(), line);
        QCOMPARE(document.errorColumn(), column);
        // Starts at -1, which is no valid line, so a lastError that forgot to write the line would
        // show even where 0 is expected.
        int lastLine = -1;
        QCOMPARE(document.lastError(&lastLine), message);
        QCOMPARE(lastLine, line);
        QCOMPARE(dumpTree(document.root()), tree);
    }
}

void tst_XmlReader::readsAnyDepth()
{
    // Far deeper than recursion over the program's stack could take.
    const int depth = 200000;
    const QByteArray text = QByteArray("<e a='1'>").repeated(depth) + "<last/>"
                            + QByteArray("</e>").repeated(depth);
    XMLDocument document;
    QVERIFY(document.parse(text.constData()));
    int levels = 0;
    const XMLNode *innermost = nullptr;
    // Following first children reaches the bottom only because this document drops text. With text
    // kept, the first child would be an empty data node.
    for (const XMLNode *node = document.root(); node; node = node->firstChild()) {
        ++levels;
        innermost = node;
    }
    QCOMPARE(levels, depth + 1);
    QCOMPARE(dumpTree(innermost), QByteArray("last"));
    QCOMPARE(dumpTree(innermost->parent()), QByteArray("e[a=1](last)"));

    // Unclosed, every level is still freed, and the end is reported.
    QVERIFY(!document.parse(QByteArray("<e>").repeated(depth).constData()));
    QCOMPARE(document.errorText(), QByteArray("unexpected end of document"));
    QVERIFY(!document.root());
}

void tst_XmlReader::recordsLineOfEveryNode()
{
    XMLDocument document(true);
    QVERIFY(document.parse("<a>\n<b/>\n\n  <c>\r\ntext<!--x\n-->\n</c></a>"));
    const XMLNode *a = document.root();
    QCOMPARE(a->line(), 0);
    const XMLNode *data = a->firstChild();
    QCOMPARE(data->line(), 1); // starts on the line feed it begins with
    const XMLNode *b = data->nextSibling();
    QCOMPARE(dumpTree(b), QByteArray("b"));
    QCOMPARE(b->line(), 1);
    const XMLNode *c = b->nextSibling()->nextSibling();
    QCOMPARE(dumpTree(c), QByteArray("c(#\"\ntext\",!\"x\n\",#\"\n\")"));
    QCOMPARE(c->line(), 3);
    QCOMPARE(c->firstChild()->nextSibling()->line(), 4);
    QCOMPARE(c->firstChild()->nextSibling()->nextSibling()->line(), 6);
}

void tst_XmlReader::readsDeclarationAndDocumentType_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("doctype");

    QTest::newRow("declaration and name-only DOCTYPE")
            << QByteArray("<?xml version=\"1.0\" encoding='UTF-8'?>\n<!DOCTYPE Pelvane_x>\n<a/>")
            << QByteArray("1.0") << QByteArray("UTF-8") << QByteArray("Pelvane_x");
    // The version comes out as "&amp;", since references are not resolved in the declaration.
    QTest::newRow("other pseudo-attributes ignored, raw bytes")
            << QByteArray("<?xml standalone=\"yes\" version = \"&amp;\" ?><a/>")
            << QByteArray("&amp;") << QByteArray() << QByteArray();
    QTest::newRow("DOCTYPE with external identifier stores nothing")
            << QByteArray("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>") << QByteArray() << QByteArray()
            << QByteArray();
    // The ">" of the inner ENTITY must not end the DOCTYPE. If it did, "]" would be read as
    // leading text, no root would result, and the final check would fail.
    QTest::newRow("DOCTYPE with internal subset stores nothing")
            << QByteArray("<!DOCTYPE a [ <!ENTITY e \"x\"> ]>\n<a>&e;</a>") << QByteArray()
            << QByteArray() << QByteArray();
    QTest::newRow("DOCTYPE with blanks before the end")
            << QByteArray("<!DOCTYPE  a  ><a/>") << QByteArray() << QByteArray() << QByteArray("a");
}

void tst_XmlReader::readsDeclarationAndDocumentType()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, doctype);
    XMLDocument document;
    QVERIFY(document.parse(text.constData()));
    QCOMPARE(document.version(), version);
    // A null QByteArray compares equal to an empty one, so only isNull shows that a value was
    // never set.
    QCOMPARE(document.version().isNull(), version.isNull());
    QCOMPARE(document.encoding(), encoding);
    QCOMPARE(document.doctype(), doctype);
    QCOMPARE(document.doctype().isNull(), doctype.isNull());
    QVERIFY(document.root());
}

void tst_XmlReader::unquotedDeclarationValueEndsReadingWithoutResult()
{
    XMLDocument document;
    QVERIFY(document.parse("<a/>"));
    // The version has no quotes. Reading stops there without an error, and the root of the first
    // parse is gone as well.
    QVERIFY(document.parse("<?xml version=1.0?><a><b/></a>"));
    QVERIFY(!document.root());
}

class CountingDocument : public XMLDocument
{
public:
    using XMLDocument::XMLDocument;
    XMLElement *createElement(const QByteArray &name) override
    {
        names.append(name);
        // The element gets another name than the text asked for, so the test can tell which of the
        // two the reader compares with an end tag.
        return XMLDocument::createElement("made-" + name);
    }
    QList<QByteArray> names;
};

void tst_XmlReader::buildsElementsThroughTheDocument()
{
    CountingDocument document;
    // The end tags are checked against the names the factory gave.
    QVERIFY(!document.parse("<a><b/></a>"));
    QCOMPARE(document.names, (QList<QByteArray>{"a", "b"}));
    document.names.clear();
    QVERIFY(document.parse("<a><b/></made-a>"));
    QCOMPARE(dumpTree(document.root()), QByteArray("made-a(made-b)"));
}

QTEST_GUILESS_MAIN(tst_XmlReader)
#include "tst_xmlreader.moc"
