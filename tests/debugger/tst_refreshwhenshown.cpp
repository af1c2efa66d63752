#include "testregistry.h"

#include "debugger/views/refreshwhenshown.h"

#include <QTest>
#include <QWidget>

class tst_RefreshWhenShown : public QObject
{
    Q_OBJECT

private slots:
    void invalidateRefreshesOnlyAShownWindow_data();
    void invalidateRefreshesOnlyAShownWindow();
};

void tst_RefreshWhenShown::invalidateRefreshesOnlyAShownWindow_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("refreshesAtOnce");
    QTest::newRow("shown window: at once") << true << 1;
    QTest::newRow("hidden window: on its showing") << false << 0;
}

// A change rebuilds a shown window at once; a hidden one rebuilds once when shown, and content
// that is up to date is not rebuilt again.
void tst_RefreshWhenShown::invalidateRefreshesOnlyAShownWindow()
{
    QFETCH(bool, shown);
    QFETCH(int, refreshesAtOnce);
    QWidget window;
    int refreshes = 0;
    RefreshWhenShown content(&window, [&refreshes] { ++refreshes; });
    if (shown)
        window.show();
    QCOMPARE(content.invalidate(), shown);
    QCOMPARE(refreshes, refreshesAtOnce);
    QCOMPARE(content.isUpToDate(), shown);

    content.refreshIfStale();
    QCOMPARE(refreshes, 1);
    QVERIFY(content.isUpToDate());
    content.refreshIfStale();
    QCOMPARE(refreshes, 1);
}

QTEST_MAIN(tst_RefreshWhenShown)
#include "tst_refreshwhenshown.moc"
