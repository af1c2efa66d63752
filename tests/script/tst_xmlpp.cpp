/*
 * Runs XML texts through the preprocessor and checks the resulting tree and warnings. Most tests
 * are tables: a row's text is parsed, processed with its defines, dumped to a short form such as
 * r(a,b[c=1]) and compared together with the list of messages. One temporary folder serves the
 * whole run; it holds the files to be included and is also the folder of the pretended document,
 * so relative names resolve there. The preprocessor's services stay registered for as long as the
 * test object lives.
 */
#include "../foundation/xml/xmltreedump.h"
#include "testregistry.h"

#include "xmlpptestfiles.h"

#include "foundation/service.h"
#include "foundation/xml/xmlpp.h"
#include "foundation/xml/xmlpp2.h"
#include "projects/macroexpander.h"
#include "script/xmlppserviceregistration.h"

#include <QTest>

namespace {

// A preprocessed document that keeps its messages for the test to read.
class RecordingDocument : public XMLPP2
{
public:
    // Messages are kept in order and compared as a whole list, so an extra or repeated warning
    // fails a test just as a lacking one does.
    void reportWarning(const QString &message) override { warnings.append(message); }
    QStringList warnings;
};

// The expected messages are built on this text and compared word for word, so a change to the
// preprocessor's wording has to be made here too.
const QString prefix = QStringLiteral("XmlPP::processConditionals(): ");

// Parses the text as the file, preprocesses it and answers the resulting tree.
QByteArray preprocess(RecordingDocument &document,
                      const QByteArray &text,
                      const QString &fileName,
                      const QString &defines,
                      bool expandAll)
{
    // A parse failure is answered as text that matches no expected dump, so the failing comparison
    // shows the parser's error.
    if (!document.parse(text.constData()))
        return "parse error " + document.errorText();
    XmlPP::processConditionals(
            &document, document.root(), fileName, XmlPP::definesFromText(defines), expandAll);
    // The root is fetched again because processing can replace it, as an include at the root does,
    // or remove it, as an exceeded output limit does.
    return dumpTree(document.root());
}

// Columns of the tables run through directives(); "%1" in a warning stands for the folder of
// the document.
void addPreprocessColumns()
{
    // Both directives_data() and includes_data() build on these columns, and one test body fetches
    // them by name. A renamed column must be renamed in directives() as well.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("defines");
    QTest::addColumn<bool>("expandAll");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("warnings");
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() first, and
// calls a slot ending in _data to fill the table of the test it is named after.
class TestXmlPP : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void definesFromText_data();
    void definesFromText();
    void mergeDefinesLetsDefinesWin();
    void predefinedVariablesNameTheHost();
    void directives_data();
    void directives();
    void includes_data();
    void includes();
    void includeReadErrorsKeepTheDocument_data();
    void includeReadErrorsKeepTheDocument();
    void includeAsDocumentRoot();
    void includeNameSeesSystemMacros();
    void fragmentsOutliveTheirPlace();
    void processesAnyDepth();
    void outputBudgetStopsTheRun_data();
    void outputBudgetStopsTheRun();

private:
    // The preprocessor with the macro expander and the expression language behind it.
    ScriptXmlPPServices m_xmlServices;
    // Holds a pointer to m_xmlServices, so it must be declared after it: members are built in this
    // order and destroyed in reverse, which ends the registration before the services go.
    Service<XmlPPServices>::Registration m_xmlRegistration{&m_xmlServices};
    // Shared by the tests, which keep their files apart by subfolder (inc, top, sys, deep,
    // budget). The folder is deleted with the test object.
    QTemporaryDir m_dir;
};

void TestXmlPP::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so the others can rely on the
    // folder.
    QVERIFY(m_dir.isValid());
}

void TestXmlPP::definesFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // name=value pairs in name order

    // Each entry splits at its first '=', so b gets "x=y". An entry without '=' gets an empty
    // value, the empty entry between the semicolons is dropped, and "\;" puts a semicolon into the
    // name "d;e".
    QTest::newRow("entries") << QStringLiteral("a=1;b=x=y;c;;d\\;e=2")
                             << QStringList{"a=1", "b=x=y", "c=", "d;e=2"};
    QTest::newRow("later wins") << QStringLiteral("x=1;x=2") << QStringList{"x=2"};
    // Without the C++ escapes the text is p=a\\b: two backslashes in the text stand for one in the
    // value.
    QTest::newRow("escaped backslash") << QStringLiteral("p=a\\\\b") << QStringList{"p=a\\b"};
    // A lone backslash at the end has nothing to escape and stays in the value.
    QTest::newRow("trailing backslash") << QStringLiteral("p=a\\") << QStringList{"p=a\\"};
    QTest::newRow("empty") << QString() << QStringList();
}

