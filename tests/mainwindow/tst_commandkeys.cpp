// The environment's commands are reached by their keys in the main window, also those that no
// menu or tool bar shows: Ctrl+Space in a code editor asks for suggestions.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "compat/q3action.h"
#include "editors/codeedit.h"
#include "editors/keyboardshortcuts.h"
#include "foundation/service.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The commands of the environment's command list.
QList<Q3Action *> keyCommands()
{
    QList<Q3Action *> commands;
    QObject *anchor = programActionAnchor();
    if (!anchor || !anchor->parent())
        return commands;
    for (QObject *child : anchor->parent()->children()) {
        if (auto *command = qobject_cast<Q3Action *>(child))
            commands << command;
    }
    return commands;
}

} // namespace

class tst_CommandKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyKeyedCommandIsInTheWindow();
    void controlSpaceAsksForSuggestions();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_CommandKeys::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_CommandKeys::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

// A key works only for an action some widget of the window holds: every command with keys is
// held, whether a menu shows it or not, but for those whose keys the code editor binds itself.
void tst_CommandKeys::everyKeyedCommandIsInTheWindow()
{
    const QList<Q3Action *> commands = keyCommands();
    QVERIFY(!commands.isEmpty());
    QStringList unreachable;
    for (Q3Action *command : commands) {
        QAction *action = command->qAction();
        if (action->shortcuts().isEmpty())
            continue;
        // Menus are windows of their own below the window.
        bool inWindow = false;
        for (QWidget *widget : action->associatedWidgets()) {
            for (QWidget *above = widget; above && !inWindow; above = above->parentWidget())
                inWindow = above == m_window.get();
        }
        if (!inWindow)
            unreachable << command->objectName() + QLatin1Char(' ')
                                   + action->shortcut().toString(QKeySequence::PortableText);
    }
    // The code editor's own Alt+Up and Alt+Down (a chunk up and down) stay the editor's.
    QCOMPARE(unreachable, QStringList({"Move Line Up Alt+Up", "Move Line Down Alt+Down"}));

    // No key is held by two window-wide actions, commands or the menus' own: both would do
    // nothing. (A widget's own actions, such as a dock window's Copy, take their keys while it
    // has the focus.)
    QList<QAction *> held;
    QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    widgets.prepend(m_window.get());
    for (QWidget *widget : qAsConst(widgets)) {
        for (QAction *action : widget->actions()) {
            if (!action->shortcuts().isEmpty() && !held.contains(action)
                && action->shortcutContext() != Qt::WidgetShortcut
                && action->shortcutContext() != Qt::WidgetWithChildrenShortcut)
                held << action;
        }
    }
    QStringList ambiguous;
    for (int i = 0; i < held.size(); ++i) {
        for (int j = i + 1; j < held.size(); ++j) {
            for (const QKeySequence &a : held[i]->shortcuts()) {
                for (const QKeySequence &b : held[j]->shortcuts()) {
                    if (keysOverlap(a, b))
                        ambiguous << held[i]->text() + QLatin1Char('/') + held[j]->text()
                                             + QLatin1Char(' ')
                                             + a.toString(QKeySequence::PortableText);
                }
            }
        }
    }
    QVERIFY2(ambiguous.isEmpty(), qPrintable(ambiguous.join(QStringLiteral(", "))));
}

void tst_CommandKeys::controlSpaceAsksForSuggestions()
{
    const QString file = m_folder.path() + "/main.c";
    {
        QFile source(file);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("int twice(int n);\nint four(void) { return tw");
    }
    QVERIFY(m_window->openFile(Path(file)));
    CodeEdit *editor = m_window->currentCodeEdit();
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    Q3Action *command = findCommand(programActionAnchor(), QStringLiteral("Show Suggestions"));
    QVERIFY(command);
    QSignalSpy asked(command, &Q3Action::activated);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(asked.count(), 1);
}

QTEST_MAIN(tst_CommandKeys)
#include "tst_commandkeys.moc"
