// Every entry of every menu of the program's window, which runs in this process on a real X
// display: first with no solution and no editor, then with a solution and an editor. After each the
// program still answers a key sent from outside, and the entry either was disabled or changed
// something a user can see or find on disk. A dialog or a menu an entry opens is closed with Escape
// from outside.
#include "testpaths.h"

#include "../support/ambrelrun.h"
#include "../support/inprocessprogram.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "newprojectsteps.h"
#include "platform/desktopservices.h"
#include "projects/macroexpander.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <memory>

namespace {

XvfbDisplay *menusDisplay = nullptr;

// The desktop shell that opens nothing, and counts what it was asked to open.
class CountingDesktop : public Platform::DesktopServices
{
public:
    bool openUrl(const QByteArray &) override
    {
        ++asked;
        return true;
    }
    bool showItem(const QByteArray &) override
    {
        ++asked;
        return true;
    }
    void beep() override { ++asked; }
    int asked = 0;
};

// Counts the Shift keys that reach the program: the key a ping from outside sends.
class PingCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift
            && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            ++count;
        return false;
    }
    int count = 0;
};

// Closes with Escape, from outside, each dialog and menu that shows while an entry runs; one
// that Escape does not close is closed from inside after a while, and named.
class EscapeCloser
{
public:
    explicit EscapeCloser(const XvfbDisplay &display)
        : m_display(display)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    int seen = 0;
    QStringList unmoved;

private:
    void poll()
    {
        if (m_busy)
            return;
        QWidget *open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (!open || !open->isVisible()) {
            m_current = nullptr;
            return;
        }
        m_busy = true;
        if (open != m_current) {
            m_current = open;
            ++seen;
            m_tries = 0;
            m_since.start();
        }
        // A window just shown may not be on the screen yet: Escape again now and then.
        if (m_since.elapsed() < 4000) {
            if (m_since.elapsed() >= m_tries * 500) {
                ++m_tries;
                bool sent = false;
                m_display.xdotool({QStringLiteral("windowfocus"),
                                   QStringLiteral("--sync"),
                                   QString::number(open->window()->winId()),
                                   QStringLiteral("key"),
                                   QStringLiteral("Escape")},
                                  &sent);
            }
        } else {
            unmoved << QString::fromLatin1(open->metaObject()->className()) + QLatin1Char(' ')
                               + open->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(open))
                dialog->reject();
            else
                open->close();
        }
        m_busy = false;
    }

    const XvfbDisplay &m_display;
    QTimer m_timer;
    QPointer<QWidget> m_current;
    int m_tries = 0;
    QElapsedTimer m_since;
    bool m_busy = false;
};

// Entries that end the program, its settings or the user's data rather than act in it.
bool endsTheProgram(const QString &text)
{
    static const QStringList names{QStringLiteral("Exit"),
                                   QStringLiteral("Save All and Exit"),
                                   QStringLiteral("Restore Default Window Settings"),
                                   QStringLiteral("Restore Default Environment Options"),
                                   QStringLiteral("Remove All User Data")};
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    plain.remove(QStringLiteral("..."));
    return names.contains(plain.trimmed());
}

// Entries that are enabled in the row's state and yet change nothing the journey can see: each
// is either at work where the journey does not look or a fault of its own, known and named here
// so that any other entry that falls silent fails the journey.
// Entries whose answer comes from the code model, after its own work.
bool answeredByTheCodeModel(const QString &name)
{
    return name == QLatin1String("Search > Find References");
}

const QStringList &knownIdle(bool withSolution)
{
    // The editor's templates and recording find nothing to act on, the tag searches nothing
    // to find; the compare commands have no compare.
    static const QStringList shared{QStringLiteral("Edit > if⇥if"),
                                    QStringLiteral("Edit > if else⇥ife"),
                                    QStringLiteral("Edit > for⇥for"),
                                    QStringLiteral("Edit > while⇥while"),
                                    QStringLiteral("Edit > do while⇥do"),
                                    QStringLiteral("Edit > switch⇥switch"),
                                    QStringLiteral("Edit > block comment⇥/*"),
                                    QStringLiteral("Edit > Start Recording"),
                                    QStringLiteral("Edit > Play Recording"),
                                    QStringLiteral("Search > Find Attention Tags"),
                                    QStringLiteral("Search > Find Lint Tags"),
                                    QStringLiteral("Search > Previous Function"),
                                    QStringLiteral("Window > Sort Tabs Alphabetically")};
    static const QStringList empty = shared
                                     + QStringList{QStringLiteral("File > Close"),
                                                   QStringLiteral("Search > Go To Function..."),
                                                   QStringLiteral("Search > Next Function"),
                                                   QStringLiteral("Search > Find References"),
                                                   QStringLiteral("View > Copy Status Message"),
                                                   QStringLiteral("Tools > Recompare"),
                                                   QStringLiteral("Tools > View Side by Side"),
                                                   QStringLiteral("Tools > View Above and Below"),
                                                   QStringLiteral("Tools > Swap Files"),
                                                   QStringLiteral("Window > One Document Button"),
                                                   QStringLiteral("Window > Document Buttons"),
                                                   QStringLiteral("Help > Home")};
    // The editor's own file: its window entry shows what is shown already.
    static const QStringList withOne
            = shared
              + QStringList{QStringLiteral("Edit > Cut Marked Lines and Append"),
                            QStringLiteral("Edit > Clear Clipboard Ring"),
                            QStringLiteral("View > Mirror Layout"),
                            QStringLiteral("Project > Rename"),
                            QStringLiteral("Packages > Add To Favorites"),
                            QStringLiteral("Window > Show in File Manager"),
                            QStringLiteral("Window > 1 main.c")};
    return withSolution ? withOne : empty;
}

} // namespace

