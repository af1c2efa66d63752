// The program's window on a small screen of 1024x700, at the size it opens with there (no
// resize by the test): what a user sees in each perspective before touching anything.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/xvfbdisplay.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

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

AMBREL_IN_PROCESS_PROGRAM_TEST_ON_SCREEN(tst_AmbrelSmallScreen, smallDisplay, "1024x700x24")
#include "tst_ambrelsmallscreen.moc"
