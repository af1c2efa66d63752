// The web pages' script object driven by page scripts in a real web view, offscreen: the
// environment's own pages reach it, others do not (web addresses never load inside the
// view at all); calls with arguments of the wrong kind
// are refused and run nothing; files are readable only in the allowed folders; XML that could
// blow up is not parsed; every link of a package's documentation is found; the recent lists,
// message boxes, file dialogs and debugger queries answer as the page expects.
#include "boxanswerer.h"
#include "testregistry.h"
#include "webfixtures.h"

#include "compat/q3action.h"
#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "projects/macroexpander.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "script/bindings/javascriptambrelhost.h"

#include <QFileDialog>
#include <QScopeGuard>

namespace {

// The document has no script of its own, so whatever a test sees happen comes from the scripts it
// evaluates itself.
const QByteArray page = "<html><head><title>Page</title></head><body>page</body></html>";

// Stands in for the main window behind the script object. Commands are appended to calls as text
// in the order they arrive, refusals are gathered separately, and most queries answer from public
// fields that a test fills before its page script runs. Fields left alone are empty, so by default
// there are no folders, packages or recent entries.
class RecordingHost : public JavaScriptAmbrelHost
{
public:
    // The registration is the last member, so it is made after the fields the overrides use and is
    // destroyed before them.
    RecordingHost()
        : m_registration(this)
    {}
    void openURL(const QString &url) override { calls << QStringLiteral("open ") + url; }
    void installPackages(const QStringList &names) override
    {
        // The names are joined with commas, so ['one', 'two'] is recorded as "install one,two".
        calls << QStringLiteral("install ") + names.join(QLatin1Char(','));
    }
    QStringList readableFolders() const override { return folders; }
    QStringList writableFolders() const override { return writable; }
    QStringList programFolders() const override { return programs; }
    QString sessionSetting(const QString &name) const override
    {
        // A name that was not filled in gives a null string, which the page sees as empty text.
        return sessionSettings.value(name);
    }
    QString activeProjectName() const override { return activeProject; }
    QList<Package> packages() const override { return packageRecords; }
    void setSessionSetting(const QString &name, const QString &value) override
    {
        // The change is written down but not stored in sessionSettings, so a later
        // sessionSetting() does not see it.
        calls << QStringLiteral("session %1=%2").arg(name, value);
    }
    void removeSessionSetting(const QString &name) override
    {
        calls << QStringLiteral("remove session ") + name;
    }
    bool openSolution(const QString &file) override
    {
        calls << QStringLiteral("open solution ") + file;
        // Success is unconditional. When the page gets false from openSolution, the answer was
        // therefore decided before the host was reached.
        return true;
    }
    void setActiveProject(const QString &name) override
    {
        // One name is accepted and any other is ignored silently. With no result to return, the
        // caller can learn whether the change took effect by asking activeProjectName() again.
        if (name == QLatin1String("blinky"))
            activeProject = name;
    }
    void updatePackages(const QStringList &names) override
    {
        calls << QStringLiteral("update ") + names.join(QLatin1Char(','));
    }
    QList<DocumentationGroup> packageDocumentation() const override { return groups; }
    // Kept apart from calls, so a test can check that nothing ran and still count how often the
    // page was turned down.
    void refused(const QString &text) override { refusals << text; }
    QList<RecentEntry> recentSolutions() const override { return solutions; }
    QList<RecentEntry> recentFiles() const override { return files; }
    QVariant evaluateDebuggerExpression(const QString &expression) override
    {
        // Recorded before the lookup, so an expression without a value leaves a trace too. For
        // such an expression the result is an invalid QVariant.
        calls << QStringLiteral("evaluate ") + expression;
        return debugValues.value(expression);
    }
    void locateToPC(quint32 address) override
    {
        // Written in base 16 without a prefix: 0x8000fffe becomes "locate 8000fffe" and 0 becomes
        // "locate 0".
        calls << QStringLiteral("locate %1").arg(address, 0, 16);
    }

