#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>
#include <QWidget>

class AmbrelListView;
class ConfigurationEditor;
class ProjectElement;
class Q3ListViewItem;
class QGridLayout;
class QPoint;
class TitleItemWithButtons;

// One row of the configuration editor: a public or private configuration, named in column 0,
// or an inheritance row below a public configuration. A row made to name a new configuration
// has no starting name.
class ConfigurationListViewItem : public AmbrelListViewItem
{
public:
    // Made as the last child of the parent row.
    ConfigurationListViewItem(Q3ListViewItem *parent,
                              ConfigurationEditor *editor,
                              const QString &name);

    ConfigurationEditor *editor() const { return m_editor; }
    const QString &startingName() const { return m_startingName; }

    // A typed name is applied by the editor, which then rebuilds the list (this row too) once
    // the rename has returned; an empty one puts the starting name back.
    void okRename(int column) override;
    // A row left without a name (a new one) is hidden.
    void cancelRename(int column) override;

private:
    ConfigurationEditor *m_editor;
    QString m_startingName;
};

// The solution's build configurations in one list: public configurations (the ones users
// build) with the private configurations each inherits, and private configurations (marked
// "hidden"), which carry settings that public ones take over. It creates, renames and removes
// configurations and sets the inheritances; "Common", the base of all, is never edited.
class ConfigurationEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigurationEditor(ProjectElement *solution, QWidget *parent = nullptr);
    ~ConfigurationEditor() override;

    AmbrelListView *listView() const { return m_listView; }
    TitleItemWithButtons *publicGroup() const { return m_publicGroup; }
    TitleItemWithButtons *privateGroup() const { return m_privateGroup; }
    ProjectElement *solution() const { return m_solution; }

    // Empties the list and fills it again from the solution's configurations.
    void rebuild();
    // Checks a name typed into the row and creates or renames the configuration; refusals
    // are reported in a message box. The list is rebuilt afterwards, once control returns to
    // the event loop.
    void applyName(ConfigurationListViewItem *item);

public slots:
    void createPublicConfiguration();
    void createPrivateConfiguration();
    void renameConfiguration();
    void removeConfiguration();
    void currentChanged(Q3ListViewItem *item);
    void doubleClicked(Q3ListViewItem *item);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    // Places the list in the window the caller builds.
    void createEditingWidget(QGridLayout *layout, int row);

private:
    void build();
    void createConfiguration(TitleItemWithButtons *group);
    void scheduleRebuild();
    // The solution's configurations in name order, without "Common".
    QStringList configurationNames(bool privateOnes) const;

    ProjectElement *m_solution;
    AmbrelListView *m_listView = nullptr;
    TitleItemWithButtons *m_publicGroup = nullptr;
    TitleItemWithButtons *m_privateGroup = nullptr;
    bool m_rebuildPending = false;
};
