// The web pages' script object driven by page scripts in a real web view, offscreen: the
// environment's own pages reach it, others do not (web addresses never load inside the
// view at all); calls with arguments of the wrong kind
// are refused and run nothing; files are readable only in the allowed folders; XML that could
// blow up is not parsed; every link of a package's documentation is found.
#include "testregistry.h"
#include "webfixtures.h"

#include "script/bindings/javascriptambrelhost.h"

namespace {

const QByteArray page = "<html><head><title>Page</title></head><body>page</body></html>";

class RecordingHost : public JavaScriptAmbrelHost
{
public:
    RecordingHost()
        : m_registration(this)
    {}
    void openURL(const QString &url) override { calls << QStringLiteral("open ") + url; }
    void installPackages(const QStringList &names) override
    {
        calls << QStringLiteral("install ") + names.join(QLatin1Char(','));
    }
    QStringList readableFolders() const override { return folders; }
    QList<DocumentationGroup> packageDocumentation() const override { return groups; }
    void refused(const QString &text) override { refusals << text; }

    QStringList calls;
    QStringList refusals;
    QStringList folders;
    QList<DocumentationGroup> groups;

private:
    Service<JavaScriptAmbrelHost>::Registration m_registration;
};

} // namespace

class tst_ScriptObject : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheEnvironmentsPagesGetTheObject_data();
    void onlyTheEnvironmentsPagesGetTheObject();
    void callsWithTheRightArgumentsRun();
    void wrongArgumentsAreRefused_data();
    void wrongArgumentsAreRefused();
    void filesOnlyInTheReadableFolders();
    void xmlThatCouldBlowUpIsNotParsed();
    void everyDocumentedLinkIsFound();
};

void tst_ScriptObject::onlyTheEnvironmentsPagesGetTheObject_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("offered");
    QTest::newRow("documentation page") << "docs" << true;
    QTest::newRow("generated page") << "generated" << true;
    QTest::newRow("local page outside the documentation") << "outside" << false;
}

void tst_ScriptObject::onlyTheEnvironmentsPagesGetTheObject()
{
    QFETCH(QString, where);
    QFETCH(bool, offered);
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    if (where == QLatin1String("docs"))
        QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    else if (where == QLatin1String("generated"))
        QVERIFY(setHtmlAndWait(&view, QString::fromUtf8(page)));
    else
        QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("b.htm"), page, false)));
    // A page without the object runs no scripts, or finds no "ambrel".
    const QString answer
            = evaluate(&view,
                       QStringLiteral("typeof ambrel == 'object' ? ambrel.getAmbrelName() "
                                      ": 'none'"));
    QCOMPARE(!answer.isEmpty() && answer != QLatin1String("none"), offered);
    evaluate(&view, QStringLiteral("ambrel.openURL('aw://manage-packages')"));
    QCOMPARE(host.calls.size(), offered ? 1 : 0);
}

void tst_ScriptObject::callsWithTheRightArgumentsRun()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    evaluate(&view, QStringLiteral("ambrel.openURL('dynamic://packages')"));
    evaluate(&view, QStringLiteral("ambrel.installPackages(['one', 'two'])"));
    QCOMPARE(host.calls,
             QStringList({QStringLiteral("open dynamic://packages"),
                          QStringLiteral("install one,two")}));
    QVERIFY(host.refusals.isEmpty());
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.formatXMLString('<a><b/></a>', 1)")),
             QStringLiteral("<a>\n <b/>\n</a>\n"));
}

void tst_ScriptObject::wrongArgumentsAreRefused_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("number for an address") << "ambrel.openURL(5)";
    QTest::newRow("object for an address") << "ambrel.openURL({toString: function() {"
                                              " return 'aw://manage-packages'; }})";
    QTest::newRow("array for an address") << "ambrel.openURL(['aw://manage-packages'])";
    QTest::newRow("null for an address") << "ambrel.openURL(null)";
    QTest::newRow("text for the package array") << "ambrel.installPackages('one')";
    QTest::newRow("number among the names") << "ambrel.installPackages(['one', 2])";
    QTest::newRow("empty name") << "ambrel.installPackages([''])";
    QTest::newRow("text for a count") << "ambrel.getPackageFiles('3')";
    QTest::newRow("array for a file") << "ambrel.readFileToString(['/etc/hostname'])";
    QTest::newRow("too many arguments") << "ambrel.openURL('aw://manage-packages', 1, 2, 3)";
    QTest::newRow("too few arguments") << "ambrel.openURL()";
}

