/*
 * Checks a wizard dialog that leads through titled pages, with Back, Next, Finish and Cancel
 * buttons, a back arrow and Alt with the arrow keys. A fixture builds the wizard with a given
 * number of pages and looks up its controls by object name, and each case then changes pages,
 * their order or their settings and reads the controls back. Most cases set the page options first
 * and show the wizard afterwards, since showing it selects the first page and announces its title.
 * Pages can be skipped, removed, deleted or inserted, and the buttons have to follow.
 */
#include "compat/q3accel.h"
#include "testregistry.h"
#include "widgets/ambrelwizard.h"
#include "widgets/imagecatalogue.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A wizard with named pages and handles on its controls.
struct Fixture
{
    // Page i is a label named "page" plus i with the title "Title " plus i. A count of 0 gives a
    // wizard without pages.
    explicit Fixture(int pages)
    {
        for (int i = 0; i < pages; ++i) {
            auto *page = new QLabel(QStringLiteral("page %1").arg(i));
            page->setObjectName(QStringLiteral("page%1").arg(i));
            wizard.addPage(page, QStringLiteral("Title %1").arg(i));
            this->pages << page;
        }
        // findChild gives null when no child has the name and type, so renaming a control in the
        // wizard breaks these handles. The parts case checks all of them.
        back = wizard.findChild<QPushButton *>(QStringLiteral("wizard-back2"));
        next = wizard.findChild<QPushButton *>(QStringLiteral("wizard-next"));
        finish = wizard.findChild<QPushButton *>(QStringLiteral("wizard-finish"));
        cancel = wizard.findChild<QPushButton *>(QStringLiteral("wizard-cancel"));
        arrow = wizard.findChild<QToolButton *>(QStringLiteral("wizard-back-no-background"));
        title = wizard.findChild<QLabel *>(QStringLiteral("wizard-title-label"));
        accel = wizard.findChild<Q3Accel *>(QStringLiteral("arrow-key accel"));
    }

    // True only if the button, the arrow and the Alt+Left key are all enabled. A false result can
    // therefore mean that just one of them is off.
    bool backOffered() const
    {
        const bool enabled = back->isEnabled();
        return enabled == arrow->isEnabled()
               && enabled
                          == accel->isItemEnabled(
                                  accel->findKey(QKeySequence(Qt::ALT + Qt::Key_Left)))
               && enabled;
    }
    // isVisibleTo asks whether the button would be seen if the wizard were shown, so this also
    // works while the wizard is hidden.
    bool nextShown() const { return next->isVisibleTo(&wizard) && next->isEnabled(); }
    bool finishShown() const { return finish->isVisibleTo(&wizard) && finish->isEnabled(); }
    // The index counts in the order in which the fixture made the pages, not in the wizard's own
    // order, and is -1 for a page that the fixture did not make.
    int current() const { return pages.indexOf(wizard.currentPage()); }

    AmbrelWizard wizard;
    QList<QWidget *> pages;
    QPushButton *back = nullptr;
    QPushButton *next = nullptr;
    QPushButton *finish = nullptr;
    QPushButton *cancel = nullptr;
    QToolButton *arrow = nullptr;
    QLabel *title = nullptr;
    Q3Accel *accel = nullptr;
};

} // namespace

