/*
 * Runs small XML documents through the XmlPP preprocessor and compares the resulting tree,
 * flattened to one string, with an expected string. The inputs are written to a temporary folder
 * first, since loadFile and loadXmlDocument take a path and includes are resolved from the
 * including file. Errors and warnings are checked through a trace file that all the tests append
 * to, so a start offset is taken before each test. The last tests cover the limits on nesting
 * depth and on the number of elements a run may produce.
 */
#include "testregistry.h"
#include "xmlpptestfiles.h"

#include "foundation/hexception.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "foundation/xml/xmlpp.h"
#include "projects/macroexpander.h"
#include "script/xmlppserviceregistration.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Elements with their attributes in document order, and text as #"text".
QString dump(const QDomNode &node)
{
    // Walks the siblings with a loop and the children by recursion, so the call depth equals the
    // nesting depth of the tree. An element e with a='1' and an empty c that holds the text hi
    // gives e[a=1,c=](#"hi").
    QString out;
    for (QDomNode child = node; !child.isNull(); child = child.nextSibling()) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        // Text is handled before the element conversion because toElement() gives a null element
        // for a text node, which the check further down would skip.
        if (child.isText()) {
            out += QStringLiteral("#\"") + child.toText().data() + QLatin1Char('"');
            continue;
        }
        const QDomElement element = child.toElement();
        // Nodes that are neither text nor elements, such as comments, contribute no name of their
        // own.
        if (element.isNull())
            continue;
        out += element.tagName();
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList pairs;
        for (int i = 0; i < attributes.count(); ++i)
            pairs.append(attributes.item(i).nodeName() + QLatin1Char('=')
                         + attributes.item(i).nodeValue());
        // QDomNamedNodeMap promises no order, so the pairs are sorted to let the expected strings
        // be written down. That is why the expected strings list attributes alphabetically,
        // whatever their order in the source.
        pairs.sort();
        if (!pairs.isEmpty())
            out += QLatin1Char('[') + pairs.join(QLatin1Char(',')) + QLatin1Char(']');
        // Brackets appear only when there is a child node, so an element emptied by the
        // preprocessor shows as a bare name, as a does in "r(a,seen)".
        if (!element.firstChild().isNull())
            out += QLatin1Char('(') + dump(element.firstChild()) + QLatin1Char(')');
    }
    return out;
}

// The exception carries its text as local 8-bit bytes. It is decoded here so that it can be
// compared with messages built from QString paths.
QString messageOf(const HException &exception)
{
    return QString::fromLocal8Bit(exception.message);
}

} // namespace

// The slots ending in _data fill the rows for the slot of the same name, and QTest runs that slot
// once per row. All the tests share one temporary folder and one trace file, so a file name used
// twice means the later write replaces the earlier content.
class TestXmlPPDom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void directives_data();
    void directives();
    void expandDefinitionOfDate();
    void includes_data();
    void includes();
    void refusedIncludes_data();
    void refusedIncludes();
    void loadFileReportsParseErrors();
    void loadFileKeepsItsOwnVariables();
    void loadXmlDocumentOutputKinds_data();
    void loadXmlDocumentOutputKinds();
    void loadXmlDocumentErrors();
    void findDefineElement_data();
    void findDefineElement();
    void combinations();
    void deepDocumentsAreRefusedWithTheirPlace();
    void includesMayNotNestDeeperThanTheDomTakes();
    void includesThatMultiplyStopTheRun();

private:
    // The preprocessor with the macro expander and the expression language behind it.
    ScriptXmlPPServices m_xmlServices;
    // Declared after m_xmlServices, so it is constructed later and destroyed earlier. The
    // registered pointer therefore refers to a live object for as long as the registration exists.
    Service<XmlPPServices>::Registration m_xmlRegistration{&m_xmlServices};
    QString traceText() const;
    // Loads the text as a file of the test folder and answers the tree it gives.
    QString preprocessFile(const QByteArray &text, const QString &defines, bool expandAll);

    QTemporaryDir m_dir;
    // Size of the trace file when the current test or data row began. Whatever lies beyond it was
    // written by that test.
    qint64 m_traceStart = 0;
};

