// The breakpoints, the watches and the bookmarks belong to a solution's session: closing the
// solution writes them beside it, opening it brings them back, and a solution without a session
// (or a session from before they were kept) starts with none. So do the open editors, each with
// its caret and the line it was scrolled to.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/testfiles.h"
#include "compat/q3listview.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/variableviewitem.h"
#include "debugger/views/watchwindow.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

namespace {

// "file:line state [condition]" per breakpoint, the file relative to the folder.
QStringList participantBreakpoints(const QString &folder)
{
    QStringList rows;
    BreakpointWindow *window = BreakpointWindow::instance();
    if (!window)
        return {QStringLiteral("(no breakpoints window)")};
    for (BreakpointListItem *row : window->rows()) {
        QString text = QDir(folder).relativeFilePath(row->file.toString()) + QLatin1Char(':')
                       + QString::number(row->line)
                       + (row->state == BreakpointDisabled ? QStringLiteral(" disabled")
                                                           : QStringLiteral(" enabled"));
        if (!row->expression.isEmpty())
            text += QStringLiteral(" [") + row->expression + QLatin1Char(']');
        rows << text;
    }
    return rows;
}

// "expression @file:line" per watch, in the window's order.
QStringList participantWatches(const QString &folder)
{
    QStringList rows;
    WatchWindow *window = WatchWindow::instance();
    if (!window)
        return {QStringLiteral("(no watch window)")};
    for (Q3ListViewItem *item = window->watchView()->firstChild(); item;
         item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (!row || row->text(0).isEmpty())
            continue;
        rows << row->text(0) + QStringLiteral(" @")
                        + (row->file.isEmpty()
                                   ? QString()
                                   : QDir(folder).relativeFilePath(row->file.toString()))
                        + QLatin1Char(':') + QString::number(row->line);
    }
    return rows;
}

// "file:line:column #number flag" per bookmark (lines and columns 0-based).
QStringList participantBookmarks(const QString &folder)
{
    QStringList rows;
    BookmarksWindow *window = BookmarksWindow::instance();
    if (!window)
        return {QStringLiteral("(no bookmarks window)")};
    for (BookmarkItem *row : window->rows()) {
        rows << QStringLiteral("%1:%2:%3 #%4 %5")
                        .arg(QDir(folder).relativeFilePath(row->path()))
                        .arg(row->line())
                        .arg(row->column())
                        .arg(row->number() < 0 ? row->number() : 0)
                        .arg(row->flag());
    }
    return rows;
}

} // namespace

class tst_SessionParticipants : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keptWithTheSolution();
    void readFromASessionFile_data();
    void readFromASessionFile();
    void editorsComeBackWhereTheyWereLeft_data();
    void editorsComeBackWhereTheyWereLeft();

private:
    // A copy of the solution that no other test case used; its folder.
    QString freshSolution()
    {
        const QString work = m_folder.path() + QStringLiteral("/blinky%1").arg(++m_copies);
        return AmbrelRun::copyTree(AmbrelRun::blinkySolution, work) ? work : QString();
    }

    QTemporaryDir m_folder;
    int m_copies = 0;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_SessionParticipants::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_SessionParticipants::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

