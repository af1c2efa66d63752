#pragma once

#include "debugger/views/displaywindow.h"
#include "debugger/views/threadswindowescontext.h"
#include "debugger/views/threadswindowlistviewitem.h"
#include "foundation/path.h"
#include "script/javascript/escontext.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class AmbrelListView;
class AmbrelPopupMenu;
class ESClass;
class ProjectElement;

// The threads window: the threads of the target's operating system, as a project's
// JavaScript file describes them, in a main list and up to sixteen queue lists. Switching to
// a thread shows every debugger window through that thread's saved registers.
class ThreadsWindow : public DisplayWindow
{
    Q_OBJECT

public:
    static constexpr int QueueCount = 16;

    explicit ThreadsWindow(QWidget *parent = nullptr);
    ~ThreadsWindow() override;

    void setScriptFile(const Path &file) { m_scriptFile = file; }
    Path scriptFile() const { return m_scriptFile; }
    void setThreadMaximum(int maximum) { m_threadMaximum = maximum; }
    int threadMaximum() const { return m_threadMaximum; }
    bool scriptEnabled() const { return m_scriptEnabled; }
    AmbrelListView *mainList() const { return m_lists[0]; }
    AmbrelListView *queueList(int index) const { return m_lists[index + 1]; }
    ThreadsWindowListViewItem *currentThread() const { return m_currentThread; }
    AmbrelPopupMenu *queueMenu() const { return m_queueMenu; }

    // Process-wide state that the script changes through Threads.
    static QStringList &queueNames();
    static QStringList &shownQueues();
    static quint32 &numericColumns();
    static int &stateColumn();
    static QStringList &stateWords();

    // Runs the script file, a newline and the call text in the context; script errors are
    // shown to the user. A file that cannot be read gives an undefined value.
    ESResult runScript(ThreadsWindowESContext *context, const QString &callText);

public slots:
    // Fills the lists: the script's update function, when it has one, adds the rows.
    void update() override;
    // A session starts, or another project or configuration is active: the script is loaded
    // again.
    void start(ProjectElement *project, const QString &configuration) override;
    void switched(ProjectElement *project, const QString &configuration) override;
    void reset() override;
    void reload();
    void switchToThread();
    void editScript();
    void activated(int id);

private:
    ThreadsWindowESContext *newContext();
    // Fills the main list with the debugger's own threads (no script).
    void listDebuggerThreads();

    Path m_scriptFile;
    int m_threadMaximum = 32;
    QList<AmbrelListView *> m_lists;
    ThreadsWindowListViewItem *m_currentThread = nullptr;
    bool m_scriptEnabled = false;
    bool m_maximumShown = false;
    AmbrelPopupMenu *m_queueMenu;
    // The classes outlive the contexts whose Threads functions use them.
    std::vector<std::unique_ptr<ESClass>> m_classes;
    std::vector<std::unique_ptr<ThreadsWindowESContext>> m_contexts;
};
