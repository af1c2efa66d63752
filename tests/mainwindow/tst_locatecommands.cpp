// Stepping through the messages of the last build with F4 and Shift+F4 on a solution gcc builds,
// and the Tools menu's tools list: written with its starter tool the first time, opened as it is
// afterwards.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "windowtesting.h"

#include "../support/testfiles.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "properties/ambrelaction.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// "file:line" of the current code editor's caret (1-based), or "(none)".
QString caretPlace(AmbrelWindow &window)
{
    CodeEdit *editor = window.currentCodeEdit();
    if (!editor)
        return QStringLiteral("(none)");
    return editor->fileName().fileName() + QLatin1Char(':')
           + QString::number(editor->caret().line + 1);
}

// The command of that name, when a menu of the window offers it.
AmbrelAction *menuCommand(AmbrelWindow &window, const QString &menuName, const QString &name)
{
    auto *menu = window.menuBar()->findChild<QMenu *>(menuName);
    auto *action = window.findChild<AmbrelAction *>(name);
    if (!menu || !action)
        return nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry == action->qAction())
            return action;
    }
    return nullptr;
}

} // namespace

class tst_LocateCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stepsThroughTheLastBuild();
    void theToolsList();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_LocateCommands::initTestCase()
{
    QVERIFY(m_folder.isValid());
    qputenv("DREVON_ROOT_USER_DIR", m_folder.path().toUtf8() + "/user");
    forgetRootUserDirectory();
}

void tst_LocateCommands::init()
{
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_LocateCommands::cleanup()
{
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    EnvironmentStartup::stop();
}

// Before any build the keys do nothing; after a failed one F4 goes to the error first, and
// Shift+F4 from there to the warning (the most severe message before it).
void tst_LocateCommands::stepsThroughTheLastBuild()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    const QString work = m_folder.path() + "/calc";
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    QVERIFY(m_window->openSolution(work + "/calc.qvProject"));
    AmbrelAction *next = menuCommand(*m_window, "SearchMenu", "Next Location");
    AmbrelAction *previous = menuCommand(*m_window, "SearchMenu", "Previous Location");
    QVERIFY(next && previous);
    QCOMPARE(next->accel(), QKeySequence(Qt::Key_F4));
    QCOMPARE(previous->accel(), QKeySequence(Qt::SHIFT | Qt::Key_F4));

    next->activate();
    previous->activate();
    QCOMPARE(caretPlace(*m_window), QStringLiteral("(none)"));

    QVERIFY(!m_window->build(7));
    QCOMPARE(m_window->lastBuildResult(), 2);
    QStringList places;
    for (AmbrelAction *step : {next, previous}) {
        step->activate();
        places << caretPlace(*m_window);
    }
    QCOMPARE(places, QStringList({"main.c:7", "main.c:2"}));
}

// The first time the list is written with its starter tool; a list the user changed is opened
// as it is, never written over.
void tst_LocateCommands::theToolsList()
{
    AmbrelAction *command = menuCommand(*m_window, "ToolsMenu", "Edit Tools List");
    QVERIFY(command);
    const QString file = userDataDirectory() + "/tools.xml";
    QVERIFY(!QFileInfo::exists(file));
    command->activate();
    QVERIFY(m_window->currentCodeEdit());
    QCOMPARE(m_window->currentCodeEdit()->fileName().toString(), file);
    QVERIFY(!m_window->currentCodeEdit()->isModified());

    QDomDocument document;
    QVERIFY(document.setContent(readBytes(file)));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("tools"));
    const QDomElement condition = root.firstChildElement("if");
    QCOMPARE(condition.attribute("host_os"), QStringLiteral("win"));
    const QDomElement item = condition.firstChildElement("item");
    QCOMPARE(item.attribute("name"), QStringLiteral("Tool.PClint"));
    QStringList fields;
    for (QDomElement field = item.firstChildElement(); !field.isNull();
         field = field.nextSiblingElement())
        fields << field.tagName() + QLatin1Char('=') + field.text();
    QCOMPARE(fields.mid(0, 6),
             QStringList({"menu=&PC-lint (Unit Check)",
                          "text=PC-lint (Unit Check)",
                          "tip=Run a PC-lint unit checkout on the selected file or folder",
                          "key=Ctrl+L, Ctrl+P",
                          "match=*.c;*.cpp",
                          "message=Linting"}));
    QVERIFY2(fields.value(6).startsWith("commands=\"$(LINTDIR)/lint-nt\" -v ")
                     && fields.value(6).endsWith(
                             " \"-format=%f:%l:%C:\\s%t:\\s%m [-e%n]\" \"$(InputPath)\""),
             qPrintable(fields.value(6)));

    m_window->currentCodeEdit()->close(true);
    QTRY_VERIFY(m_window->editorList().isEmpty());
    QVERIFY(writeBytes(file, "<tools/>\n"));
    command->activate();
    QVERIFY(m_window->currentCodeEdit());
    QCOMPARE(m_window->currentCodeEdit()->text(), QStringLiteral("<tools/>\n"));
    QCOMPARE(readBytes(file), QByteArray("<tools/>\n"));
}

QTEST_MAIN(tst_LocateCommands)
#include "tst_locatecommands.moc"