    QStringList calls;
    QStringList refusals;
    QStringList folders;
    QList<DocumentationGroup> groups;
    QList<RecentEntry> solutions;
    QList<RecentEntry> files;
    QVariantMap debugValues;
    QStringList writable;
    QStringList programs;
    QMap<QString, QString> sessionSettings;
    QString activeProject;
    QList<Package> packageRecords;

private:
    Service<JavaScriptAmbrelHost>::Registration m_registration;
};

// Answers each file dialog that appears: chooses the next of the given paths (an empty one
// cancels), keeping the folder each dialog started in.
class ScriptObjectFileDialogAnswerer
{
public:
    // Polling starts at once, so the object has to be made before the script that opens a dialog
    // and has to outlive that script.
    explicit ScriptObjectFileDialogAnswerer(QStringList choices)
        : m_choices(std::move(choices))
    {
        // The test is busy waiting for its script while a dialog is open, so the answer has to
        // come from a timer in the event loop.
        m_timer.setInterval(5);
        // The lambda uses this without a context object. That holds because the timer is a member:
        // the connection ends when the timer is destroyed along with the answerer.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Gets one entry for each dialog answered, so its size also tells which choice is next.
    QStringList startFolders;
    QStringList captions;

private:
    void poll()
    {
        // The cast gives null when the modal widget is something else, such as a message box, and
        // that widget is then left alone.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A dialog can still be the active one at the next tick after it was answered. Comparing
        // with m_last keeps it from being answered, and counted, twice.
        if (!dialog || !dialog->isVisible() || dialog == m_last)
            return;
        // Set before the answer is given, so that a tick arriving while the dialog closes finds it
        // already handled.
        m_last = dialog;
        startFolders << dialog->directory().absolutePath();
        captions << dialog->windowTitle();
        // This dialog's folder has just been added, so the size less one is its index: the first
        // dialog takes choice 0. Past the end of the list value() gives an empty string, so
        // surplus dialogs are cancelled.
        const QString choice = m_choices.value(startFolders.size() - 1);
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(choice);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QStringList m_choices;
    QTimer m_timer;
    // A guarded pointer becomes null when its dialog is deleted. A later dialog that happens to be
    // allocated at the same address is therefore not mistaken for the one already answered.
    QPointer<QFileDialog> m_last;
};

// Builds a version for the tests below. Parts left at -1 count as unspecified, which the
// comparison treats differently from 0.
JavaScriptAmbrelHost::Version
scriptObjectVersion(int major, int minor, int revision = -1, int build = -1)
{
    JavaScriptAmbrelHost::Version version;
    version.major = major;
    version.minor = minor;
    version.revision = revision;
    version.build = build;
    // The text holds major and minor alone, so 1.2.3 also reads "1.2". The package tests compare
    // this text.
    version.text = QStringLiteral("%1.%2").arg(major).arg(minor);
    return version;
}

// The environment's settings in a folder of the test's own.
class ScriptObjectSettings
{
public:
    // m_dir is declared before m_settings, so the folder exists when the two file paths are formed
    // and is removed after the settings are gone.
    ScriptObjectSettings()
        : m_settings(Path(m_dir.filePath(QStringLiteral("environment.xml"))),
                     Path(m_dir.filePath(QStringLiteral("windows.xml"))))
    {
        // The option table is made before the global pointer is set, so code that reaches the
        // settings through environmentSettings finds the options in place.
        m_settings.makeOptionTable();
        environmentSettings = &m_settings;
    }
    // The pointer is cleared before the members are destroyed, so it does not outlive the
    // settings. It is set to null, not back to an earlier value, so these objects must not be
    // nested.
    ~ScriptObjectSettings() { environmentSettings = nullptr; }
    EnvironmentSettings &settings() { return m_settings; }

private:
    QTemporaryDir m_dir;
    EnvironmentSettings m_settings;
};

// Returns the raw bytes, so that tests can check the encoding as well as the text. A file that
// cannot be opened gives a marker instead of nothing, which keeps it distinct from an empty file.
QByteArray readBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// Lets Version be used as a column type in the test data, which Qt Test identifies through the
// metatype system. The macro specializes a Qt template, so it stands at global scope and ahead of
// the first addColumn with that type.
Q_DECLARE_METATYPE(JavaScriptAmbrelHost::Version)

class tst_ScriptObject : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. A slot whose name ends in _data fills the
    // table first, and the slot it is named after then runs once for each row, so the two names
    // must stay in step.
    void onlyTheEnvironmentsPagesGetTheObject_data();
    void onlyTheEnvironmentsPagesGetTheObject();
    void callsWithTheRightArgumentsRun();
    void wrongArgumentsAreRefused_data();
    void wrongArgumentsAreRefused();
    void filesOnlyInTheReadableFolders();
    void xmlThatCouldBlowUpIsNotParsed();
    void everyDocumentedLinkIsFound();
    void recentListsNewestFirst_data();
    void recentListsNewestFirst();
    void messageBoxesShowThePagesTextsAsTheyAre_data();
    void messageBoxesShowThePagesTextsAsTheyAre();
    void fileDialogsRememberTheLastFolder();
    void debuggerQueries();
    void sessionProjectAndProductQueries();
    void directoryListsOnlyInTheReadableFolders();
    void filesChangeOnlyWhereAllowedAndWhenTheUserAgrees();
    void versionComparison_data();
    void versionComparison();
    void packageQueries();
    void changesRunOnlyWhenTheUserAgrees();
    void processObjectsStartOnlyTheEnvironmentsProgramsOnceAllowed();
    void networkAdapters();
};

void tst_ScriptObject::onlyTheEnvironmentsPagesGetTheObject_data()
{
    // The text selects how the page gets into the view. The test compares it with "docs" and
    // "generated", and any other value falls through to the outside page, so a misspelt key would
    // quietly test that case.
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
    // Locals are destroyed in reverse order, so the view goes first, while the host, the main
    // window fake and the page's folder still exist. The other tests with a view keep this order
    // too.
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    // The default puts the page in the documentation folder; passing false as the last argument,
    // as the third branch does, puts it outside.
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
    // Two outcomes count as not offered: an empty answer, when the script did not run at all, and
    // "none", when it ran but found no object.
    QCOMPARE(!answer.isEmpty() && answer != QLatin1String("none"), offered);
    // A second check from the host's side: even if the page misreported what it has, a call that
    // got through would show up in calls.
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
    // Both calls must arrive, in the order made, and the script array must arrive as a list with
    // its order kept.
    QCOMPARE(host.calls,
             QStringList({QStringLiteral("open dynamic://packages"),
                          QStringLiteral("install one,two")}));
    QVERIFY(host.refusals.isEmpty());
    // The second argument is the indent for each level: <b/> is one level down and gets one space,
    // while the outer tags get none. The result ends with a newline.
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.formatXMLString('<a><b/></a>', 1)")),
             QStringLiteral("<a>\n <b/>\n</a>\n"));
}

void tst_ScriptObject::wrongArgumentsAreRefused_data()
{
    // Each row is spliced into the test's script after "r = ", so it must be a single expression
    // without a closing semicolon.
    QTest::addColumn<QString>("script");
    QTest::newRow("number for an address") << "ambrel.openURL(5)";
    // The object's toString() gives a valid address, so converting the argument to text would let
    // the call through. It must be refused for its type.
    QTest::newRow("object for an address") << "ambrel.openURL({toString: function() {"
                                              " return 'aw://manage-packages'; }})";
    // In JavaScript an array of one string converts to that string, so this too would become a
    // valid address if the argument were converted.
    QTest::newRow("array for an address") << "ambrel.openURL(['aw://manage-packages'])";
    QTest::newRow("null for an address") << "ambrel.openURL(null)";
    QTest::newRow("text for the package array") << "ambrel.installPackages('one')";
    // The first name is good. The call must be refused as a whole, without installing 'one' on the
    // way to the bad element.
    QTest::newRow("number among the names") << "ambrel.installPackages(['one', 2])";
    // The type is right here, and it is the value that is not acceptable as a package name.
    QTest::newRow("empty name") << "ambrel.installPackages([''])";
    // A numeric string is not taken as a number, although JavaScript itself would convert '3' to 3
    // in arithmetic.
    QTest::newRow("text for a count") << "ambrel.getPackageFiles('3')";
    QTest::newRow("array for a file") << "ambrel.readFileToString(['/etc/hostname'])";
    QTest::newRow("too many arguments") << "ambrel.openURL('aw://manage-packages', 1, 2, 3)";
    QTest::newRow("too few arguments") << "ambrel.openURL()";
    QTest::newRow("text for a recent count") << "ambrel.getRecentFiles('2')";
    QTest::newRow("too many for recent solutions") << "ambrel.getRecentSolutions(1, 2)";
    QTest::newRow("number for a heading") << "ambrel.showWarningMessageBox(5)";
    QTest::newRow("object for a message") << "ambrel.showErrorMessageBox('h', {})";
    QTest::newRow("too many for a box") << "ambrel.showErrorMessageBox('h', 'm', 'x')";
    QTest::newRow("number for a caption") << "ambrel.browseExistingFileName(1)";
    QTest::newRow("array for a folder") << "ambrel.browseExistingDirectory('c', ['/'])";
    QTest::newRow("too many for a save dialog") << "ambrel.browseSaveFileName('c', '/', '*', 'x')";
    QTest::newRow("number for an expression") << "ambrel.evaluateDebuggerExpression(1)";
    QTest::newRow("text for an address") << "ambrel.debugLocateToPC('0x100')";
    // An address is an unsigned 32-bit number, from 0 to 4294967295. Cast without a check, -1
    // would become 0xffffffff.
    QTest::newRow("negative address") << "ambrel.debugLocateToPC(-1)";
    // This is 2 to the power of 32, one more than the largest address. Cut down to 32 bits it
    // would become 0, which is itself an address the object accepts.
    QTest::newRow("address beyond 32 bits") << "ambrel.debugLocateToPC(4294967296)";
    QTest::newRow("too many for locate") << "ambrel.debugLocateToPC(16, 1)";
    QTest::newRow("number for a written file") << "ambrel.writeStringToFile(5, 'x')";
    QTest::newRow("object for written text") << "ambrel.writeStringToFile('/tmp/x', {})";
    QTest::newRow("array for a removed file") << "ambrel.removeFile(['/tmp/x'])";
    QTest::newRow("too many for a new folder") << "ambrel.makeDirectory('/tmp/x', 1)";
    // The path alone would be a valid argument list. The surplus argument must have the call
    // turned down before any folder is looked at.
    QTest::newRow("too many for a removal") << "ambrel.removeDirectoryAndContents('/tmp/x', true)";
    QTest::newRow("object for a listed folder") << "ambrel.getDirectoryList({})";
    QTest::newRow("number for a session setting") << "ambrel.getSessionSetting(1)";
    QTest::newRow("too many for the active project") << "ambrel.getActiveProject(1)";
    QTest::newRow("text for the update array") << "ambrel.updatePackages('a')";
    QTest::newRow("number for a package") << "ambrel.getPackageDetails(3)";
    QTest::newRow("text for an update count") << "ambrel.getPackageUpdates('1')";
    // closeWindow takes a number and does not go through the host. The test watches for it with a
    // signal spy instead of looking in calls.
    QTest::newRow("text for a dialog result") << "ambrel.closeWindow('1')";
    QTest::newRow("too many for closing") << "ambrel.closeWindow(1, 2)";
}

// Refused: nothing reaches the main window; the user is told unless the engine itself
// turned the call down.
void tst_ScriptObject::wrongArgumentsAreRefused()
{
    QFETCH(QString, script);
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    // The recent lists are filled so that an empty result means the call was refused. With empty
    // lists, a call that ran by mistake would look the same.
    host.files = {{QStringLiteral("/p/a.c"), QStringLiteral("a.c"), QDateTime::currentDateTime()}};
    host.solutions = host.files;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // The page's object is made when its scripts first run.
    QCOMPARE(evaluate(&view, QStringLiteral("typeof ambrel")), QStringLiteral("object"));
    // The last object made belongs to the page just loaded. It must still be alive here, because
    // the spy on the next line connects to it.
    QVERIFY(!main.objects.isEmpty() && main.objects.last());
    // A request to close the window shows as this signal and not in host.calls, so it needs a
    // check of its own.
    QSignalSpy closed(main.objects.last().data(), &JavaScriptAmbrelObject::closeWindowRequested);
    // A box or dialog that shows anyway is answered, so that the test reports it.
    BoxAnswerer boxes;
    ScriptObjectFileDialogAnswerer dialogs({QStringLiteral("/tmp")});
    // The script ends in an expression that is true when r holds nothing useful. An exception
    // leaves r undefined; null, false, empty text, an empty array and an object without keys count
    // as well. Null is tested before r.length, because reading a property of null would throw. A
    // real result such as ['a.c'] makes the expression false.
    const QString answer = evaluate(
            &view,
            QStringLiteral("var r; try { r = ") + script
                    + QStringLiteral("; } catch (e) {} r === undefined || r === null"
                                     " || r === false"
                                     " || r === '' || r.length === 0"
                                     " || (typeof r == 'object' && Object.keys(r).length == 0)"));
    QCOMPARE(answer, QStringLiteral("true"));
    // The script's own result is not enough, since a box or dialog could have opened and then been
    // closed. These lists show whether one appeared.
    QVERIFY(boxes.headings.isEmpty());
    QVERIFY(dialogs.startFolders.isEmpty());
    QCOMPARE(closed.count(), 0);
    // The recorded calls are put in the failure message, so it shows what got through.
    QVERIFY2(host.calls.isEmpty(), qPrintable(host.calls.join(QLatin1Char('\n'))));
    // The page goes on working.
    evaluate(&view, QStringLiteral("ambrel.openURL('dynamic://packages')"));
    // The list holds exactly this one call, so the refused call left nothing behind and did not
    // make the object unusable.
    QCOMPARE(host.calls, QStringList{QStringLiteral("open dynamic://packages")});
}

void tst_ScriptObject::filesOnlyInTheReadableFolders()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    // The documentation root is joined by two entries that must not widen access: "." must not
    // admit files relative to the current folder, and an empty entry must not match every path.
    host.folders = QStringList{docs.root(), QStringLiteral("."), QString()};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // Both files are written after the page has loaded, but before the calls that read them.
    // toLocalFile() turns the page address into the path the script passes.
    const QString inside = docs.writePage(QStringLiteral("data.txt"), "inside\n").toLocalFile();
    const QString outside
            = docs.writePage(QStringLiteral("secret.txt"), "secret\n", false).toLocalFile();
    // The path goes between single quotes in the script, so it must not contain a quote or a
    // backslash.
    auto read = [&](const QString &path) {
        return evaluate(&view, QStringLiteral("ambrel.readFileToString('%1')").arg(path));
    };
    QCOMPARE(read(inside), QStringLiteral("inside\n"));
    QVERIFY(host.refusals.isEmpty());
    QCOMPARE(read(outside), QString());
    // This path starts with the allowed folder's own text but leads out of it through "..".
    // Comparing the beginnings of paths would let it pass.
    QCOMPARE(read(docs.root() + QStringLiteral("/../../") + QFileInfo(outside).fileName()),
             QString());
    // A bare file name is refused even though "." is among the readable folders.
    QCOMPARE(read(QStringLiteral("secret.txt")), QString());
    // One refusal each for the outside file, the path with ".." and the bare name. The allowed
    // read before them added none.
    QCOMPARE(host.refusals.size(), 3);
    // The file does exist. The answer is false all the same, so a page cannot find out what lies
    // outside its folders.
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.fileExists('%1')").arg(outside)),
             QStringLiteral("false"));
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.fileExists('%1')").arg(inside)),
             QStringLiteral("true"));
}

