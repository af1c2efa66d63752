// A window group's dock button bar at the widths a group has in a small or a large main window:
// the buttons that fit are shown whole, the current window's always among them, and the others
// are reached through the overflow, never squeezed to a few letters and an ellipsis.

#include "testregistry.h"

#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowgroupstate.h"
#include "widgets/ambreltoolbutton.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class tst_WindowGroupButtons : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFitWholeOrOverflow_data();
    void buttonsFitWholeOrOverflow();
    void overflowEntryBringsItsWindowForward();
    void groupIsAsHighAsItsCurrentWindowNeeds();

private:
    struct Group
    {
        std::unique_ptr<QWidget> host;
        WindowGroup *group = nullptr;
        QList<QWidget *> windows;
    };
    static Group makeGroup(int width);
    static QStringList overflowEntries(WindowGroup *group);
};

tst_WindowGroupButtons::Group tst_WindowGroupButtons::makeGroup(int width)
{
    Group made;
    made.host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(made.host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    made.group = new WindowGroup(made.host.get(), "Bottom", false);
    layout->addWidget(made.group);
    for (const char *title : {"Terminal Emulator",
                              "Output",
                              "Breakpoints",
                              "Threads",
                              "Memory",
                              "Immediate",
                              "Call Stack"}) {
        auto *window = new QWidget;
        window->setWindowTitle(QString::fromLatin1(title));
        made.group->dock(window, WindowGroupState::Show);
        made.windows.append(window);
    }
    made.group->applyState(made.windows.last(), WindowGroupState::Active);
    made.host->resize(width, 300);
    made.host->show();
    return made;
}

QStringList tst_WindowGroupButtons::overflowEntries(WindowGroup *group)
{
    QMetaObject::invokeMethod(group->overflowMenu(), "aboutToShow");
    QStringList entries;
    for (QAction *action : group->overflowMenu()->actions())
        entries << action->text();
    return entries;
}

void tst_WindowGroupButtons::buttonsFitWholeOrOverflow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<bool>("currentShown");
    QTest::newRow("large screen") << 1400 << false << true;
    QTest::newRow("small screen") << 560 << true << true;
    QTest::newRow("narrow group") << 250 << true << true;
    QTest::newRow("narrower than a button") << 60 << true << false;
}

void tst_WindowGroupButtons::buttonsFitWholeOrOverflow()
{
    QFETCH(int, width);
    QFETCH(bool, overflow);
    QFETCH(bool, currentShown);
    Group made = makeGroup(width);
    QVERIFY(QTest::qWaitForWindowExposed(made.host.get()));
    WindowGroup *group = made.group;
    QTRY_COMPARE(group->overflowButton()->isVisible(), overflow);

    QStringList shown;
    QStringList hidden;
    int right = -1;
    for (QWidget *widget : group->dockButtons()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        QVERIFY(button);
        if (!button->isVisible()) {
            hidden << button->text();
            continue;
        }
        shown << button->text();
        // Whole, in order, side by side within the bar.
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        QVERIFY2(button->x() > right, qPrintable(button->text()));
        right = button->geometry().right();
        QVERIFY2(right <= button->parentWidget()->width(), qPrintable(button->text()));
    }
    if (overflow)
        QVERIFY(right < group->overflowButton()->x());
    // The current window's button stays in view while it fits; the rest are in the overflow,
    // in order.
    QCOMPARE(shown.contains(QStringLiteral("Call Stack")), currentShown);
    QCOMPARE(shown.size() + hidden.size(), made.windows.size());
    QCOMPARE(overflowEntries(group), hidden);
}

void tst_WindowGroupButtons::overflowEntryBringsItsWindowForward()
{
    Group made = makeGroup(300);
    QVERIFY(QTest::qWaitForWindowExposed(made.host.get()));
    WindowGroup *group = made.group;
    QTRY_VERIFY(group->overflowButton()->isVisible());
    const QStringList entries = overflowEntries(group);
    QVERIFY(!entries.isEmpty());
    QAction *entry = group->overflowMenu()->actions().first();
    entry->trigger();
    QCOMPARE(group->currentWindow()->windowTitle(), entries.first());
    QWidget *button = group->buttonOf(group->currentWindow());
    QTRY_VERIFY(button->isVisible());
    QVERIFY(!overflowEntries(group).contains(entries.first()));
}

// A splitter may make the group no shorter than its current window's controls need; a window
// that needs little leaves the group free to give way.
void tst_WindowGroupButtons::groupIsAsHighAsItsCurrentWindowNeeds()
{
    Group made = makeGroup(800);
    QVERIFY(QTest::qWaitForWindowExposed(made.host.get()));
    WindowGroup *group = made.group;
    QWidget *tall = made.windows.first();
    tall->setMinimumHeight(260);
    group->applyState(tall, WindowGroupState::Active);
    QVERIFY(group->minimumSizeHint().height() > 260);
    QCOMPARE(group->minimumSizeHint().width(), 120);
    group->applyState(made.windows.last(), WindowGroupState::Active);
    QVERIFY(group->minimumSizeHint().height() < 260);
}

QTEST_MAIN(tst_WindowGroupButtons)
#include "tst_windowgroupbuttons.moc"
