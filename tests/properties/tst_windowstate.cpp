/*
 * Checks window-state properties that are kept out of the registry, and the way the root user
 * directory is chosen. init() builds new settings over two files in a temporary folder, points the
 * global environmentSettings at them and clears the remembered root, the product configuration and
 * the variable, because all of these are process-wide. The state tests go from a name and
 * placement to a value object and then to the text in a settings store. The directory tests set
 * their sources first and ask for the root afterwards, since a root once found is kept.
 */
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/userdirectories.h"
#include "properties/windowstate.h"
#include "testregistry.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

class tst_WindowState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultPerspectiveState_data();
    void defaultPerspectiveState();
    void dockStateValue();
    void windowShownValue();
    void rootUserDirectoryFromVariableIsKept();
    void rootUserDirectoryFromProductConfiguration();
    void rootUserDirectoryFallsBackToLocalData();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

void tst_WindowState::init()
{
    // The folder comes first because both file paths are made from it. The settings of the test
    // before are already gone by now, as cleanup() resets them.
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("a.xml")),
                                                       Path(m_dir->filePath("b.xml")));
    // The global only borrows the object that m_settings owns, so it has to be set again whenever
    // m_settings is rebuilt.
    environmentSettings = m_settings.get();
    forgetRootUserDirectory();
    ProductConfiguration::instance().clear();
    qunsetenv("DREVON_ROOT_USER_DIR");
}

void tst_WindowState::cleanup()
{
    m_settings.reset();
}

void tst_WindowState::defaultPerspectiveState_data()
{
    QTest::addColumn<QString>("placement");
    QTest::addColumn<int>("state");
    // The first character alone decides: '*' gives 1, '^' gives 2, and other or empty text gives
    // 0.
    QTest::newRow("shown") << "*left" << 1;
    QTest::newRow("active") << "^bottom" << 2;
    QTest::newRow("hidden") << "left" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("marker not first") << "left*" << 0;
}

void tst_WindowState::defaultPerspectiveState()
{
    QFETCH(QString, placement);
    QFETCH(int, state);
    // Without the leading :: the name would find this test method, which takes no arguments.
    QCOMPARE(::defaultPerspectiveState(placement), state);
}

void tst_WindowState::dockStateValue()
{
    EnvironmentPropertyValue *value = perspectiveStateProperty(
            QStringLiteral("Debug"), QStringLiteral("Registers"), QStringLiteral("^right"));
    QCOMPARE(value->propertyClass()->name(),
             QStringLiteral("Environment/Registers/Perspectives/Debug/State"));
    QCOMPARE(value->propertyClass()->defaultValue(), QStringLiteral("Active"));
    QCOMPARE(value->propertyClass()->page(), QStringLiteral("(Internal)"));
    // A state number is an index into this list: "^right" gives 2, and entry 2 is "Active", the
    // default text above.
    QCOMPARE(value->propertyClass()->enumerations(), (QStringList{"Hide", "Show", "Active"}));
    QCOMPARE(value->toInt(), 2);
    QCOMPARE(value->storeIndex(), 1);
    // Perspective and window name alone identify the value. The placement here would mean 1 for a
    // new value, but no new value is made.
    QCOMPARE(perspectiveStateProperty(QStringLiteral("Debug"),
                                      QStringLiteral("Registers"),
                                      QStringLiteral("*ignored now")),
             value);
    QVERIFY(perspectiveStateProperty(QStringLiteral("Edit"), QStringLiteral("Registers"), "")
            != value);
    // Internal state is never registered.
    QVERIFY(!m_settings->valueByName(value->propertyClass()->name()));

    // The number 1 is stored as the text "Show", and only in the store that storeIndex() names.
    value->setValue(1);
    QCOMPARE(m_settings->store(1)->value(value->propertyClass()->name()), QStringLiteral("Show"));
    QVERIFY(m_settings->store(0)->value(value->propertyClass()->name()).isNull());
}

void tst_WindowState::windowShownValue()
{
    PerspectiveProperties hud(QStringLiteral("HUD"));
    EnvironmentPropertyValue *value = hud.perspectiveProperty(QStringLiteral("Edit"));
    QCOMPARE(value->propertyClass()->name(), QStringLiteral("Environment/HUD/Perspectives/Edit"));
    QCOMPARE(value->propertyClass()->defaultValue(), QStringLiteral("No"));
    QCOMPARE(value->propertyClass()->group(), QStringLiteral("(Internal)"));
    QVERIFY(!value->toBool());
    QCOMPARE(hud.perspectiveProperty(QStringLiteral("Edit")), value);
    value->setBool(true);
    QCOMPARE(m_settings->store(1)->value(value->propertyClass()->name()), QStringLiteral("Yes"));
}

void tst_WindowState::rootUserDirectoryFromVariableIsKept()
{
    qputenv("DREVON_ROOT_USER_DIR", "/srv/users/one");
    QCOMPARE(rootUserDirectory(), QStringLiteral("/srv/users/one"));
    // Changing the variable after the first call has no effect, and the two folders below are
    // built on the kept root as well.
    qputenv("DREVON_ROOT_USER_DIR", "/srv/users/two");
    QCOMPARE(rootUserDirectory(), QStringLiteral("/srv/users/one"));
    QCOMPARE(userDataDirectory(), QStringLiteral("/srv/users/one/KORVEL Quillbay/v3"));
    QCOMPARE(userDownloadsDirectory(),
             QStringLiteral("/srv/users/one/KORVEL Quillbay/v3/downloads"));
}

void tst_WindowState::rootUserDirectoryFromProductConfiguration()
{
    // Both sources are set to different folders, so the result shows that the configuration comes
    // before the variable.
    qputenv("DREVON_ROOT_USER_DIR", "/from/variable");
    ProductConfiguration::instance().setValue(QStringLiteral("root-user-dir"),
                                              QStringLiteral("/from/configuration"));
    QCOMPARE(rootUserDirectory(), QStringLiteral("/from/configuration"));
}

void tst_WindowState::rootUserDirectoryFallsBackToLocalData()
{
    const QString root = rootUserDirectory();
    QVERIFY(root.startsWith('/'));
    QVERIFY(!root.contains('\\'));
    QVERIFY(root.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    // An empty variable gives an empty root, which is not kept.
    forgetRootUserDirectory();
    qputenv("DREVON_ROOT_USER_DIR", "");
    QVERIFY(rootUserDirectory().isEmpty());
    // The root is not forgotten between the two calls, so "/later" can be seen only because the
    // empty answer was not stored.
    qputenv("DREVON_ROOT_USER_DIR", "/later");
    QCOMPARE(rootUserDirectory(), QStringLiteral("/later"));
}

QTEST_GUILESS_MAIN(tst_WindowState)
#include "tst_windowstate.moc"
