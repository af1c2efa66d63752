#include "explorer/projectlistview.h"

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
}

ProjectListView::~ProjectListView()
{
    // The rows tell the explorer they go; they must go while this is still the explorer's view.
    clear();
}

void ProjectListView::suspendSorting()
{
    if (m_suspensions++ == 0) {
        m_savedColumn = sortColumn;
        m_savedAscending = sortAscending;
        setSorting(-1, true);
    }
}

void ProjectListView::resumeSorting()
{
    if (m_suspensions == 0)
        return;
    if (--m_suspensions == 0)
        setSorting(m_savedColumn, m_savedAscending);
}
