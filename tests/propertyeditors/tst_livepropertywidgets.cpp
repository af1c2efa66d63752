/*
 * Checks three widgets bound to an environment option: a check box, a history combo box and a
 * check slider. The check box and the slider write a click to the option at once, while the combo
 * box never writes. The check box and the combo box also follow later changes of the option,
 * whereas the slider reads it only when it is built. Every test starts from options built anew by
 * init() on files in a fresh temporary directory, so a value written by one test cannot reach the
 * next.
 */
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "propertyeditors/environmentpropertycheckslider.h"
#include "propertyeditors/propertycheckbox.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "testregistry.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_LivePropertyWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checkBoxWritesAtOnce();
    void checkBoxFollowsWithoutWritingBack();
    void historyShowsListAndFollows();
    void emptyHistory();
    void historyKeepsEmptyEntriesWhenAsked();
    void sliderToggles();
    void sliderDoesNotFollow();

private:
    // Members are destroyed in reverse order, so the values go before the classes and settings
    // whose pointers they were built with, and the directory goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::unique_ptr<PropertyClass> m_flagClass;
    std::unique_ptr<PropertyClass> m_historyClass;
    std::unique_ptr<EnvironmentPropertyValue> m_flag;
    std::unique_ptr<EnvironmentPropertyValue> m_history;
};

void tst_LivePropertyWidgets::init()
{
    // Replacing the pointer deletes the directory of the previous test. By then cleanup() has
    // already destroyed the settings that used it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("a.xml")),
                                                       Path(m_dir->filePath("b.xml")));
    // The tests count on this option starting out false: the box begins unchecked and the slider
    // begins with state 0.
    m_flagClass = std::make_unique<PropertyClass>(QStringLiteral("Environment/Find/MatchCase"),
                                                  QStringLiteral("Find"),
                                                  QStringLiteral("General"),
                                                  QStringLiteral("Match Case"),
                                                  QStringLiteral("Finds only the same case."),
                                                  false,
                                                  0);
    m_historyClass = std::make_unique<PropertyClass>(QStringLiteral("Environment/Find/History"),
                                                     QString(),
                                                     QStringLiteral("Find History"),
                                                     QString(),
                                                     QString(),
                                                     QStringLiteral("(Internal)"),
                                                     int(PropertyClass::StringList));
    m_flag = std::make_unique<EnvironmentPropertyValue>(m_flagClass.get(), 0, m_settings.get());
    m_history
            = std::make_unique<EnvironmentPropertyValue>(m_historyClass.get(), 1, m_settings.get());
}

void tst_LivePropertyWidgets::cleanup()
{
    // The values are released before the settings they were built on. The classes stay until the
    // next init() replaces them, when no value refers to them any more.
    m_flag.reset();
    m_history.reset();
    m_settings.reset();
}

void tst_LivePropertyWidgets::checkBoxWritesAtOnce()
{
    PropertyCheckBox box(m_flag.get(), QStringLiteral("Match &case"));
    QCOMPARE(box.whatsThis(), QStringLiteral("Finds only the same case."));
    QVERIFY(!box.isChecked());
    QSignalSpy changed(m_flag.get(), &EnvironmentPropertyValue::changed);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(box.isChecked());
    QCOMPARE(m_flag->value(), QStringLiteral("Yes"));
    // One click must give exactly one signal. A second one would mean that the box answered its
    // own write with another.
    QCOMPARE(changed.count(), 1);
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(m_flag->value(), QStringLiteral("No"));
}

void tst_LivePropertyWidgets::checkBoxFollowsWithoutWritingBack()
{
    PropertyCheckBox box(m_flag.get(), QStringLiteral("Match case"));
    // Spying on both ends shows how a loop is avoided: the box takes over the new state without
    // emitting stateChanged, so nothing can start a write back to the option.
    QSignalSpy boxChanged(&box, &QCheckBox::stateChanged);
    QSignalSpy valueChanged(m_flag.get(), &EnvironmentPropertyValue::changed);
    m_flag->setBool(true);
    QVERIFY(box.isChecked());
    QCOMPARE(boxChanged.count(), 0);
    QCOMPARE(valueChanged.count(), 1);
    m_flag->setBool(false);
    QVERIFY(!box.isChecked());
    QCOMPARE(boxChanged.count(), 0);
    QCOMPARE(valueChanged.count(), 2);
}

