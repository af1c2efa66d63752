/*
 * Tests the font dialog, the font combo box and their helpers, from splitting family names to the
 * list of recently used families. The dialog tests reach into the dialog's private data: they
 * write a field or an edit, call a public method, then compare the lists, the edits and
 * selectedFont() with each other. Tests with a twin ending in _data run once for each row that
 * twin adds. Several of them look up DejaVu families by name, so they depend on those fonts being
 * installed.
 */
#include "compat/q3listbox.h"
#include "testregistry.h"
#include "widgets/fontcombo.h"
#include "widgets/fontdialog.h"
#include "widgets/fontdialogprivate.h"
#include "widgets/fontlistitem.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// QTest runs the private slots as tests in the order declared and uses the _data ones only to fill
// the table for their partner. Because the class carries Q_OBJECT inside a .cpp file, the
// generated .moc has to be included at the end.
class TestFontPickers : public QObject
{
    Q_OBJECT

private slots:
    void parseFamily_data();
    void parseFamily();
    void dialogListsFamiliesAndScripts();
    void selectedFontFallsBackTo12Points_data();
    void selectedFontFallsBackTo12Points();
    void typedSize();
    void styleChoiceKeepsTheNearestSize_data();
    void styleChoiceKeepsTheNearestSize();
    void showingAFont();
    void unknownFamilySelectsTheFirst();
    void fixedPitchOnly();
    void recentFamilies();
    void symbolFamilies_data();
    void symbolFamilies();
};

void TestFontPickers::parseFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("foundry");
    QTest::addColumn<QString>("family");
    QTest::newRow("dash") << "Adobe-Helvetica"
                          << "adobe"
                          << "helvetica";
    QTest::newRow("brackets") << "Courier [Bitstream]"
                              << "bitstream"
                              << "courier";
    // With neither dash nor bracket there is no foundry, and the expected value is a null string,
    // not just an empty one.
    QTest::newRow("plain") << "Arial" << QString() << "arial";
    // Only the first dash splits the name: "a" becomes the foundry and the rest, "b-c", keeps its
    // own dash.
    QTest::newRow("first dash") << "A-B-C"
                                << "a"
                                << "b-c";
    QTest::newRow("no blank before bracket") << "Mono[Foundry]"
                                             << "foundry"
                                             << "mono";
}

void TestFontPickers::parseFamily()
{
    QFETCH(QString, name);
    QFETCH(QString, foundry);
    QFETCH(QString, family);
    // Both outputs start with a marker text, so a parser that left one of them untouched would
    // fail. For "Arial" the foundry has to change from "unset" to null.
    QString gotFoundry = QStringLiteral("unset");
    QString gotFamily = QStringLiteral("unset");
    parseFontFamily(name, gotFoundry, gotFamily);
    QCOMPARE(gotFoundry, foundry);
    // QString treats null and empty as equal, so the comparison above cannot tell them apart;
    // nullness is compared on its own.
    QCOMPARE(gotFoundry.isNull(), foundry.isNull());
    QCOMPARE(gotFamily, family);

    // Brackets the wrong way round set nothing.
    QString keptFoundry = QStringLiteral("kept");
    QString keptFamily = QStringLiteral("kept");
    parseFontFamily(QStringLiteral("Odd ]x["), keptFoundry, keptFamily);
    QCOMPARE(keptFoundry, QStringLiteral("kept"));
    QCOMPARE(keptFamily, QStringLiteral("kept"));
}

void TestFontPickers::dialogListsFamiliesAndScripts()
{
    FontDialog dialog;
    FontDialogPrivate *d = dialog.privateData();
    QVERIFY(d->families.contains(QStringLiteral("DejaVu Sans")));
    // The list box counts in unsigned numbers and QCOMPARE wants the same type on both sides,
    // hence the cast.
    QCOMPARE(int(d->familyList->count()), d->families.size());
    QCOMPARE(d->familyList->currentItem(), 0);
    QCOMPARE(d->scripts.first(), QFontDatabase::writingSystemName(QFontDatabase::Any));
    QCOMPARE(d->scriptCombo->count(), d->scripts.size());
    // The names, the ids and the combo entries must be equally many, so that one index can be used
    // in all three.
    QCOMPARE(d->scriptIds.size(), d->scripts.size());
    QCOMPARE(d->sampleEdit->text(), QStringLiteral("AaBbYyZz"));
}

void TestFontPickers::selectedFontFallsBackTo12Points_data()
{
    QTest::addColumn<QString>("size");
    // None of the three texts is a positive number. QFont does not accept a point size of zero or
    // less, so the dialog has to supply 12 itself.
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << "abc";
    QTest::newRow("zero") << "0";
}

