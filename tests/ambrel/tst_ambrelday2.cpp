// The second half of a user's day in the program, on a real X display: the program's own start-up
// and main window run in this process, and the keys and clicks come from outside through xdotool.
// Quick Open opens a file, a function name is completed from the libclang code model with
// Ctrl+Space and saved, Ctrl+F2 sets a bookmark, a click in the margin sets a breakpoint, the
// breakpoints window is shown from the View menu; then the program exits and starts again with the
// solution alone, and the editors, the caret, the bookmark, the breakpoint (in the breakpoints
// window and in the margin) and the layout are back.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/xvfbdisplay.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "editors/suggestionpopup.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowgroup.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "search/quickopendialog.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// The display every test of this program runs on; made before the application.
XvfbDisplay *journeyDisplay = nullptr;

QByteArray journeyFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "class in group" for every dock window shown, sorted: where the user left the windows.
QStringList shownDockWindows(AmbrelWindow &window)
{
    QStringList shown;
    for (AmbrelDockWindow *dock : window.findChildren<AmbrelDockWindow *>()) {
        if (!dock->isVisible())
            continue;
        QString group;
        for (QWidget *parent = dock->parentWidget(); parent && group.isEmpty();
             parent = parent->parentWidget()) {
            if (qobject_cast<WindowGroup *>(parent))
                group = parent->objectName();
        }
        shown << QString::fromLatin1(dock->metaObject()->className()) + QStringLiteral(" in ")
                         + group;
    }
    shown.sort();
    return shown;
}

// "file:line enabled|disabled" per row of the breakpoints window.
QStringList breakpointRows()
{
    QStringList rows;
    if (BreakpointWindow *window = BreakpointWindow::instance()) {
        for (BreakpointListItem *row : window->rows()) {
            rows << row->file.fileName() + QLatin1Char(':') + QString::number(row->line)
                            + (row->state == BreakpointDisabled ? QStringLiteral(" disabled")
                                                                : QStringLiteral(" enabled"));
        }
    }
    return rows;
}

// "file:line" per row of the bookmarks window (lines 0-based).
QStringList bookmarkRows()
{
    QStringList rows;
    if (BookmarksWindow *window = BookmarksWindow::instance()) {
        for (BookmarkItem *row : window->rows())
            rows << QFileInfo(row->path()).fileName() + QLatin1Char(':')
                            + QString::number(row->line());
    }
    return rows;
}

} // namespace

class tst_AmbrelDay2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theSessionComesBack();