void tst_ScriptObject::xmlThatCouldBlowUpIsNotParsed()
{
    // The object is used directly, without a page, a view or a host. Refusals are seen through its
    // callRefused signal.
    JavaScriptAmbrelObject object;
    QSignalSpy refused(&object, &JavaScriptAmbrelObject::callRefused);
    // The entity expands to ten times "lol", just 30 characters, so the refusal cannot rest on the
    // size of the expansion. Declaring entities that refer to each other is enough.
    const QString laughs = QStringLiteral(
            "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
            "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
            "<lolz>&lol2;</lolz>");
    QCOMPARE(object.formatXMLString(laughs), QString());
    QCOMPARE(refused.count(), 1);
    // The filling alone has the maximum length, and the two tags add 3 and 4 characters, so the
    // whole text is 7 over the limit.
    const QString huge = QStringLiteral("<a>")
                         + QString(JavaScriptAmbrelObject::maximumXmlSize, 'x')
                         + QStringLiteral("</a>");
    QCOMPARE(object.formatXMLString(huge), QString());
    QCOMPARE(refused.count(), 2);
    // Malformed: empty, and no refusal.
    QCOMPARE(object.formatXMLString(QStringLiteral("<a><b></a>")), QString());
    // The count stays at 2: text that was parsed and found malformed is an ordinary failure,
    // unlike input that is not parsed at all.
    QCOMPARE(refused.count(), 2);
}