void TestXmlPP::definesFromText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const XmlPP::Variables defines = XmlPP::definesFromText(text);
    QStringList pairs;
    // The pairs are compared in order, so this relies on the variables being iterated by name.
    for (auto it = defines.cbegin(); it != defines.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    QCOMPARE(pairs, expected);
    if (defines.contains(QStringLiteral("c")))
        QVERIFY(defines.value(QStringLiteral("c")).isEmpty());
}

void TestXmlPP::mergeDefinesLetsDefinesWin()
{
    const XmlPP::Variables merged
            = XmlPP::mergeDefines(XmlPP::definesFromText(QStringLiteral("a=1;b=2")),
                                  XmlPP::definesFromText(QStringLiteral("b=3;c=4")));
    // b is in both sets and takes 3 from the second argument; a and c, each in one set, are
    // carried over.
    QCOMPARE(merged, XmlPP::definesFromText(QStringLiteral("a=1;b=3;c=4")));
}

void TestXmlPP::predefinedVariablesNameTheHost()
{
    const XmlPP::Variables &predefined = xmlppPredefinedVariables();
    // These three values are spelled out, so the test passes where the preprocessor reports a
    // Linux host and a release build.
    QCOMPARE(predefined.value("host_os"), QStringLiteral("linux"));
    QCOMPARE(predefined.value("host"), QStringLiteral("LINUX"));
    QCOMPARE(predefined.value("build"), QStringLiteral("RELEASE"));
    // The values of these are left open and just their presence is checked. The name doubles as
    // the failure message, which tells the lacking one.
    for (const char *name : {"ide",
                             "ide_branding",
                             "ide_owner",
                             "ide_url",
                             "ide_product_generic_name",
                             "ide_major_version",
                             "ide_minor_version",
                             "platform",
                             "release"})
        QVERIFY2(predefined.contains(QLatin1String(name)), name);
    // A preprocessor starts out with the predefined variables before any defines are given.
    QCOMPARE(XmlPP().variables, predefined);
}