void TestFontPickers::selectedFontFallsBackTo12Points()
{
    QFETCH(QString, size);
    FontDialog dialog;
    dialog.privateData()->family = QStringLiteral("DejaVu Sans");
    dialog.privateData()->style = QStringLiteral("Book");
    dialog.privateData()->size = size;
    QCOMPARE(dialog.selectedFont().pointSize(), 12);
}

void TestFontPickers::typedSize()
{
    FontDialog dialog;
    FontDialogPrivate *d = dialog.privateData();
    // The starting size is set before the spy is attached, so signals caused by this call are not
    // counted below.
    dialog.setSelectedFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QSignalSpy spy(&dialog, &FontDialog::fontHighlighted);
    const QString before = d->size;
    // Text that is not a number must leave the stored size alone and emit nothing.
    d->sizeEdit->setText(QStringLiteral("ab"));
    QCOMPARE(d->size, before);
    QCOMPARE(spy.count(), 0);

    d->sizeEdit->setText(QStringLiteral("13"));
    QCOMPARE(d->size, QStringLiteral("13"));
    // One edit gives exactly one signal. If the change were fed back from the size list into the
    // edit and reported again, this count would rise.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().first().value<QFont>().pointSize(), 13);
    QCOMPARE(d->sampleEdit->font().pointSize(), 13);
    QCOMPARE(dialog.selectedFont().pointSize(), 13);
}

void TestFontPickers::styleChoiceKeepsTheNearestSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("last");
    QTest::newRow("between") << "13" << false;
    QTest::newRow("beyond") << "100" << true;
}

void TestFontPickers::styleChoiceKeepsTheNearestSize()
{
    QFETCH(QString, size);
    QFETCH(bool, last);
    FontDialog dialog;
    FontDialogPrivate *d = dialog.privateData();
    dialog.setSelectedFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    QVERIFY(d->sizeList->count() > 2);
    // The size goes into the private field without touching the size list, so the entry chosen by
    // styleHighlighted() has to come from the stored size and not from the earlier selection of
    // 10.
    d->size = size;
    dialog.styleHighlighted(d->styleList->currentText());
    const int current = d->sizeList->currentItem();
    if (last) {
        QCOMPARE(current, int(d->sizeList->count()) - 1);
    } else {
        // The first listed size not smaller than the one asked for.
        QVERIFY(d->sizeList->text(current).toInt() >= size.toInt());
        // With 12 and 14 next to each other in the list and 13 asked for, the two checks accept
        // only 14, since 14 >= 13 and 12 < 13. Index 0 has no entry before it, so the first check
        // is enough there.
        QVERIFY(current == 0 || d->sizeList->text(current - 1).toInt() < size.toInt());
    }
    QCOMPARE(d->sizeEdit->text(), d->sizeList->currentText());
}

