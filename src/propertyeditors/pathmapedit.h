#pragma once

#include "foundation/pathmap.h"
#include "widgets/ambrellistview.h"

class AmbrelPopupMenu;
class Q3ListViewItem;

// Shows the debugger's source path map and lets the user prune it: one row per file mapping
// and per root mapping. It edits its own copy; the owner reads pathMap() back on acceptance.
class PathMapEdit : public AmbrelListView
{
    Q_OBJECT

public:
    PathMapEdit(const PathMap &pathMap, QWidget *parent = nullptr, const char *name = nullptr);

    const PathMap &pathMap() const { return m_pathMap; }

    // The context menu for a row (or for no row); the caller owns and runs it.
    AmbrelPopupMenu *createContextMenu(Q3ListViewItem *item);

public slots:
    void update();
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &position, int column);
    void deleteCurrentMapping();
    void deleteAllMappings();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void removeMapping(const Path &source);

    PathMap m_pathMap;
};
