/*
 * Checks settings that are backed by two files: how options store and signal their values, how the
 * files are saved, merged and reloaded, and what happens to files that cannot be read. init()
 * gives each test an empty temporary directory and new settings, and cleanup() destroys them and
 * expects the global pointer to be null again. Values find the settings through that pointer, so a
 * test that reloads must destroy the old settings before it makes new ones. The program also plays
 * the second running instance: main() recognises a special command line and changes one setting in
 * a file instead of running tests.
 */
#include "foundation/findparameters.h"
#include "foundation/settingsfile.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/windowstate.h"
#include "testdeadlines.h"

#include "compat/q3action.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <sys/stat.h>

// The second instance of the environment in the on-disk tests: this program started again
// with "--set-setting FILE NAME VALUE", which changes one setting of the store file the way
// another running environment does (read, change, write under the file's lock).
static int setSettingInAnotherInstance(const char *file, const char *name, const char *value)
{
    // Works on the bare store, with no settings object or option table, so values go in as plain
    // text.
    SettingsFile store(Path(QString::fromLocal8Bit(file)));
    store.load();
    store.setValue(QString::fromUtf8(name), QString::fromUtf8(value));
    // Reads as (synced or nothing left to write) ? 0 : 1. A value that the file already holds is
    // thus a success as well; the caller checks this as the exit code.
    return store.sync() || !store.isDirty() ? 0 : 1;
}

// QtTest calls init() and cleanup() around each test, and again for each data row, so rows do not
// see one another's files.
class tst_EnvironmentSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameTextTwiceSignalsAndWritesOnce();
    void defaultRemovesKey();
    void signalsCarryTheOptionName();
    void actionGroupFollowsTheText();
    void userSettings();
    void findOptions();
    void findInFilesOptions();
    void historyItems_data();
    void historyItems();
    void historyItemAlreadyFirstChangesNothing();
    void removeSettingsOnBothStoresThenReload();
    void clearSettingsMovesFilesAside();
    void savingDisabledWritesNothing();
    void storeChangedByAnotherProcessIsMerged();
    void damagedStoreIsMovedAsideAndSavingWorks_data();
    void damagedStoreIsMovedAsideAndSavingWorks();
    void storeOverTheSizeLimitIsReportedAsTooLarge();
    void oddKeysAndValuesSurviveTheFile();
    void storeThatIsNoFileIsLeftAlone();
    void optionTableHasEveryNamedPosition_data();
    void optionTableHasEveryNamedPosition();
    void optionTableIsConsistent();
    void enumeratedNumbersShowTheirNames_data();
    void enumeratedNumbersShowTheirNames();
    void registrationByPageAndName();

private:
    std::unique_ptr<EnvironmentSettings> makeSettings();
    QString storePath(int index) const;

    // Declared before the settings, so it is destroyed after them and the files outlive the object
    // that writes them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

QString tst_EnvironmentSettings::storePath(int index) const
{
    // Index 0 names the file behind store(0); another index gives the one behind store(1).
    return m_dir->filePath(index == 0 ? QStringLiteral("environment.xml")
                                      : QStringLiteral("windows.xml"));
}

std::unique_ptr<EnvironmentSettings> tst_EnvironmentSettings::makeSettings()
{
    // The order of the paths fixes the store numbers used throughout: environment.xml is 0 and
    // windows.xml is 1.
    auto settings = std::make_unique<EnvironmentSettings>(Path(storePath(0)), Path(storePath(1)));
    // Set before the option table is made, because values are constructed without being handed the
    // settings. Destroying settings leaves this pointer null, so an old object that went after
    // this line could wipe out the new address. Callers therefore reset m_settings first.
    environmentSettings = settings.get();
    settings->makeOptionTable();
    // While saving is disabled, saveSettings() writes no file, as savingDisabledWritesNothing()
    // shows.
    settings->setSavingEnabled(true);
    return settings;
}

void tst_EnvironmentSettings::init()
{
    // The new directory holds no files, so options start from their defaults. Assigning it also
    // deletes the directory of the previous test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings = makeSettings();
}

void tst_EnvironmentSettings::cleanup()
{
    m_settings.reset();
    // A pointer left behind here would reach the next test's values as a dead object.
    QVERIFY(!environmentSettings);
}

void tst_EnvironmentSettings::sameTextTwiceSignalsAndWritesOnce()
{
    EnvironmentPropertyValue *option = m_settings->option(EnvironmentOption::ExternalEditor);
    QVERIFY(option);
    QSignalSpy settingSpy(m_settings.get(), &EnvironmentSettings::settingChanged);
    QSignalSpy valueSpy(option, &EnvironmentPropertyValue::changed);

    option->setValue(QStringLiteral("gvim"));
    QCOMPARE(settingSpy.count(), 1);
    QCOMPARE(valueSpy.count(), 1);
    QVERIFY(m_settings->saveSettings());
    QVERIFY(!m_settings->store(0)->isDirty());
    // Taken after the first save, to show later that the second one did not touch the file.
    const QDateTime written = QFileInfo(storePath(0)).lastModified();

    option->setValue(QStringLiteral("gvim"));
    // Equal text stops at the option: no signal, no dirty store, and so nothing for the save to
    // write.
    QCOMPARE(settingSpy.count(), 1);
    QCOMPARE(valueSpy.count(), 1);
    QVERIFY(!m_settings->store(0)->isDirty());
    m_settings->saveSettings();
    QCOMPARE(QFileInfo(storePath(0)).lastModified(), written);
}