void tst_ScriptObject::everyDocumentedLinkIsFound()
{
    RecordingHost host;
    // The first group writes its three addresses with double quotes, single quotes and no quotes,
    // and its last two links follow each other without a separator. A search that expects one
    // style of quoting would lose some of them.
    host.groups = {{QStringLiteral("pkg"),
                    QStringLiteral("Examples"),
                    QStringLiteral("<a href=\"file:///p/one.c\">One</a><br><a href='file:///p/"
                                   "two.c'>Two</a><a href=file:///p/three.c>Three</a>")},
                   {QStringLiteral("pkg"),
                    QStringLiteral("Manuals"),
                    QStringLiteral("<a href=\"file:///p/m.pdf\">Manual</a>")}};
    // The object is not handed the host. It has to find it through the registration, so the host
    // must be made first.
    JavaScriptAmbrelObject object;
    // A limit of 0 means no limit: three links from the first group and one from the second.
    const QVariantList all = object.getPackageFiles(0);
    QCOMPARE(all.size(), 4);
    QStringList urls;
    for (const QVariant &file : all)
        urls << file.toMap().value(QStringLiteral("url")).toString();
    QCOMPARE(urls, QStringList({"/p/one.c", "/p/two.c", "/p/three.c", "/p/m.pdf"}));
    QCOMPARE(all.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Two"));
    QCOMPARE(all.at(1).toMap().value(QStringLiteral("package")).toString(), QStringLiteral("pkg"));
    // The limit counts links, not groups. The first group alone holds three, and the list still
    // stops at 2.
    QCOMPARE(object.getPackageFiles(2).size(), 2);
    // -1 also means no limit, so it is the group title in the second argument that brings four
    // links down to one.
    QCOMPARE(object.getPackageFiles(-1, QStringLiteral("Manuals")).size(), 1);
}

void tst_ScriptObject::recentListsNewestFirst_data()
{
    QTest::addColumn<QString>("method");
    // Zero and negative values mean no limit. The test supplies three entries, so asking for 10
    // gives 3.
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");
    QTest::newRow("files, no limit with 0") << "getRecentFiles" << 0 << 3;
    QTest::newRow("files, no limit with -1") << "getRecentFiles" << -1 << 3;
    QTest::newRow("files, one") << "getRecentFiles" << 1 << 1;
    QTest::newRow("solutions, two") << "getRecentSolutions" << 2 << 2;
    QTest::newRow("solutions, more than there are") << "getRecentSolutions" << 10 << 3;
}

void tst_ScriptObject::recentListsNewestFirst()
{
    QFETCH(QString, method);
    QFETCH(int, maximum);
    QFETCH(int, expected);
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    const QDateTime now = QDateTime::currentDateTime();
    // The entries are given newest first, and the page must get them in that order. Their titles
    // differ from the file names so that the test can tell which of the two was used. addDays()
    // works on calendar days, so -1 is yesterday at any hour.
    const QList<JavaScriptAmbrelHost::RecentEntry> entries
            = {{QStringLiteral("/w/new/main.c"), QStringLiteral("Newest"), now},
               {QStringLiteral("/w/old/util.c"), QStringLiteral("Older"), now.addDays(-1)},
               {QStringLiteral("/w/x.c"), QStringLiteral("Oldest"), now.addDays(-400)}};
    host.files = entries;
    host.solutions = entries;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // The script packs the whole list into one string, such as
    // "1|/w/new/main.c,main.c,Today,object". Bars separate the entries and commas the fields, so
    // the test data must contain neither.
    const QString script
            = QStringLiteral("var l = ambrel.%1(%2); l.length + '|' + l.map(function(e)"
                             " { return e.url + ',' + e.title + ',' + e.coarse_date"
                             " + ',' + (typeof e.date); }).join('|')")
                      .arg(method)
                      .arg(maximum);
    const QStringList answer = evaluate(&view, script).split(QLatin1Char('|'));
    // Part 0 is the length the page saw; the entries start at part 1.
    QCOMPARE(answer.value(0).toInt(), expected);
    const bool files = method == QLatin1String("getRecentFiles");
    // Files are titled by their names, solutions by their own titles.
    QCOMPARE(answer.value(1),
             files ? QStringLiteral("/w/new/main.c,main.c,Today,object")
                   : QStringLiteral("/w/new/main.c,Newest,Today,object"));
    // Field 2, counted from 0, is the coarse date. A limit of 1 leaves no second entry to look at,
    // so that row skips the check.
    if (expected > 1)
        QCOMPARE(answer.value(2).section(QLatin1Char(','), 2, 2), QStringLiteral("Yesterday"));
    QVERIFY(host.refusals.isEmpty());
}

void tst_ScriptObject::messageBoxesShowThePagesTextsAsTheyAre_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::newRow("warning, OK") << "showWarningMessageBox"
                                 << "OK"
                                 << "true";
    QTest::newRow("error, OK") << "showErrorMessageBox"
                               << "OK"
                               << "true";
    // An empty button name closes the box without pressing anything, which the page must see as
    // false.
    QTest::newRow("warning, closed") << "showWarningMessageBox" << QString() << "false";
}

void tst_ScriptObject::messageBoxesShowThePagesTextsAsTheyAre()
{
    QFETCH(QString, method);
    QFETCH(QString, button);
    QFETCH(QString, result);
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    {
        // The inner scope ends this answerer before the second one is made; otherwise both would
        // be waiting for the next box.
        BoxAnswerer boxes({button});
        QCOMPARE(evaluate(&view,
                          QStringLiteral("ambrel.%1('Disk <b>full</b>', "
                                         "'<a href=\"action://x\">fix</a> & go')")
                                  .arg(method)),
                 result);
        // Exactly one box must have appeared, and this also makes the checks of its first heading
        // and message meaningful.
        QCOMPARE(boxes.headings.size(), 1);
        // Shown as text: the markup is escaped, no link of the page's own is live.
        QVERIFY(!boxes.messages.value(0).contains(QStringLiteral("<a")));
        // The escaped tag must be present. Checking just that "<a" is absent would also pass if
        // the text had been dropped.
        QVERIFY(boxes.messages.value(0).contains(QStringLiteral("&lt;a href=")));
        QVERIFY(!boxes.headings.value(0).contains(QStringLiteral("<b>")));
    }
    // One argument: the message is empty.
    BoxAnswerer second({QStringLiteral("OK")});
    // This box is answered with OK in every row, so the result is true here even in the row whose
    // first box was closed.
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.%1('Only a heading')").arg(method)),
             QStringLiteral("true"));
    QCOMPARE(second.headings, QStringList{QStringLiteral("Only a heading")});
    // A list with one empty string, not an empty list: the box did appear, and its message was
    // empty.
    QCOMPARE(second.messages, QStringList{QString()});
}

void tst_ScriptObject::fileDialogsRememberTheLastFolder()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("first/inner")));
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("second")));
    const QString file = work.path() + QStringLiteral("/first/one.txt");
    const QString other = work.path() + QStringLiteral("/second/two.txt");
    // The dialogs for existing files need files that are really there. Opening for writing creates
    // them empty, and the QFile closes them at the end of each pass.
    for (const QString &path : {file, other}) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    const QString second = work.path() + QStringLiteral("/second");
    {
        // A file chosen in a folder given; the next dialog without a folder starts there; a
        // cancelled one returns nothing and leaves the folder; a directory becomes the next
        // start itself.
        ScriptObjectFileDialogAnswerer dialogs(
                {file, other, QString(), second, QString(), QString()});
        // The dialogs use up the six choices in order, so adding or moving a call here means
        // changing the list of choices and the expected start folders too.
        QCOMPARE(evaluate(&view,
                          QStringLiteral("ambrel.browseExistingFileName('Pick', '%1', '*.txt')")
                                  .arg(work.path() + QStringLiteral("/first"))),
                 file);
        QCOMPARE(evaluate(&view,
                          QStringLiteral("ambrel.browseExistingFileNames('Several').join('|')")),
                 other);
        // A cancelled dialog for one name gives an empty string.
        QCOMPARE(evaluate(&view, QStringLiteral("ambrel.browseSaveFileName()")), QString());
        QCOMPARE(evaluate(&view, QStringLiteral("ambrel.browseExistingDirectory('Folder')")),
                 second);
        // A cancelled dialog for several names gives an empty array, so a page can read its length
        // or loop over it without checking for null.
        QCOMPARE(evaluate(&view,
                          QStringLiteral("var d = ambrel.browseExistingFileNames(); "
                                         "Array.isArray(d) && d.length == 0")),
                 QStringLiteral("true"));
        QCOMPARE(evaluate(&view, QStringLiteral("ambrel.browseExistingFileName()")), QString());
        // The first dialog starts in the folder it was given. Choosing first/one.txt keeps "first"
        // for the second dialog, where choosing second/two.txt moves the start to "second". The
        // cancelled third dialog leaves it there, the fourth chooses "second" itself, and the
        // cancelled fifth changes nothing for the sixth.
        QCOMPARE(dialogs.startFolders,
                 QStringList({work.path() + QStringLiteral("/first"),
                              work.path() + QStringLiteral("/first"),
                              second,
                              second,
                              second,
                              second}));
        QCOMPARE(dialogs.captions.value(0), QStringLiteral("Pick"));
    }
    QVERIFY(host.refusals.isEmpty());
}