void TestXmlPP::directives_data()
{
    addPreprocessColumns();

    const QStringList none;
    // v is undefined, so the condition fails despite the empty entry in the list. Testing it still
    // defines v, hence the ifdef after it holds and y stays.
    QTest::newRow("if on undefined defines it")
            << QByteArray("<r><if v='a,,b'><x/></if><ifdef name='v'><y/></ifdef></r>") << QString()
            << false << QByteArray("r(y)") << none;
    // The children of a holding condition take its place, in order and ahead of the sibling w.
    QTest::newRow("if holds") << QByteArray("<r><if v='a,b'><x/><z/></if><w/></r>")
                              << QStringLiteral("v=b") << false << QByteArray("r(x,z,w)") << none;
    QTest::newRow("if compares exactly")
            << QByteArray("<r><if v='B'><x/></if></r>") << QStringLiteral("v=b") << false
            << QByteArray("r") << none;
    QTest::newRow("ifnot") << QByteArray("<r><ifnot v='a'><x/></ifnot><ifndef name='q'><y/>"
                                         "</ifndef><ifndef name='v'><n/></ifndef></r>")
                           << QStringLiteral("v=b") << false << QByteArray("r(x,y)") << none;
    // With two conditions the element is left standing with a warning, but its children are still
    // processed: the ifdef on the undefined z vanishes and m stays.
    QTest::newRow("if needs one condition")
            << QByteArray("<r><if a='1' b='2'><ifdef name='z'><k/></ifdef><m/></if></r>")
            << QString() << false << QByteArray("r(if[a=1,b=2](m))")
            << QStringList{prefix + "one condition required for <if[not]>"};
    // A case value is a comma-separated list, so s=y matches 'x,y', and the default is not used.
    QTest::newRow("switch picks matching case")
            << QByteArray("<r><switch name='s'><case value='a'><a/></case>"
                          "<case value='x,y'><xy/></case><default><d/></default></switch></r>")
            << QStringLiteral("s=y") << false << QByteArray("r(xy)") << none;
    // s is undefined, so no case matches and the second default wins over the first. As with if,
    // the test leaves s defined, which is why k is kept.
    QTest::newRow("switch takes the last default")
            << QByteArray("<r><switch name='s'><case value='a'><a/></case><default><d1/>"
                          "</default><default><d2/></default></switch><ifdef name='s'><k/>"
                          "</ifdef></r>")
            << QString() << false << QByteArray("r(d2,k)") << none;
    QTest::newRow("switch without choice goes")
            << QByteArray("<r><switch name='s'><case value='a'><a/></case></switch></r>")
            << QStringLiteral("s=b") << false << QByteArray("r") << none;
    // With n=3, 3 > 2 holds and 3 < 2 does not. An expression that fails to evaluate and one that
    // gives a number instead of a truth value both count as not holding, without a warning.
    QTest::newRow("ifex") << QByteArray("<r><ifex expression='$(n) &gt; 2'><big/></ifex>"
                                        "<ifex expression='$(n) &lt; 2'><small/></ifex>"
                                        "<ifex expression='1 +'><broken/></ifex>"
                                        "<ifex expression='5'><number/></ifex></r>")
                          << QStringLiteral("n=3") << false << QByteArray("r(big)") << none;
    QTest::newRow("ifex without expression is ordinary")
            << QByteArray("<r><ifex><k/></ifex></r>") << QString() << false
            << QByteArray("r(ifex(k))") << none;
    // With x=21, e is 42 and h is 240 + 15 = 255, written as 0xFF. Results are cut to 32 bits, so
    // 0x100000001 becomes 1. A failing expression defines nothing, so $(bad) stays in the text.
    QTest::newRow("define forms") << QByteArray(
            "<r><define name='v' value='lit'/><define name='e' expression='$(x)*2'/>"
            "<define name='h' hex_expression='0xF0 + 15'/>"
            "<define name='w' expression='0x100000001'/>"
            "<define name='bad' expression='1 +'/>"
            "<t v='$(v)' e='$(e)' h='$(h)' w='$(w)' bad='$(bad)'/></r>")
                                  << QStringLiteral("x=21") << true
                                  << QByteArray("r(t[v=lit,e=42,h=0xFF,w=1,bad=$(bad)])") << none;
    // The define with a name but no value leaves n undefined, so the ifdef drops k. Both faulty
    // defines are removed from the tree.
    QTest::newRow("define errors")
            << QByteArray(
                       "<r><define value='1'/><define name='n'/><ifdef name='n'><k/></ifdef></r>")
            << QString() << false << QByteArray("r")
            << QStringList{prefix + "missing name in <define>",
                           prefix + "missing value or expression in <define>"};
    // A define reaches the siblings after it and what they contain, but not the level above: the
    // if inside a holds while the one after a does not.
    QTest::newRow("define is seen at its level only")
            << QByteArray("<r><a><define name='x' value='1'/><if x='1'><in/></if></a>"
                          "<if x='1'><out/></if></r>")
            << QString() << false << QByteArray("r(a(in))") << none;
    // The children of the if move up to its level, but the define among them does not become
    // visible there.
    QTest::newRow("define inside a holding if stays inside")
            << QByteArray("<r><if v='1'><define name='x' value='1'/><ifdef name='x'><in/>"
                          "</ifdef></if><ifdef name='x'><out/></ifdef></r>")
            << QStringLiteral("v=1") << false << QByteArray("r(in)") << none;
    // i runs from start up to but not including end. i_ap is add plus i times mul: for i=1, 16 +
    // 1*4 = 20, or 0x14. Loop variables are filled in below e as well, even without expandAll,
    // while $(other) stays although it is defined.
    QTest::newRow("for") << QByteArray(
            "<r><for index='i' start='0' end='3' incr='1' add='16' mul='4'>"
            "<e n='$(i)' a='$(i_alpha)' h='$(i_hex)' p='$(i_ap)' ph='$(i_ap_hex)'>"
            "<c v='$(i)$(other)'/>text</e></for><after/></r>")
                         << QStringLiteral("other=o") << false
                         << QByteArray("r(e[n=0,a=A,h=0x0,p=16,ph=0x10](c[v=0$(other)]),"
                                       "e[n=1,a=B,h=0x1,p=20,ph=0x14](c[v=1$(other)]),"
                                       "e[n=2,a=C,h=0x2,p=24,ph=0x18](c[v=2$(other)]),after)")
                         << none;
    // i takes 1 and 4, since 7 is the excluded end, and sub makes i_ap 0 and 3. The if inside each
    // copy is resolved too, so its child is lifted out.
    QTest::newRow("for copies are processed")
            << QByteArray("<r><for index='i' start='1' end='7' incr='3' sub='1'>"
                          "<if k='1'><one p='$(i_ap)'/></if><x/></for></r>")
            << QStringLiteral("k=1") << false << QByteArray("r(one[p=0],x,one[p=3],x)") << none;
    QTest::newRow("for with start at end") << QByteArray("<r><for index='i' start='2' end='2' "
                                                         "incr='1'><e/></for></r>")
                                           << QString() << false << QByteArray("r") << none;
    // The warning shows a fixed model of a complete loop, not this row's attributes; its end of 32
    // is unrelated to the 2 given here. The loop is removed.
    QTest::newRow("for lacking an attribute")
            << QByteArray("<r><for index='i' start='0' end='2'><e/></for><k/></r>") << QString()
            << false << QByteArray("r(k)")
            << QStringList{prefix + "<for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"};
    QTest::newRow("for without children")
            << QByteArray("<r><for index='i' start='0' end='2' incr='1'/></r>") << QString()
            << false << QByteArray("r")
            << QStringList{prefix + "<for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"};
    QTest::newRow("for with incr 0")
            << QByteArray("<r><for index='i' start='0' end='2' incr='0'><e/></for><k/></r>")
            << QString() << false << QByteArray("r(k)")
            << QStringList{prefix + "<for> with incr 0 never ends"};
    // An incr that cannot be evaluated counts as 0, so it ends in the same warning as a literal 0.
    QTest::newRow("for with an incr that fails")
            << QByteArray("<r><for index='i' start='0' end='2' incr='x +'><e/></for></r>")
            << QString() << false << QByteArray("r")
            << QStringList{prefix + "<for> with incr 0 never ends"};
    // 0xFFFFFFFF steps of 1 make 4294967295 rounds. The loop is refused as a whole, so not even
    // the first 65536 copies appear.
    QTest::newRow("for too long")
            << QByteArray("<r><for index='i' start='0' end='0xFFFFFFFF' incr='1'><e/></for></r>")
            << QString() << false << QByteArray("r")
            << QStringList{prefix + "<for> would repeat 4294967295 times, more than 65536"};
    // After 0xFFFFFFF8 the next step of 8 would pass 0xFFFFFFFF and wrap to 0 in 32 bits, which is
    // again below end. The loop has to stop there instead of starting over.
    QTest::newRow("for ends before the counter wraps")
            << QByteArray("<r><for index='i' start='0xFFFFFFF0' end='0xFFFFFFFF' incr='8'>"
                          "<e h='$(i_hex)'/></for></r>")
            << QString() << false << QByteArray("r(e[h=0xFFFFFFF0],e[h=0xFFFFFFF8])") << none;
    // The last attribute varies fastest. The line break before y is trimmed and the empty entry
    // after the final comma makes no copy. As in for, other defined variables such as c are not
    // filled in.
    QTest::newRow("foreach order")
            << QByteArray("<r><foreach a='1,2' b='x,&#10;y,'><e v='$(a)$(b)$(c)'/></foreach></r>")
            << QStringLiteral("c=!") << false
            << QByteArray("r(e[v=1x$(c)],e[v=1y$(c)],e[v=2x$(c)],e[v=2y$(c)])") << none;
    // The number of copies is the product of the list lengths, here 2 * 0 = 0.
    QTest::newRow("foreach with an empty list")
            << QByteArray("<r><foreach a='1,2' b=''><e/></foreach></r>") << QString() << false
            << QByteArray("r") << none;
    // With no lists the product is empty and counts as 1, so the content appears once.
    QTest::newRow("foreach without attributes") << QByteArray("<r><foreach><e/></foreach></r>")
                                                << QString() << false << QByteArray("r(e)") << none;
    // 41 entries. Two such lists would give 1681 copies, three give 68921, just over the limit of
    // 65536.
    const QByteArray many = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,"
                            "25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40";
    QTest::newRow("foreach too long")
            << QByteArray("<r><foreach a='" + many + "' b='" + many + "' c='" + many
                          + "'><e/></foreach></r>")
            << QString() << false << QByteArray("r")
            << QStringList{prefix + "<foreach> would repeat more than 65536 times"};
    // The definition itself leaves the tree. The first put keeps $(v) but resolves the if with
    // v=1, giving q. The second sets v=2, which fills in p and makes the if fail. A put of an
    // unknown name stays, with its children.
    QTest::newRow("fragments") << QByteArray(
            "<r><xmldef name='f'><p v='$(v)'/><if v='1'><q/></if></xmldef>"
            "<xmlput name='f'/><xmlput name='f' macros='v=2' expand_macros='1'/>"
            "<xmlput name='g'><k/></xmlput></r>")
                               << QStringLiteral("v=1") << false
                               << QByteArray("r(p[v=$(v)],q,p[v=2],xmlput[name=g](k))")
                               << QStringList{prefix + "xmlput cannot fine xmldef named g"};
    // The outer put delivers the content once; the put inside it is left as an element, which ends
    // the recursion.
    QTest::newRow("fragment that puts itself")
            << QByteArray("<r><xmldef name='f'><a/><xmlput name='f'/></xmldef><xmlput name='f'/>"
                          "</r>")
            << QString() << false << QByteArray("r(a,xmlput[name=f])")
            << QStringList{prefix + "xmlput of xmldef named f puts itself"};
    QTest::newRow("expand all") << QByteArray("<r a='$(v)'><c b='$(v)$(w)' d='plain'/></r>")
                                << QStringLiteral("v=1") << true
                                << QByteArray("r[a=1](c[b=1$(w),d=plain])") << none;
    QTest::newRow("no expansion without expand all")
            << QByteArray("<r a='$(v)'/>") << QStringLiteral("v=1") << false
            << QByteArray("r[a=$(v)]") << none;
    // v is undefined, so anywhere below the root this if would vanish. As the root it stays,
    // content included.
    QTest::newRow("directive as root stays") << QByteArray("<if v='x'><a/></if>") << QString()
                                             << false << QByteArray("if[v=x](a)") << none;
}

