/*
 * Fills a main thread list and sixteen queue lists, either by running a project's JavaScript file
 * or from the debugger's own thread records. reload() clears rows, columns and script settings,
 * evaluates the script's init and ends in update(), which adds the rows. Each script run gets a
 * fresh native Threads object, whose functions write straight into the list views and into static
 * settings that sorting and icons read later. A double click on a row hands that thread's
 * registers to the debugger back end. Rows are owned by their lists, so pointers to them must be
 * dropped whenever a list is cleared.
 */
#include "debugger/views/threadswindow.h"

#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "script/javascript/esclass.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeglobal.h"
#include "script/javascript/esobject.h"
#include "scriptwindows/scriptwindowsmainwindow.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The Threads object's functions; one object lives for one run of the script.
class ThreadsWindowScriptObjectClass : public ESClass
{
public:
    // The values are the native ids that runScript assigns by position in its name table, so both
    // must keep the same order: "add" is third there, gets id 2 and arrives here as Add.
    enum Function {
        Clear,
        NewQueue,
        Add,
        SetColumns,
        SetSortByNumber,
        SetColor,
        SetColumns2,
        NewQueue2,
        Add2,
        Shown
    };

    ThreadsWindowScriptObjectClass(const QList<AmbrelListView *> &lists, int threadMaximum)
        : ESClass("Object")
        , m_lists(lists)
        , m_threadMaximum(threadMaximum)
    {}

    bool maximumReached() const { return m_maximumReached; }