void tst_ScriptObject::debuggerQueries()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    // Stored as a number, so that the script below can show that the type survives the way to the
    // page.
    host.debugValues.insert(QStringLiteral("count"), 42);
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // The sum is 43 because the value arrives as a number. Had it arrived as text, JavaScript
    // would have joined the two to "421".
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.evaluateDebuggerExpression('count') + 1")),
             QStringLiteral("43"));
    // Nothing to evaluate (no session, a bad expression): the page sees no value.
    QCOMPARE(
            evaluate(&view, QStringLiteral("ambrel.evaluateDebuggerExpression('nothing') == null")),
            QStringLiteral("true"));
    // The address is above 0x7fffffff, the largest signed 32-bit value, so it shows that the
    // address is handled as unsigned all the way.
    evaluate(&view, QStringLiteral("ambrel.debugLocateToPC(0x8000fffe)"));
    // Zero is an ordinary address and must not be taken for an argument left out.
    evaluate(&view, QStringLiteral("ambrel.debugLocateToPC(0)"));
    // Both evaluations reach the host, including the one without a value, and the order is that of
    // the page's calls.
    QCOMPARE(host.calls,
             QStringList({QStringLiteral("evaluate count"),
                          QStringLiteral("evaluate nothing"),
                          QStringLiteral("locate 8000fffe"),
                          QStringLiteral("locate 0")}));
    QVERIFY(host.refusals.isEmpty());
}

void tst_ScriptObject::sessionProjectAndProductQueries()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    host.sessionSettings.insert(QStringLiteral("Layout/Width"), QStringLiteral("640"));
    host.activeProject = QStringLiteral("blinky");
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.getSessionSetting('Layout/Width')")),
             QStringLiteral("640"));
    // A setting that does not exist reads as empty text and not as "undefined" or "null".
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.getSessionSetting('none')")), QString());
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.getActiveProject()")),
             QStringLiteral("blinky"));
    // No solution loaded: no attribute.
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.getSolutionAttribute('Name')")), QString());
    const int family = evaluate(&view, QStringLiteral("ambrel.getAmbrelTargetNumber()")).toInt();
    // The page sees the lowest byte of the family code: a code of 0x0105 would give 5.
    QCOMPARE(family, int(productFamilyCode() & 0xff));
    QVERIFY(host.refusals.isEmpty());
}

void tst_ScriptObject::directoryListsOnlyInTheReadableFolders()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    host.folders = QStringList{docs.root()};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // An empty folder shows what a listing holds at the least. The entries "." and ".." are part
    // of it.
    const QString empty = docs.root() + QStringLiteral("/empty");
    QVERIFY(QDir().mkpath(empty));
    // The arguments come as script text, so the same helper serves calls with and without a name
    // pattern. Calling join() on the result needs an array even when the call is refused, and an
    // empty one gives empty text.
    auto list = [&](const QString &arguments) {
        return evaluate(&view,
                        QStringLiteral("ambrel.getDirectoryList(%1).join('|')").arg(arguments));
    };
    QCOMPARE(list(QStringLiteral("'%1'").arg(empty)), QStringLiteral(".|.."));
    docs.writePage(QStringLiteral("B.txt"), "b");
    // The pattern applies to every entry, so "." and ".." drop out along with the page and the
    // subfolder.
    QCOMPARE(list(QStringLiteral("'%1', '*.txt'").arg(docs.root())), QStringLiteral("B.txt"));
    // The names are sorted without regard to case: a.htm, B.txt, empty. Sorting by character code
    // would put B.txt before a.htm. The page loaded above is in this folder, so it is listed as
    // well.
    QCOMPARE(list(QStringLiteral("'%1'").arg(docs.root())),
             QStringLiteral(".|..|a.htm|B.txt|empty"));
    QVERIFY(host.refusals.isEmpty());
    QCOMPARE(list(QStringLiteral("'%1'").arg(docs.outside())), QString());
    // The parent of a readable folder is not readable, even when it is named through the folder
    // itself.
    QCOMPARE(list(QStringLiteral("'%1/..'").arg(docs.root())), QString());
    // The two calls outside the root were refused, while the listings inside it were not.
    QCOMPARE(host.refusals.size(), 2);
}