class tst_AmbrelMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMenuEntry_data();
    void everyMenuEntry();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    // Sends a Shift key from outside; whether it reached the program.
    bool ping();
    // Every entry below the menu, its sub-menus' too, as the menu shows them when opened.
    QList<QAction *> entries(QMenu *menu);
    // What a user could tell apart: the window, its widgets, editors, messages, checks, the
    // clipboard and the files of the work folder.
    QByteArray snapshot() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AmbrelWindow> m_window;
    CountingDesktop m_desktop;
    PingCounter m_pings;
    QString m_work;
};

void tst_AmbrelMenus::initTestCase()
{
    QVERIFY(menusDisplay && menusDisplay->isReady());
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_home->path() + "/user"));
    qputenv("CUPS_SERVER", QFile::encodeName(m_home->path() + "/no-print-server"));
    forgetRootUserDirectory();
    Platform::setDesktopServices(&m_desktop);
    m_window = AmbrelRun::startProgramWindow(m_home->path() + "/settings");
    QVERIFY(m_window);
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"),
                                              QStringLiteral(PROJECT_BINARY_DIR));
    m_work = m_home->path() + QStringLiteral("/calc");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, m_work));
    qApp->installEventFilter(&m_pings);
    QVERIFY(AmbrelRun::clickIntoWindow(*menusDisplay, m_window.get()));
    QVERIFY(ping());
}

void tst_AmbrelMenus::cleanupTestCase()
{
    qApp->removeEventFilter(&m_pings);
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    if (EnvironmentStartup::isStarted())
        EnvironmentStartup::stop();
    Platform::setDesktopServices(nullptr);
}

bool tst_AmbrelMenus::ping()
{
    const int before = m_pings.count;
    bool sent = false;
    menusDisplay->xdotool({QStringLiteral("windowfocus"),
                           QStringLiteral("--sync"),
                           windowId(),
                           QStringLiteral("key"),
                           QStringLiteral("shift")},
                          &sent);
    if (!sent)
        return false;
    QDeadlineTimer deadline(eventDeadlineMs);
    while (m_pings.count == before && !deadline.hasExpired())
        QTest::qWait(10);
    return m_pings.count > before;
}

QList<QAction *> tst_AmbrelMenus::entries(QMenu *menu)
{
    // A menu fills some of its entries as it opens (windows, recent files).
    emit menu->aboutToShow();
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (QMenu *below = action->menu()) {
            found += entries(below);
            continue;
        }
        if (qobject_cast<QWidgetAction *>(action))
            continue;
        found << action;
    }
    return found;
}

QByteArray tst_AmbrelMenus::snapshot() const
{
    QStringList seen;
    seen << m_window->windowTitle() << QString::number(m_window->windowState())
         << m_window->currentPerspective() << m_window->solutionPath();
    if (QStatusBar *bar = m_window->statusBar())
        seen << bar->currentMessage() << QString::number(bar->isVisible());
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->isVisible())
            seen << QString::fromLatin1(widget->metaObject()->className()) + widget->objectName()
                            + widget->windowTitle();
    }
    for (Edit *editor : m_window->editorList()) {
        seen << editor->fileName().toString() << QString::number(editor->isModified())
             << QString::number(editor->isReadOnly());
        if (auto *code = dynamic_cast<CodeEdit *>(editor)) {
            seen << code->text() << code->selectedText()
                 << QStringLiteral("%1:%2").arg(code->caret().line).arg(code->caret().column);
            // Marks in the margin, the selection's and the caret's looks.
            if (code->isVisible()) {
                const QImage picture = code->grab().toImage();
                seen << QString::fromLatin1(
                        QCryptographicHash::hash(
                                QByteArray::fromRawData(
                                        reinterpret_cast<const char *>(picture.constBits()),
                                        int(picture.sizeInBytes())),
                                QCryptographicHash::Md5)
                                .toHex());
            }
        }
    }
    if (QWidget *focus = QApplication::focusWidget())
        seen << QString::fromLatin1(focus->metaObject()->className()) + focus->objectName();
    for (QAction *action : m_window->findChildren<QAction *>())
        seen << QString::number(action->isChecked());
    seen << QApplication::clipboard()->text() << QString::number(m_desktop.asked);
    QDirIterator files(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QFileInfo info(file);
        seen << file << QString::number(info.size()) << QString::number(info.permissions())
             << QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    std::sort(seen.begin() + 4, seen.end());
    return QCryptographicHash::hash(seen.join(QChar(0)).toUtf8(), QCryptographicHash::Md5);
}