void tst_EnvironmentSettings::defaultRemovesKey()
{
    EnvironmentPropertyValue *option = m_settings->option(EnvironmentOption::ShowStatusBar);
    const QString name = option->propertyClass()->name();
    option->setBool(false);
    // Booleans are stored as the words "Yes" and "No".
    QCOMPARE(m_settings->store(0)->value(name), QStringLiteral("No"));
    m_settings->saveSettings();

    option->setBool(true); // the default
    // Going back to the default removes the key instead of storing "Yes"; value() then answers
    // from the property class.
    QVERIFY(m_settings->store(0)->value(name).isNull());
    QCOMPARE(option->value(), QStringLiteral("Yes"));
    m_settings->saveSettings();
    QFile file(storePath(0));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes on disk are searched, since a removal that stayed in memory would pass the checks
    // above.
    QVERIFY(!file.readAll().contains(name.toUtf8()));

    m_settings.reset();
    m_settings = makeSettings();
    // The file now lacks the key, so the new settings have to supply the default themselves.
    QVERIFY(m_settings->option(EnvironmentOption::ShowStatusBar)->toBool());
}

void tst_EnvironmentSettings::signalsCarryTheOptionName()
{
    EnvironmentPropertyValue *option = m_settings->option(EnvironmentOption::FindHistory);
    // Both handlers write to one list, which records the order of the signals: first the settings'
    // signal with the option's full name, then the option's own.
    QStringList order;
    connect(m_settings.get(), &EnvironmentSettings::settingChanged, this, [&](const QString &n) {
        order << "setting:" + n;
    });
    connect(option, &EnvironmentPropertyValue::changed, this, [&](EnvironmentPropertyValue *v) {
        order << "changed:" + v->value();
    });
    option->setStringList({QStringLiteral("needle")});
    QCOMPARE(order, (QStringList{"setting:Environment/Find/Find History", "changed:needle"}));
    // A list of one entry is coded as that entry alone, which is why plain text can be read back
    // as a list below.
    QCOMPARE(option->propertyValue(), QStringLiteral("needle"));
    option->setPropertyValue(QStringLiteral("other"));
    QCOMPARE(option->toStringList(), QStringList{"other"});
    // clone() returns the option itself instead of a copy, and isOwnedByList() is false, so a list
    // that honours this does not delete an option it merely shows.
    QCOMPARE(option->clone(), option);
    QVERIFY(!option->isOwnedByList());
}

void tst_EnvironmentSettings::actionGroupFollowsTheText()
{
    EnvironmentPropertyValue *option = m_settings->option(EnvironmentOption::FormatterStyle);
    Q3ActionGroup *group = option->actionGroup();
    QVERIFY(group);
    // The group is built once and handed out again. A new one for each call would leave the
    // earlier menus without updates.
    QCOMPARE(option->actionGroup(), group);
    const QStringList texts = option->enumerations();
    const QList<Q3Action *> actions = group->actions();
    QCOMPARE(actions.size(), texts.size());
    // Collects the texts of the actions that are on. Comparing the whole list catches two entries
    // on at once as well as none.
    auto onTexts = [&actions] {
        QStringList on;
        for (Q3Action *action : actions) {
            if (action->isOn())
                on << action->text();
        }
        return on;
    };
    QCOMPARE(onTexts(), QStringList{option->value()});

    option->setValue(QStringLiteral("Google"));
    QCOMPARE(onTexts(), QStringList{"Google"});
    // A number is taken as an index into the enumeration, so 1 selects the second text.
    option->setValue(1);
    QCOMPARE(onTexts(), QStringList{texts.at(1)});

    // Choosing an entry stores its text; switching one off stores nothing.
    QSignalSpy changes(m_settings.get(), &EnvironmentSettings::settingChanged);
    // Switching this entry on switches the former one off. That second event must store nothing,
    // so the count below is 1 and not 2.
    actions.at(2)->setOn(true);
    QCOMPARE(option->value(), texts.at(2));
    QCOMPARE(onTexts(), QStringList{texts.at(2)});
    QCOMPARE(changes.count(), 1);
    actions.at(2)->setOn(false);
    // With no entry on, the option still keeps its last text.
    QCOMPARE(option->value(), texts.at(2));
    QCOMPARE(changes.count(), 1);

    // Only Booleans and enumerations have a group.
    QVERIFY(!m_settings->option(EnvironmentOption::FindHistory)->actionGroup());
}