void TestXmlPPDom::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The engine's errors and warnings go to the trace output, which this test reads.
    static const QByteArray tracePath = QFile::encodeName(m_dir.filePath("trace.txt"));
    traceOutputPath = tracePath.constData();
    traceLevelMask = 3;
}

void TestXmlPPDom::init()
{
    // QTest calls init() before each test function and again before each data row, so the messages
    // of one row do not show up in the next. A file that does not exist yet has size 0, which is
    // the right offset for the first test.
    m_traceStart = QFileInfo(m_dir.filePath("trace.txt")).size();
}

QString TestXmlPPDom::traceText() const
{
    QFile file(m_dir.filePath("trace.txt"));
    // The file may not exist while nothing has been traced. That counts as no messages, not as a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(m_traceStart);
    return QString::fromUtf8(file.readAll());
}

QString TestXmlPPDom::preprocessFile(const QByteArray &text, const QString &defines, bool expandAll)
{
    // The document lies directly in the test folder, so an include of 'pkg/part.xml' finds the
    // files that includes_data() puts there.
    const QString path = writeFile(m_dir.filePath("doc.xml"), text);
    XmlPP preprocessor;
    // The marker text differs from all the expected trees, so a failed load shows up in the
    // comparison instead of passing for an empty document.
    if (!preprocessor.loadFile(path, defines, expandAll, nullptr, nullptr))
        return QStringLiteral("not loaded");
    return dump(preprocessor.doc.documentElement());
}

void TestXmlPPDom::directives_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("defines");
    QTest::addColumn<bool>("expandAll");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("trace");

    // A variable is not scoped to the element that defines it: x is set inside a and still holds
    // in the sibling that follows. The define disappears and the if is replaced by its children,
    // leaving r(a,seen).
    QTest::newRow("define is seen everywhere after it")
            << QByteArray("<r><a><define name='x' value='1'/></a><if x='1'><seen/></if></r>")
            << QString() << false << QStringLiteral("r(a,seen)") << QString();
    // A define without a value warns and leaves y undefined, so the ifdef drops its content. The
    // warning speaks of <define_macro> for a plain <define> as well.
    QTest::newRow("define_macro and its warning")
            << QByteArray("<r><define_macro name='x' value='2'/><define name='y'/>"
                          "<ifdef name='y'><no/></ifdef><if x='2'><yes/></if></r>")
            << QString() << false << QStringLiteral("r(yes)")
            << QStringLiteral("warning: XmlPP::processConditionals(): missing name and/or value "
                              "in <define_macro>\n");
    // An if without a condition stays in the tree, but its children are still processed. The ifdef
    // inside goes away because q is undefined, and b remains.
    QTest::newRow("if needs one condition")
            << QByteArray("<r><if><ifdef name='q'><a/></ifdef><b/></if></r>") << QString() << false
            << QStringLiteral("r(if(b))")
            << QStringLiteral("warning: XmlPP::processConditionals(): one condition required "
                              "for <if[not]>\n");
    // The value list is split at commas: v is c, which is not in 'a,b', so ifnot keeps x. The if
    // on the undefined u does not hold, yet it leaves u defined, which is why the ifndef after it
    // is dropped and the ifdef gives y.
    QTest::newRow("ifnot, ifndef and a defining if")
            << QByteArray("<r><ifnot v='a,b'><x/></ifnot><if u=','><no/></if>"
                          "<ifndef name='u'><no/></ifndef><ifdef name='u'><y/></ifdef></r>")
            << QStringLiteral("v=c") << false << QStringLiteral("r(x,y)") << QString();
    // With s=c no case matches and the last of the two defaults wins, giving d2. With t=a the case
    // is taken, so a switch without a default works too.
    QTest::newRow("switch") << QByteArray(
            "<r><switch name='s'><case value='a,b'><ab/></case><default><d1/>"
            "</default><default><d2/></default></switch>"
            "<switch name='t'><case value='a'><ta/></case></switch></r>")
                            << QStringLiteral("s=c;t=a") << false << QStringLiteral("r(d2,ta)")
                            << QString();
    // lowercase and underscore_spaces act by being present, even with an empty value, and turn
    // "Big Name" into big_name. An unknown name gives its default, or no node at all when it has
    // none.
    QTest::newRow("expand_definition")
            << QByteArray("<r><expand_definition name='n' lowercase='' underscore_spaces=''/>"
                          "<expand_definition name='missing' default='Plan B'/>"
                          "<expand_definition name='missing'/><if k='1'><after/></if></r>")
            << QStringLiteral("n=Big Name;k=1") << false
            << QStringLiteral("r(#\"big_name\",#\"Plan B\",after)") << QString();
    // Only the listed attributes are expanded, so b keeps $(v). The listed c does not exist and is
    // created empty, the blank entry between the commas adds nothing, and expand_attributes itself
    // is removed.
    QTest::newRow("expand_attributes")
            << QByteArray("<r><e expand_attributes='a,,c' a='$(v)' b='$(v)'/></r>")
            << QStringLiteral("v=1") << false << QStringLiteral("r(e[a=1,b=$(v),c=])") << QString();
    // With expandAll the attributes of all elements are expanded, the root included. An unknown
    // macro stays as written, so $(v)$(w) becomes 1$(w).
    QTest::newRow("expand all") << QByteArray("<r x='$(v)'><e a='$(v)$(w)'/></r>")
                                << QStringLiteral("v=1") << true
                                << QStringLiteral("r[x=1](e[a=1$(w)])") << QString();
    // ifex and for are not directives for loadFile. They pass through with their attributes and
    // children.
    QTest::newRow("own-tree directives are ordinary here")
            << QByteArray("<r><ifex expression='1'><a/></ifex><for index='i'/></r>") << QString()
            << false << QStringLiteral("r(ifex[expression=1](a),for[index=i])") << QString();
}

