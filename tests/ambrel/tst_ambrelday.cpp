// A user's day in the program, on a real X display: the program's own start-up and main window
// run in this process, and the keys and clicks come from outside through xdotool. Ctrl+Shift+F
// asks for a word, the find window lists the lines grep lists, and a double click on a row opens
// its file at the line.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/findwindow.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *display = nullptr;

// What `grep -rn` lists for the word under the folder: "path:line", sorted.
QStringList grepLines(const QString &folder, const QString &word)
{
    QProcess grep;
    grep.setWorkingDirectory(folder);
    grep.start(QStringLiteral("grep"), {QStringLiteral("-rnF"), word, QStringLiteral(".")});
    if (!grep.waitForFinished(childDeadlineMs))
        return {QStringLiteral("(grep did not finish)")};
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(grep.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(':'));
        lines << QDir::cleanPath(folder + QLatin1Char('/') + parts.value(0)) + QLatin1Char(':')
                         + parts.value(1);
    }
    lines.sort();
    return lines;
}

} // namespace

class tst_AmbrelDay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findInFilesListsWhatGrepLists();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    // A picture of the screen, or of one window (popups and dialogs show black on the root).
    void keepScreenshot(const QString &name, QWidget *window = nullptr) const;
    bool clickAt(const QPoint &where, int clicks, int button = 1) const;
    // Sends the keys that open a dialog, then answers it from inside the dialog's own loop,
    // once it shows; true when it was answered.
    bool answerDialog(const QStringList &openingKeys,
                      const std::function<void(QWidget *)> &answer,
                      const std::function<bool()> &opening = {}) const;

    // Pictures of every step, to look at, when AMBREL_LOOK is set.
    static bool look() { return !qEnvironmentVariableIsEmpty("AMBREL_LOOK"); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelDay::init()
{
    QVERIFY(display && display->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings");
    QVERIFY(m_window);
}

void tst_AmbrelDay::cleanup()
{
    if (QTest::currentTestFailed())
        keepScreenshot(QTest::currentTestFunction());
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_AmbrelDay::keepScreenshot(const QString &name, QWidget *window) const
{
    AmbrelRun::keepScreenshot(*display, name, window);
}

bool tst_AmbrelDay::clickAt(const QPoint &where, int clicks, int button) const
{
    return AmbrelRun::clickAt(*display, where, clicks, button);
}

bool tst_AmbrelDay::answerDialog(const QStringList &openingKeys,
                                 const std::function<void(QWidget *)> &answer,
                                 const std::function<bool()> &opening) const
{
    if (opening)
        return AmbrelRun::answerDialog(*display, opening, answer);
    return AmbrelRun::answerDialog(
            *display, [&] { return display->sendKeys(windowId(), openingKeys); }, answer);
}

void tst_AmbrelDay::findInFilesListsWhatGrepLists()
{
    const QString work = m_home->path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    m_window->openCommandLine({work + "/calc.qvProject"});
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());

    // The dialog runs its own loop inside the key's handling: what the user types into it is
    // sent from there.
    QVERIFY(answerDialog({QStringLiteral("ctrl+shift+f")}, [this](QWidget *dialog) {
        if (look())
            keepScreenshot(QStringLiteral("look-find-in-files-dialog"), dialog);
        const QString id = QString::number(dialog->winId());
        display->typeText(id, QStringLiteral("twice"));
        display->sendKeys(id, {QStringLiteral("Return")});
    }));
    auto *findWindow = m_window->findChild<FindWindow *>(QStringLiteral("find-window"));
    QVERIFY(findWindow);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (look())
        keepScreenshot(QStringLiteral("look-find-in-files-results"));
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow->isBusy() && findWindow->matchCount() > 0, 20000);
    QTRY_VERIFY(findWindow->isVisible());

    BuildLog *log = findWindow->log();
    QStringList rows;
    for (int i = 0; i < log->locatedCount(); ++i) {
        const Bookmark &row = log->locatedBookmark(i);
        rows << QDir::cleanPath(row.location) + QLatin1Char(':') + QString::number(row.line);
    }
    rows.sort();
    // With the solution open the search starts on the solution: its sources, which are the
    // files below the project's folder, not the solution file beside them.
    const QStringList expected = grepLines(work + QStringLiteral("/calc"), QStringLiteral("twice"));
    QVERIFY(expected.size() >= 3);
    QCOMPARE(rows, expected);

    // The row of twice.c, double-clicked where it shows, opens the file at the line.
    BuildLogItem *row = nullptr;
    int line = -1;
    for (int i = 0; i < log->locatedCount() && !row; ++i) {
        if (log->locatedBookmark(i).location.endsWith(QLatin1String("/twice.c"))) {
            row = log->locatedRow(i);
            line = log->locatedBookmark(i).line;
        }
    }
    QVERIFY(row);
    Q3ListView *view = log->listView();
    view->ensureItemVisible(row);
    QTRY_VERIFY2(view->itemRect(row).isValid(), "the row is not shown");
    QVERIFY(clickAt(view->viewport()->mapToGlobal(view->itemRect(row).center()), 2));
    QTRY_VERIFY(m_window->currentCodeEdit());
    QTRY_VERIFY2(m_window->currentCodeEdit()->fileName().toString().endsWith("calc/twice.c"),
                 qPrintable(m_window->currentCodeEdit()->fileName().toString()));
    QTRY_COMPARE(m_window->currentCodeEdit()->caret().line, line - 1);
    if (look())
        keepScreenshot(QStringLiteral("look-find-in-files-opened"));
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelDay, display)

#include "tst_ambrelday.moc"