private:
    // The environment as the program starts it, its settings kept in the home folder, and the
    // main window shown; with the solution when one is given.
    bool startProgram(const QStringList &arguments);
    void stopProgram();
    QString windowId() const { return QString::number(m_window->winId()); }
    void keepScreenshot(const QString &name) const;
    bool clickAt(const QPoint &where) const;
    // The code editor of the file, once the window has one.
    CodeEdit *waitForEditor(const QString &fileName) const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelDay2::initTestCase()
{
    QVERIFY(journeyDisplay && journeyDisplay->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("DREVON_ROOT_USER_DIR", m_home->path().toUtf8() + "/user");
    forgetRootUserDirectory();
}

void tst_AmbrelDay2::cleanup()
{
    if (QTest::currentTestFailed())
        keepScreenshot(QTest::currentTestFunction());
    stopProgram();
}

bool tst_AmbrelDay2::startProgram(const QStringList &arguments)
{
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings", true);
    if (!m_window)
        return false;
    m_window->openCommandLine(arguments);
    return true;
}

void tst_AmbrelDay2::stopProgram()
{
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
}

void tst_AmbrelDay2::keepScreenshot(const QString &name) const
{
    AmbrelRun::keepScreenshot(*journeyDisplay, name);
}

bool tst_AmbrelDay2::clickAt(const QPoint &where) const
{
    return AmbrelRun::clickAt(*journeyDisplay, where);
}

CodeEdit *tst_AmbrelDay2::waitForEditor(const QString &fileName) const
{
    QDeadlineTimer deadline(childDeadlineMs);
    while (!deadline.hasExpired()) {
        CodeEdit *editor = m_window->currentCodeEdit();
        if (editor && editor->fileName().fileName() == fileName)
            return editor;
        QTest::qWait(50);
    }
    return nullptr;
}

void tst_AmbrelDay2::theSessionComesBack()
{
    const QString work = m_home->path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    const QString main = work + "/calc/main.c";
    QVERIFY(startProgram({work + "/calc.qvProject", work + "/calc/twice.c"}));
    QTRY_VERIFY(!m_window->buildConfiguration().isEmpty());
    QVERIFY(waitForEditor(QStringLiteral("twice.c")));

    // The suggestions below come from Ctrl+Space alone: none are offered while typing in the
    // editors opened from here on.
    EnvironmentPropertyValue *whileTyping
            = environmentOption(EnvironmentOption::EditorSuggestionsWhileTyping);
    QVERIFY(whileTyping);
    whileTyping->setValue(QStringLiteral("No"));
    QVERIFY(!whileTyping->toBool());

    // Quick Open over the editor: part of the name narrows the solution's files, Return opens
    // the one left.
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("alt+shift+o")}));
    QTRY_VERIFY(QApplication::activePopupWidget()
                || QApplication::activeWindow() != m_window.get());
    QVERIFY(journeyDisplay->typeText(windowId(), QStringLiteral("main.c")));
    // Return goes to the popup once it has narrowed its rows to the typed name.
    const auto narrowed = [] {
        for (QWidget *widget : QApplication::allWidgets()) {
            const auto *popup = qobject_cast<QuickOpenDialog *>(widget);
            if (popup && popup->isVisible() && popup->filterText() == QLatin1String("main.c")
                && !popup->isListing())
                return true;
        }
        return false;
    };
    QTRY_VERIFY(narrowed());
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("Return")}));
    CodeEdit *editor = waitForEditor(QStringLiteral("main.c"));
    QVERIFY(editor);

    // A new function at the end that calls twice, named by completion: Ctrl+Space offers it,
    // Return takes it.
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+End")}));
    QVERIFY(journeyDisplay->typeText(windowId(), QStringLiteral("int four(void) { return tw")));
    QTRY_COMPARE(editor->caret().column, 26);
    // Ctrl+Space lists the model's names and Return takes "twice".
    const auto popupShown = [] {
        return SuggestionPopup::current() && SuggestionPopup::current()->isVisible();
    };
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+space")}));
    QTRY_VERIFY_WITH_TIMEOUT(popupShown(), 30000);
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("Return")}));
    QTRY_VERIFY(!SuggestionPopup::current());
    QVERIFY(journeyDisplay->typeText(windowId(), QStringLiteral("(2); }")));
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+s")}));
    QTRY_VERIFY2(journeyFileBytes(main).endsWith("int four(void) { return twice(2); }"),
                 journeyFileBytes(main).constData());

    // Ctrl+F2 marks the new line with a bookmark.
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+F2")}));
    const QString bookmark = QStringLiteral("main.c:%1").arg(editor->caret().line);
    QTRY_COMPARE(bookmarkRows(), QStringList(bookmark));

    // A click in the margin of the printf line sets a breakpoint there.
    const int printfLine = 7;
    editor->setTopLine(0);
    QTest::qWait(100);
    const QPoint margin(editor->iconMarginWidth() / 2,
                        (printfLine - editor->topLine()) * editor->lineHeight()
                                + editor->lineHeight() / 2);
    QVERIFY(clickAt(editor->mapToGlobal(margin)));
    QTRY_COMPARE(breakpointRows(), QStringList("main.c:8 enabled"));
    // The margin shows it: state 2 is an enabled breakpoint.
    QCOMPARE(editor->breakpointState(printfLine, nullptr, nullptr), 2);

    // The breakpoints window, brought forward from the View menu's debugging windows.
    auto *viewMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    QVERIFY(viewMenu);
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("alt+v")}));
    QTRY_VERIFY(viewMenu->isVisible());
    QMenu *debugging = nullptr;
    for (QAction *action : viewMenu->actions()) {
        if (action->menu() && action->text() == QStringLiteral("&Debugging Windows"))
            debugging = action->menu();
    }
    QVERIFY(debugging);
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("d")}));
    QTRY_VERIFY(debugging->isVisible());
    QAction *entry = nullptr;
    for (QAction *action : debugging->actions()) {
        if (action->text().remove(QLatin1Char('&')) == BreakpointWindow::instance()->windowTitle())
            entry = action;
    }
    QVERIFY(entry);
    QVERIFY(clickAt(debugging->mapToGlobal(debugging->actionGeometry(entry).center())));
    QTRY_VERIFY(BreakpointWindow::instance()->isVisible());
    const QStringList layout = shownDockWindows(*m_window);
    const auto caret = editor->caret();

    // Exit; the session and the settings are written as the window closes.
    QVERIFY(journeyDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+q")}));
    QTRY_VERIFY(!m_window->isVisible());
    stopProgram();
    QVERIFY(QFileInfo::exists(work + "/calc.qvSession"));

    // Started again with the solution alone.
    QVERIFY(startProgram({work + "/calc.qvProject"}));
    editor = waitForEditor(QStringLiteral("main.c"));
    QVERIFY(editor);
    QStringList files;
    for (Edit *open : m_window->editorList())
        files << open->fileName().fileName();
    files.sort();
    QCOMPARE(files, QStringList({"main.c", "twice.c"}));
    QCOMPARE(editor->caret().line, caret.line);
    QCOMPARE(editor->caret().column, caret.column);
    QCOMPARE(breakpointRows(), QStringList("main.c:8 enabled"));
    QCOMPARE(editor->breakpointState(printfLine, nullptr, nullptr), 2);
    QCOMPARE(bookmarkRows(), QStringList(bookmark));
    QTRY_COMPARE(shownDockWindows(*m_window), layout);
    if (!qEnvironmentVariableIsEmpty("AMBREL_LOOK")) {
        // What the user sees, once the window has painted.
        QTest::qWait(1000);
        keepScreenshot(QStringLiteral("look-session-back"));
    }
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelDay2, journeyDisplay)

#include "tst_ambrelday2.moc"