void tst_ScriptObject::filesChangeOnlyWhereAllowedAndWhenTheUserAgrees()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    QTemporaryDir work;
    const QString inside = work.path() + QStringLiteral("/inside");
    const QString outside = work.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(inside) && QDir().mkpath(outside));
    host.writable = QStringList{inside};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // Makes a fresh answerer for each call, so answers left over from one call cannot reach the
    // next. The number of boxes shown is stored through asked when the caller wants it, which
    // tells a refusal without a question from one the user gave.
    auto call = [&](const QString &script, const QStringList &answers, int *asked = nullptr) {
        BoxAnswerer boxes(answers);
        const QString result = evaluate(&view, QStringLiteral("ambrel.") + script);
        if (asked)
            *asked = boxes.headings.size();
        return result;
    };
    const QString file = inside + QStringLiteral("/notes.txt");
    int asked = 0;
    // Allowed: written, after the user said yes to a box that names the file.
    {
        BoxAnswerer boxes({QStringLiteral("&Yes")});
        // The doubled backslash leaves \n for JavaScript to turn into a newline. The accented
        // letter tests the encoding of the file.
        QCOMPARE(
                evaluate(
                        &view,
                        QStringLiteral("ambrel.writeStringToFile('%1', 'caf\u00e9\\n')").arg(file)),
                QStringLiteral("true"));
        QCOMPARE(boxes.headings, QStringList{QStringLiteral("Allow the page to change files?")});
        QVERIFY(boxes.messages.value(0).contains(file));
    }
    // The text is stored as UTF-8: U+00E9 becomes the two bytes c3 a9, nothing is put in front,
    // and the newline stays one byte.
    QCOMPARE(readBytesOf(file), QByteArray("caf\xc3\xa9\n"));
    // Declined: nothing changes.
    QCOMPARE(call(QStringLiteral("writeStringToFile('%1', 'other')").arg(file),
                  {QStringLiteral("&No")},
                  &asked),
             QStringLiteral("false"));
    QCOMPARE(asked, 1);
    // The earlier contents are intact, so the file was not opened for writing, and so emptied,
    // before the user answered.
    QCOMPARE(readBytesOf(file), QByteArray("caf\xc3\xa9\n"));
    // Outside, through "..", through a link, or the folder itself: refused without asking.
    QVERIFY(QFile::link(outside, inside + QStringLiteral("/away")));
    // The target of this link does not exist, but writing through the link would create it in the
    // outside folder. A check that looks just at existing targets would miss that.
    QVERIFY(QFile::link(outside + QStringLiteral("/gone.txt"),
                        inside + QStringLiteral("/dangling")));
    // Each of these would change something outside the writable folder or remove that folder or
    // the link in it. The folder counts as the limit and not as part of its own contents, so a
    // page cannot remove it.
    const QStringList refusedCalls{
            QStringLiteral("writeStringToFile('%1/x.txt', 'x')").arg(outside),
            QStringLiteral("writeStringToFile('%1/../outside/x.txt', 'x')").arg(inside),
            QStringLiteral("writeStringToFile('%1/away/x.txt', 'x')").arg(inside),
            QStringLiteral("writeStringToFile('%1/dangling', 'x')").arg(inside),
            QStringLiteral("writeStringToFile('relative.txt', 'x')"),
            QStringLiteral("makeDirectory('%1/away/new')").arg(inside),
            QStringLiteral("makeDirectory('%1/new')").arg(outside),
            QStringLiteral("removeDirectoryAndContents('%1')").arg(inside),
            QStringLiteral("removeDirectoryAndContents('%1/away')").arg(inside),
            QStringLiteral("removeFile('%1/x.txt')").arg(outside)};
    for (const QString &script : refusedCalls) {
        // A "Yes" is ready for every call, so a box shown by mistake would be agreed to. The
        // result or the count of boxes would then give it away.
        QCOMPARE(call(script, {QStringLiteral("&Yes")}, &asked), QStringLiteral("false"));
        QVERIFY2(asked == 0, qPrintable(script));
    }
    QCOMPARE(host.refusals.size(), refusedCalls.size());
    // Looks at the disk itself: whatever the calls returned, nothing was created in the outside
    // folder.
    QVERIFY(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The link is still there, so removing a folder with its contents neither followed nor deleted
    // it.
    QVERIFY(QFileInfo(inside + QStringLiteral("/away")).isSymLink());
    // Folders: made with their parents, a full one not removed alone, removed with its
    // contents.
    QCOMPARE(call(QStringLiteral("makeDirectory('%1/a/b')").arg(inside), {QStringLiteral("&Yes")}),
             QStringLiteral("true"));
    QVERIFY(QFileInfo(inside + QStringLiteral("/a/b")).isDir());
    // The user agrees, but the folder still holds "b", so the removal itself fails. The page gets
    // false just as for a refusal.
    QCOMPARE(call(QStringLiteral("removeDirectory('%1/a')").arg(inside), {QStringLiteral("&Yes")}),
             QStringLiteral("false"));
    QCOMPARE(call(QStringLiteral("removeDirectoryAndContents('%1/a')").arg(inside),
                  {QStringLiteral("&No")}),
             QStringLiteral("false"));
    QVERIFY(QFileInfo(inside + QStringLiteral("/a/b")).isDir());
    QCOMPARE(call(QStringLiteral("removeDirectoryAndContents('%1/a')").arg(inside),
                  {QStringLiteral("&Yes")}),
             QStringLiteral("true"));
    QVERIFY(!QFileInfo::exists(inside + QStringLiteral("/a")));
    // A read-only file goes too.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    QCOMPARE(call(QStringLiteral("removeFile('%1')").arg(file), {QStringLiteral("&Yes")}),
             QStringLiteral("true"));
    QVERIFY(!QFileInfo::exists(file));
    // The count has not moved since the refused calls: a box answered with No and a removal that
    // failed are not refusals.
    QCOMPARE(host.refusals.size(), refusedCalls.size());
}

void tst_ScriptObject::versionComparison_data()
{
    using V = JavaScriptAmbrelHost::Version;
    QTest::addColumn<V>("installed");
    QTest::addColumn<V>("available");
    QTest::addColumn<bool>("older");
    // The parts are compared from major to build, and the first that differs decides. Here the
    // majors are equal and 0 is less than 2.
    QTest::newRow("older minor") << scriptObjectVersion(1, 0) << scriptObjectVersion(1, 2) << true;
    QTest::newRow("same") << scriptObjectVersion(1, 2) << scriptObjectVersion(1, 2) << false;
    // The major decides: 2 is more than 1, so it does not matter that minor 0 is less than 9.
    QTest::newRow("newer") << scriptObjectVersion(2, 0) << scriptObjectVersion(1, 9) << false;
    QTest::newRow("older major") << scriptObjectVersion(1, 9) << scriptObjectVersion(2, 0) << true;
    // For the major, -1 is compared like any number: -1 is less than 1, so the version is older
    // and the minors 5 and 0 are not reached.
    QTest::newRow("unspecified major counts as -1")
            << scriptObjectVersion(-1, 5) << scriptObjectVersion(1, 0) << true;
    // For the revision, -1 is not compared as a number. It would be less than 3 and make 1.2 older
    // than 1.2.3; instead the comparison stops there and finds no difference.
    QTest::newRow("unspecified revision ends it")
            << scriptObjectVersion(1, 2) << scriptObjectVersion(1, 2, 3) << false;
    QTest::newRow("older revision")
            << scriptObjectVersion(1, 2, 1) << scriptObjectVersion(1, 2, 3) << true;
    QTest::newRow("older build") << scriptObjectVersion(1, 2, 3, 4)
                                 << scriptObjectVersion(1, 2, 3, 5) << true;
    // The build follows the same rule as the revision: without one on the installed side, build 5
    // does not count as newer.
    QTest::newRow("unspecified build ends it")
            << scriptObjectVersion(1, 2, 3) << scriptObjectVersion(1, 2, 3, 5) << false;
}

void tst_ScriptObject::versionComparison()
{
    using V = JavaScriptAmbrelHost::Version;
    QFETCH(V, installed);
    QFETCH(V, available);
    QFETCH(bool, older);
    QCOMPARE(JavaScriptAmbrelObject::olderVersion(installed, available), older);
}

void tst_ScriptObject::packageQueries()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    // The four records are copies of each other with a few fields changed, so a field not reset
    // below keeps the value it has here.
    JavaScriptAmbrelHost::Package updatable;
    updatable.name = QStringLiteral("kit");
    updatable.title = QStringLiteral("Kit");
    updatable.type = QStringLiteral("cpu");
    updatable.typeEntries.insert(QStringLiteral("cpu_name"), QStringLiteral("M0"));
    updatable.installed = scriptObjectVersion(1, 0);
    updatable.available = scriptObjectVersion(1, 2);
    // The flag is set by hand beside the two versions, so each record must keep them in agreement.
    updatable.newerAvailable = true;
    JavaScriptAmbrelHost::Package current = updatable;
    current.name = QStringLiteral("lib");
    current.type = QStringLiteral("library");
    // Without this the copy would carry the cpu_name entry, which belongs to the other package
    // type.
    current.typeEntries.clear();
    current.available = current.installed;
    current.newerAvailable = false;
    JavaScriptAmbrelHost::Package offered = current;
    offered.name = QStringLiteral("board");
    // A version left at its defaults marks a package that is offered but not installed.
    offered.installed = JavaScriptAmbrelHost::Version();
    JavaScriptAmbrelHost::Package another = updatable;
    another.name = QStringLiteral("kit2");
    host.packageRecords = {updatable, current, offered, another};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    // kit, lib and kit2 are installed. board is not, so the count is 3 out of four records.
    QCOMPARE(evaluate(&view, QStringLiteral("ambrel.getNumberOfPackagesInstalled()")),
             QStringLiteral("3"));
    const QString updates
            = QStringLiteral("ambrel.getPackageUpdates(%1).map(function(u) { return u.name + ' ' + "
                             "u.version_installed + '>' + u.version_available; }).join('|')");
    // 0 means no limit. lib is installed but current and board is not installed, so two packages
    // remain, in the host's order.
    QCOMPARE(evaluate(&view, updates.arg(0)), QStringLiteral("kit 1.0>1.2|kit2 1.0>1.2"));
    QCOMPARE(evaluate(&view, updates.arg(1)), QStringLiteral("kit 1.0>1.2"));
    // The keys are sorted before joining, so the expected text does not depend on the order in
    // which the object's properties were set.
    const QString details = QStringLiteral(
            "var d = ambrel.getPackageDetails('%1'); Object.keys(d).sort().map(function(k) "
            "{ return k + '=' + d[k]; }).join('|')");
    // The type's own entries appear as plain properties beside the fixed ones. An empty
    // description is still present and shows as "description=".
    QCOMPARE(evaluate(&view, details.arg(QStringLiteral("kit"))),
             QStringLiteral("cpu_name=M0|description=|name=kit|title=Kit|type=cpu|"
                            "update_version_available=1.2|version_installed=1.0"));
    // Neither version key appears, since the package is not installed and has no update. The title
    // is still "Kit" because the record is a copy.
    QCOMPARE(evaluate(&view, details.arg(QStringLiteral("board"))),
             QStringLiteral("description=|name=board|title=Kit|type=library"));
    // An unknown package gives an object without keys, so the page can read properties from it
    // without checking for null.
    QCOMPARE(evaluate(&view, details.arg(QStringLiteral("unknown"))), QString());
    evaluate(&view, QStringLiteral("ambrel.updatePackages(['kit', 'kit2'])"));
    QCOMPARE(host.calls, QStringList{QStringLiteral("update kit,kit2")});
    QVERIFY(host.refusals.isEmpty());
}

