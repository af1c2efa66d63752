// A solution of a library and a program that links it, made and built in the program as a user
// does, on a real X display: the program's start-up and main window run in this process, and
// every key and click comes from outside through xdotool. New Project makes the program's
// solution; Add New Project puts a static library into it at the Location typed, where its
// sources are; one click on the library's box in Project Dependencies makes the program need
// it; Build Solution (Shift+F7) builds the library, then the program, each in a block of its
// own, and the program runs; the library's row menu builds the library, not the active project.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "compat/q3listviewitemiterator.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectdependencyeditor.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "mainwindow/ambrelwindow.h"
#include "newprojectsteps.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

XvfbDisplay *pairDisplay = nullptr;

bool writeSource(const QString &path, const QByteArray &text)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, text);
}

} // namespace

class tst_AmbrelLibraryPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aLibraryAndItsProgram();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    const XvfbDisplay &display() const { return *pairDisplay; }
    bool clickAt(const QPoint &where, int clicks = 1, int button = 1) const
    {
        return AmbrelRun::clickAt(display(), where, clicks, button);
    }
    // Opens the menu bar's menu with its Alt key and clicks its entry that starts with the
    // text; with an answer, the entry opens a dialog, which is answered so.
    bool menuCommand(const QString &menuName,
                     const QString &altKey,
                     const QString &entry,
                     const std::function<void(QWidget *)> &answer = {});
    Q3ListViewItem *row(const QString &text) const;
    // Waits for the build that keys or a menu started to end; whether it ended.
    bool waitForBuild();
    QString logText() const;
    void keepScreenshot(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelLibraryPair::initTestCase()
{
    QVERIFY(pairDisplay && pairDisplay->isReady());
    for (const char *tool : {"gcc", "ar"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_work = m_home->path() + QStringLiteral("/pair");
    QVERIFY(writeSource(m_work + QStringLiteral("/main.c"),
                        "#include <stdio.h>\n"
                        "#include \"lib/twice.h\"\n"
                        "int main(void) { printf(\"%d\\n\", twice(21)); return 0; }\n"));
    QVERIFY(writeSource(m_work + QStringLiteral("/lib/twice.h"), "int twice(int x);\n"));
    QVERIFY(writeSource(m_work + QStringLiteral("/lib/twice.c"),
                        "#include \"twice.h\"\nint twice(int x) { return 2 * x; }\n"));
    m_window = AmbrelRun::startProgramWindow(m_home->path() + QStringLiteral("/settings"));
    QVERIFY(m_window);
    // The templates the build ships, where the program finds them.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"),
                                              QStringLiteral(PROJECT_BINARY_DIR));
}

void tst_AmbrelLibraryPair::cleanup()
{
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(display(),
                                  QStringLiteral("librarypair-") + QTest::currentTestFunction());
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
}

void tst_AmbrelLibraryPair::keepScreenshot(const QString &name) const
{
    AmbrelRun::keepScreenshot(display(), QStringLiteral("librarypair-") + name);
}

bool tst_AmbrelLibraryPair::menuCommand(const QString &menuName,
                                        const QString &altKey,
                                        const QString &entry,
                                        const std::function<void(QWidget *)> &answer)
{
    return AmbrelRun::menuCommand(display(), m_window.get(), menuName, altKey, entry, answer);
}

Q3ListViewItem *tst_AmbrelLibraryPair::row(const QString &text) const
{
    ProjectWindow *explorer = ProjectWindow::instance();
    return explorer && explorer->listView
                   ? AmbrelRun::findRow(explorer->listView->firstChild(), text)
                   : nullptr;
}

QString tst_AmbrelLibraryPair::logText() const
{
    QStringList rows;
    for (Q3ListViewItemIterator it(m_window->mainBuildLog()->listView()); it.current(); ++it) {
        if (auto *item = dynamic_cast<BuildLogItem *>(it.current()))
            rows << item->message();
    }
    return rows.join('\n');
}

bool tst_AmbrelLibraryPair::waitForBuild()
{
    return waitFor(
            [&] {
                const QString text = logText();
                return !m_window->isBuilding()
                       && (text.contains("Build failed") || text.contains("Build complete")
                           || text.contains("Build up to date")
                           || text.contains("Build terminated"));
            },
            childDeadlineMs);
}

void tst_AmbrelLibraryPair::aLibraryAndItsProgram()
{
    // File > New Project: the program's solution in its folder.
    QVERIFY(menuCommand(QStringLiteral("FileMenu"),
                        QStringLiteral("alt+f"),
                        QStringLiteral("New Project"),
                        [&](QWidget *dialog) {
                            createExecutableProject(
                                    display(), dialog, QStringLiteral("calc"), m_work);
                        }));
    QTRY_COMPARE(m_window->solutionPath(), m_work + QStringLiteral("/calc.qvProject"));
    ProjectSystem *system = ProjectSystem::instance();

    // Project > Add New Project: a static library into the open solution, at the Location typed.
    const QString location = m_work + QStringLiteral("/lib");
    QVERIFY(menuCommand(QStringLiteral("ProjectMenu"),
                        QStringLiteral("alt+j"),
                        QStringLiteral("Add New Project"),
                        [&](QWidget *shown) {
                            auto *wizard = qobject_cast<NewProjectDialog *>(shown);
                            QVERIFY(wizard);
                            const QString id = QString::number(wizard->winId());
                            QVERIFY(display().typeText(id, QStringLiteral("Static Library")));
                            QVERIFY(display().sendKeys(id, {"Down"}));
                            QTRY_VERIFY(wizard->currentEntry());
                            QPushButton *add = nullptr;
                            for (QPushButton *button : wizard->findChildren<QPushButton *>()) {
                                if (button->text() == QStringLiteral("Add to Current Solution"))
                                    add = button;
                            }
                            QVERIFY(add);
                            QTRY_VERIFY(add->isEnabled());
                            QVERIFY(clickAt(add->mapToGlobal(add->rect().center())));
                            QVERIFY(waitFor([wizard] { return wizard->nameEdit()->hasFocus(); }));
                            QVERIFY(display().sendKeys(id, {"ctrl+a"}));
                            QVERIFY(display().typeText(id, QStringLiteral("mylib")));
                            QTRY_COMPARE(wizard->nameEdit()->text(), QStringLiteral("mylib"));
                            // The field shows where the project goes; the user types another place.
                            QCOMPARE(wizard->locationEdit()->text(),
                                     m_work + QStringLiteral("/mylib"));
                            QVERIFY(display().sendKeys(id, {"Tab", "ctrl+a"}));
                            QVERIFY(display().typeText(id, location));
                            QTRY_COMPARE(wizard->locationEdit()->text(), location);
                            QVERIFY(display().sendKeys(id, {"Return"}));
                        }));
    ProjectElement *library = nullptr;
    QVERIFY(waitFor([&] {
        library = system->hasSolution()
                          ? system->findProject(system->solution(), QStringLiteral("mylib"))
                          : nullptr;
        return library != nullptr;
    }));
    QCOMPARE(QDir::cleanPath(library->projectDirectory()), location);
    QVERIFY(!QFileInfo::exists(m_work + QStringLiteral("/mylib")));
    // The library lists the sources it found at its Location.
    QTRY_VERIFY(row(QStringLiteral("twice.c")));
    QTRY_VERIFY(row(QString::fromUtf8("Project \u2018mylib\u2019")));
    keepScreenshot(QStringLiteral("added"));

    // Project > Project Dependencies of the active program: one click on the library's box.
    QCOMPARE(ProjectWindow::instance()->getActiveProject()->displayName(), QStringLiteral("calc"));
    QVERIFY(menuCommand(
            QStringLiteral("ProjectMenu"),
            QStringLiteral("alt+j"),
            QStringLiteral("Project Dependencies"),
            [&](QWidget *shown) {
                QCOMPARE(shown->windowTitle(), QStringLiteral("Project Dependencies - calc"));
                auto *editor = shown->findChild<ProjectDependencyEditor *>();
                QVERIFY(editor);
                AmbrelListView *list = editor->listView();
                Q3ListViewItem *mylib = AmbrelRun::findRow(list->firstChild(), "mylib");
                QVERIFY(mylib);
                QVERIFY(editor->tickedNames().isEmpty());
                const int size = checkBoxSize(mylib) - 3;
                const int steps = mylib->depth() + (list->rootIsDecorated() ? 1 : 0);
                const QPoint box(list->header()->sectionPos(0) + steps * list->treeStepSize()
                                         + list->itemMargin() + 5 + size / 2,
                                 list->itemRect(mylib).top() + 2 + size / 2);
                QVERIFY(clickAt(list->viewport()->mapToGlobal(box)));
                QTRY_COMPARE(editor->tickedNames(), QStringList{"mylib"});
                AmbrelRun::keepScreenshot(
                        display(), QStringLiteral("librarypair-dependencies"), shown);
                QPushButton *ok = nullptr;
                for (QPushButton *button : shown->findChildren<QPushButton *>()) {
                    if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK"))
                        ok = button;
                }
                QVERIFY(ok);
                QVERIFY(clickAt(ok->mapToGlobal(ok->rect().center())));
            }));
    ProjectElement *program = system->findProject(system->solution(), QStringLiteral("calc"));
    QVERIFY(program);
    QCOMPARE(system->projectDependencies(program, QStringLiteral("Common"), true),
             QStringList{"mylib"});

    // Build > Build Solution: the library, then the program, each in a block of its own.
    m_window->mainBuildLog()->clear();
    QVERIFY(display().sendKeys(windowId(), {QStringLiteral("shift+F7")}));
    QVERIFY2(waitForBuild(), qPrintable(logText()));
    keepScreenshot(QStringLiteral("built"));
    QCOMPARE(m_window->lastBuildResult(), 1);
    const QString built = logText();
    const int libraryBlock = built.indexOf(QString::fromUtf8("Building \u2018mylib\u2019"));
    const int programBlock = built.indexOf(QString::fromUtf8("Building \u2018calc\u2019"));
    QVERIFY2(libraryBlock >= 0 && programBlock > libraryBlock, qPrintable(built));
    QVERIFY2(built.contains(QStringLiteral("Archiving mylib.a")), qPrintable(built));
    QVERIFY(QFileInfo::exists(location + QStringLiteral("/Debug/mylib.a")));
    for (Q3ListViewItem *top = m_window->mainBuildLog()->listView()->firstChild(); top;
         top = top->nextSibling()) {
        auto *block = dynamic_cast<BuildLogItem *>(top);
        if (block && block->message().startsWith(QStringLiteral("Building")))
            QVERIFY2(block->isCompleted() && block->errorCount() == 0,
                     qPrintable(block->message() + QLatin1Char(' ') + block->statusText()));
    }
    QProcess run;
    run.start(m_work + QStringLiteral("/Debug/calc"), QStringList());
    QVERIFY(run.waitForFinished(childDeadlineMs));
    QCOMPARE(run.readAllStandardOutput(), QByteArray("42\n"));

    // A right-click on the library's row, which is not the active project: its Build builds
    // the library.
    QVERIFY(writeSource(location + QStringLiteral("/twice.c"),
                        "#include \"twice.h\"\nint twice(int x) { return x + x; }\n"));
    m_window->mainBuildLog()->clear();
    ProjectListView *view = ProjectWindow::instance()->listView;
    Q3ListViewItem *libraryRow = row(QString::fromUtf8("Project \u2018mylib\u2019"));
    QVERIFY(libraryRow);
    // The explorer still adds the rows the build made (Output Files): the click waits until the
    // row stays where it is, as a user's eye does.
    QRect shown;
    QVERIFY(waitFor([&] {
        view->ensureItemVisible(libraryRow);
        const QRect before = view->itemRect(libraryRow);
        QTest::qWait(300);
        shown = view->itemRect(libraryRow);
        return shown.isValid() && shown == before;
    }));
    const QPoint onTheRow = view->viewport()->mapToGlobal(shown.center());
    QVERIFY(AmbrelRun::answerDialog(
            [&] { return clickAt(onTheRow, 1, 3); },
            [&](QWidget *shown) {
                auto *menu = qobject_cast<QMenu *>(shown);
                QVERIFY(menu);
                QAction *build = nullptr;
                for (QAction *action : menu->actions()) {
                    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Build mylib"))
                        build = action;
                }
                QVERIFY2(build && build->isEnabled(), "no Build mylib in the row's menu");
                AmbrelRun::keepScreenshot(display(), QStringLiteral("librarypair-rowmenu"), menu);
                QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(build).center())));
            }));
    QVERIFY2(waitForBuild(), qPrintable(logText()));
    const QString rowBuild = logText();
    QVERIFY2(rowBuild.contains(QString::fromUtf8("Building \u2018mylib\u2019")),
             qPrintable(rowBuild));
    QVERIFY2(!rowBuild.contains(QString::fromUtf8("Building \u2018calc\u2019")),
             qPrintable(rowBuild));
    QVERIFY2(rowBuild.contains(QStringLiteral("Archiving mylib.a")), qPrintable(rowBuild));
    QCOMPARE(ProjectWindow::instance()->getActiveProject(), program);
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelLibraryPair, pairDisplay)

#include "tst_ambrellibrarypair.moc"