    // Every Threads function ends up here and is told apart by its nativeId. The return value
    // travels back through arguments[0], so that slot is overwritten on each normal return, also
    // for functions that give the script nothing useful.
    void call(ESContext *context,
              ESObject *function,
              ESObject *,
              int argumentCount,
              ESValue *arguments) override
    {
        // A missing argument reads as an empty string, so the cases below need no count check
        // before they use a fixed position.
        const auto text = [&](int i) {
            return i < argumentCount ? toString(context, arguments[i]) : QString();
        };
        ESValue result;
        switch (function->nativeId) {
        case Clear:
            for (AmbrelListView *list : m_lists)
                list->clear();
            // Clearing the lists deletes their items. The remembered rows and groups would
            // otherwise dangle and be used as the insertion point of the next row.
            std::fill(std::begin(m_last), std::end(m_last), nullptr);
            std::fill(std::begin(m_group), std::end(m_group), nullptr);
            break;
        case NewQueue:
            newGroup(0, text(0));
            break;
        case Add:
            add(context, argumentCount, arguments);
            break;
        case SetColumns:
            for (int i = 0; i < argumentCount; ++i)
                m_lists[0]->addColumn(text(i));
            m_lists[0]->header()->show();
            break;
        // The column is found by its title, so the script has to call setColumns first; an unknown
        // title is ignored. The limit of 32 keeps the shift inside the 32-bit mask: column 3 sets
        // bit 3, value 8.
        case SetSortByNumber: {
            const int column = columnNamed(text(0));
            if (column >= 0 && column < 32)
                ThreadsWindow::numericColumns() |= 1u << column;
            break;
        }
        // An unknown column title leaves the state column as it was, but the three words are
        // replaced all the same.
        case SetColor: {
            const int column = columnNamed(text(0));
            if (column >= 0)
                ThreadsWindow::stateColumn() = column;
            ThreadsWindow::stateWords() = QStringList{text(1), text(2), text(3)};
            break;
        }
        // Looking up the index also registers the name, even for a queue that stays hidden; that
        // is how reload() learns which entries the queue menu needs.
        case SetColumns2: {
            const int queue = queueIndex(context, text(0));
            AmbrelListView *list = m_lists[queue + 1];
            for (int i = 1; i < argumentCount; ++i)
                list->addColumn(text(i));
            // The lists start hidden, and only the user's choice in the menu makes one visible.
            // Its columns are set up in either case.
            if (ThreadsWindow::shownQueues().contains(text(0))) {
                list->show();
                list->header()->show();
            }
            break;
        }
        case NewQueue2:
            newGroup(queueIndex(context, text(0)) + 1, text(1));
            break;
        // Without a group the row goes to the top level of the queue's list. Passing the previous
        // row as the one to follow keeps the script's order.
        case Add2: {
            const int list = queueIndex(context, text(0)) + 1;
            AmbrelListViewItem *row = m_group[list]
                                              ? new AmbrelListViewItem(m_group[list], m_last[list])
                                              : new AmbrelListViewItem(m_lists[list], m_last[list]);
            // Argument 0 is the queue name, so argument 1 belongs in column 0.
            for (int i = 1; i < argumentCount; ++i)
                row->setText(i - 1, text(i));
            m_last[list] = row;
            break;
        }
        // Asks without registering: a name not seen before gets no list and no menu entry from
        // this call.
        case Shown:
            result = ESValue::fromBoolean(ThreadsWindow::shownQueues().contains(text(0)));
            break;
        default:
            throwBadBuiltinCall(context);
        }
        arguments[0] = result;
    }

private:
    // Searches the main list only and takes the first match; -1 means no such title.
    int columnNamed(const QString &title) const
    {
        for (int i = 0; i < m_lists[0]->columns(); ++i) {
            if (m_lists[0]->columnText(i) == title)
                return i;
        }
        return -1;
    }
    // The queue's position among the queue names, appended when new; a seventeenth name has
    // no list and is refused.
    int queueIndex(ESContext *context, const QString &name)
    {
        // Names are only appended between reloads, so a queue keeps its list across updates. The
        // third name has index 2 and uses m_lists[3], because list 0 is the main one.
        QStringList &names = ThreadsWindow::queueNames();
        int index = names.indexOf(name);
        if (index < 0) {
            // The error has to leave this function by exception. If it returned, the name would be
            // appended and callers would index past the last list.
            if (names.size() >= ThreadsWindow::QueueCount)
                context->throwError(context->errorClass(),
                                    QStringLiteral("Too many queues: at most 16"));
            names << name;
            index = names.size() - 1;
        }
        return index;
    }
    // Starts a heading under which later rows of this list are placed. The first heading goes
    // after any ungrouped rows already there, later ones after the previous heading.
    void newGroup(int list, const QString &title)
    {
        auto *group = m_group[list]
                              ? new AmbrelListViewItem(m_lists[list], m_group[list])
                              : new AmbrelListViewItem(m_lists[list], m_lists[list]->lastChild());
        group->setText(0, title);
        for (int i = 1; i < 8; ++i)
            group->setText(i, QString());
        group->setRenderStyle(1);
        group->setOpen(true);
        m_group[list] = group;
        // The last row belongs to the previous group and cannot serve as a predecessor under the
        // new parent.
        m_last[list] = nullptr;
    }
    // The last argument carries the registers and the ones before it are column texts. With
    // add("1", "5", "wait", 7) columns 0 to 2 are filled and 7 becomes the thread handle.
    void add(ESContext *context, int argumentCount, ESValue *arguments)
    {
        // The cast holds because slot 0 is filled by this function alone; add2 writes to slot 1
        // and above.
        auto *last = static_cast<ThreadsWindowListViewItem *>(m_last[0]);
        // A row's sequence is its position counted from 1, so with a maximum of 32 the 33rd call
        // fails and the 32 rows stay. The position is counted within the group and newGroup
        // forgets the last row, so the count starts again with each group.
        if (last && int(last->sequence) == m_threadMaximum) {
            // Set before the throw, so that runScript can tell this error from the script's own
            // and show its own message for it.
            m_maximumReached = true;
            context->throwError(context->errorClass(),
                                QStringLiteral("Maximum thread number to display reached"));
        }
        if (argumentCount < 1)
            return;
        const ESValue registers = arguments[argumentCount - 1];
        // A number is a handle for a later getregs call, an object is the array of register values
        // itself. Anything else leaves handle 0 and no values, which switchToThread treats as the
        // thread whose registers are live. The conversion comes before the row is made, so an
        // exception here leaves no half-filled row.
        int handle = 0;
        std::vector<qint32> saved;
        bool hasSaved = false;
        if (registers.isNumber()) {
            handle = toInt32(context, registers);
        } else if (registers.isObject()) {
            saved = context->toIntArray(registers);
            hasSaved = true;
        }
        ThreadsWindowListViewItem *row
                = m_group[0] ? new ThreadsWindowListViewItem(m_group[0], m_last[0])
                             : new ThreadsWindowListViewItem(m_lists[0], m_last[0]);
        row->threadId = handle;
        row->registers = saved;
        row->hasRegisters = hasSaved;
        // Read after the row was inserted, so the row counts itself and the first one gets 1.
        row->sequence = unsigned(m_group[0] ? m_group[0]->childCount() : m_lists[0]->childCount());
        m_last[0] = row;
        for (int i = 0; i + 1 < argumentCount; ++i)
            row->setText(i, toString(context, arguments[i]));
    }