class tst_Wizard : public QObject
{
    Q_OBJECT

private slots:
    void parts()
    {
        Fixture f(0);
        QVERIFY(f.back && f.next && f.finish && f.cancel && f.arrow && f.title && f.accel);
        QCOMPARE(f.back->text(), QStringLiteral("Back"));
        QCOMPARE(f.next->text(), QStringLiteral("Next"));
        QCOMPARE(f.finish->text(), QStringLiteral("Finish"));
        QCOMPARE(f.cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(f.next->isDefault());
        QCOMPARE(f.arrow->iconSize(), QSize(24, 24));
        // The arrow shows the catalogue's blue, deeper blue and grey buttons by mode.
        const QIcon icon = f.arrow->icon();
        QCOMPARE(icon.pixmap(24, 24, QIcon::Normal).toImage(), backLargeActivePixmap()->toImage());
        QCOMPARE(icon.pixmap(24, 24, QIcon::Active).toImage(), backLargePixmap()->toImage());
        QCOMPARE(icon.pixmap(24, 24, QIcon::Disabled).toImage(),
                 backDisabledLargePixmap()->toImage());
        QVERIFY(f.wizard.findChild<QWidget *>(QStringLiteral("wizard-widget-stack")));
        QCOMPARE(f.wizard.metaObject()->className(), "AmbrelWizard");
        QSignalSpy selected(&f.wizard, &AmbrelWizard::selected);
        f.wizard.show();
        // Even without pages, showing the wizard announces a selection once, with a null title.
        QCOMPARE(selected.count(), 1);
        QVERIFY(selected.first().first().toString().isNull());
        QVERIFY(!f.nextShown());
        QVERIFY(f.finishShown() || f.finish->isVisibleTo(&f.wizard));
    }

    void threePagesInOrder()
    {
        Fixture f(3);
        QSignalSpy selected(&f.wizard, &AmbrelWizard::selected);
        f.wizard.show();
        QCOMPARE(f.current(), 0);
        // Taking the signal out of the spy removes the announcement made by showing the first
        // page.
        QCOMPARE(selected.takeFirst().first().toString(), QStringLiteral("Title 0"));
        QCOMPARE(f.title->text(), QStringLiteral("Title 0"));
        QVERIFY(!f.backOffered());
        // Asked one by one, because backOffered is already false when a single control is off.
        QVERIFY(!f.back->isEnabled() && !f.arrow->isEnabled());
        QVERIFY(f.nextShown());
        QVERIFY(!f.finishShown());

        QTest::mouseClick(f.next, Qt::LeftButton);
        QCOMPARE(f.current(), 1);
        QVERIFY(f.backOffered());
        f.wizard.next();
        QCOMPARE(f.current(), 2);
        // Every page starts with next enabled, the last one too.
        QVERIFY(f.nextShown());
        selected.clear();
        // Next on the last page stays there but announces the same page again, so the count is 1
        // and not 0.
        f.wizard.next();
        QCOMPARE(f.current(), 2);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("Title 2"));

        QTest::mouseClick(f.arrow, Qt::LeftButton);
        QCOMPARE(f.current(), 1);
        f.wizard.back();
        // The first call goes from page 1 to page 0, and the second has nowhere to go and stays.
        f.wizard.back();
        QCOMPARE(f.current(), 0);
    }