// Refused: nothing reaches the main window; the user is told unless the engine itself
// turned the call down.
void tst_ScriptObject::wrongArgumentsAreRefused()
{
    QFETCH(QString, script);
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    evaluate(&view, QStringLiteral("try { ") + script + QStringLiteral("; } catch (e) {}"));
    QVERIFY2(host.calls.isEmpty(), qPrintable(host.calls.join(QLatin1Char('\n'))));
    // The page goes on working.
    evaluate(&view, QStringLiteral("ambrel.openURL('dynamic://packages')"));
    QCOMPARE(host.calls, QStringList{QStringLiteral("open dynamic://packages")});
}

void tst_ScriptObject::filesOnlyInTheReadableFolders()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    host.folders = QStringList{docs.root(), QStringLiteral("."), QString()};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    const QString inside = docs.writePage(QStringLiteral("data.txt"), "inside\n").toLocalFile();
    const QString outside
            = docs.writePage(QStringLiteral("secret.txt"), "secret\n", false).toLocalFile();
    auto read = [&](const QString &path) {
        return evaluate(&view, QStringLiteral("ambrel.readFileToString('%1')").arg(path));
    };
    QCOMPARE(read(inside), QStringLiteral("inside\n"));
    QVERIFY(host.refusals.isEmpty());
    QCOMPARE(read(outside), QString());
    QCOMPARE(read(docs.root() + QStringLiteral("/../../") + QFileInfo(outside).fileName()),
             QString());
    QCOMPARE(read(QStringLiteral("secret.txt")), QString());
    QCOMPARE(host.refusals.size(), 3);
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.fileExists('%1')").arg(outside)),
             QStringLiteral("false"));
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.fileExists('%1')").arg(inside)),
             QStringLiteral("true"));
}

void tst_ScriptObject::xmlThatCouldBlowUpIsNotParsed()
{
    JavaScriptAmbrelObject object;
    QSignalSpy refused(&object, &JavaScriptAmbrelObject::callRefused);
    const QString laughs = QStringLiteral(
            "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
            "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
            "<lolz>&lol2;</lolz>");
    QCOMPARE(object.formatXMLString(laughs), QString());
    QCOMPARE(refused.count(), 1);
    const QString huge = QStringLiteral("<a>")
                         + QString(JavaScriptAmbrelObject::maximumXmlSize, 'x')
                         + QStringLiteral("</a>");
    QCOMPARE(object.formatXMLString(huge), QString());
    QCOMPARE(refused.count(), 2);
    // Malformed: empty, and no refusal.
    QCOMPARE(object.formatXMLString(QStringLiteral("<a><b></a>")), QString());
    QCOMPARE(refused.count(), 2);
}

void tst_ScriptObject::everyDocumentedLinkIsFound()
{
    RecordingHost host;
    host.groups = {{QStringLiteral("pkg"),
                    QStringLiteral("Examples"),
                    QStringLiteral("<a href=\"file:///p/one.c\">One</a><br><a href='file:///p/"
                                   "two.c'>Two</a><a href=file:///p/three.c>Three</a>")},
                   {QStringLiteral("pkg"),
                    QStringLiteral("Manuals"),
                    QStringLiteral("<a href=\"file:///p/m.pdf\">Manual</a>")}};
    JavaScriptAmbrelObject object;
    const QVariantList all = object.getPackageFiles(0);
    QCOMPARE(all.size(), 4);
    QStringList urls;
    for (const QVariant &file : all)
        urls << file.toMap().value(QStringLiteral("url")).toString();
    QCOMPARE(urls, QStringList({"/p/one.c", "/p/two.c", "/p/three.c", "/p/m.pdf"}));
    QCOMPARE(all.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Two"));
    QCOMPARE(all.at(1).toMap().value(QStringLiteral("package")).toString(), QStringLiteral("pkg"));
    QCOMPARE(object.getPackageFiles(2).size(), 2);
    QCOMPARE(object.getPackageFiles(-1, QStringLiteral("Manuals")).size(), 1);
}

QTEST_MAIN(tst_ScriptObject)
#include "tst_scriptobject.moc"