    // Entry 0 is the main list and entry n + 1 belongs to queue n; m_last and m_group use the same
    // index.
    QList<AmbrelListView *> m_lists;
    // The row added last to each list, or null when the next row is to be the first of its list or
    // group.
    Q3ListViewItem *m_last[ThreadsWindow::QueueCount + 1] = {};
    // The heading that new rows go under, null while the script has not opened a group in that
    // list.
    Q3ListViewItem *m_group[ThreadsWindow::QueueCount + 1] = {};
    int m_threadMaximum;
    bool m_maximumReached = false;
};

// An undefined property becomes an empty string, so a missing line number turns into 0 and a
// missing text can be tested with isEmpty().
QString propertyText(ESContext *context, ESObject *object, const char *name)
{
    ESValue value;
    object->objectClass->getProperty(
            value, context, object, internString(QString::fromLatin1(name)));
    return value.isUndefined() ? QString() : toString(context, value);
}

} // namespace

ThreadsWindowListViewItem::ThreadsWindowListViewItem(Q3ListView *list, Q3ListViewItem *after)
    : AmbrelListViewItem(list, after)
{}

ThreadsWindowListViewItem::ThreadsWindowListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{}

// Column 0 sorts by the order in which rows were added, whatever its text. Columns marked numeric
// compare as numbers, so "9" comes before "10"; text that is not a decimal number counts as 0. The
// remaining columns use the base class.
int ThreadsWindowListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // Group headings share the list with thread rows and have no sequence, so the cast can fail.
    const auto *thread = dynamic_cast<const ThreadsWindowListViewItem *>(other);
    if (column == 0) {
        if (!thread)
            return -1;
        return sequence < thread->sequence ? -1 : (sequence > thread->sequence ? 1 : 0);
    }
    if (column < 32 && (ThreadsWindow::numericColumns() & (1u << column))) {
        const qulonglong mine = text(column).toULongLong();
        const qulonglong theirs = other->text(column).toULongLong();
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

// Only column 0 has an icon. The tests run in order and the first match wins: a state holding both
// the first and the second word is yellow.
const QPixmap *ThreadsWindowListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    const QStringList &words = ThreadsWindow::stateWords();
    const QString state = text(ThreadsWindow::stateColumn());
    if (state.contains(words.value(0)))
        return yellowSquarePixmap();
    if (state.contains(words.value(1)))
        return greenSquarePixmap();
    if (text(2).contains(words.value(2)))
        return redSquarePixmap();
    return greySquarePixmap();
}

// The counter is never reset, so the limit covers all runs in one context. The two runs that
// reload() makes share it, while an update gets a new context and the full allowance.
bool ThreadsWindowESContext::keepRunning()
{
    return ++m_checkCounter < 1000000u;
}

