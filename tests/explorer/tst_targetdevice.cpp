/*
 * Checks how a chosen target device turns into project properties, from the name lookup in a
 * device library to the dialog that lets the user pick one. initTestCase() points the system macro
 * AmbrelDir at a temporary folder, proves that a lookup fails there, and then copies a stub
 * library in. The later device tests depend on that order and on the macro staying set until
 * cleanupTestCase() puts the old value back. Most tests build their own Solution, write for one
 * device name and read the result back through written().
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "explorer/quillbayimportprojectdialog.h"
#include "explorer/targetdevicedatabase.h"
#include "explorer/targetselectiondialog.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "widgets/ambrellistbox.h"
#include "widgets/targetselectionwidget.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// The order is part of the contract: the value lists in writesCoreAndMemoryProperties_data() are
// matched to these names by index. A name added or moved here needs the same change in the list of
// every row.
const QStringList writtenProperties = {"arm_core_type",
                                       "arm_target_device_name",
                                       "arm_endian",
                                       "arm_architecture",
                                       "arm_fpu_type",
                                       "linker_section_placements_segments",
                                       "arm_simulator_memory_simulation_parameter"};

// A missing configuration and an unset property both read as an empty string. A test that must
// tell them apart has to ask element->configuration() as well.
QString written(ProjectElement *element, const QString &configuration, const QString &name)
{
    ProjectElement *child = element->configuration(configuration);
    return child ? child->property(name) : QString();
}

// Answers the folder dialog from a script.
class ScriptedImportDialog : public QuillbayImportProjectDialog
{
public:
    // Set before browse() is called. An empty string plays the part of a cancelled folder dialog.
    QString answer;

protected:
    QString chooseDirectory() override { return answer; }
};

// Collects the error texts in order instead of showing them, so that a test can count them and
// look inside.
class ErrorMainWindow : public FakeMainWindow
{
public:
    void displayError(const QString &text) override { errors << text; }
    QStringList errors;
};

} // namespace

class tst_TargetDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void writesCoreAndMemoryProperties_data();
    void writesCoreAndMemoryProperties();
    void unknownDevicesWriteNothing_data();
    void unknownDevicesWriteNothing();
    void externalGnuConfigurationGetsCompilerProperties();
    void coreTableAnswers_data();
    void coreTableAnswers();
    void dialogWritesTheChosenDeviceOrSaysItFailed();
    void importDialogPutsTheBrowsedFolderFirst();

private:
    QTemporaryDir m_root;
    QString m_savedAmbrelDir;
    // Starts as false, so the check in initTestCase() can pass only after the failing lookup has
    // really been tried.
    bool m_missingLibraryFailed = false;
};

void tst_TargetDevice::initTestCase()
{
    m_savedAmbrelDir = MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelDir"));
    // Must come before the first lookup, because the library path is built from this macro. The
    // folder is still empty at this point.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), m_root.path());
    // Before the library is in place every lookup fails, and is tried again later.
    {
        // A throwaway solution in its own scope, so nothing of the failed attempt reaches the
        // tests that follow. The failure has to show in two ways: a false return value and no
        // Debug configuration left behind.
        Solution solution;
        m_missingLibraryFailed
                = !writeTargetDeviceProperties(solution.app, QStringLiteral("Debug"), "NWF401CE")
                  && !solution.app->configuration(QStringLiteral("Debug"));
    }
    QVERIFY(m_missingLibraryFailed);
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("bin"))));
    // QFile::copy() does not create folders, which is why bin is made first. From here on the same
    // lookup that failed above can succeed.
    QVERIFY(QFile::copy(QStringLiteral(TARSEL_STUB_PATH),
                        m_root.filePath(QStringLiteral("bin/Tarsel_x64.dll"))));
    // A global macro of that name does not move the library.
    MacroExpander::instance()->setGlobalMacro(QStringLiteral("AmbrelDir"), QStringLiteral("/tmp"));
    // The global macro says /tmp at this moment, yet the path must still start with the temporary
    // folder from the system macro.
    QCOMPARE(TargetDeviceDatabase::expandedLibraryPath(),
             m_root.filePath(QStringLiteral("bin/Tarsel_x64.dll")));
    // Takes the /tmp value out again so that it does not linger in the shared expander during the
    // other tests.
    MacroExpander::instance()->setGlobalMacro(QStringLiteral("AmbrelDir"), QString());
}

void tst_TargetDevice::cleanupTestCase()
{
    // The expander is one shared instance, so the value saved at the start is put back once the
    // last test is done.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), m_savedAmbrelDir);
}

void tst_TargetDevice::writesCoreAndMemoryProperties_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("values");
    // The two memory strings describe the same regions in different forms. FLASH1 RX 0x08000000
    // 0x00100000 gives name, access, start and size; the simulator form drops the name and adds a
    // fill word, FFFFFFFF for the flash and CDCDCDCD for the RAM.
    QTest::newRow("flash and RAM")
            << "NWF401CE"
            << QStringList({"Cortex-M4",
                            "NWF401CE",
                            "Little",
                            "v7EM",
                            "FPv4-SP-D16",
                            "FLASH1 RX 0x08000000 0x00100000;RAM1 RWX 0x20000000 0x00020000",
                            "RX 08000000,00100000,FFFFFFFF;RWX 20000000,00020000,CDCDCDCD"});
    // Without memory data a Cortex-M still gets a default pair: 0x00100000 bytes of flash at 0 and
    // 0x00010000 bytes of RAM at 0x20000000. The empty string is the FPU type, kept in the list so
    // the indexes still line up.
    QTest::newRow("Cortex-M without memory")
            << "M0GENERIC"
            << QStringList({"Cortex-M0",
                            "M0GENERIC",
                            "Little",
                            "v6M",
                            "",
                            "FLASH1 RX 0x00000000 0x00100000;RAM1 RWX 0x20000000 0x00010000",
                            "RX 00000000,00100000,FFFFFFFF;RWX 20000000,00010000,CDCDCDCD"});
    // Outside the Cortex-M family the default is a single RAM region of 0x00100000 bytes at
    // address 0, with no flash at all.
    QTest::newRow("other core without memory, big-endian")
            << "ARM7BIG"
            << QStringList({"ARM7TDMI",
                            "ARM7BIG",
                            "Big",
                            "v4T",
                            "",
                            "RAM1 RWX 0x00000000 0x00100000",
                            "RWX 00000000,00100000,CDCDCDCD"});
    // Known RAM without flash is taken as it is: no default flash region is added beside it.
    QTest::newRow("RAM only") << "R4RAMONLY"
                              << QStringList({"Cortex-R4",
                                              "R4RAMONLY",
                                              "Little",
                                              "v7R",
                                              "VFPv3-D16",
                                              "RAM1 RWX 0x10000000 0x00008000",
                                              "RWX 10000000,00008000,CDCDCDCD"});
    // Both rows below expect this one result. STM32F407VGTx loses "Tx" and STM32F407VGTxP loses
    // "TxP", and the shortened name STM32F407VG is also what gets stored as the device name.
    const QStringList stm32{"Cortex-M4",
                            "STM32F407VG",
                            "Little",
                            "v7EM",
                            "FPv4-SP-D16",
                            "FLASH1 RX 0x08000000 0x00100000;RAM1 RWX 0x20000000 0x00020000",
                            "RX 08000000,00100000,FFFFFFFF;RWX 20000000,00020000,CDCDCDCD"};
    QTest::newRow("package letter and x dropped") << "STM32F407VGTx" << stm32;
    QTest::newRow("package letters and xP dropped") << "STM32F407VGTxP" << stm32;
}

void tst_TargetDevice::writesCoreAndMemoryProperties()
{
    QFETCH(QString, device);
    QFETCH(QStringList, values);
    Solution solution;
    // Created after the solution, so signals sent while that is being built cannot add to the
    // count.
    QSignalSpy changed(ProjectSystem::instance(), &ProjectSystem::propertyChanged);
    QVERIFY(writeTargetDeviceProperties(solution.app, QStringLiteral("Debug"), device));
    // Told once, for the element and configuration written.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<ProjectElement *>(), solution.app);
    QCOMPARE(changed.first().at(1).toString(), QStringLiteral("Debug"));
    // Seven properties are read back although a single signal was seen, so the write reports the
    // configuration as a whole and not property by property.
    for (int i = 0; i < writtenProperties.size(); ++i) {
        QCOMPARE(written(solution.app, QStringLiteral("Debug"), writtenProperties.at(i)),
                 values.at(i));
    }
    // Nothing is made for a configuration the project does not have.
    QVERIFY(!solution.app->configuration(QStringLiteral("External GNU")));
    // Debug must not receive the GNU compiler property either; that belongs to the External GNU
    // configuration alone.
    QVERIFY(written(solution.app, QStringLiteral("Debug"), "armgnu_cl_cpu").isEmpty());
}

void tst_TargetDevice::unknownDevicesWriteNothing_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("unknown name") << "NO-SUCH-DEVICE";
    // The suffix rule needs an ending of x or xP. With T6 at the end nothing is cut off, and the
    // full name is not found.
    QTest::newRow("STM32 name ending in neither") << "STM32F407VGT6";
    // This one gets past the name and fails on its core, so the write has to give up before it has
    // stored anything.
    QTest::newRow("core not in the table") << "MYSTERY1";
    QTest::newRow("empty") << "";
}

void tst_TargetDevice::unknownDevicesWriteNothing()
{
    QFETCH(QString, device);
    Solution solution;
    QSignalSpy changed(ProjectSystem::instance(), &ProjectSystem::propertyChanged);
    QVERIFY(!writeTargetDeviceProperties(solution.app, QStringLiteral("Debug"), device));
    // Checking the return value alone would miss a half-finished write; the configuration must not
    // even have been created.
    QVERIFY(!solution.app->configuration(QStringLiteral("Debug")));
    QCOMPARE(changed.count(), 0);
}

void tst_TargetDevice::externalGnuConfigurationGetsCompilerProperties()
{
    Solution solution;
    // Called for its effect, so the result is dropped: the project must already have this
    // configuration, since writing a device does not create it.
    configuration(solution.app, QStringLiteral("External GNU"));
    QVERIFY(writeTargetDeviceProperties(solution.app, QStringLiteral("Debug"), "NWF401CE"));
    // The write names Debug, but External GNU is filled in along with it. The compiler properties
    // take the lower-case spelling: Cortex-M4 becomes cortex-m4 and Little becomes little.
    QCOMPARE(written(solution.app, "External GNU", "armgnu_cl_cpu"), QStringLiteral("cortex-m4"));
    QCOMPARE(written(solution.app, "External GNU", "armgnu_cl_endian"), QStringLiteral("little"));
    // A second device on the same solution must replace the values of the first, not leave a
    // mixture of the two.
    QVERIFY(writeTargetDeviceProperties(solution.app, QStringLiteral("Debug"), "ARM7BIG"));
    QCOMPARE(written(solution.app, "External GNU", "armgnu_cl_cpu"), QStringLiteral("arm7tdmi"));
    QCOMPARE(written(solution.app, "External GNU", "armgnu_cl_endian"), QStringLiteral("big"));
    QCOMPARE(written(solution.app, "Debug", "arm_endian"), QStringLiteral("Big"));
}

void tst_TargetDevice::coreTableAnswers_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("core");
    QTest::addColumn<QString>("fpu");
    QTest::newRow("M33 second id") << quint32(0x0E0300FF) << "Cortex-M33"
                                   << "FPv5-SP-D16";
    QTest::newRow("ARM7TDMI-S") << quint32(0x070001FF) << "ARM7TDMI-S"
                                << "";
    QTest::newRow("RISC-V") << quint32(0x13FFFFFF) << "RISC-V"
                            << "";
    QTest::newRow("A72") << quint32(0x1402FFFF) << "Cortex-A72"
                         << "FP-ARMv8";
    // An empty core name stands for an id that is not in the table; coreTableAnswers() derives the
    // expected return value from it.
    QTest::newRow("unknown") << quint32(0x0E0400FF) << ""
                             << "";
}

void tst_TargetDevice::coreTableAnswers()
{
    QFETCH(quint32, id);
    QFETCH(QString, core);
    QFETCH(QString, fpu);
    QString foundCore;
    QString architecture;
    QString foundFpu;
    // True is expected exactly when the row has a core name. For an unknown id the output strings
    // must also still be empty afterwards. The architecture is not compared here; the device rows
    // above cover it.
    QCOMPARE(TargetDeviceDatabase::coreOfId(id, foundCore, architecture, foundFpu),
             !core.isEmpty());
    QCOMPARE(foundCore, core);
    QCOMPARE(foundFpu, fpu);
}

void tst_TargetDevice::dialogWritesTheChosenDeviceOrSaysItFailed()
{
    ErrorMainWindow mainWindow;
    // The same window is registered under two interfaces. Both registrations are declared after it
    // and so end before it is destroyed.
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<ExplorerMainWindow>::Registration registrationExplorer(&mainWindow);
    Solution solution;
    // Passed on by address below, so it has to outlive the property value and both dialogs.
    // MYSTERY1 is on offer as a choice although writing it fails.
    PropertyClass devices(QStringLiteral("arm_target_device_name"),
                          QStringLiteral("Target"),
                          QStringLiteral("Target Device"),
                          QStringLiteral("The device"),
                          QString(),
                          QStringLiteral("Target"),
                          PropertyClass::Enumeration,
                          {"NWF401CE", "MYSTERY1"});
    ProjectPropertyValue value(&devices, QStringLiteral("Release"), solution.app);
    {
        // The library project and Debug are deliberately different from the application project
        // and Release held by the value, so the checks can tell which pair was used.
        TargetSelectionDialog dialog(&value, solution.lib, QStringLiteral("Debug"));
        dialog.init(false);
        dialog.selectionWidget()->refreshMatches(QStringLiteral("NWF401CE"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The project value's element and configuration win over the ones given.
    QCOMPARE(written(solution.app, "Release", "arm_core_type"), QStringLiteral("Cortex-M4"));
    QVERIFY(!solution.lib->configuration(QStringLiteral("Debug")));
    QVERIFY(mainWindow.errors.isEmpty());

    // The same value is used again with a device that cannot be written. One error naming the
    // device is expected, and Release must keep the Cortex-M4 stored by the first dialog.
    TargetSelectionDialog dialog(&value, solution.lib, QStringLiteral("Debug"));
    dialog.init(false);
    dialog.selectionWidget()->refreshMatches(QStringLiteral("MYSTERY1"));
    dialog.accept();
    QCOMPARE(mainWindow.errors.size(), 1);
    QVERIFY(mainWindow.errors.first().contains(QLatin1String("MYSTERY1")));
    QCOMPARE(written(solution.app, "Release", "arm_core_type"), QStringLiteral("Cortex-M4"));
}

void tst_TargetDevice::importDialogPutsTheBrowsedFolderFirst()
{
    ScriptedImportDialog dialog;
    QComboBox *combo = dialog.installationCombo();
    combo->addItem(QStringLiteral("/opt/tools/1.0"));
    dialog.answer = QStringLiteral("C:\\Tools\\Suite 2");
    dialog.browse();
    // The folder already in the list stays, and the browsed one goes in at index 0 and becomes
    // current. Its backslashes are turned into forward slashes on the way.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("C:/Tools/Suite 2"));
    dialog.answer.clear(); // cancelled
    dialog.browse();
    // A cancelled dialog must not add an empty entry, so the count stays at 2.
    QCOMPARE(combo->count(), 2);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_TargetDevice)
#include "tst_targetdevice.moc"
