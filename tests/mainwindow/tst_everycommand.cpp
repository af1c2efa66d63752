// Every command of the main window's action table, offscreen, as a user would give it from a
// menu or a key: with no solution and no editor, and with one editor open and focused. None
// crashes or hangs; a dialog or a box a command opens is answered with Cancel (rejected), a
// menu it pops up is closed. Print, Print Preview and Page Setup serve only an editor that
// can print, and Print with no editor never hands the command back to the window.
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/testfiles.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "platform/desktopservices.h"
#include "properties/ambrelaction.h"
#include "startup/environmentstartup.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

namespace EveryCommandTesting {

// The desktop shell that opens nothing: a command that would start a browser or the file
// manager only asks it.
class QuietDesktop : public Platform::DesktopServices
{
public:
    bool openUrl(const QByteArray &) override { return true; }
    bool showItem(const QByteArray &) override { return true; }
    void beep() override {}
};

// Rejects each modal dialog and closes each pop-up menu as soon as it shows.
class DialogCloser
{
public:
    DialogCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The names of the window's actions in the order of its description.
QStringList actionNames()
{
    QFile file(QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QStringList names;
    for (QDomElement definition
         = document.documentElement().firstChildElement(QStringLiteral("define_actions"));
         !definition.isNull();
         definition = definition.nextSiblingElement(QStringLiteral("define_actions"))) {
        QStringList errors;
        for (const ActionTable::Row &row : ActionTable::readRows(definition, &errors))
            names << row.name;
    }
    return names;
}

// Commands that end the program or its settings rather than do something in it.
bool endsTheProgram(const QString &name)
{
    static const QStringList names{QStringLiteral("Exit"),
                                   QStringLiteral("Save All and Exit"),
                                   QStringLiteral("Restore Default Window Settings"),
                                   QStringLiteral("Restore Default Environment Options"),
                                   QStringLiteral("Remove All User Data")};
    return names.contains(name);
}

Q3Action *windowAction(const QString &name)
{
    return qobject_cast<Q3Action *>(actionDictionary().find(name));
}

} // namespace EveryCommandTesting

using namespace EveryCommandTesting;

class tst_EveryCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void printingWantsAnEditorThatPrints();
    void everyCommand_data();
    void everyCommand();
    void commandsWithNothingToActOnAreOff_data();
    void commandsWithNothingToActOnAreOff();

private:
    CodeEdit *openEditor()
    {
        const QString path = m_folder.filePath(QStringLiteral("f.c"));
        if (!QFile::exists(path) && !writeBytes(path, "int one;\nint two;\n"))
            return nullptr;
        CodeEdit *editor = m_window->openTextFile(Path(path));
        if (editor) {
            editor->setFocus();
            m_window->updateGUI(nullptr);
        }
        return editor;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
    QuietDesktop m_desktop;
};

void tst_EveryCommand::init()
{
    QVERIFY(m_folder.isValid());
    Platform::setDesktopServices(&m_desktop);
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_EveryCommand::cleanup()
{
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    EnvironmentStartup::stop();
    Platform::setDesktopServices(nullptr);
}

void tst_EveryCommand::printingWantsAnEditorThatPrints()
{
    const QStringList printing{
            QStringLiteral("Print"), QStringLiteral("Print Preview"), QStringLiteral("Page Setup")};
    m_window->setFocus();
    // Given with the focus on the window itself, Print finds nothing to print and returns.
    m_window->print();
    m_window->updateGUI(nullptr);
    for (const QString &name : printing) {
        QVERIFY2(windowAction(name), qPrintable(name));
        QVERIFY2(!windowAction(name)->isEnabled(), qPrintable(name));
    }

    DialogCloser closer;
    QVERIFY(openEditor());
    for (const QString &name : printing)
        QVERIFY2(windowAction(name)->isEnabled(), qPrintable(name));
}

void tst_EveryCommand::everyCommand_data()
{
    QTest::addColumn<bool>("withEditor");
    QTest::newRow("no solution, no editor") << false;
    QTest::newRow("one editor") << true;
}

void tst_EveryCommand::everyCommand()
{
    QFETCH(bool, withEditor);
    const QStringList names = actionNames();
    QVERIFY(names.size() > 100);
    DialogCloser closer;
    for (const QString &name : names) {
        if (endsTheProgram(name))
            continue;
        // The commands on the editor go to it whenever it was closed by one before.
        if (withEditor && m_window->editorList().isEmpty())
            QVERIFY(openEditor());
        else if (!withEditor)
            m_window->setFocus();
        m_window->updateGUI(nullptr);
        Q3Action *action = windowAction(name);
        if (!action || !action->qAction())
            continue;
        action->qAction()->trigger();
        QCoreApplication::processEvents();
        // An editor a command closed goes now, as the program's own loop would take it when
        // the command returns; a later command's dialog must not be the first loop to run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_window->isVisible(), qPrintable(name));
        // Nothing is left modal behind the command.
        QTRY_VERIFY2(!QApplication::activeModalWidget(), qPrintable(name));
    }
}

void tst_EveryCommand::commandsWithNothingToActOnAreOff_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withOneEditor");
    // With no solution and no editor each is off; one editor of a file on disk turns on
    // those that act on it.
    QTest::newRow("reload solution") << "Reload Solution" << false;
    QTest::newRow("save all") << "Save All" << true;
    QTest::newRow("close others") << "Close Others" << false;
    QTest::newRow("find in document") << "Find In Document" << true;
    QTest::newRow("find in project") << "Find In Project" << false;
    QTest::newRow("find in solution") << "Find In Solution" << false;
    QTest::newRow("find attention tags") << "Find Attention Tags" << false;
    QTest::newRow("find lint tags") << "Find Lint Tags" << false;
    QTest::newRow("choose build configuration") << "Choose Configuration" << false;
    QTest::newRow("next editor") << "Next Editor" << false;
    QTest::newRow("previous editor") << "Previous Editor" << false;
    QTest::newRow("go to symbol") << "Go To Symbol" << true;
    QTest::newRow("choose active project") << "Choose Project" << false;
    QTest::newRow("header or source") << "Header Or Source" << true;
    QTest::newRow("header or source beside") << "Header Or Source Opposite" << true;
    QTest::newRow("sort tabs") << "Sort Tabs Alphabetically" << false;
    QTest::newRow("show in file manager") << "Show In File Manager" << true;
    QTest::newRow("add to favorites") << "Add To Favorites" << true;
    QTest::newRow("update feeds") << "Update Feeds" << false;
    QTest::newRow("back") << "Browse Back" << false;
    QTest::newRow("close") << "Close" << true;
    QTest::newRow("close all") << "Close All" << true;
    QTest::newRow("close all to the left") << "Close All Left" << false;
    QTest::newRow("close all to the right") << "Close All Right" << false;
    QTest::newRow("move to the other group") << "Move To Opposite Group" << true;
    QTest::newRow("switch window") << "Switch Window" << true;
    QTest::newRow("switch window backwards") << "Switch Window Backwards" << true;
    QTest::newRow("close all unedited") << "Close All Unedited" << true;
    QTest::newRow("next tab") << "Next Tab" << false;
    QTest::newRow("previous tab") << "Previous Tab" << false;
}

void tst_EveryCommand::commandsWithNothingToActOnAreOff()
{
    QFETCH(QString, command);
    QFETCH(bool, withOneEditor);
    Q3Action *action = windowAction(command);
    QVERIFY2(action, qPrintable(command));
    m_window->setFocus();
    m_window->updateGUI(nullptr);
    QVERIFY(!action->isEnabled());
    QVERIFY(openEditor());
    QCOMPARE(action->isEnabled(), withOneEditor);
    // A second editor gives Close Others, Sort Tabs and Close All to the Left something to do.
    const QString second = m_folder.filePath(QStringLiteral("g.c"));
    QVERIFY(writeBytes(second, "int three;\n"));
    CodeEdit *other = m_window->openTextFile(Path(second));
    QVERIFY(other);
    other->setFocus();
    m_window->updateGUI(nullptr);
    if (command == QLatin1String("Close Others")
        || command == QLatin1String("Sort Tabs Alphabetically")
        || command == QLatin1String("Close All Left") || command == QLatin1String("Next Tab")
        || command == QLatin1String("Previous Tab") || command == QLatin1String("Next Editor")
        || command == QLatin1String("Previous Editor"))
        QVERIFY(action->isEnabled());
}

QTEST_MAIN(tst_EveryCommand)
#include "tst_everycommand.moc"