ThreadsWindow::ThreadsWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_queueMenu(new AmbrelPopupMenu(this))
{
    setObjectName(QStringLiteral("Threads"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Creates 17 lists: the main one with twice the stretch of a queue list, and the queues hidden
    // until setColumns2 finds them chosen.
    for (int i = 0; i <= QueueCount; ++i) {
        auto *list = new AmbrelListView(this, i == 0 ? "threads-list" : "threads-queue-list");
        list->setAllColumnsShowFocus(true);
        layout->addWidget(list, i == 0 ? 2 : 1);
        if (i > 0)
            list->hide();
        m_lists << list;
    }
    setExportList(m_lists[0]);
    connect(m_lists[0],
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &ThreadsWindow::switchToThread);
}

// Members are destroyed in reverse order of declaration, so the contexts go before the classes
// that their functions refer to.
ThreadsWindow::~ThreadsWindow() = default;

// The position of a name selects its list and its menu entry, so the order must not change while
// rows or the menu are in use.
QStringList &ThreadsWindow::queueNames()
{
    static QStringList names;
    return names;
}

// Not cleared by reload(), which is why the user's choice of queues outlives a restart of the
// script.
QStringList &ThreadsWindow::shownQueues()
{
    static QStringList names;
    return names;
}

// Bit n stands for column n of the sort by number.
quint32 &ThreadsWindow::numericColumns()
{
    static quint32 mask = 0;
    return mask;
}

// Column 2 is the State column in both built-in layouts.
int &ThreadsWindow::stateColumn()
{
    static int column = 2;
    return column;
}

QStringList &ThreadsWindow::stateWords()
{
    static QStringList words{
            QStringLiteral("runnable"), QStringLiteral("executing"), QStringLiteral("wait")};
    return words;
}

// The pointer refers to a heap object and stays valid when the vector grows, but not past the next
// m_contexts.clear() in reload() or update().
ThreadsWindowESContext *ThreadsWindow::newContext()
{
    auto context = std::make_unique<ThreadsWindowESContext>();
    context->initialise();
    m_contexts.push_back(std::move(context));
    return m_contexts.back().get();
}

// The file is read and evaluated anew on every call, so its top-level code runs again each time.
// The call text comes last and thereby supplies the result value.
ESResult ThreadsWindow::runScript(ThreadsWindowESContext *context, const QString &callText)
{
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    const QString path = QFileInfo(m_scriptFile.toString()).absoluteFilePath();
    QFile file(path);
    if (m_scriptFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        main.displayError(QStringLiteral("Cannot open: ") + path);
        return ESResult();
    }
    // The newline keeps a file that ends in a line comment from swallowing the call text.
    const QString text = QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    Service<ScriptWindowsMainWindow>::get().prepareScriptContext(context);

    // The class object stays while the context does: the functions of a run refer to it.
    m_classes.push_back(std::make_unique<ThreadsWindowScriptObjectClass>(m_lists, m_threadMaximum));
    ThreadsWindowScriptObjectClass &threads
            = static_cast<ThreadsWindowScriptObjectClass &>(*m_classes.back());
    ESObject *object = context->newObjectWith(context->objectPrototype(), context->objectClass());
    ESObject *global = context->globalObject();
    // reload() runs two scripts in one context. The second run has to replace the property, as
    // appending again would give the global object two of that name.
    if (!context->threadsInstalled) {
        global->appendProperty(
                internString(QStringLiteral("Threads")), DontEnum, ESValue::fromObject(object));
        context->threadsInstalled = true;
    } else {
        global->objectClass->putProperty(context,
                                         global,
                                         internString(QStringLiteral("Threads")),
                                         ESValue::fromObject(object));
    }
    static const char *const names[] = {"clear",
                                        "newqueue",
                                        "add",
                                        "setColumns",
                                        "setSortByNumber",
                                        "setColor",
                                        "setColumns2",
                                        "newqueue2",
                                        "add2",
                                        "shown"};
    // The index doubles as the native id. Passing this run's class object means that calls reach
    // an instance with empty m_last and m_group.
    for (int id = 0; id < int(std::size(names)); ++id) {
        const QString name = QString::fromLatin1(names[id]);
        defineNativeFunction(
                context,
                object,
                ESNativeFunctionSpec(
                        name, QStringLiteral("Debug.prototype.") + name, id == 0 ? 0 : 1, id),
                context->functionPrototype(),
                &threads);
    }
    const QString installed = installDirectory();
    if (!installed.isEmpty())
        context->globalClass()->addLoadDirectory(installed);

    ESResult result;
    // Fatal errors arrive as a C++ exception, whereas an exception the script left uncaught comes
    // back as a result of kind Error and is handled below.
    try {
        result = context->evaluate(path, text + callText);
    } catch (const ESFatalError &fatal) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                main.window(),
                                QString(),
                                QStringLiteral("Script runtime error"),
                                fatal.message().toHtmlEscaped(),
                                AmbrelDialog::Ok);
        result = ESResult();
        result.kind = ESResult::Error;
        return result;
    }
    if (result.kind == ESResult::Error) {
        if (threads.maximumReached()) {
            // The limit would be hit again on every update, so the message appears once until
            // start() resets the flag.
            if (!m_maximumShown) {
                AmbrelMessageBox::popup(
                        AmbrelMessageBox::Critical,
                        main.window(),
                        QString(),
                        QStringLiteral("Threads Window"),
                        QStringLiteral("Maximum thread number %1 to display has been reached. "
                                       "The project property Thread Maximum sets this value.")
                                .arg(m_threadMaximum),
                        AmbrelDialog::Ok);
                m_maximumShown = true;
            }
        } else if (result.value.isObject() && result.value.object
                   && dynamic_cast<ESNativeError *>(result.value.object->objectClass)) {
            ESObject *error = result.value.object;
            const int line = propertyText(context, error, "lineNumber").toInt();
            const QString fileName = propertyText(context, error, "fileName");
            const QString sourceLine = propertyText(context, error, "sourceLine");
            const QString message = propertyText(context, error, "message");
            QString body;
            if (line >= 1)
                body = QStringLiteral("At line %1 of %2")
                               .arg(line)
                               .arg(QDir::toNativeSeparators(fileName));
            if (!sourceLine.isEmpty())
                body += QStringLiteral("\n\nSource line in error: ") + sourceLine;
            // Without a line number the body would begin with the blank lines meant to separate
            // the two parts.
            while (body.startsWith(QLatin1Char('\n')))
                body.remove(0, 1);
            // Go To is offered only when a line is known. The text is escaped before line breaks
            // become <br>, since the other order would escape the tags too.
            const int answer = AmbrelMessageBox::popup(
                    AmbrelMessageBox::Critical,
                    main.window(),
                    QString(),
                    QStringLiteral("Script runtime error ") + QChar(0x2014) + QLatin1Char(' ')
                            + message,
                    body.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")),
                    line >= 1 ? int(AmbrelDialog::GoTo) : int(AmbrelDialog::Ok),
                    line >= 1 ? int(AmbrelDialog::Ok) : 0);
            if (line >= 1 && answer == AmbrelDialog::GoTo)
                main.locateBookmark(Bookmark(Path(fileName), line - 1, -1, message, 1));
        } else {
            AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                    main.window(),
                                    QString(),
                                    QStringLiteral("Script runtime error"),
                                    QString(QStringLiteral("Uncaught exception: ")
                                            + toString(context, result.value))
                                            .toHtmlEscaped(),
                                    AmbrelDialog::Ok);
        }
    }
    return result;
}