void TestXmlPP::directives()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, defines);
    QFETCH(bool, expandAll);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, warnings);

    RecordingDocument document;
    // doc.xml is not written by any test here; its path just supplies the folder against which
    // include names are resolved.
    QCOMPARE(preprocess(document, text, m_dir.filePath("doc.xml"), defines, expandAll), expected);
    // The temporary folder differs from run to run, so the tables write it as "%1" and it is
    // filled in here.
    QCOMPARE(document.warnings, warnings.replaceInStrings("%1", m_dir.path()));
}

void TestXmlPP::includes_data()
{
    addPreprocessColumns();

    // deeper.xml lies beside this file, not beside the document, so the row passes only if a
    // nested include is resolved against the folder of the file that contains it.
    writeFile(m_dir.filePath("inc/envelope.xml"),
              "<envelope a='1'><x v='$(v)'/><include filename='deeper.xml'/></envelope>");
    writeFile(m_dir.filePath("inc/deeper.xml"), "<deep/>");
    writeFile(m_dir.filePath("inc/rooted.xml"),
              "<?xml version='1.0'?>\n<part v='$(v)'><ifdef name='v'><seen/></ifdef></part>");
    writeFile(m_dir.filePath("inc/self.xml"), "<s><include filename='self.xml'/></s>");
    writeFile(m_dir.filePath("inc/ping.xml"), "<ping><include filename='pong.xml'/></ping>");
    writeFile(m_dir.filePath("inc/pong.xml"), "<pong><include filename='ping.xml'/></pong>");

    const QStringList none;
    // The envelope element and its attribute a disappear, and its children take the place of the
    // include.
    QTest::newRow("envelope is unwrapped")
            << QByteArray("<r><include filename='inc/envelope.xml'/><k/></r>")
            << QStringLiteral("v=1") << false << QByteArray("r(x[v=$(v)],deep,k)") << none;
    // The attributes listed in inherit_attributes are copied from the include to the included
    // root. The empty entry is skipped, and d, which the include lacks, arrives empty. The
    // document's v is visible inside the file, so seen is kept.
    QTest::newRow("other roots stay")
            << QByteArray("<r><include filename='inc/rooted.xml' inherit_attributes='c;;d' c='3'/>"
                          "</r>")
            << QStringLiteral("v=1") << false << QByteArray("r(part[v=$(v),c=3,d=](seen))") << none;
    QTest::newRow("no_root") << QByteArray(
            "<r><include filename='inc/rooted.xml' no_root='1'/></r>")
                             << QStringLiteral("v=1") << false << QByteArray("r(seen)") << none;
    QTest::newRow("macros with expand_macros")
            << QByteArray("<r><include filename='inc/rooted.xml' macros='v=2' "
                          "expand_macros='1'/></r>")
            << QString() << false << QByteArray("r(part[v=2](seen))") << none;
    // Without expand_macros the list has no effect at all: $(v) stays and v is not defined for the
    // ifdef either, so seen is dropped.
    QTest::newRow("macros without expansion are ignored")
            << QByteArray("<r><include filename='inc/rooted.xml' macros='v=2'/></r>") << QString()
            << false << QByteArray("r(part[v=$(v)])") << none;
    QTest::newRow("expand all reaches included content")
            << QByteArray("<r><include filename='inc/envelope.xml'/></r>") << QStringLiteral("v=5")
            << true << QByteArray("r(x[v=5],deep)") << none;
    // The include stays in place when its file cannot be read, and its own children are still
    // processed: the ifdef goes, b remains.
    QTest::newRow("missing file")
            << QByteArray("<r><include filename='inc/none.xml'><ifdef name='q'><a/></ifdef><b/>"
                          "</include></r>")
            << QString() << false << QByteArray("r(include[filename=inc/none.xml](b))")
            << QStringList{prefix
                           + "error \"couldn't read %1/inc/none.xml\" in include file "
                             "%1/inc/none.xml line:0"};
    // With no_root the include element goes even though reading failed, and its child moves up.
    QTest::newRow("missing file with no_root")
            << QByteArray("<r><include filename='inc/none.xml' no_root='1'><b/></include></r>")
            << QString() << false << QByteArray("r(b)")
            << QStringList{prefix
                           + "error \"couldn't read %1/inc/none.xml\" in include file "
                             "%1/inc/none.xml line:0"};
    QTest::newRow("missing filename")
            << QByteArray("<r><include><b/></include></r>") << QString() << false
            << QByteArray("r(include(b))") << QStringList{prefix + "missing filename in <include>"};
    // The document may include self.xml once; the include met inside that file is the one refused
    // and left in the tree.
    QTest::newRow("self inclusion")
            << QByteArray("<r><include filename='inc/self.xml'/></r>") << QString() << false
            << QByteArray("r(s(include[filename=self.xml]))")
            << QStringList{prefix + "error: include file '%1/inc/self.xml' includes itself"};
    // ping.xml is not included by itself directly but through pong.xml, so the check has to cover
    // the whole chain of open files.
    QTest::newRow("inclusion cycle")
            << QByteArray("<r><include filename='inc/ping.xml'/></r>") << QString() << false
            << QByteArray("r(ping(pong(include[filename=ping.xml])))")
            << QStringList{prefix + "error: include file '%1/inc/ping.xml' includes itself"};
}