// Set in one solution, gone in another that has no session, back with the first one. A file
// outside the solution's folder is kept by its full path.
void tst_SessionParticipants::keptWithTheSolution()
{
    const QString work = freshSolution();
    const QString other = freshSolution();
    QVERIFY(!work.isEmpty() && !other.isEmpty());
    const QString outside = m_folder.path() + "/outside.c";
    QVERIFY(writeBytes(outside, "int outside;\n"));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));

    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    WatchWindow *watches = WatchWindow::instance();
    BookmarksWindow *bookmarks = BookmarksWindow::instance();
    QVERIFY(breakpoints && watches && bookmarks);
    breakpoints->addBreakpoint(Path(work + "/drivers/gpio.c"), 6, QStringLiteral("pin > 2"));
    BreakpointListItem *off = breakpoints->addBreakpoint(Path(work + "/app/main.c"), 3, QString());
    breakpoints->changeState(off, BreakpointDisabled);
    breakpoints->addBreakpoint(Path(outside), 1, QString());
    watches->addWatch(Path(work + "/app/main.c"),
                      4,
                      QStringLiteral("ticks * 2"),
                      QStringLiteral("ticks * 2"));
    watches->addWatch(Path(), 0, QStringLiteral("pins[1]"), QStringLiteral("pins[1]"));
    bookmarks->addBookmark(Path(work + "/app/board.h"), 2, 4, -3, 0);
    bookmarks->addBookmark(Path(work + "/drivers/gpio.h"), 0, 0, 0, 0);
    const QStringList setBreakpoints = participantBreakpoints(work);
    const QStringList setWatches = participantWatches(work);
    const QStringList setBookmarks = participantBookmarks(work);
    QCOMPARE(setBreakpoints,
             QStringList({"drivers/gpio.c:6 enabled [pin > 2]",
                          "app/main.c:3 disabled",
                          "../outside.c:1 enabled"}));
    QStringList watchesSorted = setWatches;
    watchesSorted.sort();
    QCOMPARE(watchesSorted, QStringList({"pins[1] @:0", "ticks * 2 @app/main.c:4"}));
    QCOMPARE(setBookmarks.size(), 2);

    QVERIFY(m_window->openSolution(other + "/blinky.qvProject"));
    QCOMPARE(participantBreakpoints(work), QStringList());
    QCOMPARE(participantWatches(work), QStringList());
    QCOMPARE(participantBookmarks(work), QStringList());
    // The session of the first solution holds every one of them, the outside file in full.
    const QByteArray session = readBytes(work + "/blinky.qvSession");
    QVERIFY2(session.contains(outside.toUtf8()), session.constData());
    QVERIFY2(session.contains("drivers/gpio.c\""), session.constData());

    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    QCOMPARE(participantBreakpoints(work), setBreakpoints);
    QCOMPARE(participantWatches(work), setWatches);
    QCOMPARE(participantBookmarks(work), setBookmarks);
}

void tst_SessionParticipants::readFromASessionFile_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QStringList>("breakpoints");
    QTest::addColumn<QStringList>("watches");
    QTest::addColumn<QStringList>("bookmarks");
    QTest::newRow("a session from before they were kept")
            << "" << QStringList() << QStringList() << QStringList();
    QTest::newRow("entries without their file, line or expression are left out")
            << "<Bookmarks>"
               "<Bookmark file='app/main.c' line='x'/><Bookmark line='3'/>"
               "<Bookmark file='app/main.c' line='-4'/>"
               "<Bookmark file='app/main.c' line='5' column='-7' number='-12' flag='7'/>"
               "</Bookmarks>"
               "<Watches><Watch expression='  '/><Watch line='9'/>"
               "<Watch expression='n' file='app/main.c' line='zz'/></Watches>"
            << QStringList() << QStringList({"n @app/main.c:0"})
            << QStringList({"app/main.c:5:0 #0 7"});
    QTest::newRow("odd bytes in names and expressions")
            << "<Breakpoints><Group name='Default'>"
               "<Breakpoint file='app/n&#233;w &amp; old.c' line='2' enabled='0' "
               "expression='a &lt; b &amp;&amp; c'/></Group></Breakpoints>"
               "<Watches><Watch expression='s[&quot;&#9;&quot;]' file='sub/x&#13;.c' line='1'/>"
               "</Watches>"
            << QStringList({QString::fromUtf8("app/n\xc3\xa9w & old.c:2 disabled [a < b && c]")})
            << QStringList({"s[\"\t\"] @sub/x\r.c:1"}) << QStringList();
    // A session with a flood of rows comes back whole and at once: every breakpoint, every
    // watch once (a repeated expression is the watch already there), every bookmark once per
    // line (a repeated line is the later one), in the order the window keeps them.
    const int floodSize = 20000;
    QString flood = "<Breakpoints><Group name='Default'>";
    QStringList floodBreakpoints;
    for (int i = 0; i < floodSize; ++i) {
        const int line = floodSize - i;
        flood += QStringLiteral("<Breakpoint file='app/main.c' line='%1' enabled='%2'/>")
                         .arg(line)
                         .arg(i % 3 ? 1 : 0);
        floodBreakpoints
                << QStringLiteral("app/main.c:%1 %2").arg(line).arg(i % 3 ? "enabled" : "disabled");
    }
    flood += "</Group></Breakpoints><Bookmarks>";
    QMap<int, int> floodLines;
    for (int i = 0; i < floodSize; ++i) {
        // Every tenth row repeats the line given five rows before, with another flag.
        const int line = floodSize * 2 - (i % 10 == 9 ? i - 5 : i);
        const int flag = 1 + i % 5;
        flood += QStringLiteral("<Bookmark file='app/main.c' line='%1' flag='%2'/>")
                         .arg(line)
                         .arg(flag);
        floodLines[line] = flag;
    }
    QStringList floodBookmarks;
    for (auto line = floodLines.cbegin(); line != floodLines.cend(); ++line)
        floodBookmarks << QStringLiteral("app/main.c:%1:0 #0 %2").arg(line.key()).arg(line.value());
    flood += "</Bookmarks><Watches>";
    QStringList floodWatches;
    for (int i = 0; i < floodSize; ++i) {
        const bool repeated = i % 10 == 9;
        const int name = floodSize - (repeated ? i - 5 : i);
        flood += QStringLiteral("<Watch expression='w%1' line='%2'/>").arg(name).arg(i);
        if (!repeated)
            floodWatches << QStringLiteral("w%1 @:%2").arg(name).arg(i);
    }
    flood += "</Watches>";
    QTest::newRow("a flood of rows") << flood << floodBreakpoints << floodWatches << floodBookmarks;
}