void tst_EnvironmentSettings::userSettings()
{
    QSignalSpy spy(m_settings.get(), &EnvironmentSettings::userSettingChanged);
    QSignalSpy settingSpy(m_settings.get(), &EnvironmentSettings::settingChanged);
    // One name is the beginning of the other, so a lookup has to compare up to the "=" and must
    // not take "ab=2" for "a".
    m_settings->setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    m_settings->setUserSetting(QStringLiteral("ab"), QStringLiteral("2"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last(), (QList<QVariant>{"ab", "2"}));
    QCOMPARE(m_settings->userSetting(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(m_settings->userSetting(QStringLiteral("ab")), QStringLiteral("2"));
    // A missing name reads as empty, and "b" must not be found inside "ab".
    QVERIFY(m_settings->userSetting(QStringLiteral("b")).isEmpty());

    settingSpy.clear();
    m_settings->setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    // Storing the same text again raises neither signal.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(settingSpy.count(), 0);

    // Values may hold "=" and ";" and survive the list's coding.
    m_settings->setUserSetting(QStringLiteral("path"), QStringLiteral("x=y;z\\w"));
    // The entry reads "path=x=y;z\w". The first "=" ends the name and the rest is the value, while
    // ";" and "\" must get through the coding of the list.
    QCOMPARE(m_settings->userSetting(QStringLiteral("path")), QStringLiteral("x=y;z\\w"));

    // Two entries of one name: only the first goes.
    EnvironmentPropertyValue *list = m_settings->option(EnvironmentOption::UserSettings);
    // Sets the list directly, as this is how a name can come to stand in it twice.
    list->setStringList({"k=first", "other=1", "k=second"});
    QCOMPARE(m_settings->userSetting(QStringLiteral("k")), QStringLiteral("first"));
    m_settings->removeUserSetting(QStringLiteral("k"));
    QCOMPARE(list->toStringList(), (QStringList{"other=1", "k=second"}));
    // With the first entry gone, the second one of the same name comes to light.
    QCOMPARE(m_settings->userSetting(QStringLiteral("k")), QStringLiteral("second"));

    settingSpy.clear();
    m_settings->removeUserSetting(QStringLiteral("missing"));
    // Removing an unknown name leaves the list as it was.
    QCOMPARE(list->toStringList(), (QStringList{"other=1", "k=second"}));
}

void tst_EnvironmentSettings::findOptions()
{
    using namespace EnvironmentOption;
    // Filled with leftovers on purpose: findOptions() must overwrite the fields, and a flag merely
    // added to the old ones would show up as a value other than 0.
    FindParameters parameters;
    parameters.flags = 0xFFFF;
    parameters.context = 3;
    parameters.fileTypes = QStringLiteral("*.c");
    m_settings->option(FindGreedy)->setBool(false);
    m_settings->findOptions(parameters);
    QCOMPARE(parameters.flags, 0);
    QCOMPARE(parameters.context, 0);
    QVERIFY(parameters.findText.isEmpty());
    QVERIFY(parameters.replaceText.isEmpty());
    QVERIFY(parameters.fileTypes.isEmpty());

    // The two histories treat a leading empty entry differently. The find text skips it and
    // becomes "latest"; the replacement takes it and stays empty, so "with" is not used.
    m_settings->option(FindHistory)->setStringList({"", "latest", "older"});
    m_settings->option(ReplaceHistory)->setStringList({"", "with"});
    m_settings->option(FindMatchCase)->setBool(true);
    m_settings->option(FindRegularExpression)->setBool(true);
    m_settings->option(FindGreedy)->setBool(true);
    m_settings->findOptions(parameters);
    QCOMPARE(parameters.findText, QStringLiteral("latest"));
    // The empty first entry counts as the first.
    QCOMPARE(parameters.replaceText, QString());
    // The three options switched on give these three flags and no others.
    QCOMPARE(parameters.flags,
             int(FindParameters::MatchCase | FindParameters::RegularExpression
                 | FindParameters::Greedy));
}

void tst_EnvironmentSettings::historyItems_data()
{
    QTest::addColumn<QStringList>("history");
    // Tells whether an empty text counts as an entry, both when adding and when reading back.
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QString::number(i);
    QTest::newRow("first use") << QStringList() << false << "a" << QStringList{"a"};
    // An empty stored history must read as no entries, not as one empty entry; otherwise the
    // result would be "a" followed by an empty text.
    QTest::newRow("first use, empty kept") << QStringList() << true << "a" << QStringList{"a"};
    QTest::newRow("new text goes first")
            << QStringList{"a", "b"} << false << "c" << QStringList{"c", "a", "b"};
    // The text is moved, not copied, so it does not appear a second time.
    QTest::newRow("used again moves first, once")
            << QStringList{"a", "b", "c"} << false << "b" << QStringList{"b", "a", "c"};
    QTest::newRow("case counts") << QStringList{"abc"} << false << "ABC"
                                 << QStringList{"ABC", "abc"};
    QTest::newRow("empty text ignored")
            << QStringList{"a", "b"} << false << "" << QStringList{"a", "b"};
    QTest::newRow("empty text kept") << QStringList{"a"} << true << "" << QStringList{"", "a"};
    // Ten entries are kept: "11" goes before "1" to "9", and "10" falls off the end.
    QTest::newRow("eleventh drops the oldest")
            << ten << false << "11" << (QStringList{"11"} + ten.mid(0, 9));
    // The old place of "10" is freed before it goes first, so the list still has ten entries and
    // "1" to "9" are kept.
    QTest::newRow("oldest used again")
            << ten << false << "10" << (QStringList{"10"} + ten.mid(0, 9));
    // The characters that the list's own coding uses must come back unchanged.
    QTest::newRow("separators survive")
            << QStringList{"a"} << false << "x;y\\z" << QStringList{"x;y\\z", "a"};
}

void tst_EnvironmentSettings::historyItems()
{
    QFETCH(QStringList, history);
    QFETCH(bool, keepEmpty);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    EnvironmentPropertyValue *value = m_settings->option(EnvironmentOption::FindHistory);
    // Writes the starting history through the same coding that the comparison later reads.
    value->setStringList(history);
    value->addHistoryItem(text, keepEmpty);
    QCOMPARE(value->toStringList(keepEmpty), expected);
    // What was stored is what a later run reads.
    value->forget();
    // Comparing before and after forget() catches a value whose memory and stored text differ.
    QCOMPARE(value->toStringList(keepEmpty), expected);
}

void tst_EnvironmentSettings::historyItemAlreadyFirstChangesNothing()
{
    EnvironmentPropertyValue *value = m_settings->option(EnvironmentOption::FindHistory);
    value->setStringList({"a", "b"});
    QSignalSpy changes(value, &EnvironmentPropertyValue::changed);
    value->addHistoryItem(QStringLiteral("a"), false);
    // "a" is already first, so the list stays as it was and no signal goes out.
    QCOMPARE(changes.count(), 0);
    value->addHistoryItem(QStringLiteral("b"), false);
    // Moving "b" to the front is reported once, though it takes a removal and an insertion.
    QCOMPARE(changes.count(), 1);
}

void tst_EnvironmentSettings::findInFilesOptions()
{
    using namespace EnvironmentOption;
    // These histories and flags are separate from those of findOptions(). The editor's
    // FindMatchCase is switched on below to show that it does not leak in.
    m_settings->option(FindInFilesHistory)->setStringList({"files"});
    m_settings->option(FindInFilesReplaceHistory)->setStringList({"r1", "r2"});
    m_settings->option(FindInFilesWholeWord)->setBool(true);
    m_settings->option(FindInFilesDependencies)->setBool(true);
    // Switched off so that it cannot add to the flags expected below.
    m_settings->option(FindGreedy)->setBool(false);
    m_settings->option(FindMatchCase)->setBool(true); // the editor's, not used here
    FindParameters parameters;
    m_settings->findInFilesOptions(parameters);
    QCOMPARE(parameters.findText, QStringLiteral("files"));
    // The first entry is the latest, so "r1" is taken and "r2" ignored.
    QCOMPARE(parameters.replaceText, QStringLiteral("r1"));
    QCOMPARE(parameters.flags,
             int(FindParameters::WholeWords | FindParameters::IncludeDependencies));
}

void tst_EnvironmentSettings::removeSettingsOnBothStoresThenReload()
{
    // This property lives in the second store and the two keys below in the first, so one pattern
    // has to work on both.
    EnvironmentPropertyValue *state = perspectiveStateProperty(
            QStringLiteral("Debug"), QStringLiteral("Watch"), QStringLiteral("^left"));
    state->setValue(0);
    // Written straight to the store, past the options, to show that the pattern works on keys and
    // not on option objects.
    m_settings->store(0)->setValue(QStringLiteral("Environment/Output/Perspectives/Edit/State"),
                                   QStringLiteral("Show"));
    m_settings->store(0)->setValue(QStringLiteral("Environment/Call Stack/File"),
                                   QStringLiteral("No"));
    EnvironmentPropertyValue *file = m_settings->option(EnvironmentOption::CallStackFile);
    // The option sees the text that was put into its store directly.
    QVERIFY(!file->toBool());
    m_settings->saveSettings();

    // A registered option whose key matches is read again.
    m_settings->removeSettings(QStringLiteral("Environment/*/Perspectives/*"));
    // "F*" matches "File", the key of a registered option, whose value is checked after the loop.
    m_settings->removeSettings(QStringLiteral("Environment/Call Stack/F*"));
    for (int i = 0; i < 2; ++i) {
        for (auto it = m_settings->store(i)->entries().cbegin();
             it != m_settings->store(i)->entries().cend();
             ++it) {
            // A removed entry stays in entries() with its state changed, so the loop skips it
            // instead of expecting the key to be absent.
            if (it->state != SettingsEntry::Removed)
                QVERIFY2(!it.key().contains("/Perspectives/"), qPrintable(it.key()));
        }
    }
    // The stored "No" is gone and the option is back at its default.
    QVERIFY(file->toBool());
    m_settings->saveSettings();
    m_settings.reset();
    m_settings = makeSettings();
    // Both stores are read anew from disk here, so the keys must have left the files and not just
    // the memory.
    QVERIFY(m_settings->store(1)->value(state->propertyClass()->name()).isNull());
    QVERIFY(m_settings->store(0)
                    ->value(QStringLiteral("Environment/Output/Perspectives/Edit/State"))
                    .isNull());
}

void tst_EnvironmentSettings::clearSettingsMovesFilesAside()
{
    // Gives the first store a value that is not the default, since there would otherwise be no
    // file to move aside.
    m_settings->option(EnvironmentOption::ExternalEditor)->setValue(QStringLiteral("emacs"));
    m_settings->saveSettings();
    QVERIFY(QFile::exists(storePath(0)));
    m_settings->clearSettings();
    QVERIFY(!QFile::exists(storePath(0)));
    // The old file is renamed, not lost, so its contents can still be recovered by hand.
    QVERIFY(QFile::exists(storePath(0) + ".bak"));
    // The options in memory are reset as well; otherwise the next save would bring "emacs" back.
    QCOMPARE(m_settings->option(EnvironmentOption::ExternalEditor)->value(), QString());
}

void tst_EnvironmentSettings::savingDisabledWritesNothing()
{
    m_settings->setSavingEnabled(false);
    m_settings->option(EnvironmentOption::ExternalEditor)->setValue(QStringLiteral("nano"));
    // This state belongs to the second store, so both stores now have something to write.
    perspectiveStateProperty(QStringLiteral("Edit"), QStringLiteral("Output"), QString())
            ->setValue(2);
    // Writing nothing on request counts as success, not as a failure.
    QVERIFY(m_settings->saveSettings());
    QVERIFY(!QFile::exists(storePath(0)));
    QVERIFY(!QFile::exists(storePath(1)));
    m_settings->setSavingEnabled(true);
    // The changes made while saving was off were kept as pending and are written now, one to each
    // file.
    m_settings->saveSettings();
    QVERIFY(QFile::exists(storePath(0)));
    QVERIFY(QFile::exists(storePath(1)));
}

void tst_EnvironmentSettings::storeChangedByAnotherProcessIsMerged()
{
    using namespace EnvironmentOption;
    EnvironmentPropertyValue *editor = m_settings->option(ExternalEditor);
    EnvironmentPropertyValue *browser = m_settings->option(ExternalWebBrowser);
    editor->setValue(QStringLiteral("mine"));
    m_settings->saveSettings();
    // Read before the other instance writes, so the option has already given out its old value and
    // must replace it after the merge.
    QCOMPARE(browser->value(), QStringLiteral("xdg-open"));
    // Stays unsaved while the file changes underneath; this is the edit that the merge must not
    // lose.
    editor->setValue(QStringLiteral("mine, unsaved"));

    // Let the clock move on so that the other instance's file is a new version by any measure.
    QTest::qWait(20);
    // Both files receive the change, so both stores have to deal with a file newer than the one
    // they read.
    for (int i = 0; i < 2; ++i) {
        QProcess other;
        // Starts this same program; main() sees the first argument and sets one value instead of
        // running tests.
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--set-setting"),
                     storePath(i),
                     browser->propertyClass()->name(),
                     QStringLiteral("firefox %s")});
        // The deadline keeps a hanging child from blocking the whole run.
        QVERIFY(other.waitForFinished(childDeadlineMs));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QCOMPARE(other.exitCode(), 0);
    }

    // Saving reads the changed file first. Names changed here keep this instance's value, the
    // others take the value from the file, and the result is written back.
    QVERIFY(m_settings->saveSettings());
    QCOMPARE(browser->value(), QStringLiteral("firefox %s"));
    QCOMPARE(editor->value(), QStringLiteral("mine, unsaved"));

    m_settings.reset();
    m_settings = makeSettings();
    // Read from disk again, so the merge is shown to have reached the file as well as the options.
    QCOMPARE(m_settings->option(ExternalEditor)->value(), QStringLiteral("mine, unsaved"));
    QCOMPARE(m_settings->option(ExternalWebBrowser)->value(), QStringLiteral("firefox %s"));
}

void tst_EnvironmentSettings::damagedStoreIsMovedAsideAndSavingWorks_data()
{
    QTest::addColumn<QByteArray>("content");
    // True for the row in which a file from earlier damage already occupies the ".damaged" name.
    QTest::addColumn<bool>("earlierCopy");
    // Breaks off inside a closing tag, as a write that stopped halfway would leave it.
    const QByteArray truncated("<!DOCTYPE Drevon_Settings_File>\n<settings>\n"
                               "  <setting name=\"a\">1</set");
    QTest::newRow("truncated") << truncated << false;
    // The data start with a zero byte, so the length has to be given; without it the array would
    // end before its first byte.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe garbage", 13) << false;
    // An empty file counts as damaged, whereas an absent one is the normal first start and is not
    // reported.
    QTest::newRow("empty") << QByteArray() << false;
    // Whose reader recursed over the stack's end at every start-up.
    QTest::newRow("nested without end") << QByteArray("<settings>").repeated(50000) << false;
    // The copy of an earlier damage gives way to the latest one.
    QTest::newRow("truncated, an earlier damaged copy there") << truncated << true;
}

void tst_EnvironmentSettings::damagedStoreIsMovedAsideAndSavingWorks()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, earlierCopy);
    // The settings go before the file is replaced, so that the new ones are the first to read the
    // damaged content.
    m_settings.reset();
    {
        // The block closes the file, and so flushes it, before makeSettings() reads it.
        QFile file(storePath(0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (earlierCopy) {
        QFile file(storePath(0) + ".damaged");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Differs from the new content, so the comparison below shows which of the two was kept.
        file.write("<settings><setting name=\"earlier\">");
    }
    m_settings = makeSettings();
    QCOMPARE(m_settings->damagedStores(), QStringList{storePath(0)});
    QFile kept(storePath(0) + ".damaged");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The damaged file is kept byte for byte, for whoever wants to rescue something from it.
    QCOMPARE(kept.readAll(), content);

    // Moving the damaged file away must leave the path usable: this save creates a new file there
    // and the next start reads it without complaint.
    m_settings->option(EnvironmentOption::ExternalEditor)->setValue(QStringLiteral("vi"));
    m_settings->saveSettings();
    m_settings.reset();
    m_settings = makeSettings();
    QVERIFY(m_settings->damagedStores().isEmpty());
    QCOMPARE(m_settings->option(EnvironmentOption::ExternalEditor)->value(), QStringLiteral("vi"));
}

void tst_EnvironmentSettings::storeOverTheSizeLimitIsReportedAsTooLarge()
{
    m_settings.reset();
    {
        // A valid document padded past the limit with white space; sparse, so no disk is used.
        QFile file(storePath(0));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<settings>\n  <setting name=\"Environment/a\">1</setting>\n</settings>\n");
        // One byte over the limit, the smallest size that must be refused: 67108864 + 1 =
        // 67108865, as the message below says. The limit itself stays untested.
        QVERIFY(file.resize(SettingsFile::maximumFileSize + 1));
    }
    m_settings = makeSettings();
    // Too large is reported apart from damaged, although the file is moved to the same ".damaged"
    // name.
    QVERIFY(m_settings->damagedStores().isEmpty());
    // The path occurs twice in the message, and one arg() call fills both places.
    QCOMPARE(m_settings->tooLargeStores(),
             QStringList{QStringLiteral("The settings file %1 is too large: it holds 67108865 "
                                        "bytes, over the limit of 64 MiB (67108864 bytes); it "
                                        "was moved to %1.damaged")
                                 .arg(storePath(0))});
    QCOMPARE(QFileInfo(storePath(0) + ".damaged").size(), SettingsFile::maximumFileSize + 1);
    // The file was moved, not copied, so the next start does not meet it again.
    QVERIFY(!QFileInfo::exists(storePath(0)));

    // Saving is not stopped by it.
    m_settings->option(EnvironmentOption::ExternalEditor)->setValue(QStringLiteral("vi"));
    m_settings->saveSettings();
    m_settings.reset();
    QFile::remove(storePath(0) + ".damaged");
    m_settings = makeSettings();
    QVERIFY(m_settings->tooLargeStores().isEmpty());
    // The value saved after the move is read from a new file of ordinary size.
    QCOMPARE(m_settings->option(EnvironmentOption::ExternalEditor)->value(), QStringLiteral("vi"));
}

void tst_EnvironmentSettings::storeThatIsNoFileIsLeftAlone()
{
    m_settings.reset();
    // mkfifo() fails if the name is taken, so whatever is there goes first.
    QFile::remove(storePath(1));
    // Opening a FIFO for reading waits for a writer: the start-up must not.
    QCOMPARE(mkfifo(QFile::encodeName(storePath(1)).constData(), 0600), 0);
    m_settings = makeSettings();
    // A path that is no regular file is neither damaged nor moved; it has a list of its own with
    // the reason.
    QVERIFY(m_settings->damagedStores().isEmpty());
    QCOMPARE(m_settings->unusableStores(),
             QStringList{QStringLiteral("The settings file %1 cannot be used: it is not a regular "
                                        "file")
                                 .arg(storePath(1))});
    m_settings->option(EnvironmentOption::ExternalEditor)->setValue(QStringLiteral("vi"));
    // The option changed here belongs to the first store. Saving has to cope with the unusable
    // second one without opening or replacing it.
    m_settings->saveSettings();
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(storePath(1)).constData(), &status), 0);
    // Still a FIFO, so it was neither renamed away nor overwritten by a regular file.
    QVERIFY(S_ISFIFO(status.st_mode));
    // Destroyed before the FIFO is removed, so the settings do not see the path change while they
    // are in use.
    m_settings.reset();
    QFile::remove(storePath(1));
}