void TestXmlPP::includes()
{
    // The table has the same columns, and QFETCH reads from the row now running, so the body of
    // directives() serves here unchanged.
    directives();
}

void TestXmlPP::includeReadErrorsKeepTheDocument_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");

    QTest::newRow("mismatch") << QByteArray("<a>\n<b>\n</c></a>")
                              << QStringLiteral("error \"tagName mismatch\" in include file "
                                                "%1 line:2");
    QTest::newRow("bad name") << QByteArray("<r>\n<a 1x='2'/></r>")
                              << QStringLiteral("error \"bad tagName\" in include file %1 line:1");
    QTest::newRow("empty") << QByteArray("  \n")
                           << QStringLiteral("error: include file '%1' holds no XML element");
    // Text without any tag is not a parse error; it is reported like a blank file, as holding no
    // element.
    QTest::newRow("text of another kind")
            << QByteArray("root:x:0:0:root:/root:/bin/bash\n")
            << QStringLiteral("error: include file '%1' holds no XML element");
}

void TestXmlPP::includeReadErrorsKeepTheDocument()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    const QString path = writeFile(m_dir.filePath("broken.xml"), content);

    RecordingDocument document;
    QVERIFY(document.parse("<?xml version='1.0' encoding='UTF-8'?><r><include "
                           "filename='broken.xml'/><k/></r>"));
    // The pointer is kept so that the test can tell the same root object surviving from an equal
    // tree built anew.
    XMLElement *root = document.root();
    XmlPP::processConditionals(&document, root, m_dir.filePath("doc.xml"), {}, false);
    QCOMPARE(document.root(), root);
    QCOMPARE(dumpTree(root), QByteArray("r(include[filename=broken.xml],k)"));
    QCOMPARE(document.warnings, QStringList{prefix + warning.arg(m_dir.path() + "/broken.xml")});
}