    void finishInsteadOfNext()
    {
        Fixture f(3);
        f.wizard.show();
        f.wizard.next();
        f.wizard.next();
        // Both settings are needed to swap the buttons: turning Next off for the page hides it,
        // and turning Finish on shows it in the same place of the flow.
        f.wizard.setNextEnabled(f.pages[2], false);
        f.wizard.setFinishEnabled(f.pages[2], true);
        QVERIFY(!f.next->isVisibleTo(&f.wizard));
        QVERIFY(f.finishShown());
        QSignalSpy accepted(&f.wizard, &QDialog::accepted);
        QTest::mouseClick(f.finish, Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
    }

    void earlyFinishShowsFinishOnEveryPage()
    {
        Fixture f(3);
        f.wizard.setFinishEnabled(f.pages[0], true);
        f.wizard.show();
        // Finish does not push Next aside: with both enabled for page 0, both are offered.
        QVERIFY(f.finishShown());
        QVERIFY(f.nextShown());
        // A later page without finish of its own offers none.
        f.wizard.next();
        QVERIFY(!f.finishShown());
    }

    void skippedPages()
    {
        Fixture f(3);
        f.wizard.setAppropriate(f.pages[1], false);
        QVERIFY(!f.wizard.appropriate(f.pages[1]));
        // A widget that is no page of the wizard counts as appropriate. The wizard is its parent
        // and so deletes it.
        QVERIFY(f.wizard.appropriate(new QWidget(&f.wizard)));
        f.wizard.show();
        f.wizard.next();
        // Next goes from page 0 straight to page 2, and Back below takes the same way over page 1.
        QCOMPARE(f.current(), 2);
        QVERIFY(f.backOffered());
        f.wizard.back();
        QCOMPARE(f.current(), 0);
    }

    void firstPageSkippedKeepsBackOff()
    {
        Fixture f(3);
        f.wizard.setAppropriate(f.pages[0], false);
        f.wizard.show();
        f.wizard.showPage(f.pages[1]);
        // The only page before this one is skipped, so Back has no target and stays off although
        // the page is not the first.
        QVERIFY(!f.backOffered());
        f.wizard.back();
        QCOMPARE(f.current(), 1);
    }

    void nextNeverLandsOnASkippedPage()
    {
        Fixture f(3);
        f.wizard.setAppropriate(f.pages[2], false);
        f.wizard.show();
        f.wizard.next();
        QCOMPARE(f.current(), 1);
        // Every later page is skipped: Next stays on this page.
        QSignalSpy selected(&f.wizard, &AmbrelWizard::selected);
        f.wizard.next();
        QCOMPARE(f.current(), 1);
        // As on a last page, the page that stays is announced again.
        QCOMPARE(selected.count(), 1);
    }

    void removingPages()
    {
        Fixture f(3);
        f.wizard.show();
        f.wizard.next();
        QCOMPARE(f.current(), 1);
        // Removing a page behind the current one leaves the current page alone, while removing the
        // current page 1 below falls back to page 0.
        f.wizard.removePage(f.pages[2]);
        QCOMPARE(f.current(), 1);
        QCOMPARE(f.wizard.pageCount(), 2);
        f.wizard.removePage(f.pages[1]);
        QCOMPARE(f.current(), 0);
        QCOMPARE(f.title->text(), QStringLiteral("Title 0"));
        QVERIFY(f.pages[1]); // removed pages stay alive
        QCOMPARE(f.pages[1]->objectName(), QStringLiteral("page1"));
        // Removing a page that is already out, or a null page, is ignored, so the count stays at
        // 1.
        f.wizard.removePage(f.pages[1]);
        f.wizard.removePage(nullptr);
        QCOMPARE(f.wizard.pageCount(), 1);
        // Removed pages are deleted by hand here, since they are no longer pages of the wizard.
        delete f.pages[1];
        delete f.pages[2];
    }

    void deletedPageLeaves()
    {
        Fixture f(3);
        f.wizard.show();
        f.wizard.next();
        // Deleting a page without removing it first also takes it out of the wizard: page 1 moves
        // to index 0, stays current and loses Back. The fixture's list keeps the old pointer,
        // which must not be followed any more.
        delete f.pages[0];
        QCOMPARE(f.wizard.pageCount(), 2);
        QCOMPARE(f.wizard.pageAt(0), f.pages[1]);
        QCOMPARE(f.wizard.currentPage(), f.pages[1]);
        QVERIFY(!f.backOffered());

        delete f.pages[1];
        QCOMPARE(f.wizard.pageCount(), 1);
        // When the current page is deleted, the remaining one takes over together with its title.
        QCOMPARE(f.wizard.currentPage(), f.pages[2]);
        QCOMPARE(f.title->text(), QStringLiteral("Title 2"));
    }

    void insertingPages_data()
    {
        QTest::addColumn<int>("index");
        // Where the page ends up in a wizard of two: an index of -1 or beyond the end, such as 9,
        // becomes position 2.
        QTest::addColumn<int>("position");
        QTest::newRow("-1 appends") << -1 << 2;
        QTest::newRow("past the end appends") << 9 << 2;
        QTest::newRow("at the end") << 2 << 2;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("middle") << 1 << 1;
    }
    void insertingPages()
    {
        QFETCH(int, index);
        QFETCH(int, position);
        Fixture f(2);
        // Turned off so that the check at the end can tell whether inserting a page behind this
        // one turns Next on again.
        f.wizard.setNextEnabled(f.pages[1], false);
        auto *page = new QLabel(QStringLiteral("new"));
        f.wizard.insertPage(page, QStringLiteral("New"), index);
        // A page that is already in the wizard and a null page are both ignored, so the count is 3
        // and not 5, and the first position holds.
        f.wizard.insertPage(page, QStringLiteral("Twice"), 0);
        f.wizard.insertPage(nullptr, QStringLiteral("Null"), 0);
        QCOMPARE(f.wizard.pageCount(), 3);
        QCOMPARE(f.wizard.pageAt(position), page);
        // The valid indexes are 0 to 2; those on either side give null.
        QCOMPARE(f.wizard.pageAt(3), nullptr);
        QCOMPARE(f.wizard.pageAt(-1), nullptr);
        f.wizard.show();
        f.wizard.showPage(page);
        QCOMPARE(f.wizard.currentPage(), page);
        QCOMPARE(f.backOffered(), position > 0);
        // A page put at the end offers no Next; the page before it offers Next again.
        QCOMPARE(f.nextShown(), position < 2);
        if (position == 2) {
            f.wizard.showPage(f.pages[1]);
            QVERIFY(f.nextShown());
        }
    }

    void arrowKeys()
    {
        Fixture f(2);
        f.wizard.show();
        f.wizard.activateWindow();
        // Key presses are meant for the active window, so the case waits until the wizard is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&f.wizard));
        const int nextId = f.accel->findKey(QKeySequence(Qt::ALT + Qt::Key_Right));
        const int backId = f.accel->findKey(QKeySequence(Qt::ALT + Qt::Key_Left));
        // findKey gives -1 when no entry has the key, so both entries have to exist before their
        // state is asked.
        QVERIFY(nextId != -1 && backId != -1);
        QVERIFY(f.accel->isItemEnabled(nextId));
        QVERIFY(!f.accel->isItemEnabled(backId));
        QTest::keyClick(&f.wizard, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(f.current(), 1);
        QVERIFY(f.accel->isItemEnabled(backId));
        QTest::keyClick(&f.wizard, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.current(), 0);
    }

    void cancelRejects()
    {
        Fixture f(1);
        f.wizard.show();
        QSignalSpy rejected(&f.wizard, &QDialog::rejected);
        QTest::mouseClick(f.cancel, Qt::LeftButton);
        QCOMPARE(rejected.count(), 1);
    }
};

QTEST_MAIN(tst_Wizard)
#include "tst_wizard.moc"