void TestFontPickers::showingAFont()
{
    FontDialog dialog;
    FontDialogPrivate *d = dialog.privateData();
    QFont font(QStringLiteral("DejaVu Sans Mono"), 14);
    font.setBold(true);
    font.setUnderline(true);
    QSignalSpy spy(&dialog, &FontDialog::fontHighlighted);
    // Counted beforehand to show that setSelectedFont() picks an existing entry and does not add
    // one.
    const int families = int(d->familyList->count());
    dialog.setSelectedFont(font);
    QCOMPARE(d->familyList->currentText(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(d->familyEdit->text(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(int(d->familyList->count()), families);
    // The name of the bold style depends on the installed font, so it is asked from the font
    // database instead of being written out.
    QCOMPARE(d->styleList->currentText(), QFontDatabase().styleString(font));
    QCOMPARE(d->sizeEdit->text(), QStringLiteral("14"));
    QVERIFY(d->underline->isChecked());
    QVERIFY(!d->strikeout->isChecked());
    // Family, style and size may each report a change, so only a lower bound is checked.
    QVERIFY(spy.count() >= 1);

    const QFont chosen = dialog.selectedFont();
    QCOMPARE(chosen.family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(chosen.pointSize(), 14);
    QVERIFY(chosen.bold());
    QVERIFY(chosen.underline());

    QSignalSpy selected(&dialog, &FontDialog::fontSelected);
    dialog.emitSelectedFont();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<QFont>(), chosen);
}

void TestFontPickers::unknownFamilySelectsTheFirst()
{
    FontDialog dialog;
    FontDialogPrivate *d = dialog.privateData();
    for (const QString &family : qAsConst(d->families)) {
        QString foundry, name;
        parseFontFamily(family, foundry, name);
        // The expectation of index 0 holds only where neither of these two families is in the
        // list.
        if (name == QFont().lastResortFamily() || name == QFont().defaultFamily())
            QSKIP("the last-resort or default family is installed");
    }
    // Move away from the first family so that the choice is seen.
    d->familyList->setCurrentItem(int(d->familyList->count()) - 1);
    dialog.setSelectedFont(QFont(QStringLiteral("No Such Family At All")));
    QCOMPARE(d->familyList->currentItem(), 0);
}

void TestFontPickers::fixedPitchOnly()
{
    FontDialog dialog(true);
    const QStringList families = dialog.privateData()->families;
    QVERIFY(families.contains(QStringLiteral("DejaVu Sans Mono")));
    // contains() on a string list compares whole entries, so "DejaVu Sans Mono" cannot be mistaken
    // for "DejaVu Sans".
    QVERIFY(!families.contains(QStringLiteral("DejaVu Sans")));
}

void TestFontPickers::recentFamilies()
{
    FontCombo combo;
    combo.setFonts({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    QCOMPARE(combo.listBox()->count(), 3u);
    QSignalSpy families(&combo, &FontCombo::familySelected);
    QSignalSpy fonts(&combo, &FontCombo::fontSelected);

    // No family is recent yet, so index 1 is Beta in the plain list. Afterwards the box has one
    // recent entry plus three families, and the current item is the recent copy at the top.
    combo.fontActivated(1);
    QCOMPARE(combo.recentFonts(), QStringList{QStringLiteral("Beta")});
    QCOMPARE(families.count(), 1);
    QCOMPARE(families.last().first().toString(), QStringLiteral("Beta"));
    QCOMPARE(fonts.last().first().value<QFont>().family(), QStringLiteral("Beta"));
    QCOMPARE(combo.listBox()->count(), 4u);
    QCOMPARE(combo.currentItem(), 0);

    combo.fontActivated(3); // Gamma, below the one recent entry
    QCOMPARE(combo.recentFonts(), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta")}));
    combo.fontActivated(1); // the recent Beta
    // Before this choice the rows were Gamma, Beta, Alpha, Beta, Gamma. Picking index 1 moves Beta
    // to the front of the recent list without entering it twice, so the count stays at 2 + 3 = 5.
    QCOMPARE(combo.recentFonts(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    QCOMPARE(combo.listBox()->count(), 5u);

    QStringList texts;
    for (uint i = 0; i < combo.listBox()->count(); ++i)
        texts.append(combo.listBox()->text(int(i)));
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Beta"),
                          QStringLiteral("Gamma"),
                          QStringLiteral("Alpha"),
                          QStringLiteral("Beta"),
                          QStringLiteral("Gamma")}));
    auto *first = dynamic_cast<FontListItem *>(combo.listBox()->item(0));
    auto *second = dynamic_cast<FontListItem *>(combo.listBox()->item(1));
    auto *third = dynamic_cast<FontListItem *>(combo.listBox()->item(2));
    QVERIFY(first && second && third);
    QVERIFY(first->recent && !first->separator);
    // Only the last recent entry carries the separator flag, which marks the border to the full
    // list.
    QVERIFY(second->recent && second->separator);
    QVERIFY(!third->recent && !third->separator);
    QCOMPARE(first->height(combo.listBox()), 20);

    // The oldest family falls off once there are more than the maximum.
    combo.setMaximumRecent(2);
    combo.addRecentFont(QStringLiteral("Alpha"));
    QCOMPARE(combo.recentFonts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    QCOMPARE(combo.listBox()->count(), 5u);
}

void TestFontPickers::symbolFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("symbol");
    QTest::newRow("wingdings") << "Wingdings 2" << true;
    QTest::newRow("symbol") << "Standard Symbols PS" << true;
    // The marker is matched with its capital letter; a search that ignored case would wrongly flag
    // this name.
    QTest::newRow("lower case is not a marker") << "symbolic" << false;
    QTest::newRow("plain") << "DejaVu Sans" << false;
}

void TestFontPickers::symbolFamilies()
{
    QFETCH(QString, family);
    QFETCH(bool, symbol);
    FontListItem item(family, nullptr);
    // The item holds no font until createFont() is called, so the symbol flag and the point size
    // are read only after that call.
    QVERIFY(!item.font());
    item.createFont();
    QVERIFY(item.font());
    QCOMPARE(item.symbol, symbol);
    QCOMPARE(item.font()->pointSize(), 12);
    QCOMPARE(item.text(), family);
}

QTEST_MAIN(TestFontPickers)
#include "tst_fontpickers.moc"