void tst_EnvironmentSettings::oddKeysAndValuesSurviveTheFile()
{
    // Names with quotes, markup characters, characters beyond ASCII, a blank at the end and a line
    // break: cases that an XML file can change if they are not escaped.
    const QStringList names{QStringLiteral("Environment/\"quoted\" <name> & more"),
                            QStringLiteral("Environment/\xc3\xa9t\xc3\xa9/\xe2\x9c\x93"),
                            QStringLiteral("Environment/trailing blank "),
                            QStringLiteral("Environment/new\nline")};
    // Declared before the values, which point to them, and kept past the reload so that new values
    // can be made from the same classes.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    for (const QString &name : names) {
        classes.push_back(std::make_unique<PropertyClass>(
                name, QString(), QString(), QString(), QString(), QStringLiteral("Odd"), 4));
        values.push_back(std::make_unique<EnvironmentPropertyValue>(classes.back().get(), 0));
        // The value holds the literal text "&amp;". It must come back as these five characters, so
        // the writer has to escape its "&" again.
        values.back()->setValue(QStringLiteral("<v>&amp;\"'") + name);
    }
    m_settings->saveSettings();
    QVERIFY(m_settings->damagedStores().isEmpty());
    // The values are registered with the settings, so they go before the settings do.
    values.clear();
    m_settings.reset();
    m_settings = makeSettings();
    QVERIFY(m_settings->damagedStores().isEmpty());
    for (const auto &propertyClass : classes) {
        // A new value has no memory of the text and must get it from the reloaded store.
        EnvironmentPropertyValue value(propertyClass.get(), 0);
        QString expected = QStringLiteral("<v>&amp;\"'") + propertyClass->name();
        QCOMPARE(value.value(), expected);
    }
}

