/*
 * Shows the explorer's rows in a sortable tree and routes key, drag and drop events to the
 * explorer or the main window. F2 passes through two stages: event() claims it from the shortcuts,
 * then keyPressEvent() asks the explorer to rename. Drops that nothing has accepted are searched
 * for a file to open as a solution. Suspending and resuming sorting share one counter and the
 * saved column and order, so the calls must be paired.
 */
#include "explorer/projectlistview.h"

#include "compat/q3dragobject.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"

#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

ProjectListView::ProjectListView(ProjectWindow *window, QWidget *parent)
    : AmbrelListView(parent, "ProjectListView")
    , m_explorer(window)
{
    addColumn(QStringLiteral("Name"));
    addColumn(QStringLiteral("Code"));
    addColumn(QStringLiteral("Data"));
    addColumn(QStringLiteral("Source Control"));
    setColumnAlignment(1, Qt::AlignRight);
    setColumnAlignment(2, Qt::AlignRight);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setSorting(0, true);
    connect(this, &Q3ListView::dropped, this, &ProjectListView::listViewDropEvent);
}

ProjectListView::~ProjectListView()
{
    // The rows tell the explorer they go; they must go while this is still the explorer's view.
    clear();
}

void ProjectListView::suspendSorting()
{
    // Only the first suspension saves the column and order. A nested one would find sorting
    // already off and save -1 over them.
    if (m_suspensions++ == 0) {
        m_savedColumn = sortColumn;
        m_savedAscending = sortAscending;
        setSorting(-1, true);
    }
}

void ProjectListView::resumeSorting()
{
    // A resume without a matching suspend is ignored, so the counter never goes negative.
    if (m_suspensions == 0)
        return;
    if (--m_suspensions == 0)
        setSorting(m_savedColumn, m_savedAscending);
}

namespace {

bool isRenameKey(const QKeyEvent *event)
{
    // The keypad modifier is masked out before the comparison; Shift, Ctrl, Alt or Meta with F2
    // makes it another key.
    return event->key() == Qt::Key_F2
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

bool ProjectListView::event(QEvent *event)
{
    // The key is the view's before any shortcut of the window takes it.
    if (event->type() == QEvent::ShortcutOverride && isRenameKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver F2 as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    return AmbrelListView::event(event);
}

void ProjectListView::keyPressEvent(QKeyEvent *event)
{
    if (isRenameKey(event)) {
        // F2 is consumed even when the explorer cannot rename, so the base class does not see it.
        event->accept();
        if (m_explorer && m_explorer->canRename())
            m_explorer->rename();
        return;
    }
    AmbrelListView::keyPressEvent(event);
}

Q3DragObject *ProjectListView::dragObject()
{
    auto *drag = new Q3StoredDrag(ProjectWindow::rowDragFormat(), viewport());
    drag->setEncodedData(QByteArray("row"));
    return drag;
}

void ProjectListView::listViewDropEvent(QDropEvent *event)
{
    // A row took the drop already.
    if (!event || event->isAccepted() || !event->mimeData())
        return;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        if (file.suffix() == QLatin1String("qvProject")
            || (file.suffix() == QLatin1String("vez") && file.exists())) {
            event->acceptProposedAction();
            Service<ExplorerMainWindow>::get().openSolution(file.filePath());
            return;
        }
    }
}