// Brings the window back to its starting state before the script runs, so that columns, colours
// and queue names of an earlier script do not carry over.
void ThreadsWindow::reload()
{
    for (AmbrelListView *list : qAsConst(m_lists)) {
        list->clear();
        // Removing from the end avoids shifting the columns that are still to go.
        while (list->columns() > 0)
            list->removeColumn(list->columns() - 1);
        if (list != m_lists[0])
            list->hide();
    }
    // The row it pointed to was deleted with the list's contents.
    m_currentThread = nullptr;
    numericColumns() = 0;
    stateColumn() = 2;
    stateWords() = QStringList{
            QStringLiteral("runnable"), QStringLiteral("executing"), QStringLiteral("wait")};
    queueNames().clear();
    m_queueMenu->clear();
    if (!m_scriptFile.isEmpty()) {
        // Contexts go first because their function objects still refer to the classes.
        m_contexts.clear();
        m_classes.clear();
        ThreadsWindowESContext *context = newContext();
        // Evaluates the bare name to see what the script defines, without calling it. A string in
        // place of a function switches the script off: no menu is built and update() does nothing.
        const ESResult check = runScript(context, QStringLiteral("init\n"));
        if (check.value.isString()) {
            m_scriptEnabled = false;
            return;
        }
        m_scriptEnabled = true;
        if (!check.value.isUndefined()) {
            // Uses the same context as the check. This is where the script normally sets columns
            // and names its queues, so the menu can only be built afterwards.
            runScript(context, QStringLiteral("init()\n"));
        } else {
            for (const char *title : {"Id", "Priority", "State"})
                m_lists[0]->addColumn(QString::fromLatin1(title));
            m_lists[0]->header()->show();
        }
        const QStringList names = queueNames();
        for (int i = 0; i < names.size(); ++i) {
            QAction *entry = static_cast<QMenu *>(m_queueMenu)->addAction(names[i]);
            entry->setCheckable(true);
            entry->setChecked(shownQueues().contains(names[i]));
            // The captured index is both the menu position and the queue index; the menu is
            // rebuilt on each reload, so the two stay in step.
            connect(entry, &QAction::triggered, this, [this, i] { activated(i); });
        }
    } else {
        // Without a script the window lists the program's own threads, as the debugger
        // reports them.
        for (const char *title : {"Id", "Thread", "State", "Location"})
            m_lists[0]->addColumn(QString::fromLatin1(title));
        m_lists[0]->setColumnAlignment(0, Qt::AlignRight);
        m_lists[0]->header()->show();
    }
    // Adds the rows now that the columns exist.
    update();
}