void tst_EnvironmentSettings::optionTableHasEveryNamedPosition_data()
{
    QTest::addColumn<int>("position");
    // A kind is a promise to the readers, not the exact type: "int" and "text" allow several, as
    // the test below spells out.
    QTest::addColumn<QString>("kind");

    // The positions that readers elsewhere address, with the kind each reader expects.
    const QList<QPair<int, QString>> rows{
            {3, "list"},   {6, "text"},   {8, "int"},    {11, "bool"},  {26, "text"},
            {27, "bool"},  {28, "bool"},  {31, "int"},   {32, "int"},   {36, "list"},
            {37, "text"},  {46, "bool"},  {47, "int"},   {48, "bool"},  {49, "int"},
            {50, "int"},   {51, "bool"},  {53, "bool"},  {54, "list"},  {55, "bool"},
            {60, "int"},   {61, "bool"},  {63, "list"},  {72, "bool"},  {73, "bool"},
            {76, "bool"},  {78, "bool"},  {81, "bool"},  {102, "list"}, {103, "bool"},
            {104, "bool"}, {105, "bool"}, {106, "list"}, {136, "bool"}, {137, "bool"},
            {143, "bool"}, {144, "bool"}, {145, "bool"}, {146, "bool"}, {147, "bool"},
            {157, "bool"}, {158, "bool"}, {197, "bool"}, {266, "enum"}, {268, "bool"},
            {272, "bool"}, {273, "bool"}, {274, "bool"}, {275, "list"}, {276, "list"},
            {277, "bool"}, {308, "text"}, {309, "text"}, {310, "bool"}, {311, "bool"},
            {312, "bool"}, {313, "bool"}, {314, "bool"}, {315, "bool"}, {316, "int"},
            {318, "int"},  {319, "text"}, {320, "bool"}, {328, "bool"}, {329, "bool"},
            {330, "bool"}, {331, "bool"}, {332, "bool"}, {333, "bool"}, {334, "bool"},
            {335, "bool"}, {348, "bool"}, {349, "bool"}, {359, "text"}, {360, "bool"}};
    // The position is also the row's name, so a failure names the option at once.
    for (const auto &row : rows)
        QTest::addRow("%d", row.first) << row.first << row.second;
}

