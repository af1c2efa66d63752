/*
 * Checks accelerators in two ways: a data-driven test turns label texts into Alt key sequences
 * through the static shortcutKey, and a second test drives a live accelerator on a shown window
 * with simulated key presses. That second test is one running story, so each signal count it
 * compares includes what earlier key presses added.
 */
#include "compat/q3accel.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTest>

class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void hit() { ++calls; }
};

class tst_Q3Accel : public QObject
{
    Q_OBJECT

private slots:
    void mnemonicOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("first letter") << "&File" << QKeySequence(Qt::ALT + Qt::Key_F);
        QTest::newRow("lower case inside") << "Save &as" << QKeySequence(Qt::ALT + Qt::Key_A);
        QTest::newRow("digit") << "Page &2" << QKeySequence(Qt::ALT + Qt::Key_2);
        // A doubled ampersand stands for a literal one, so no mnemonic remains and the expected
        // sequence is empty.
        QTest::newRow("escaped ampersand only") << "Find && replace" << QKeySequence();
        QTest::newRow("escaped then real") << "A && &B" << QKeySequence(Qt::ALT + Qt::Key_B);
        QTest::newRow("trailing ampersand") << "Options&" << QKeySequence();
        QTest::newRow("none") << "Options" << QKeySequence();
        QTest::newRow("empty") << QString() << QKeySequence();
    }
    void mnemonicOfText()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, key);
        QCOMPARE(Q3Accel::shortcutKey(text), key);
    }

    void itemsFireTheirIdAndConnectedMember()
    {
        QWidget window;
        Q3Accel accel(&window);
        const int id = accel.insertItem(QKeySequence(Qt::ALT + Qt::Key_K), 7);
        QCOMPARE(id, 7);
        const int autoId = accel.insertItem(QKeySequence(Qt::ALT + Qt::Key_J));
        // An item inserted without an id gets one below -1, which cannot clash with ids from 0
        // upwards.
        QVERIFY(autoId < -1);
        QCOMPARE(accel.count(), 2);
        QCOMPARE(accel.findKey(QKeySequence(Qt::ALT + Qt::Key_J)), autoId);
        Receiver receiver;
        QVERIFY(accel.connectItem(7, &receiver, SLOT(hit())));
        QSignalSpy activated(&accel, &Q3Accel::activated);

        window.show();
        // Qt delivers shortcuts only to the active window, so the key clicks have to wait for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 7);
        QCOMPARE(receiver.calls, 1);

        accel.setItemEnabled(7, false);
        QVERIFY(!accel.isItemEnabled(7));
        QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
        QCOMPARE(activated.count(), 1);

        accel.clear();
        QCOMPARE(accel.count(), 0);
        // Alt+J belongs to the automatic item, which was never disabled, so the unchanged count
        // must come from clear().
        QTest::keyClick(&window, Qt::Key_J, Qt::AltModifier);
        QCOMPARE(activated.count(), 1);
    }
};

QTEST_MAIN(tst_Q3Accel)
#include "tst_q3accel.moc"