// Unlike in the includes() rows, an include that is the root is replaced by the file's root
// element as it is: neither no_root nor the name envelope unwraps it.
void TestXmlPP::includeAsDocumentRoot()
{
    writeFile(m_dir.filePath("top/body.xml"), "<envelope><a/></envelope>");
    RecordingDocument document;
    QCOMPARE(preprocess(document,
                        "<include filename='top/body.xml' no_root='1'/>",
                        m_dir.filePath("doc.xml"),
                        QString(),
                        false),
             QByteArray("envelope(a)"));
    QVERIFY(document.warnings.isEmpty());
}

void TestXmlPP::includeNameSeesSystemMacros()
{
    writeFile(m_dir.filePath("sys/lib.xml"), "<envelope><lib/></envelope>");
    MacroExpander::instance()->setSystemMacro(QStringLiteral("LibDir"), m_dir.filePath("sys"));
    RecordingDocument document;
    // The variables do not reach the file name; the system macros do.
    QCOMPARE(preprocess(document,
                        "<r><include filename='$(LibDir)/lib.xml'/></r>",
                        m_dir.filePath("doc.xml"),
                        QStringLiteral("LibDir=elsewhere"),
                        false),
             QByteArray("r(lib)"));
    // The expander is a single shared instance, so the macro is emptied again for the tests that
    // run after this one.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("LibDir"), QString());
}