void tst_EnvironmentSettings::optionTableHasEveryNamedPosition()
{
    QFETCH(int, position);
    QFETCH(QString, kind);
    const EnvironmentPropertyValue *option = m_settings->option(position);
    // Checked before the next line follows the pointer; a hole in the table fails the row instead
    // of crashing the run.
    QVERIFY(option);
    const int type = option->propertyClass()->type();
    if (kind == "bool") {
        QCOMPARE(type, int(PropertyClass::Boolean));
    } else if (kind == "list") {
        QCOMPARE(type, int(PropertyClass::StringList));
    } else if (kind == "enum") {
        QCOMPARE(type, int(PropertyClass::Enumeration));
    } else if (kind == "int") {
        // Integers are read with toInt: a number type, or an enumeration read by its index.
        QVERIFY2(type == PropertyClass::Integer || type == PropertyClass::RangedInteger
                         || type == PropertyClass::Enumeration,
                 qPrintable(QString::number(type)));
    } else {
        // Text is the loosest kind: whatever is neither a Boolean nor a list passes, as such a
        // value is read as it stands.
        QVERIFY(type != PropertyClass::Boolean && type != PropertyClass::StringList);
    }
}

void tst_EnvironmentSettings::optionTableIsConsistent()
{
    int count = 0;
    // The table is reached in two ways, through this array and by position, and the test checks
    // that they agree.
    const EnvironmentOption::OptionDefinition *definitions
            = EnvironmentOption::optionDefinitions(&count);
    QSet<QString> names;
    int defined = 0;
    // Runs one step past both ends: -1 and Count must give null from both functions rather than
    // read outside the table.
    for (int position = -1; position <= EnvironmentOption::Count; ++position) {
        const EnvironmentPropertyValue *option = m_settings->option(position);
        const EnvironmentOption::OptionDefinition *definition
                = EnvironmentOption::optionDefinition(position);
        // Positions may have gaps, but an option has to exist exactly where a definition does.
        QCOMPARE(option != nullptr, definition != nullptr);
        if (!option)
            continue;
        ++defined;
        const PropertyClass *propertyClass = option->propertyClass();
        // The name is the key in the store, so two options sharing one would overwrite each
        // other's values.
        QVERIFY2(!names.contains(propertyClass->name()), qPrintable(propertyClass->name()));
        names.insert(propertyClass->name());
        QVERIFY(definition->store == 0 || definition->store == 1);
        QCOMPARE(option->storeIndex(), definition->store);
        const QStringList enumerations = propertyClass->enumerations();
        if (!enumerations.isEmpty()) {
            // value() falls back to the default, so a default outside the enumeration would match
            // none of its names.
            QVERIFY2(enumerations.contains(propertyClass->defaultValue()),
                     qPrintable(propertyClass->name()));
        }
        if (propertyClass->type() == PropertyClass::RangedInteger) {
            // Nothing has been stored in this test, so this reads the default, which must lie
            // within its own range.
            const int value = option->toInt();
            QVERIFY(value >= propertyClass->minimum() && value <= propertyClass->maximum());
        }
        // An option that the options pages show says what it does, in more than its name.
        if (propertyClass->page() != QLatin1String("(Internal)")) {
            // A description that merely repeats the short text, or is no longer than it, would
            // tell the user nothing new.
            const QString description = propertyClass->description();
            QVERIFY2(description.size() > propertyClass->shortText().size()
                             && description != propertyClass->shortText(),
                     qPrintable(propertyClass->name()));
        }
    }
    // Equal numbers mean that no definition sits at a position the loop did not reach.
    QCOMPARE(defined, count);
    for (int i = 1; i < count; ++i)
        QVERIFY(definitions[i - 1].position < definitions[i].position);
}