void TestXmlPPDom::directives()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, defines);
    QFETCH(bool, expandAll);
    QFETCH(QString, expected);
    QFETCH(QString, trace);

    QCOMPARE(preprocessFile(text, defines, expandAll), expected);
    // The whole trace is compared, so a row with an empty expectation also requires that the
    // preprocessor stayed silent.
    QCOMPARE(traceText(), trace);
}

void TestXmlPPDom::expandDefinitionOfDate()
{
    const QString path
            = writeFile(m_dir.filePath("date.xml"), "<r><expand_definition name='Date'/></r>");
    // The expected text is taken before and after the load, because midnight may pass in between.
    // One of the two then has to match.
    QString before;
    QVERIFY(MacroExpander::dynamicDateTimeMacro(QStringLiteral("Date"), &before));
    XmlPP preprocessor;
    QVERIFY(preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
    QString after;
    MacroExpander::dynamicDateTimeMacro(QStringLiteral("Date"), &after);
    const QString shown = preprocessor.doc.documentElement().text();
    QVERIFY2(shown == before || shown == after, qPrintable(shown));
    // Checks the shape of the text by a round trip. A text in another format would parse to an
    // invalid date, whose string is empty and differs from what was shown.
    QCOMPARE(shown,
             QDate::fromString(shown, QStringLiteral("d MMMM yyyy"))
                     .toString(QStringLiteral("d MMMM yyyy")));
}

void TestXmlPPDom::includes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("defines");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("trace"); // "%1" stands for the document's folder

    // These files are shared by the rows below, which do not change them. The include inside
    // part.xml names 'sub/leaf.xml', which exists only relative to pkg, so it also tests that
    // nested paths start from the including file.
    writeFile(m_dir.filePath("pkg/part.xml"),
              "<part a='$(v)'><define name='inner' value='1'/><ifdef name='v'><v/></ifdef>"
              "<include filename='sub/leaf.xml'/></part>");
    writeFile(m_dir.filePath("pkg/sub/leaf.xml"), "<leaf/>");
    writeFile(m_dir.filePath("pkg/latin1.txt"), "caf\xe9 <b>&amp;");
    writeFile(m_dir.filePath("pkg/broken.xml"), "<a>\n<b></a>");
    writeFile(m_dir.filePath("pkg/self.xml"), "<s><include filename='self.xml'/></s>");

    // Without expand_macros the root keeps $(v) literally, although the ifdef inside the file does
    // see v. The variable inner, defined in the included file, is still set for the document that
    // includes it.
    QTest::newRow("root stays, define leaks out")
            << QByteArray("<r><include filename='pkg/part.xml'/><ifdef name='inner'><i/></ifdef>"
                          "</r>")
            << QStringLiteral("v=1") << QStringLiteral("r(part[a=$(v)](v,leaf),i)") << QString();
    // no_root puts the children of part in place of the include. The v needed by the ifdef comes
    // from the macros attribute alone, since the run has no defines.
    QTest::newRow("no_root and macros")
            << QByteArray("<r><include filename='pkg/part.xml' no_root='' macros='v=2' "
                          "expand_macros=''/></r>")
            << QString() << QStringLiteral("r(v,leaf)") << QString();
    // The same include with its root kept shows what expand_macros does: a='$(v)' becomes a=2.
    QTest::newRow("macros expand the root")
            << QByteArray("<r><include filename='pkg/part.xml' macros='v=2' expand_macros=''/>"
                          "</r>")
            << QString() << QStringLiteral("r(part[a=2](v,leaf))") << QString();
    // The file's content becomes one text node and is not parsed, so <b>&amp; stays as written.
    // class and style are copied to the new element, while the empty id is left out.
    QTest::newRow("text with an encoding")
            << QByteArray("<r><include filename='pkg/latin1.txt' type='text' encoding='ISO-8859-1'"
                          " tag='code' class='c' id='' style='s'/></r>")
            << QString() << QStringLiteral("r(code[class=c,style=s](#\"caf\u00e9 <b>&amp;\"))")
            << QString();
    // Without an encoding the byte 0xE9 gives the same letter as with ISO-8859-1. Without a tag
    // the text is wrapped in pre.
    QTest::newRow("text without an encoding")
            << QByteArray("<r><include filename='pkg/latin1.txt' type='text'/></r>") << QString()
            << QStringLiteral("r(pre(#\"caf\u00e9 <b>&amp;\"))") << QString();
    // An include whose file cannot be opened is left in the tree with its children, and the load
    // as a whole still succeeds.
    QTest::newRow("missing text include stays")
            << QByteArray("<r><include filename='pkg/none.txt' type='text'><b/></include></r>")
            << QString() << QStringLiteral("r(include[filename=pkg/none.txt,type=text](b))")
            << QStringLiteral("error: XmlPP::processConditionals could not open include file "
                              "%1/pkg/none.txt\n");
    QTest::newRow("missing filename")
            << QByteArray("<r><include/></r>") << QString() << QStringLiteral("r(include)")
            << QStringLiteral("error: XmlPP::processConditionals(): missing filename in "
                              "<include>\n");
    // When the included file does not parse, no_root makes the include give way to its own
    // children, here b. The expected trace ends where the parser's wording begins.
    QTest::newRow("parse error with no_root")
            << QByteArray("<r><include filename='pkg/broken.xml' no_root=''><b/></include></r>")
            << QString() << QStringLiteral("r(b)")
            << QStringLiteral("error: XmlPP: error reading XML - ");
    // The file is included once from the document. The include found inside it is refused and
    // remains as an ordinary element, which ends the recursion.
    QTest::newRow("self inclusion")
            << QByteArray("<r><include filename='pkg/self.xml'/></r>") << QString()
            << QStringLiteral("r(s(include[filename=self.xml]))")
            << QStringLiteral("error: XmlPP::processConditionals(): error: include file "
                              "'%1/pkg/self.xml' includes itself\n");
}