void tst_ScriptObject::changesRunOnlyWhenTheUserAgrees()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    // Made before the view, so the settings the page changes are there for as long as the page is.
    ScriptObjectSettings settings;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    int asked = 0;
    // Each call overwrites asked, so a check of it belongs directly after the call it is about.
    auto call = [&](const QString &script, const QString &answer) {
        BoxAnswerer boxes({answer});
        const QString result = evaluate(&view, QStringLiteral("ambrel.") + script);
        asked = boxes.headings.size();
        return result;
    };
    // Settings: declined, nothing changes; allowed, the change is made.
    call(QStringLiteral("setUserSetting('Pages/Tab', '2')"), QStringLiteral("&No"));
    QCOMPARE(asked, 1);
    // A setting that does not exist reads as empty, so this shows that the declined call stored
    // nothing.
    QCOMPARE(settings.settings().userSetting(QStringLiteral("Pages/Tab")), QString());
    call(QStringLiteral("setUserSetting('Pages/Tab', '2')"), QStringLiteral("&Yes"));
    QCOMPARE(settings.settings().userSetting(QStringLiteral("Pages/Tab")), QStringLiteral("2"));
    call(QStringLiteral("removeUserSetting('Pages/Tab')"), QStringLiteral("&Yes"));
    QCOMPARE(settings.settings().userSetting(QStringLiteral("Pages/Tab")), QString());
    // The test finds the option by its identifier, while the page has to use the name from its
    // property class. The same pointer is read again after each call.
    EnvironmentPropertyValue *option
            = settings.settings().option(EnvironmentOption::WebBrowserTextSize);
    const QString optionName = option->propertyClass()->name();
    call(QStringLiteral("setEnvironmentSetting('%1', '4')").arg(optionName), QStringLiteral("&No"));
    // Shows that the declined call did not take effect, and that the value was not "4" to begin
    // with. Otherwise the check after the "Yes" would prove nothing.
    QVERIFY(option->value() != QLatin1String("4"));
    call(QStringLiteral("setEnvironmentSetting('%1', '4')").arg(optionName),
         QStringLiteral("&Yes"));
    QCOMPARE(option->value(), QStringLiteral("4"));
    // An option that does not exist: nothing to ask.
    call(QStringLiteral("setEnvironmentSetting('No Such Option', '4')"), QStringLiteral("&Yes"));
    QCOMPARE(asked, 0);
    // These three calls end at the host and are checked together at the end of the test, through
    // host.calls.
    call(QStringLiteral("setSessionSetting('k', 'v')"), QStringLiteral("&No"));
    call(QStringLiteral("setSessionSetting('k', 'v')"), QStringLiteral("&Yes"));
    call(QStringLiteral("removeSessionSetting('k')"), QStringLiteral("&Yes"));
    call(QStringLiteral("setGlobalMacro('PageMacro', 'x')"), QStringLiteral("&Yes"));
    QCOMPARE(MacroExpander::instance()->globalMacro(QStringLiteral("PageMacro")),
             QStringLiteral("x"));
    call(QStringLiteral("setGlobalMacro('PageMacro', '')"), QStringLiteral("&Yes"));
    // Setting an empty value removes the macro. The names are checked, because an empty value
    // alone would not tell a removed macro from one set to nothing. This also leaves the shared
    // expander without the test's macro.
    QVERIFY(!MacroExpander::instance()->globalMacros().contains(QStringLiteral("PageMacro")));

    // Commands: an enabled one runs once allowed; a disabled one is not offered.
    QObject commands;
    // The anchor and the command below have the same parent, so both are gone when this function
    // ends.
    QObject *anchor = new QObject(&commands);
    QObject *previousAnchor = programActionAnchor();
    setProgramActionAnchor(anchor);
    // The anchor is shared by the whole program. The guard puts the previous one back even when a
    // failed check leaves the function early, and since it is declared after commands it runs
    // before the test's anchor is destroyed.
    const auto restoreAnchor
            = qScopeGuard([previousAnchor] { setProgramActionAnchor(previousAnchor); });
    Q3Action command(&commands, "Page Test Command");
    QSignalSpy activated(&command, &Q3Action::activated);
    call(QStringLiteral("activateAction('Page Test Command')"), QStringLiteral("&No"));
    QCOMPARE(activated.count(), 0);
    call(QStringLiteral("activateAction('Page Test Command')"), QStringLiteral("&Yes"));
    QCOMPARE(activated.count(), 1);
    command.setEnabled(false);
    call(QStringLiteral("activateAction('Page Test Command')"), QStringLiteral("&Yes"));
    // No box appears for a disabled command, so the "Yes" that was ready is not used, and the
    // count below stays at 1.
    QCOMPARE(asked, 0);
    QCOMPARE(activated.count(), 1);

    // The solution: no attribute without one; a solution file opened once allowed.
    QCOMPARE(call(QStringLiteral("setSolutionAttribute('Name', 'x')"), QStringLiteral("&Yes")),
             QStringLiteral("false"));
    QCOMPARE(asked, 0);
    const QString solution
            = docs.writePage(QStringLiteral("s.qvProject"), "<solution/>").toLocalFile();
    // The host's openSolution() returns true, so false here means that the declined call did not
    // get that far.
    QCOMPARE(call(QStringLiteral("openSolution('%1')").arg(solution), QStringLiteral("&No")),
             QStringLiteral("false"));
    QCOMPARE(call(QStringLiteral("openSolution('%1')").arg(solution), QStringLiteral("&Yes")),
             QStringLiteral("true"));
    // A relative name is refused without a question, even though a file of that name exists beside
    // the page.
    QCOMPARE(call(QStringLiteral("openSolution('s.qvProject')"), QStringLiteral("&Yes")),
             QStringLiteral("false"));
    QCOMPARE(asked, 0);
    // No box is involved: an empty answer would close one rather than agree. The result depends on
    // whether the host took the name, which it does for blinky and not for other.
    QCOMPARE(call(QStringLiteral("setActiveProject('blinky')"), QString()), QStringLiteral("true"));
    QCOMPARE(call(QStringLiteral("setActiveProject('other')"), QString()), QStringLiteral("false"));
    // Calls the user declined are absent. The session setting was tried twice and appears once,
    // and the solution likewise.
    QCOMPARE(host.calls,
             QStringList({QStringLiteral("session k=v"),
                          QStringLiteral("remove session k"),
                          QStringLiteral("open solution ") + solution}));
    // The relative solution name is the one refusal. An unknown option, a disabled command and an
    // attribute without a solution fail without being counted.
    QCOMPARE(host.refusals.size(), 1);
}

