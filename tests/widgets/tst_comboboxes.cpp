/*
 * Exercises two combo box classes: the width hint, the painting of a box without items, the
 * description looked up by name, and what Return does to a selection in an editable box.
 * Table-driven cases come in pairs: a _data function fills the rows, and the function of the same
 * name runs once for each row. Painting is judged by grabbing a widget into an image and comparing
 * pixels, while the other cases read public fields and Qt getters after driving the widget. The
 * Return case needs a shown, active window before it sends its key.
 */
#include "messagetablefake.h"
#include "testregistry.h"
#include "widgets/ambrelcombobox.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"
#include "widgets/kitservices.h"

#include <QTest>

#include <memory>

class tst_ComboBoxes : public QObject
{
    Q_OBJECT

private slots:
    void sizeHintWidth_data();
    void sizeHintWidth();
    void emptyPainting_data();
    void emptyPainting();
    void emptyBadgeIsCentred();
    void descriptions();
    void showDescriptionWhenFocusedReachesTheEdit();
    void qt4ComboEditor();
    void returnDeselects_data();
    void returnDeselects();
};

void tst_ComboBoxes::sizeHintWidth_data()
{
    QTest::addColumn<int>("maximumWidth");
    QTest::newRow("fixed 120") << 120;
    QTest::newRow("fixed 400") << 400;
    // QWIDGETSIZE_MAX is Qt's default maximum width, so this row stands for a box whose width
    // nobody limited.
    QTest::newRow("unlimited") << QWIDGETSIZE_MAX;
}

void tst_ComboBoxes::sizeHintWidth()
{
    QFETCH(int, maximumWidth);
    AmbrelComboBox combo;
    combo.insertItem(QStringLiteral("a rather long entry of the combo box"));
    Q3ComboBox plain;
    plain.insertItem(QStringLiteral("a rather long entry of the combo box"));
    combo.setMaximumWidth(maximumWidth);

    // A limited box hints exactly its maximum width, whether the text needs more or less: 120
    // gives 120 and 400 gives 400. Without a limit the hint is that of a plain Q3ComboBox holding
    // the same entry, and the height is the plain one in each row.
    const QSize hint = combo.sizeHint();
    QCOMPARE(hint.height(), plain.sizeHint().height());
    QCOMPARE(hint.width(),
             maximumWidth == QWIDGETSIZE_MAX ? plain.sizeHint().width() : maximumWidth);
}

void tst_ComboBoxes::emptyPainting_data()
{
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<int>("look");
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<bool>("paintsMore");
    QTest::newRow("plain text") << QStringLiteral("No targets") << 0 << false << true;
    QTest::newRow("badge") << QStringLiteral("No targets") << 35 << false << true;
    QTest::newRow("no empty text") << QString() << 35 << false << false;
    // One item is enough to suppress the empty text, even though that item has no text of its own.
    QTest::newRow("has items") << QStringLiteral("No targets") << 35 << true << false;
}

void tst_ComboBoxes::emptyPainting()
{
    QFETCH(QString, emptyText);
    QFETCH(int, look);
    QFETCH(bool, withItem);
    QFETCH(bool, paintsMore);

    AmbrelComboBox combo;
    combo.resize(200, 26);
    if (withItem)
        combo.insertItem(QString());
    // The reference picture must be taken before the two fields are set, since the test only asks
    // whether setting them changes the pixels. A grab renders the widget anew, so neither show()
    // nor update() is needed.
    const QImage bare = combo.grab().toImage();
    combo.emptyText = emptyText;
    combo.emptyLook = AmbrelLinearGradient(look);
    const QImage painted = combo.grab().toImage();
    QCOMPARE(painted != bare, paintsMore);
}