void TestXmlPPDom::includes()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, defines);
    QFETCH(QString, expected);
    QFETCH(QString, trace);

    QCOMPARE(preprocessFile(text, defines, false), expected);
    // Parser messages are Qt's own; only the beginning of that one is ours.
    QVERIFY2(traceText().startsWith(trace.replace("%1", m_dir.path())), qPrintable(traceText()));
    // Every string starts with an empty one, so the check above cannot notice an unexpected
    // message. This comparison does.
    QCOMPARE(traceText().isEmpty(), trace.isEmpty());
}

void TestXmlPPDom::refusedIncludes_data()
{
    QTest::addColumn<QByteArray>("filename");
    QTest::addColumn<QString>("reason");

    // The document of these rows is written to docs, so secret.txt one folder above lies outside
    // and docs/page/inner.txt lies inside.
    writeFile(m_dir.filePath("secret.txt"), "secret");
    writeFile(m_dir.filePath("docs/page/inner.txt"), "inner");
    QTest::newRow("parent folder")
            << QByteArray("../secret.txt") << QStringLiteral("lies outside '%1/docs'");
    QTest::newRow("absolute") << QFile::encodeName(m_dir.filePath("secret.txt"))
                              << QStringLiteral("is an absolute path");
    // page/.. leads back to docs and the second .. leaves it, so the path ends at secret.txt in
    // the test folder. Looking only at how the name starts would not reveal that.
    QTest::newRow("climbing back in and out")
            << QByteArray("page/../../secret.txt") << QStringLiteral("lies outside '%1/docs'");
}

