/*
 * Drives a chooser dialog with simulated clicks and checks the selection it reports and what it
 * writes to QSettings. The one-time setup points default-constructed QSettings objects at an INI
 * file in a temporary directory, and the store is emptied before each test, so a key found there
 * was written by that test's own dialog. The tests share one list of three entries and address the
 * radio buttons by position in it.
 */
#include "testregistry.h"
#include "widgets/ambrelchooserdialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestAmbrelChooserDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keyLayout();
    void remembersTheLastClickedChoice();
    void cancelWritesNothing();
    void okWithoutChoiceWritesNothing();
    void otherSendersAreIgnored();

private:
    QList<AmbrelChooserEntry> entries() const
    {
        // The first two entries share a product, so the product alone cannot tell them apart.
        return {{QStringLiteral("Studio"), QStringLiteral("7.02a")},
                {QStringLiteral("Studio"), QStringLiteral("8.10c")},
                {QStringLiteral("Workbench"), QStringLiteral("1.00a")}};
    }

    QTemporaryDir m_dir;
};

void TestAmbrelChooserDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The test's own settings file, never the user's.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // A default-constructed QSettings takes its format, path and names from these calls, so they
    // must all run before init() creates the first one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("chooser-test-org"));
    QCoreApplication::setApplicationName(QStringLiteral("chooser-test"));
}

void TestAmbrelChooserDialog::init()
{
    QSettings().clear();
}

void TestAmbrelChooserDialog::keyLayout()
{
    QCOMPARE(AmbrelChooserDialog::settingsKey(3, QStringLiteral("Product")),
             QStringLiteral("KORVEL/Pelvane Launcher/Last Selected/3/Product"));
}

void TestAmbrelChooserDialog::remembersTheLastClickedChoice()
{
    // The 2 is the slot number, which reappears in the settings keys read back below.
    AmbrelChooserDialog dialog(entries(), 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.radioButtons().size(), 3);
    QTest::mouseClick(dialog.radioButtons().at(0), Qt::LeftButton);
    QTest::mouseClick(dialog.radioButtons().at(1), Qt::LeftButton);
    // The second click replaces the first, and the selection is already current before OK is
    // pressed.
    QCOMPARE(dialog.selection()->version, QStringLiteral("8.10c"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), 1);
    QVERIFY(!dialog.isVisible());

    QSettings settings;
    settings.sync();
    QCOMPARE(settings.value(AmbrelChooserDialog::settingsKey(2, QStringLiteral("Product")))
                     .toString(),
             QStringLiteral("Studio"));
    QCOMPARE(settings.value(AmbrelChooserDialog::settingsKey(2, QStringLiteral("Version")))
                     .toString(),
             QStringLiteral("8.10c"));
    QVERIFY(QFileInfo(settings.fileName()).absolutePath().startsWith(m_dir.path()));
    // Another slot is untouched.
    QVERIFY(!settings.contains(AmbrelChooserDialog::settingsKey(1, QStringLiteral("Product"))));
}

void TestAmbrelChooserDialog::cancelWritesNothing()
{
    AmbrelChooserDialog dialog(entries(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A choice is made first, so the empty store shows that Cancel drops it.
    QTest::mouseClick(dialog.radioButtons().at(2), Qt::LeftButton);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), 0);
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestAmbrelChooserDialog::okWithoutChoiceWritesNothing()
{
    AmbrelChooserDialog dialog(entries(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // OK still ends the dialog with result 1 when nothing is selected; just the writing is
    // skipped.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), 1);
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TestAmbrelChooserDialog::otherSendersAreIgnored()
{
    AmbrelChooserDialog dialog(entries(), 1);
    // A plain radio button wired to the slot plays a foreign sender. Its first click must not
    // create a selection, and its second must not replace the Workbench entry.
    QRadioButton plain(QStringLiteral("plain"));
    connect(&plain, &QRadioButton::clicked, &dialog, &AmbrelChooserDialog::buttonClicked);
    plain.click();
    QVERIFY(!dialog.selection());
    dialog.radioButtons().at(2)->click();
    plain.click();
    QCOMPARE(dialog.selection()->product, QStringLiteral("Workbench"));
}

QTEST_MAIN(TestAmbrelChooserDialog)
#include "tst_ambrelchooserdialog.moc"