void tst_EnvironmentSettings::enumeratedNumbersShowTheirNames_data()
{
    QTest::addColumn<int>("position");
    // The index of the name that a new settings object shows, which is the option's default.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("size format") << int(EnvironmentOption::ExplorerSizeFormat) << 0
                                 << QStringList{"Byte Count", "Units"};
    QTest::newRow("dependency rows") << int(EnvironmentOption::ExplorerDependencyRows) << 1
                                     << QStringList{"None", "Under The File", "In A Group"};
    QTest::newRow("option rows") << int(EnvironmentOption::ExplorerOptionRows) << 1
                                 << QStringList{"None", "Under The Element", "In A Group"};
}

void tst_EnvironmentSettings::enumeratedNumbersShowTheirNames()
{
    QFETCH(int, position);
    QFETCH(int, index);
    QFETCH(QStringList, names);
    EnvironmentPropertyValue *option = m_settings->option(position);
    // Such an option was a bare number to its readers, so it must be an enumeration for its names
    // to show while toInt() still works.
    QCOMPARE(option->propertyClass()->type(), int(PropertyClass::Enumeration));
    QCOMPARE(option->enumerations(), names);
    // The readers still take the number: the index of the chosen name.
    QCOMPARE(option->value(), names.at(index));
    QCOMPARE(option->toInt(), index);
    option->setValue(names.last());
    // Setting by name has to change the number as well: with three names, the last one gives 2.
    QCOMPARE(option->toInt(), int(names.size()) - 1);
}