void TestXmlPPDom::refusedIncludes()
{
    QFETCH(QByteArray, filename);
    QFETCH(QString, reason);
    const QString path
            = writeFile(m_dir.filePath("docs/doc.xml"),
                        "<r><include type='text' filename='" + filename
                                + "'/>"
                                  "<include type='text' filename='page/inner.txt'/></r>");
    XmlPP preprocessor;
    QVERIFY(preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
    // The second include stands after the refused one and is still carried out. A refusal leaves
    // its element in place and does not stop the run or fail the load.
    QCOMPARE(dump(preprocessor.doc.documentElement()),
             QStringLiteral("r(include[filename=%1,type=text],pre(#\"inner\"))")
                     .arg(QString::fromUtf8(filename)));
    // The reason names the folder with symbolic links resolved, which can differ from m_dir.path()
    // where the temporary folder is itself reached through a link.
    const QString canonical = QFileInfo(m_dir.path()).canonicalFilePath();
    // The message quotes an absolute name as given. A relative one is joined to the document's
    // folder without being simplified, as in docs/../secret.txt.
    const QString written = QDir::isAbsolutePath(QString::fromUtf8(filename))
                                    ? QString::fromUtf8(filename)
                                    : m_dir.filePath("docs/" + QString::fromUtf8(filename));
    QCOMPARE(traceText(),
             QStringLiteral("error: XmlPP::processConditionals(): error: include "
                            "file '%1' ")
                             .arg(written)
                     + reason.replace("%1", canonical) + QLatin1Char('\n'));
}

void TestXmlPPDom::loadFileReportsParseErrors()
{
    const QString path = writeFile(m_dir.filePath("bad.xml"), "<r>\n  <a>\n</r>");
    XmlPP preprocessor;
    int line = -1;
    int column = -1;
    QVERIFY(!preprocessor.loadFile(path, QString(), false, &line, &column));
    // The parser notices the unclosed a at the end tag of r, which is on the third line. The exact
    // column is the parser's affair, so any positive value will do.
    QCOMPARE(line, 3);
    QVERIFY(column > 0);
    // Line and column are optional, and null pointers have to be accepted on the failure path too.
    // The load after this one fails because its file does not exist.
    QVERIFY(!preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
    QVERIFY(!preprocessor.loadFile(m_dir.filePath("none.xml"), QString(), false, &line, &column));
}

void TestXmlPPDom::loadFileKeepsItsOwnVariables()
{
    const QString path = writeFile(m_dir.filePath("own.xml"),
                                   "<r><define name='set' value='1'/><if host_os='linux'><l/></if>"
                                   "<if extra='yes'><e/></if></r>");
    XmlPP preprocessor;
    QVERIFY(preprocessor.loadFile(path, QStringLiteral("extra=yes"), false, nullptr, nullptr));
    // host_os is set neither by the document nor by the defines, so l shows that the predefined
    // variables apply. e shows the same for the defines passed in.
    QCOMPARE(dump(preprocessor.doc.documentElement()), QStringLiteral("r(l,e)"));
    // Neither set from the document nor extra from the defines may remain after the load.
    // Otherwise they would carry over into the next file loaded with the same object.
    QCOMPARE(preprocessor.variables, xmlppPredefinedVariables());
}

void TestXmlPPDom::loadXmlDocumentOutputKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 0 << QStringLiteral("r(none)");
    QTest::newRow("print") << 1 << QStringLiteral("r(print)");
    QTest::newRow("html") << 2 << QStringLiteral("r(html)");
    // A kind without a meaning of its own behaves like 0, and the switch on output falls to its
    // default.
    QTest::newRow("other") << 7 << QStringLiteral("r(none)");
}

void TestXmlPPDom::loadXmlDocumentOutputKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const QString path = writeFile(
            m_dir.filePath("page.xml"),
            "<r><switch name='output'><case value='print'><print/></case><case value='html'>"
            "<html/></case><default><none/></default></switch></r>");
    const QDomDocument document = loadXmlDocument(path, kind);
    QCOMPARE(dump(document.documentElement()), expected);
}