void tst_ComboBoxes::emptyBadgeIsCentred()
{
    AmbrelComboBox combo;
    combo.resize(200, 30);
    combo.emptyText = QStringLiteral("None");
    combo.emptyLook = AmbrelLinearGradient(35);
    const QImage image = combo.grab().toImage();
    // The first gradient stop serves as the badge's marker colour, so the scan below needs at
    // least one column painted in exactly that colour.
    const QColor badge = AmbrelLinearGradient(35).stops.first();

    // The badge sits in the middle of the area from (4, 2) to (180, 27); its ends are
    // rounded, so look along the middle row only.
    const QRect area(QPoint(4, 2), QPoint(180, 27));
    int first = -1;
    int last = -1;
    const int y = area.center().y();
    // Keeps the outermost columns that match. If none does, first stays -1, which is not greater
    // than the area's left edge of 4, and the first check fails.
    for (int x = 0; x < image.width(); ++x) {
        if (QColor(image.pixel(x, y)) == badge) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    QVERIFY(first > area.left());
    QVERIFY(last < area.right());
    // The area's centre column is (4 + 180) / 2 = 92, so the middle of the badge may lie between
    // 90 and 94.
    QVERIFY(qAbs((first + last) / 2 - area.center().x()) <= 2);
}

void tst_ComboBoxes::descriptions()
{
    auto messages = std::make_unique<MessageTableFake>([](const QString &key) {
        if (key == QLatin1String("target-combo.description"))
            return QStringLiteral("Choose a target");
        return QString();
    });
    // The part from the colon on does not take part in the lookup: "target-combo:flat" finds the
    // text under "target-combo.description".
    AmbrelComboBox named(nullptr, "target-combo:flat");
    AmbrelComboBox missing(nullptr, "other-combo");
    AmbrelComboBoxQt4 editable(true, nullptr, "target-combo");
    AmbrelComboBoxQt4 fixed(false, nullptr, "target-combo");
    // The table goes away before the comparisons, so the descriptions have to be fetched while the
    // boxes are constructed.
    messages.reset();

    QCOMPARE(named.description, QStringLiteral("Choose a target"));
    QVERIFY(missing.description.isEmpty());
    // The Qt 4 style box hands the description to its edit; without an edit, as in the fixed box,
    // the pointer is null and must be checked before use.
    QCOMPARE(editable.lineEdit->description, QStringLiteral("Choose a target"));
    QCOMPARE(fixed.lineEdit, nullptr);
}

void tst_ComboBoxes::showDescriptionWhenFocusedReachesTheEdit()
{
    AmbrelComboBox combo;
    combo.setShowDescriptionWhenFocused(false); // no edit installed: nothing happens
    AmbrelLineEdit edit;
    combo.lineEdit = &edit;
    combo.setShowDescriptionWhenFocused(false);
    QVERIFY(!edit.showDescriptionWhenFocused);
}

void tst_ComboBoxes::qt4ComboEditor()
{
    AmbrelComboBoxQt4 combo(true);
    QVERIFY(combo.lineEdit);
    // The class has a field called lineEdit that hides the base class function of that name, hence
    // the qualified call. Both must refer to the same edit.
    QCOMPARE(combo.QComboBox::lineEdit(), combo.lineEdit);
    QCOMPARE(combo.lineEdit->parent(), &combo);
    QVERIFY(combo.hasMouseTracking());
}

void tst_ComboBoxes::returnDeselects_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<bool>("selectedAfter");
    QTest::newRow("Return, all selected") << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Enter, all selected") << int(Qt::Key_Enter) << 0 << false;
    // Starting at 2 selects the five characters "story" of "history"; a partial selection survives
    // the key.
    QTest::newRow("Return, part selected") << int(Qt::Key_Return) << 2 << true;
}

void tst_ComboBoxes::returnDeselects()
{
    QFETCH(int, key);
    QFETCH(int, selectionStart);
    QFETCH(bool, selectedAfter);

    AmbrelComboBoxQt4 combo(true);
    // Keeps Return from adding the typed text to the list, so only the effect on the selection is
    // left to observe.
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.show();
    QApplication::setActiveWindow(&combo);
    QVERIFY(QTest::qWaitForWindowActive(&combo));
    combo.setEditText(QStringLiteral("history"));

    // Seen from inside: the selection is gone before the combo handles the key.
    bool selectedWhenHandled = false;
    // A look at the selection after the key click could not tell whether it went before or after
    // the key was handled, so the state is also recorded while returnPressed is being emitted.
    connect(combo.lineEdit, &QLineEdit::returnPressed, this, [&] {
        selectedWhenHandled = combo.lineEdit->hasSelectedText();
    });
    combo.lineEdit->setSelection(selectionStart, 7 - selectionStart);
    QTest::keyClick(&combo, Qt::Key(key));
    // With everything selected, both readings must be false; one true reading is enough for the
    // partial row.
    QCOMPARE(combo.lineEdit->hasSelectedText() || selectedWhenHandled, selectedAfter);
}

QTEST_MAIN(tst_ComboBoxes)
#include "tst_comboboxes.moc"