void ThreadsWindow::activated(int id)
{
    const QList<QAction *> entries = m_queueMenu->actions();
    if (id < 0 || id >= entries.size())
        return;
    const QString name = entries[id]->text();
    if (shownQueues().contains(name)) {
        shownQueues().removeAll(name);
        entries[id]->setChecked(false);
    } else {
        shownQueues() << name;
        entries[id]->setChecked(true);
    }
    // reload() clears the menu and with it the action whose signal is being handled here, so it
    // has to wait until control is back in the event loop.
    QTimer::singleShot(0, this, &ThreadsWindow::reload);
}

void ThreadsWindow::update()
{
    if (m_scriptFile.isEmpty()) {
        listDebuggerThreads();
        return;
    }
    // A file that cannot be read was reported by the reload already.
    if (!m_scriptEnabled || m_scriptFile.isEmpty()
        || !QFileInfo(m_scriptFile.toString()).isReadable()
        || Service<MainWindowInterface>::get().debugState() != 3)
        return;
    // Rows are about to be deleted. Columns stay, since init() made them and only a reload runs it
    // again.
    m_currentThread = nullptr;
    for (AmbrelListView *list : qAsConst(m_lists))
        list->clear();
    m_contexts.clear();
    m_classes.clear();
    // The new context keeps no script variables from earlier updates. Testing the property on this
    // lets a script without an update function pass with no error.
    runScript(newContext(), QStringLiteral("if (this.update) update();\n"));
}

namespace {

// A thread's own name with the system's number for it ("factorial (LWP 4711)"), else the
// system's whole name: the long form leaves the state and the location no room.
QString threadText(const ThreadRecord &thread)
{
    // For the name "factorial" and a system name containing "(LWP 4711)" the result is "factorial
    // (LWP 4711)". The two-argument arg() fills both places at once, so a percent sign in a thread
    // name is not taken for a placeholder.
    if (thread.name.isEmpty())
        return thread.targetId;
    static const QRegularExpression lwp(QStringLiteral(R"(\((LWP \d+)\))"));
    const QRegularExpressionMatch match = lwp.match(thread.targetId);
    return match.hasMatch() ? QStringLiteral("%1 (%2)").arg(thread.name, match.captured(1))
                            : thread.name;
}

} // namespace

void ThreadsWindow::listDebuggerThreads()
{
    // Cleared before the checks, so the list is empty when no debugger is registered or its state
    // does not allow listing.
    m_currentThread = nullptr;
    m_lists[0]->clear();
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    if (!debugger || Service<MainWindowInterface>::get().debugState() != 3)
        return;
    // The reload adds four columns and then calls update(), which enters this function again with
    // a column count of 4, so the recursion ends there.
    if (m_lists[0]->columns() == 0) {
        // Not started yet: the reload makes the columns and comes back here.
        reload();
        return;
    }
    QVector<ThreadRecord> threads;
    debugger->threads(threads);
    Q3ListViewItem *last = nullptr;
    // Keeps the debugger's order for sorting by column 0; here the numbers start at 0.
    unsigned sequence = 0;
    for (const ThreadRecord &thread : qAsConst(threads)) {
        auto *row = new ThreadsWindowListViewItem(m_lists[0], last);
        last = row;
        row->sequence = sequence++;
        row->setText(0, QString::number(thread.id));
        row->setText(1, threadText(thread));
        row->setText(2, thread.state);
        // Gives "main (a.cpp:12)" when file and line are known, the function alone when they are
        // not, and the address, such as 0x1000 for 4096, when there is no function either.
        QString location = thread.function;
        if (!thread.file.isEmpty() && thread.line > 0)
            location += QStringLiteral(" (%1:%2)")
                                .arg(QFileInfo(thread.file.toString()).fileName())
                                .arg(thread.line);
        else if (location.isEmpty() && thread.address)
            location = QStringLiteral("0x%1").arg(thread.address, 0, 16);
        row->setText(3, location);
        if (thread.current)
            m_lists[0]->setCurrentItem(row);
    }
}