void TestXmlPPDom::loadXmlDocumentErrors()
{
    const QString missing = m_dir.filePath("missing.xml");
    try {
        loadXmlDocument(missing, 0);
        // QFAIL is reached only when no exception came, so a silent success cannot pass for the
        // expected failure.
        QFAIL("no exception for a missing file");
    } catch (const HException &exception) {
        QCOMPARE(messageOf(exception), QStringLiteral("cannot open xml file ") + missing);
    }
    const QString unclosed = writeFile(m_dir.filePath("unclosed.xml"), "<r>\n<a>\n</r>\n");
    try {
        loadXmlDocument(unclosed, 0);
        QFAIL("no exception for an unclosed element");
    } catch (const HException &exception) {
        const QString message = messageOf(exception);
        // The parser's wording stands in the middle of the message, so the start and the end are
        // checked separately and the middle is left open.
        QVERIFY2(message.startsWith(QStringLiteral("Cannot load xml file: ") + unclosed
                                    + QStringLiteral(" - ")),
                 qPrintable(message));
        QVERIFY2(QRegularExpression(QStringLiteral(" line: 3 column: \\d+$"))
                         .match(message)
                         .hasMatch(),
                 qPrintable(message));
    }
}

void TestXmlPPDom::findDefineElement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // the "id" of the element found

    // The search goes depth first in document order. The x inside a/b comes before the one
    // directly under the root, although that one lies less deep.
    QTest::newRow("nested before later sibling") << QStringLiteral("x") << QStringLiteral("deep");
    QTest::newRow("define_macro") << QStringLiteral("m") << QStringLiteral("macro");
    // The document holds a <Define> with this name, but tag names are matched with their case, so
    // nothing is found.
    QTest::newRow("case-sensitive tag") << QStringLiteral("c") << QString();
    QTest::newRow("unknown") << QStringLiteral("nothing") << QString();
}

void TestXmlPPDom::findDefineElement()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral(
            "<r><a><b><define name='x' id='deep'/></b></a><define name='x' id='late'/>"
            "<define_macro name='m' id='macro'/><Define name='c' id='upper'/></r>")));
    // The leading :: is needed because this test method has the same name and would hide the free
    // function.
    const QDomElement found = ::findDefineElement(document.documentElement(), name);
    QCOMPARE(found.attribute(QStringLiteral("id")), expected);
    // A null element also answers an empty id, so the comparison above cannot tell "not found"
    // from an element without an id.
    QCOMPARE(found.isNull(), expected.isEmpty());
    // The index by name holds the same element.
    const QDomElement indexed = ::defineElements(document.documentElement()).value(name);
    // QDomNode equality means the same node, not equal content. For the duplicate x the index must
    // therefore keep the first element as well, and for unknown names both sides are null.
    QCOMPARE(indexed, found);
}

void TestXmlPPDom::combinations()
{
    QList<QStringList> result;
    appendCombinations({{"1", "2"}, {"x", "y"}}, result, 0, QStringList());
    // The last list varies fastest. The function appends to result, so it has to be cleared before
    // the next call.
    QCOMPARE(result, (QList<QStringList>{{"1", "x"}, {"1", "y"}, {"2", "x"}, {"2", "y"}}));
    result.clear();
    appendCombinations({}, result, 0, QStringList());
    // No lists give one empty combination, not zero combinations, so a caller looping over the
    // result still runs once.
    QCOMPARE(result, QList<QStringList>{QStringList()});
}