void tst_AmbrelMenus::everyMenuEntry_data()
{
    QTest::addColumn<bool>("withSolution");
    QTest::newRow("no solution, no editor") << false;
    QTest::newRow("a solution and an editor") << true;
}

void tst_AmbrelMenus::everyMenuEntry()
{
    QFETCH(bool, withSolution);
    const QString source = m_work + QStringLiteral("/calc/main.c");
    // Brings the row's state back after an entry changed it: no editor (and no solution), or
    // the solution with its file focused. What the entries before typed or made is dropped.
    const auto prepare = [&] {
        // A message the entry before left is read and gone: the same words again from this
        // entry are its answer.
        m_window->statusBar()->clearMessage();
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
        if (!withSolution) {
            for (Edit *editor : m_window->editorList()) {
                if (auto *widget = dynamic_cast<QWidget *>(editor))
                    widget->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!m_window->solutionPath().isEmpty())
                m_window->closeSolution();
            return m_window->editorList().isEmpty() && m_window->solutionPath().isEmpty();
        }
        if (m_window->solutionPath().isEmpty()
            && !m_window->openSolution(m_work + QStringLiteral("/calc.qvProject")))
            return false;
        CodeEdit *editor = m_window->openTextFile(Path(source));
        if (!editor)
            return false;
        m_window->focusWindow(editor);
        editor->setFocus();
        return true;
    };
    QVERIFY(prepare());
    QStringList silent;
    QStringList deaf;
    int disabled = 0;
    int ran = 0;
    QElapsedTimer clock;
    clock.start();
    EscapeCloser closer(*menusDisplay);
    QList<QPointer<QAction>> menus;
    for (QAction *top : m_window->menuBar()->actions())
        menus << top;
    for (const QPointer<QAction> &top : menus) {
        // A command may make the menus anew.
        if (!top || !top->menu())
            continue;
        const QString menuName = top->text().remove('&').trimmed();
        QVERIFY2(prepare(), qPrintable(menuName));
        QList<QPointer<QAction>> list;
        for (QAction *action : entries(top->menu()))
            list << action;
        for (const QPointer<QAction> &action : list) {
            if (!action || endsTheProgram(action->text()))
                continue;
            // A window's entry is named without the folder of its file.
            const QString name = menuName + QStringLiteral(" > ")
                                 + action->text().remove('&').section(QStringLiteral(" — "), 0, 0);
            // Each entry meets the state the row is about.
            QVERIFY2(prepare(), qPrintable(name));
            m_window->updateGUI(nullptr);
            if (!action->isEnabled()) {
                ++disabled;
                continue;
            }
            const QByteArray before = snapshot();
            const int dialogsBefore = closer.seen;
            action->trigger();
            QTest::qWait(20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++ran;
            if (!m_window->isVisible() || !ping())
                deaf << name;
            // The code model's commands show their window once it has answered, which on a
            // loaded machine takes a while.
            const auto changed = [&] {
                return closer.seen != dialogsBefore || snapshot() != before;
            };
            if (!changed() && answeredByTheCodeModel(name)
                && !knownIdle(withSolution).contains(name))
                waitFor(changed);
            if (!changed()) {
                qInfo("changed nothing: %s", qPrintable(name));
                if (!knownIdle(withSolution).contains(name))
                    silent << name;
            }
        }
    }
    qInfo("%d entries ran, %d were disabled, in %lld ms", ran, disabled, clock.elapsed());
    QStringList faults;
    // The package manager opens with the focus in its search box, which keeps Escape.
    closer.unmoved.removeAll(QStringLiteral("PackageManagerDialog Package Manager"));
    if (!closer.unmoved.isEmpty())
        faults << QStringLiteral("Escape did not close: ") + closer.unmoved.join(", ");
    if (!deaf.isEmpty())
        faults << QStringLiteral("no answer after: ") + deaf.join(", ");
    if (!silent.isEmpty())
        faults << QStringLiteral("enabled, but changed nothing: ") + silent.join(", ");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelMenus, menusDisplay)
#include "tst_ambrelmenus.moc"
