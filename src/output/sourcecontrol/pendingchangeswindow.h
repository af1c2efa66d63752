#pragma once

#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolclient.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <array>

class AmbrelListView;
class AmbrelPopupMenu;
class Q3Action;
class QLabel;
class QPoint;
class QPushButton;

// One controlled file with a pending change: a copy of its status.
class PendingChangesItem : public AmbrelListViewItem
{
public:
    PendingChangesItem(AmbrelListView *list,
                       Q3ListViewItem *after,
                       const SourceControlStatus &status);

    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;
    const QPixmap *auxiliaryPixmap() const override;

    const SourceControlStatus &status() const { return m_status; }
    void setStatus(const SourceControlStatus &status);

private:
    SourceControlStatus m_status;
};

// Lists every controlled file with a pending change (modified, behind upstream, in conflict,
// removed or added) and runs operations on the selected ones through the project window. A
// row follows its file's status: it changes with it and disappears when the file is clean.
class PendingChangesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PendingChangesWindow(QWidget *parent = nullptr);
    ~PendingChangesWindow() override;

    // Adds, updates or removes the row of the status's file.
    void addItem(const SourceControlStatus &status);
    // The project rows of the selected rows, in list order.
    QList<Q3ListViewItem *> selectedProjectItems() const;
    // Empties the list (the explorer was cleared).
    void clear();

    AmbrelListView *listView() const { return m_listView; }
    PendingChangesItem *row(const QString &repositoryPath) const
    {
        return m_rows.value(repositoryPath);
    }
    int rowCount() const { return m_rows.size(); }
    // The action of a slot (operation word), or null.
    Q3Action *action(int slot) const;
    // The context menu's entries: Commit, Update, Revert, Resolved, Lock, Unlock, Add, Remove.
    void fillContextMenu(AmbrelPopupMenu *menu);

    // What the empty list says (why it is empty), and what to do about it: a hint and the
    // text of a command button that emits emptyCommandTriggered; an empty command text
    // hides the hint and the button.
    void setEmptyState(const QString &reason,
                       const QString &hint = QString(),
                       const QString &commandText = QString());
    QString emptyReason() const;
    QLabel *emptyHint() const { return m_emptyHint; }
    QPushButton *emptyCommand() const { return m_emptyCommand; }

signals:
    void emptyCommandTriggered();

public slots:
    void listViewDoubleClicked(Q3ListViewItem *item);
    void listViewContextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column);
    void showLog();
    void runVCS(int operation);
    void selectAll();
    void selectionChanged();

private:
    AmbrelListView *m_listView = nullptr;
    QWidget *m_emptyBar = nullptr;
    QLabel *m_emptyHint = nullptr;
    QPushButton *m_emptyCommand = nullptr;
    QMap<QString, PendingChangesItem *> m_rows;
    std::array<Q3Action *, SourceControlActionSlots> m_actions{};
    PendingChangesItem *m_last = nullptr;
};