void TestXmlPPDom::deepDocumentsAreRefusedWithTheirPlace()
{
    // Qt's DOM recursed through a document nested this deep until the stack ended.
    const QString path = writeFile(m_dir.filePath("deep.xml"),
                                   "<r>\n" + QByteArray("<e>").repeated(50000)
                                           + QByteArray("</e>").repeated(50000) + "</r>");
    XmlPP preprocessor;
    int line = -1;
    int column = -1;
    QVERIFY(!preprocessor.loadFile(path, QString(), false, &line, &column));
    QCOMPARE(line, 2);
    // r is level 1, so the 1,000th <e> is level 1,001. The 999 tags before it on the line take 3
    // characters each, which puts it at column 999 * 3 + 1 = 2998.
    QCOMPARE(column, 2998); // the first start tag 1,001 levels down
    try {
        loadXmlDocument(path, 0);
        QFAIL("no exception for a document nested too deeply");
    } catch (const HException &exception) {
        QCOMPARE(messageOf(exception),
                 QStringLiteral("Cannot load xml file: ") + path
                         + " - elements nested deeper than 1000 levels line: 2 column: 2998");
    }
    // As deep as the limit is read.
    writeFile(path, QByteArray("<e>").repeated(1000) + QByteArray("</e>").repeated(1000));
    // There is no r around the elements this time, so 1,000 tags make exactly 1,000 levels and the
    // limit itself is still allowed.
    QVERIFY(preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
}

void TestXmlPPDom::includesMayNotNestDeeperThanTheDomTakes()
{
    // Each file is shallow; the levels an include adds count from where it stands.
    writeFile(m_dir.filePath("nest/part.xml"),
              "<part>" + QByteArray("<e>").repeated(600) + QByteArray("</e>").repeated(600)
                      + "</part>");
    // The first include stands below r and 600 e, and part.xml adds 601 levels, which makes 1,202
    // and is too deep. The second stands directly below r and reaches only 602, so it is accepted.
    const QString path = writeFile(
            m_dir.filePath("nest/doc.xml"),
            "<r>" + QByteArray("<e>").repeated(600) + "<include filename='part.xml'/>"
                    + QByteArray("</e>").repeated(600) + "<include filename='part.xml'/></r>");
    XmlPP preprocessor;
    // An include that would nest too deeply is refused like one that does not parse: it is traced
    // and the load goes on.
    QVERIFY(preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
    QDomElement deep = preprocessor.doc.documentElement();
    // Steps from r to the innermost of the 600 e elements, where the refused include must still be
    // standing.
    for (int i = 0; i < 600; ++i)
        deep = deep.firstChildElement();
    QCOMPARE(deep.firstChildElement().tagName(), QStringLiteral("include"));
    QCOMPARE(preprocessor.doc.documentElement().lastChildElement().tagName(),
             QStringLiteral("part"));
    QVERIFY2(traceText().startsWith("error: XmlPP: error reading XML - elements nested deeper "
                                    "than 1000 levels on line 1 column "),
             qPrintable(traceText()));
}

void TestXmlPPDom::includesThatMultiplyStopTheRun()
{
    // Each file includes the next twenty times: 800,000 elements from three small files.
    for (int level = 0; level < 3; ++level) {
        // i0.xml and i1.xml hold 20 includes each and i2.xml holds 2,000 elements, so 20 * 20 *
        // 2,000 gives 800,000. The nesting stays shallow, so the depth limit does not come into
        // play.
        const QByteArray next = level == 2 ? QByteArray("<a/>").repeated(2000)
                                           : QByteArray("<include filename='i"
                                                        + QByteArray::number(level + 1) + ".xml'/>")
                                                     .repeated(20);
        writeFile(m_dir.filePath(QStringLiteral("many/i%1.xml").arg(level)), "<e>" + next + "</e>");
    }
    const QString path
            = writeFile(m_dir.filePath("many/doc.xml"), "<r><include filename='i0.xml'/></r>");
    XmlPP preprocessor;
    // Exceeding the element budget fails the whole load, unlike a refused include. A hundred
    // copies of i2.xml with 2,001 elements each are already beyond 200,000, so the run can stop
    // long before all 400 are in.
    QVERIFY(!preprocessor.loadFile(path, QString(), false, nullptr, nullptr));
    try {
        loadXmlDocument(path, 0);
        QFAIL("no exception for a run beyond its budget");
    } catch (const HException &exception) {
        // This message comes without the "Cannot load xml file" prefix and without a place, since
        // no single position in a file is at fault.
        QCOMPARE(messageOf(exception),
                 QStringLiteral("XmlPP::processConditionals(): the output of includes, loops, "
                                "fragments and macros exceeds 200000 elements"));
    }
}

// A QCoreApplication is enough, as no test creates a widget. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestXmlPPDom)
#include "tst_xmlppdom.moc"