// A session file written by hand: what it holds comes back, and what the solution before had
// does not stay.
void tst_SessionParticipants::readFromASessionFile()
{
    QFETCH(QString, elements);
    QFETCH(QStringList, breakpoints);
    QFETCH(QStringList, watches);
    QFETCH(QStringList, bookmarks);
    const QString before = freshSolution();
    const QString work = freshSolution();
    QVERIFY(!before.isEmpty() && !work.isEmpty());
    QVERIFY(m_window->openSolution(before + "/blinky.qvProject"));
    BreakpointWindow::instance()->addBreakpoint(Path(before + "/app/main.c"), 2, QString());
    WatchWindow::instance()->addWatch(Path(), 0, QStringLiteral("left"), QStringLiteral("left"));
    BookmarksWindow::instance()->addBookmark(Path(before + "/app/main.c"), 1, 0, 0, 0);

    QVERIFY(writeBytes(work + "/blinky.qvSession",
                       "<!DOCTYPE Pelvane_Session_File><session>" + elements.toUtf8()
                               + "</session>\n"));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    QCOMPARE(participantBreakpoints(work), breakpoints);
    QCOMPARE(participantWatches(work), watches);
    QCOMPARE(participantBookmarks(work), bookmarks);
}

void tst_SessionParticipants::editorsComeBackWhereTheyWereLeft_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("top");
    // Line and column differ, so that one read for the other shows.
    QTest::newRow("caret in view") << 120 << 7 << 100;
    QTest::newRow("scrolled away from the caret") << 5 << 3 << 150;
    QTest::newRow("at the start") << 0 << 0 << 0;
}

// A session names a long file with its caret and scroll position: the editor opens there, and
// closing the solution writes the same back.
void tst_SessionParticipants::editorsComeBackWhereTheyWereLeft()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, top);
    const QString work = freshSolution();
    const QString other = freshSolution();
    QVERIFY(!work.isEmpty() && !other.isEmpty());
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += QByteArray("int value_") + QByteArray::number(i) + " = " + QByteArray::number(i)
                + ";\n";
    QVERIFY(writeBytes(work + "/app/long.c", text));
    QVERIFY(writeBytes(work + "/blinky.qvSession",
                       QStringLiteral("<!DOCTYPE Pelvane_Session_File><session><Files>"
                                      "<SessionOpenFile path='app/long.c' useTextEdit='1' "
                                      "selected='1' y='%1' x='%2' top='%3' left='0'/>"
                                      "</Files></session>\n")
                               .arg(line)
                               .arg(column)
                               .arg(top)
                               .toUtf8()));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    CodeEdit *editor = nullptr;
    for (Edit *open : m_window->editorList()) {
        if (open->fileName().fileName() == QLatin1String("long.c"))
            editor = dynamic_cast<CodeEdit *>(open);
    }
    QVERIFY(editor);
    QCOMPARE(editor->caret().line, line);
    QCOMPARE(editor->caret().column, column);
    QCOMPARE(editor->topLine(), top);

    QVERIFY(m_window->openSolution(other + "/blinky.qvProject"));
    QCOMPARE(AmbrelRun::sessionOpenFiles(work + "/blinky.qvSession", true, true),
             QStringList(QStringLiteral("app/long.c %1:%2 top %3").arg(line).arg(column).arg(top)));
}

QTEST_MAIN(tst_SessionParticipants)
#include "tst_sessionparticipants.moc"
