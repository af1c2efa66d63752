#include "testregistry.h"

#include "packages/help/webviewplugin.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The loader of the web views plugin: nothing is loaded before a page is asked for, and a
// plugin file that is missing or is some other library gives no page but a reason that names
// the file.
class tst_WebViewPlugin : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsLoadedBeforeAPageIsAskedFor();
    void aPluginThatDoesNotLoadGivesTheReason_data();
    void aPluginThatDoesNotLoadGivesTheReason();
    void thePluginIsUnderTheInstallationsLibFolder();
};

void tst_WebViewPlugin::nothingIsLoadedBeforeAPageIsAskedFor()
{
    WebViewPlugin plugin(QStringLiteral("/nowhere/libambrelwebviews.so"));
    QWidget window;
    QVERIFY(!plugin.isWebViewDialog(&window));
    QVERIFY(plugin.problem().isEmpty());
}

void tst_WebViewPlugin::aPluginThatDoesNotLoadGivesTheReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nowhere/lib/ambrel/libambrelwebviews.so")
                             << QStringLiteral("The web views are not available: their plugin "
                                               "/nowhere/lib/ambrel/libambrelwebviews.so could not "
                                               "be loaded (cannot open shared object file: No such "
                                               "file or directory).");
    // A library that loads but has no entry.
    QTest::newRow("another library")
            << QStringLiteral("libz.so.1")
            << QStringLiteral("The web views are not available: libz.so.1 is not the "
                              "environment's web views plugin.");
}

void tst_WebViewPlugin::aPluginThatDoesNotLoadGivesTheReason()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    WebViewPlugin plugin(file);
    QWidget parent;
    QVERIFY(!plugin.createBrowserPage(&parent));
    QCOMPARE(plugin.problem(), reason);
    QVERIFY(parent.children().isEmpty());
    // Asked again, the answer stands without another attempt.
    QVERIFY(!plugin.module());
    QCOMPARE(plugin.problem(), reason);
    QVERIFY(!plugin.isWebViewDialog(&parent));
}

void tst_WebViewPlugin::thePluginIsUnderTheInstallationsLibFolder()
{
    QCOMPARE(WebViewPlugin::defaultFile(QStringLiteral("/opt/ambrel")),
             QStringLiteral("/opt/ambrel/lib/ambrel/libambrelwebviews.so"));
}

QTEST_MAIN(tst_WebViewPlugin)
#include "tst_webviewplugin.moc"
