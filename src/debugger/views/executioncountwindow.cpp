/*
 * Lists how often code at the target's addresses was executed, with the figures taken from the
 * debugger back end. update() discards the rows and builds them anew; it is reached through the
 * base class's events or through a timer that the tool bar switches on and off. A row carries its
 * address, which a double click hands to the editor window to locate the source.
 */
#include "debugger/views/executioncountwindow.h"

#include "debugger/debuggerbackend.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "widgets/ambrellistview.h"
#include "widgets/mainwindowinterface.h"

#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

EListViewItem::EListViewItem(Q3ListView *list, Q3ListViewItem *after, quint32 address)
    : AmbrelListViewItem(list, after)
    , address(address)
{}

ExecutionCountWindow::ExecutionCountWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_list(new AmbrelListView(this, "execution-count-list"))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Execution Counts"));
    setWindowTitle(tr("Execution Counts"));
    m_list->addColumn(tr("Address"));
    m_list->addColumn(tr("Count"));
    m_list->addColumn(tr("Location"));
    m_list->setAllColumnsShowFocus(true);
    setExportList(m_list);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &ExecutionCountWindow::gotoSource);
    connect(m_timer, &QTimer::timeout, this, &ExecutionCountWindow::timerUpdate);
    auto *toolBar = new QToolBar(this);
    QAction *refresh
            = toolBar->addAction(tr("Auto Refresh"), this, &ExecutionCountWindow::autoRefresh);
    refresh->setCheckable(true);
    toolBar->addAction(tr("Clear"), this, &ExecutionCountWindow::clear);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_list, 1);
}

void ExecutionCountWindow::update()
{
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    QVector<ExecutionCount> counts;
    if (debugger)
        debugger->executionCounts(counts);
    // The list is emptied even without a back end, so old counts do not linger.
    m_list->clear();
    Q3ListViewItem *last = nullptr;
    for (const ExecutionCount &count : qAsConst(counts)) {
        // Naming the previous row as the one to follow keeps the back end's order.
        auto *row = new EListViewItem(m_list, last, count.address);
        // Padded to eight digits, so 0x1136 reads 0x00001136 and the addresses line up.
        row->setText(0, QStringLiteral("0x%1").arg(count.address, 8, 16, QLatin1Char('0')));
        row->setText(1, QString::number(count.count));
        row->setText(2, count.texts.join(QStringLiteral("  ")));
        last = row;
    }
}

void ExecutionCountWindow::reset()
{
    m_list->clear();
    DisplayWindow::reset();
}

void ExecutionCountWindow::timerUpdate()
{
    // A skipped tick does not stop the timer; the check is made again a second later.
    if (Service<MainWindowInterface>::get().debugState() == 3)
        return;
    if (isVisible())
        update();
}

void ExecutionCountWindow::gotoSource(Q3ListViewItem *row)
{
    // The cast also gives null for a null row, so a double click that hits no row does nothing.
    auto *counted = dynamic_cast<EListViewItem *>(row);
    if (!counted)
        return;
    Service<EditorMainWindow>::get().locateToPC(counted->address);
    m_list->setSelected(counted, true);
}

void ExecutionCountWindow::autoRefresh()
{
    if (m_autoRefreshOn) {
        m_autoRefreshOn = false;
        m_timer->stop();
    } else {
        m_autoRefreshOn = true;
        // The interval is in milliseconds, so the first refresh comes one second after switching
        // on.
        m_timer->start(1000);
    }
}

void ExecutionCountWindow::clear()
{
    // Empties the display at once; the back end's counts are cleared as well, since the next
    // update() reads them again.
    m_list->clear();
    if (DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered())
        debugger->clearExecutionCounts();
}