void TestXmlPP::fragmentsOutliveTheirPlace()
{
    RecordingDocument document;
    // The first definition sits inside a, which ends up empty, yet the put outside a still finds
    // it. The second one replaces it from that point on, so the puts give p and then q.
    QCOMPARE(preprocess(document,
                        "<r><a><xmldef name='f'><p/></xmldef></a><xmlput name='f'/>"
                        "<xmldef name='f'><q/></xmldef><xmlput name='f'/></r>",
                        m_dir.filePath("doc.xml"),
                        QString(),
                        false),
             QByteArray("r(a,p,q)"));
    // The fragment stays available from the document after processing, holding the last
    // definition.
    QVERIFY(document.fragment(QStringLiteral("f")));
    QCOMPARE(dumpTree(document.fragment(QStringLiteral("f"))), QByteArray("xmldef[name=f](q)"));
}

void TestXmlPP::processesAnyDepth()
{
    // Directives at the bottom of nesting far deeper than recursion over the stack could walk:
    // a condition, an include, a fragment put, and a loop copying a deep element.
    const int depth = 50000;
    const QByteArray open = QByteArray("<e>").repeated(depth);
    const QByteArray close = QByteArray("</e>").repeated(depth);
    writeFile(m_dir.filePath("deep/inc.xml"),
              "<envelope>" + open + "<inc/>" + close + "</envelope>");
    // The fragment is defined next to the outer nesting, and the four directives sit at the bottom
    // of it. Three of them bring 50000 more levels each, so their elements end up about 100000
    // deep.
    const QByteArray text = "<r><xmldef name='f'>" + open + "<put/>" + close + "</xmldef>" + open
                            + "<if v='1'><held/></if><include filename='deep/inc.xml'/>"
                              "<xmlput name='f'/><for index='i' start='0' end='1' incr='1'>"
                            + open + "<c n='$(i)'/>" + close + "</for>" + close + "</r>";
    RecordingDocument document;
    QVERIFY(document.parse(text.constData()));
    XmlPP::processConditionals(&document,
                               document.root(),
                               m_dir.filePath("doc.xml"),
                               XmlPP::definesFromText(QStringLiteral("v=1")),
                               false);
    QVERIFY2(document.warnings.isEmpty(), qPrintable(document.warnings.join('\n')));
    // Down to the directives' level, then each one's work at the bottom of its own nesting.
    XMLNode *level = document.root();
    // The xmldef has left the tree, so the root's first child is the outermost e, and 50000 steps
    // lead to the innermost one, whose children are the results of the directives.
    for (int i = 0; i < depth; ++i)
        level = level->firstChild();
    QStringList found;
    for (XMLNode *node = level->firstChild(); node; node = node->nextSibling()) {
        int below = 0;
        XMLNode *bottom = node;
        // Counts the levels below the directive's result. held replaced its if directly, so it
        // counts 0; the others pass through 50000 e elements first.
        while (bottom->firstChild()) {
            bottom = bottom->firstChild();
            ++below;
        }
        found << QStringLiteral("%1 below %2")
                         .arg(QString::fromLatin1(dumpTree(bottom)))
                         .arg(below);
    }
    QCOMPARE(found,
             QStringList(
                     {"held below 0", "inc below 50000", "put below 50000", "c[n=0] below 50000"}));
}

