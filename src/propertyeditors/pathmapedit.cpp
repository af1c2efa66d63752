/*
 * Fills a three-column list from a path map, one row per mapping, and deletes mappings from that
 * map on request. The rows hold only text: a single deletion, from the context menu or the Delete
 * key, turns the first column of the current row back into a path, removes the matching mapping
 * and rebuilds the rows. File mappings come before root mappings, both in the list and in the
 * search for the one to delete.
 */
#include "propertyeditors/pathmapedit.h"

#include "compat/q3header.h"
#include "compat/q3listviewitem.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelpopupmenu.h"

#include <QKeyEvent>
#include <QPointer>

PathMapEdit::PathMapEdit(const PathMap &pathMap, QWidget *parent, const char *name)
    : AmbrelListView(parent, name)
    , m_pathMap(pathMap)
{
    addColumn(tr("Path"));
    addColumn(QString());
    addColumn(tr("Mapping"));
    header()->hide();
    // A negative column turns sorting off, so the rows stay in the order in which update() inserts
    // them.
    setSorting(-1);
    connect(this,
            &Q3ListView::contextMenuRequested,
            this,
            QOverload<Q3ListViewItem *, const QPoint &, int>::of(
                    &PathMapEdit::contextMenuRequested));
    update();
}

void PathMapEdit::update()
{
    clear();
    const QString arrow = QStringLiteral("->");
    // Each row goes after the one made before it, so rows keep the map's order.
    Q3ListViewItem *last = nullptr;
    for (auto mapping = m_pathMap.fileMappings.cbegin(); mapping != m_pathMap.fileMappings.cend();
         ++mapping) {
        // The note for an empty target stands in the third column only; deletion reads the first,
        // so such a mapping can be removed like the others.
        const QString target = mapping.value().isEmpty() ? tr("[File does not exist]")
                                                         : mapping.value().toString();
        last = new Q3ListViewItem(this, last, mapping.key().toString(), arrow, target);
    }
    for (const PathMap::RootMapping &root : qAsConst(m_pathMap.rootMappings)) {
        last = new Q3ListViewItem(this,
                                  last,
                                  root.first.join(QLatin1Char('/')),
                                  arrow,
                                  root.second.join(QLatin1Char('/')));
    }
}

void PathMapEdit::deleteCurrentMapping()
{
    Q3ListViewItem *item = currentItem();
    if (!item)
        return;
    removeMapping(Path(item->text(0)));
    update();
}

void PathMapEdit::deleteAllMappings()
{
    clear();
    m_pathMap.clear();
}

void PathMapEdit::removeMapping(const Path &source)
{
    // When a root mapping has the same source, only the file mapping goes; the root mapping needs
    // a second deletion.
    if (m_pathMap.fileMappings.remove(source) > 0)
        return;
    const QStringList components = PathMap::rootComponents(source);
    for (int i = 0; i < m_pathMap.rootMappings.size(); ++i) {
        if (m_pathMap.rootMappings.at(i).first == components) {
            m_pathMap.rootMappings.removeAt(i);
            return;
        }
    }
}

AmbrelPopupMenu *PathMapEdit::createContextMenu(Q3ListViewItem *item)
{
    auto *menu = new AmbrelPopupMenu(this);
    if (item) {
        menu->insertItem(tr("&Delete Mapping"), this, SLOT(deleteCurrentMapping()));
        menu->insertSeparator();
    }
    menu->insertItem(tr("Delete &All Mappings"), this, SLOT(deleteAllMappings()));
    return menu;
}

void PathMapEdit::contextMenuRequested(Q3ListViewItem *item, const QPoint &position, int column)
{
    Q_UNUSED(column)
    // The menu is deleted when it closes, also when a chosen entry empties the view.
    QPointer<AmbrelPopupMenu> menu = createContextMenu(item);
    // exec() runs its own event loop. If the view is destroyed meanwhile, the menu goes with it as
    // its child, the pointer becomes null and the delete does nothing.
    menu->exec(position);
    delete menu.data();
}

void PathMapEdit::keyPressEvent(QKeyEvent *event)
{
    AmbrelListView::keyPressEvent(event);
    if (event->key() == Qt::Key_Delete)
        deleteCurrentMapping();
}
