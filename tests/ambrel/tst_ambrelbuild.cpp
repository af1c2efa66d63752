// Building a solution in the program as a user does, on a real X display: the program's own
// start-up and main window run in this process, and the keys and clicks come from outside
// through xdotool. F7 builds with gcc; the status field counts the error and the warning; a
// double click on the error row opens the file at its line; deleting that line and building
// again gives a program whose memory summary matches binutils' size.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/sizetool.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/memorysummarylistviewitem.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "startup/environmentstartup.h"
#include "widgets/texticonlabel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *display = nullptr;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_AmbrelBuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildFixAndBuildAgain();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    QStringList statusField() const;
    bool buildWithF7();
    QString logText() const;

    QTemporaryDir m_home;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelBuild::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(display && display->isReady());
    QVERIFY(m_home.isValid());
    m_window = AmbrelRun::startProgramWindow(m_home.path() + "/settings");
    QVERIFY(m_window);
}

void tst_AmbrelBuild::cleanup()
{
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(*display, QTest::currentTestFunction());
    m_window.reset();
    EnvironmentStartup::stop();
}

QStringList tst_AmbrelBuild::statusField() const
{
    auto *field = m_window->findChild<TextIconLabel *>(QStringLiteral("build-status"));
    if (!field)
        return {QStringLiteral("(no field)")};
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << field->texts[i] + (field->pixmaps[i].isNull() ? "" : "*");
    return texts;
}

QString tst_AmbrelBuild::logText() const
{
    QStringList rows;
    for (Q3ListViewItemIterator it(m_window->mainBuildLog()->listView()); it.current(); ++it) {
        if (auto *row = dynamic_cast<BuildLogItem *>(it.current()))
            rows << row->message();
    }
    return rows.join('\n');
}

// Presses F7 in the window and waits for the build it starts to end.
bool tst_AmbrelBuild::buildWithF7()
{
    m_window->mainBuildLog()->clear();
    if (!display->sendKeys(windowId(), {QStringLiteral("F7")}))
        return false;
    // The build runs inside the key's handling; it is over once the log has its summary.
    QDeadlineTimer deadline(childDeadlineMs);
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        const QString text = logText();
        if (!m_window->isBuilding()
            && (text.contains("Build failed") || text.contains("Build complete")
                || text.contains("Build up to date") || text.contains("Build terminated")))
            return true;
    }
    return false;
}

void tst_AmbrelBuild::buildFixAndBuildAgain()
{
    const QString work = m_home.path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    // As the command line opens it.
    m_window->openCommandLine({work + "/calc.qvProject"});
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());

    QVERIFY2(buildWithF7(), qPrintable(logText()));
    QCOMPARE(m_window->lastBuildResult(), 2);
    QCOMPARE(statusField(), QStringList({" 1 *", " 1 *", ""}));

    // The error row, double-clicked where it shows.
    BuildLog *log = m_window->mainBuildLog();
    BuildLogItem *errorRow = nullptr;
    for (int i = 0; i < log->locatedCount() && !errorRow; ++i) {
        if (log->locatedBookmark(i).severity == 4 && !log->locatedBookmark(i).location.isEmpty())
            errorRow = log->locatedRow(i);
    }
    QVERIFY2(errorRow, qPrintable(logText()));
    // The error shows where it is, as gcc printed it, and is not folded behind its groups.
    QVERIFY2(errorRow->text(0).startsWith("main.c:7:"), qPrintable(errorRow->text(0)));
    for (Q3ListViewItem *above = errorRow->parent(); above; above = above->parent())
        QVERIFY2(above->isOpen(), qPrintable(above->text(0)));
    Q3ListView *view = log->listView();
    // The rows above it open as the user opens them: a click on the row, then Right.
    QList<Q3ListViewItem *> closed;
    for (Q3ListViewItem *above = errorRow->parent(); above; above = above->parent())
        closed.prepend(above);
    for (Q3ListViewItem *group : qAsConst(closed)) {
        if (group->isOpen())
            continue;
        view->ensureItemVisible(group);
        QTRY_VERIFY(view->itemRect(group).isValid());
        QVERIFY(AmbrelRun::clickAt(
                *display, view->viewport()->mapToGlobal(view->itemRect(group).center()), 1));
        QVERIFY(display->sendKeys(windowId(), {"Right"}));
        QTRY_VERIFY2(group->isOpen(), qPrintable(logText()));
    }
    view->ensureItemVisible(errorRow);
    QTRY_VERIFY2(view->itemRect(errorRow).isValid(), "the error row is not shown");
    QVERIFY(AmbrelRun::clickAt(
            *display, view->viewport()->mapToGlobal(view->itemRect(errorRow).center()), 2));
    QTRY_VERIFY(m_window->currentCodeEdit());
    QTRY_VERIFY2(m_window->currentCodeEdit()->fileName().toString().endsWith("calc/main.c"),
                 qPrintable(m_window->currentCodeEdit()->fileName().toString()));
    QTRY_COMPARE(m_window->currentCodeEdit()->caret().line, 6);

    // The fix: the line goes, with the keys a user presses; the build saves it.
    QVERIFY(display->sendKeys(windowId(), {"Home", "shift+Down", "Delete"}));
    QTRY_VERIFY(m_window->currentCodeEdit()->isModified());
    QVERIFY2(buildWithF7(), qPrintable(logText()));
    QCOMPARE(m_window->lastBuildResult(), 1);
    QByteArray expected = fileBytes(AmbrelRun::calcSolution + "/calc/main.c");
    expected.replace("    int stray = ;\n", "");
    QCOMPARE(fileBytes(work + "/calc/main.c"), expected);
    QCOMPARE(statusField(), QStringList({" 0 *", " 1 *", ""}));
    // The project that built and linked reads as done, not cut short.
    auto *project
            = dynamic_cast<BuildLogItem *>(m_window->mainBuildLog()->listView()->firstChild());
    QVERIFY2(project && project->message().startsWith("Building"), qPrintable(logText()));
    QCOMPARE(project->statusText(), QStringLiteral("Completed"));
    QVERIFY(!(project->flags() & BuildLogItem::TerminatedRow));
    QCOMPARE(project->errorCount(), 0);

    // The program runs, and its memory summary adds up what size lists.
    const QString program = work + "/calc/Debug/calc";
    QProcess run;
    run.start(program, QStringList());
    QVERIFY(run.waitForFinished(childDeadlineMs));
    QCOMPARE(run.readAllStandardOutput(), QByteArray("hello 42\n"));
    MemorySummaryListViewItem *summary = nullptr;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<MemorySummaryListViewItem *>(item))
            summary = row;
    }
    QVERIFY2(summary, qPrintable(logText()));
    QString listing;
    const qint64 total = allocatedSectionBytes(program, &listing);
    qint64 used = 0;
    for (const MemorySummaryEntry &entry : summary->entries())
        used += entry.used;
    QVERIFY2(total > 0 && used == total,
             qPrintable(QStringLiteral("%1 != %2\n").arg(used).arg(total) + listing));
    QVERIFY(view->itemRect(summary).isValid());
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelBuild, display)

#include "tst_ambrelbuild.moc"
