// The program's window on a small screen of 1024x700, at the size it opens with there (no
// resize by the test): what a user sees in each perspective before touching anything, and the
// debugger's Registers window in its dock once a program stopped.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/xvfbdisplay.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/registergroupslider.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/registerswindowlistview.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/titleitemwithbuttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

XvfbDisplay *smallDisplay = nullptr;

// Where a widget of the window is, in the window's frame; empty when it is not shown.
QRect placeInWindow(QWidget *widget, QWidget *window)
{
    if (!widget || !widget->isVisible())
        return QRect();
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}

} // namespace

class tst_AmbrelSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theWindowOpensOnTheScreen();
    void thePerspectiveButtonsAreInSight_data();
    void thePerspectiveButtonsAreInSight();
    // Last: it leaves the window in the Debug perspective.
    void theRegisterTogglesAreInSight();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
    QPoint m_buttonPlace;
};

void tst_AmbrelSmallScreen::initTestCase()
{
    QVERIFY(smallDisplay && smallDisplay->isReady());
    QCOMPARE(QApplication::primaryScreen()->size(), QSize(1024, 700));
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_home->path() + "/user"));
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings");
    QVERIFY(m_window);
}

void tst_AmbrelSmallScreen::cleanupTestCase()
{
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
}

// A first start on a small screen: the whole window on the screen, and most of it.
void tst_AmbrelSmallScreen::theWindowOpensOnTheScreen()
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(m_window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(m_window->x())
                                .arg(m_window->y())
                                .arg(m_window->width())
                                .arg(m_window->height())));
    QVERIFY(m_window->width() >= screen.width() * 8 / 10);
}

void tst_AmbrelSmallScreen::thePerspectiveButtonsAreInSight_data()
{
    QTest::addColumn<QString>("perspective");
    for (const char *name : {"Welcome", "Standard", "Debug", "Hide Docks"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each perspective button and the chooser are whole in the window, none behind a tool bar's
// "»", in every perspective.
void tst_AmbrelSmallScreen::thePerspectiveButtonsAreInSight()
{
    QFETCH(QString, perspective);
    m_window->setPerspective(perspective);
    QTest::qWait(100);
    const QRect inside(QPoint(), m_window->size());
    QWidgetList controls;
    for (const char *name : {"Welcome", "Standard", "Debug", "Hide Docks"}) {
        controls << m_window->findChild<QAbstractButton *>(QStringLiteral("perspective-")
                                                           + QLatin1String(name));
    }
    controls << m_window->findChild<QComboBox *>(QStringLiteral("perspective-chooser"));
    for (QWidget *control : qAsConst(controls)) {
        QVERIFY(control);
        const QRect place = placeInWindow(control, m_window.get());
        const QString where = control->objectName()
                              + QStringLiteral(" at %1,%2 %3x%4")
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height());
        QVERIFY2(!place.isEmpty() && inside.contains(place), qPrintable(where));
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(where));
    }
    // The tool bars stay as they are, so the buttons do not jump: Hide Docks hides the docks.
    auto *standardBar = m_window->findChild<QToolBar *>(QStringLiteral("StandardToolbar"));
    QVERIFY(standardBar && standardBar->isVisible());
    const QPoint place = controls.first()->mapTo(m_window.get(), QPoint());
    if (!m_buttonPlace.isNull())
        QCOMPARE(place, m_buttonPlace);
    m_buttonPlace = place;
    // The checked button is the perspective's.
    auto *current = qobject_cast<QAbstractButton *>(
            controls.first()->parentWidget()->findChild<QAbstractButton *>(
                    QStringLiteral("perspective-") + perspective));
    QVERIFY(current && current->isChecked());
}

// Stopped at a breakpoint, the Registers window in its dock shows each of its toggles whole:
// the group sliders, the groups menu and the buttons of each shown group's row (hide the
// group, choose its registers), none cut at the side nor out of sight in the list.
void tst_AmbrelSmallScreen::theRegisterTogglesAreInSight()
{
    const QString work = m_home->path() + QStringLiteral("/factorial");
    QVERIFY(QDir().mkpath(work));
    const QString fixture = QStringLiteral(PROJECT_SOURCE_DIR "/tests/ambrel/debugsolution/");
    for (const char *name : {"factorial.c", "factorial.qvProject"})
        QVERIFY(QFile::copy(fixture + QLatin1String(name), work + '/' + QLatin1String(name)));
    m_window->openCommandLine({work + QStringLiteral("/factorial.qvProject")});
    QVERIFY(m_window->activeProjectElement());
    m_window->buildActiveProject();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBuilding() && m_window->lastBuildResult() != 0, 120000);
    QCOMPARE(m_window->lastBuildResult(), 1);
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    QVERIFY(breakpoints);
    breakpoints->toggleBreakpoint(Path(work + QStringLiteral("/factorial.c")), 8);
    m_window->debugStartActiveClicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 3, 120000);
    QCOMPARE(m_window->currentPerspective(), QStringLiteral("Debug"));

    auto *registers = m_window->findChild<RegistersWindow *>();
    QVERIFY(registers);
    m_window->showWindow(registers);
    QTRY_VERIFY(registers->groupRow(QStringLiteral("CPU")));
    QVERIFY(!registers->groupSliders().isEmpty());
    QList<QToolButton *> toggles;
    toggles << registers->findChild<QToolButton *>(QStringLiteral("register-groups"));
    for (RegisterGroupSlider *slider : registers->groupSliders())
        toggles << slider;
    QWidget *viewport = registers->registerView()->viewport();
    for (Q3ListViewItem *row = registers->registerView()->firstChild(); row;
         row = row->nextSibling()) {
        auto *group = dynamic_cast<TitleItemWithButtons *>(row);
        QVERIFY(group);
        QCOMPARE(group->buttons.size(), 2);
        toggles << group->buttons;
    }
    // Where a toggle is not whole in sight; empty when it is.
    const auto outOfSight = [&](QToolButton *toggle) -> QString {
        const QRect place(toggle->mapTo(registers, QPoint()), toggle->size());
        QRect shown = registers->visibleRegion().boundingRect();
        if (toggle->parentWidget() == viewport)
            shown &= QRect(viewport->mapTo(registers, QPoint()), viewport->size());
        if (toggle->isVisible() && shown.contains(place)
            && toggle->width() >= qMin(toggle->minimumSizeHint().width(), toggle->maximumWidth()))
            return QString();
        return QStringLiteral("%1 (%2) %3 at %4,%5 %6x%7 in %8,%9 %10x%11")
                .arg(toggle->text(), toggle->toolTip())
                .arg(toggle->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                .arg(place.x())
                .arg(place.y())
                .arg(place.width())
                .arg(place.height())
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height());
    };
    const auto faults = [&] {
        QStringList found;
        for (QToolButton *toggle : qAsConst(toggles)) {
            const QString fault = toggle ? outOfSight(toggle) : QStringLiteral("no groups menu");
            if (!fault.isEmpty())
                found << fault;
        }
        return found.join(QStringLiteral("; "));
    };
    // The rows' buttons come with the list's painting.
    QTRY_VERIFY2(faults().isEmpty(), qPrintable(faults()));
    // And the window as a whole is in the main window, as it opened.
    QVERIFY(QRect(QPoint(), m_window->size())
                    .contains(
                            QRect(registers->mapTo(m_window.get(), QPoint()), registers->size())));

    m_window->debugStopClicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, 60000);
}

AMBREL_IN_PROCESS_PROGRAM_TEST_ON_SCREEN(tst_AmbrelSmallScreen, smallDisplay, "1024x700x24")
#include "tst_ambrelsmallscreen.moc"