void tst_ScriptObject::processObjectsStartOnlyTheEnvironmentsProgramsOnceAllowed()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    QTemporaryDir work;
    const QString bin = work.path() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/greet");
    const QString elsewhere = work.path() + QStringLiteral("/greet-elsewhere");
    // Both programs have the same contents, so what happens to them can depend on nothing but
    // where they are.
    for (const QString &path : {program, elsewhere}) {
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script prints its first argument in quotes, so the output shows whether the text
        // from the page arrived as one argument.
        script.write("#!/bin/sh\necho \"hello $1\"\n");
        // Closed so that the contents are written out before the program is started.
        script.close();
        // The file must be executable for its owner, or starting it would fail for a reason the
        // test is not about.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The link lies in the program folder, but the file it leads to does not.
    QVERIFY(QFile::link(elsewhere, bin + QStringLiteral("/link")));
    host.programs = QStringList{bin};
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    int asked = 0;
    // Without an answer given, a box that appears is closed rather than agreed to.
    auto call = [&](const QString &script, const QString &answer = QString()) {
        BoxAnswerer boxes({answer});
        const QString result = evaluate(&view, script);
        asked = boxes.headings.size();
        return result;
    };
    // The call puts a new object into the page as a global of this name, and the scripts below use
    // it directly.
    call(QStringLiteral("ambrel.createProcessObject('proc')"));
    QCOMPARE(call(QStringLiteral("typeof proc")), QStringLiteral("object"));
    // Declined, then allowed: the program runs with its arguments as they are.
    QCOMPARE(call(QStringLiteral("proc.start('%1', ['x'])").arg(program), QStringLiteral("&No")),
             QStringLiteral("false"));
    QCOMPARE(asked, 1);
    QCOMPARE(call(QStringLiteral("proc.start('%1', ['a; rm -rf /'])").arg(program),
                  QStringLiteral("&Yes")),
             QStringLiteral("true"));
    // readStandardOutput() runs after the process has ended, so the output is complete. If the
    // wait times out, the result is "false" and the comparison fails. Had a shell interpreted the
    // argument, the output would have stopped at the semicolon.
    QCOMPARE(call(QStringLiteral("proc.waitForFinished(%1) && proc.readStandardOutput()")
                          .arg(eventDeadlineMs)),
             QStringLiteral("hello a; rm -rf /\n"));
    // Allowed once: not asked again.
    QCOMPARE(call(QStringLiteral("proc.start('%1', ['b'])").arg(program), QStringLiteral("&No")),
             QStringLiteral("true"));
    // The "No" that was ready would have stopped the program, so its start and this count both
    // show that permission was remembered.
    QCOMPARE(asked, 0);
    // The second run has to end before the checks below, because an object whose process is still
    // running could not start another.
    call(QStringLiteral("proc.waitForFinished(%1)").arg(eventDeadlineMs));
    // Programs outside the folders, through a link out of them, or by a bare name: refused
    // without asking.
    const int refusedBefore = host.refusals.size();
    // The four cases are a plain outside path, a link that leads out, a name that would need a
    // search for the program, and a path that begins with the allowed folder but leaves it through
    // "..".
    const QStringList outsidePrograms{elsewhere,
                                      bin + QStringLiteral("/link"),
                                      QStringLiteral("sh"),
                                      bin + QStringLiteral("/../greet-elsewhere")};
    for (const QString &other : outsidePrograms) {
        // A "Yes" is ready, and it must not help: permission from the user does not reach beyond
        // the program folders.
        QCOMPARE(call(QStringLiteral("proc.start('%1', [])").arg(other), QStringLiteral("&Yes")),
                 QStringLiteral("false"));
        QCOMPARE(asked, 0);
    }
    QCOMPARE(host.refusals.size(), refusedBefore + 4);
    // A second object of the name replaces the page's global; names that are no plain
    // identifier are refused.
    call(QStringLiteral("var first = proc; ambrel.createProcessObject('proc', true)"));
    // The variable first still refers to the earlier object, so the comparison shows that proc now
    // names a different one.
    QCOMPARE(call(QStringLiteral("first === proc")), QStringLiteral("false"));
    QCOMPARE(call(QStringLiteral("typeof proc.start")), QStringLiteral("function"));
    // The first name would replace the page's own script object. The others have a space, begin
    // with a digit or are empty.
    for (const QString &name : {QStringLiteral("ambrel"),
                                QStringLiteral("a b"),
                                QStringLiteral("1x"),
                                QStringLiteral("")}) {
        call(QStringLiteral("ambrel.createProcessObject('%1')").arg(name));
    }
    // Four refused programs and four refused names make 8. The calls in between, which created the
    // second object, added none.
    QCOMPARE(host.refusals.size(), refusedBefore + 8);
    // The script object still has its methods, so the attempt to reuse its name did not replace
    // it.
    QCOMPARE(call(QStringLiteral("typeof ambrel.getAmbrelName")), QStringLiteral("function"));
}

void tst_ScriptObject::networkAdapters()
{
    DocumentationFolder docs;
    WebMainWindowFake main;
    RecordingHost host;
    AmbrelWebView view;
    QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), page)));
    const QString all = evaluate(&view,
                                 QStringLiteral("ambrel.getMACAddresses(false).map(function(a)"
                                                " { return a.address; }).join('|')"));
    // Six pairs of upper-case hexadecimal digits joined by hyphens, such as 02-00-5E-10-00-FF.
    const QRegularExpression address(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"));
    // A machine without network adapters gives empty text. Skipping empty parts then leaves
    // nothing to check, instead of one empty address that would fail.
    for (const QString &one : all.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        QVERIFY2(address.match(one).hasMatch(), qPrintable(one));
    // Globally unique ones: the locally administered bit is clear.
    const QString unique = evaluate(&view,
                                    QStringLiteral("ambrel.getMACAddresses(true).map(function(a)"
                                                   " { return a.address; }).join('|')"));
    // The bit is the one with value 2 in the first byte. An address starting with 02 has it set
    // and must not be listed; one starting with 3C, which is 60, has it clear.
    for (const QString &one : unique.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        QVERIFY2((one.left(2).toInt(nullptr, 16) & 2) == 0, qPrintable(one));
    QVERIFY(host.refusals.isEmpty());
    evaluate(&view, QStringLiteral("ambrel.getMACAddresses('yes')"));
    // Text is not accepted for the flag, although JavaScript would treat 'yes' as true.
    QCOMPARE(host.refusals.size(), 1);
}

// Supplies main() with an application object, which the web views, boxes and dialogs need. The moc
// file is included below because the test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_ScriptObject)
#include "tst_scriptobject.moc"