void TestXmlPP::outputBudgetStopsTheRun_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("limit");
    // A kilobyte that would put 67 million elements: each fragment puts the one before twice.
    QByteArray fragments = "<xmldef name='f0'><a/><a/></xmldef>";
    // f0 has two elements and every level doubles that: f1 gives 4, f16 gives 131072 and f17
    // 262144, so the limit of 200000 is passed well before f25 is complete.
    for (int level = 1; level <= 25; ++level) {
        fragments += QStringLiteral("<xmldef name='f%1'><xmlput name='f%2'/><xmlput name='f%2'/>"
                                    "</xmldef>")
                             .arg(level)
                             .arg(level - 1)
                             .toLatin1();
    }
    QTest::newRow("fragments that multiply")
            << QByteArray("<r>" + fragments + "<xmlput name='f25'/></r>") << "200000 elements";
    // Files that include the next one twenty times: 800,000 elements.
    for (int level = 0; level < 3; ++level) {
        // i0 and i1 each include the next file 20 times and i2 holds 2000 elements: 20 * 20 * 2000
        // = 800000. The names carry no folder, as the files lie side by side.
        const QByteArray next = level == 2 ? QByteArray("<a/>").repeated(2000)
                                           : QByteArray("<include filename='i"
                                                        + QByteArray::number(level + 1) + ".xml'/>")
                                                     .repeated(20);
        writeFile(m_dir.filePath(QStringLiteral("budget/i%1.xml").arg(level)),
                  "<envelope>" + next + "</envelope>");
    }
    QTest::newRow("includes that multiply")
            << QByteArray("<r><include filename='budget/i0.xml'/></r>") << "200000 elements";
    // A value that macros make a thousand times longer in each of many copies.
    QTest::newRow("macros that multiply") << QByteArray(
            "<r><xmldef name='big'><a v='" + QByteArray("$(v)").repeated(1000) + "'/></xmldef>"
            + QByteArray("<xmlput name='big' expand_macros='' macros='v=" + QByteArray(6000, 'x')
                         + "'/>")
                      .repeated(20)
            + "</r>") << "67108864 bytes";
}

void TestXmlPP::outputBudgetStopsTheRun()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, limit);
    RecordingDocument document;
    // Going over the limit leaves no partial result: the document loses its root, which dumpTree()
    // writes as "null".
    QCOMPARE(preprocess(document, text, m_dir.filePath("doc.xml"), QString(), false),
             QByteArray("null"));
    const QString message
            = prefix + "the output of includes, loops, fragments and macros exceeds " + limit;
    QCOMPARE(document.preprocessingError(), message);
    // The message is reported once, however much work was still waiting when the run stopped.
    QCOMPARE(document.warnings, QStringList{message});
}

// Creates no GUI application, so the test runs without a display. The moc file is included below
// because a Q_OBJECT class defined in a .cpp needs its generated code in the same place.
QTEST_GUILESS_MAIN(TestXmlPP)
#include "tst_xmlpp.moc"