void tst_EnvironmentSettings::registrationByPageAndName()
{
    const EnvironmentPropertyValue *status = m_settings->option(EnvironmentOption::ShowStatusBar);
    QCOMPARE(m_settings->valueByName(status->propertyClass()->name()), status);
    QVERIFY(m_settings->pageValues(QStringLiteral("Environment")));
    // findRef() compares pointers and gives -1 if there is none, so this finds the very option and
    // not one that equals it.
    QVERIFY(m_settings->pageValues(QStringLiteral("Environment"))->findRef(status) >= 0);
    // Internal options are on no page.
    QVERIFY(!m_settings->pages().contains(QStringLiteral("(Internal)")));
    const EnvironmentPropertyValue *history = m_settings->option(EnvironmentOption::FindHistory);
    // An internal option is missing from the names as well as the pages; it is reached by its
    // position.
    QVERIFY(!m_settings->valueByName(history->propertyClass()->name()));

    // A value that goes away leaves its page and its name.
    PropertyClass propertyClass(
            QStringLiteral("Temporary"), {}, {}, {}, {}, QStringLiteral("Scratch"), 4);
    {
        // The block ends the lives of both values while their class and the settings live on. They
        // go in reverse order, the second one first.
        EnvironmentPropertyValue value(&propertyClass, 0);
        QCOMPARE(m_settings->pageValues(QStringLiteral("Scratch"))->count(), 1u);
        // A second value of the same class stays off the page but takes the name.
        EnvironmentPropertyValue second(&propertyClass, 0);
        QCOMPARE(m_settings->pageValues(QStringLiteral("Scratch"))->count(), 1u);
        // The name leads to the latest value, though the page still shows the first.
        QCOMPARE(m_settings->valueByName(QStringLiteral("Temporary")), &second);
    }
    // The page itself remains, with an empty list; otherwise this line would follow a null
    // pointer.
    QCOMPARE(m_settings->pageValues(QStringLiteral("Scratch"))->count(), 0u);
    QVERIFY(!m_settings->valueByName(QStringLiteral("Temporary")));
}

// Written out instead of using QTEST_MAIN, because the second instance has to be recognised before
// any test starts.
int main(int argc, char **argv)
{
    // Five arguments are the program, the option and its three values. The count is tested first,
    // so argv[1] is not read when it is missing. Without this branch the child process would run
    // the tests itself.
    if (argc == 5 && std::strcmp(argv[1], "--set-setting") == 0)
        return setSettingInAnotherInstance(argv[2], argv[3], argv[4]);
    QApplication app(argc, argv);
    tst_EnvironmentSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_environmentsettings.moc"