void tst_LivePropertyWidgets::historyShowsListAndFollows()
{
    m_history->setStringList({"third", "second", "first"});
    PropertyHistoryComboBox combo(m_history.get(), nullptr, false, "find-combo");
    QVERIFY(combo.isEditable());
    QCOMPARE(combo.objectName(), QStringLiteral("find-combo"));
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QStringLiteral("third"));
    // The qualified call selects the QComboBox function, whatever the derived class declares under
    // the same name.
    QCOMPARE(combo.QComboBox::lineEdit()->text(), QStringLiteral("third"));
    QCOMPARE(combo.insertPolicy(), QComboBox::InsertAtTop);
    QVERIFY(!combo.duplicatesEnabled());
    QCOMPARE(combo.sizeHint().width(), 150);

    // The combo box already exists here, so its rows are refilled by the change itself, and the
    // current text moves to the new first entry.
    m_history->setStringList({"fourth", "third", "second", "first"});
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QStringLiteral("fourth"));
    QCOMPARE(combo.currentText(), QStringLiteral("fourth"));

    // Typing and choosing never writes the option.
    combo.QComboBox::lineEdit()->setText(QStringLiteral("typed"));
    combo.setCurrentIndex(2);
    QCOMPARE(m_history->toStringList(), QStringList({"fourth", "third", "second", "first"}));
}

void tst_LivePropertyWidgets::emptyHistory()
{
    PropertyHistoryComboBox combo(m_history.get());
    QCOMPARE(combo.count(), 0);
    QVERIFY(combo.currentText().isEmpty());
    // Filling the list and emptying it again shows that old rows are removed when the option
    // changes, not just that a new combo box starts without rows.
    m_history->setStringList({"x"});
    m_history->setStringList({});
    QCOMPARE(combo.count(), 0);
}

void tst_LivePropertyWidgets::historyKeepsEmptyEntriesWhenAsked()
{
    // Split at the semicolons, this text gives "a", an empty entry and "b": three rows when empty
    // entries are kept, two when they are dropped.
    m_history->setValue(QStringLiteral("a;;b"));
    PropertyHistoryComboBox dropping(m_history.get(), nullptr, false);
    PropertyHistoryComboBox keeping(m_history.get(), nullptr, true);
    QCOMPARE(dropping.count(), 2);
    QCOMPARE(keeping.count(), 3);
    QVERIFY(keeping.keepsEmptyEntries());
}

void tst_LivePropertyWidgets::sliderToggles()
{
    EnvironmentPropertyCheckSlider slider(nullptr, m_flag.get());
    QCOMPARE(slider.text(), QStringLiteral("Match Case"));
    QVERIFY(slider.autoRaise());
    QCOMPARE(slider.state, 0);
    // The tooltip joins the option's caption with a word for the state, so it has to be renewed
    // with each toggle.
    QCOMPARE(slider.toolTip(), QStringLiteral("Match Case Disabled"));
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mouseClick(&slider, Qt::LeftButton);
    QCOMPARE(slider.state, 1);
    QCOMPARE(m_flag->value(), QStringLiteral("Yes"));
    QCOMPARE(slider.toolTip(), QStringLiteral("Match Case Enabled"));
    QTest::mouseClick(&slider, Qt::LeftButton);
    QCOMPARE(m_flag->value(), QStringLiteral("No"));
    QCOMPARE(slider.toolTip(), QStringLiteral("Match Case Disabled"));
}

void tst_LivePropertyWidgets::sliderDoesNotFollow()
{
    EnvironmentPropertyCheckSlider slider(nullptr, m_flag.get());
    m_flag->setBool(true);
    QCOMPARE(slider.state, 0);
    // A slider built after the change reads the new value, which shows that the option did change
    // and that the first slider is merely out of date.
    EnvironmentPropertyCheckSlider rebuilt(nullptr, m_flag.get());
    QCOMPARE(rebuilt.state, 1);
    QCOMPARE(rebuilt.toolTip(), QStringLiteral("Match Case Enabled"));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_LivePropertyWidgets)
#include "tst_livepropertywidgets.moc"