void ThreadsWindow::start(ProjectElement *, const QString &)
{
    // Only a new session allows the maximum message again; switching the project does not.
    m_maximumShown = false;
    reload();
}

void ThreadsWindow::switched(ProjectElement *, const QString &)
{
    reload();
}

// Removes the rows but keeps the columns, so the next update can fill the lists without a reload.
void ThreadsWindow::reset()
{
    m_currentThread = nullptr;
    for (AmbrelListView *list : qAsConst(m_lists))
        list->clear();
    DisplayWindow::reset();
}

void ThreadsWindow::editScript()
{
    if (!m_scriptFile.isEmpty())
        Service<MainWindowInterface>::get().openTextFile(
                Path(QFileInfo(m_scriptFile.toString()).absoluteFilePath()),
                0,
                QByteArray(),
                nullptr,
                nullptr);
}

// Registers come from one of three places: values stored in the row, the script's getregs for a
// row with just a handle, or the live registers when the row has neither.
void ThreadsWindow::switchToThread()
{
    // Null for a group heading as well as for no selection, so a double click on a heading does
    // nothing.
    auto *row = dynamic_cast<ThreadsWindowListViewItem *>(m_lists[0]->currentItem());
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    if (!row || !debugger)
        return;
    QStringList names;
    debugger->registerNames(names);
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    // Hands over the values and marks the row as current, or reports a wrong count and changes
    // nothing.
    const auto use = [&](const std::vector<qint32> &values) {
        // The script's array must name every register the back end has, no more, no less.
        if (int(values.size()) != names.size()) {
            main.displayError(QStringLiteral("The threads script gave %1 register values for "
                                             "%2 registers")
                                      .arg(values.size())
                                      .arg(names.size()));
            return false;
        }
        QVector<quint32> registers;
        // The conversion keeps the bit pattern: -1 from the script becomes 0xFFFFFFFF.
        for (qint32 value : values)
            registers << quint32(value);
        debugger->useThreadRegisters(registers);
        m_currentThread = row;
        return true;
    };
    if (row->hasRegisters) {
        if (!use(row->registers))
            return;
    } else if (row->threadId) {
        ThreadsWindowESContext *context = newContext();
        const ESResult result
                = runScript(context, QStringLiteral("getregs(%1)\n").arg(row->threadId));
        // runScript has already shown any script error, so this leaves the current view as it is
        // without a second message.
        if (!result.value.isObject())
            return;
        std::vector<qint32> values;
        try {
            values = context->toIntArray(result.value);
        } catch (...) {
            main.displayError(QStringLiteral("The threads script's getregs gave no array"));
            return;
        }
        // Called just for its error message. The values are not stored in the row, so the next
        // double click asks the script again.
        if (int(values.size()) != names.size()) {
            use(values);
            return;
        }
        // Kept so that a later switch to the same row needs no script run; the next update deletes
        // the row and its values.
        row->registers = values;
        row->hasRegisters = true;
        use(values);
    } else {
        debugger->useCurrentThreadRegisters();
        m_currentThread = nullptr;
    }
    // With a script set, the cleared flag makes update() return at once if the refresh reaches
    // this window. Otherwise it would delete the rows, including the one just made current, and
    // run the script again.
    m_scriptEnabled = false;
    debuggerWindow.updateDebugState();
    m_scriptEnabled = true;
    m_lists[0]->triggerUpdate();
}
