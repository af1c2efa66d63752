#pragma once

#include "widgets/ambrellistview.h"
#include "widgets/qtxtooltip.h"

#include <QString>
#include <QStringList>

#include <memory>

class AmbrelPopupMenu;
class ProjectElement;
class PropertyClass;
class PropertyListView;
class PropertyValue;
class PropertyValueList;

// The tip over a property row that tells where an inherited project value comes from.
class PropertyListViewDynamicTip : public QTx::ToolTip
{
public:
    PropertyListViewDynamicTip(QWidget *viewport, PropertyListView *view);

protected:
    void maybeTip(const QPoint &position) override;

private:
    PropertyListView *m_view;
};

// A two-column list ("Option", "Value") of property values, one row per value under a bold
// row per group. It filters by page, group, search words and whether a project value is set
// anywhere, and offers commands on project values in its context menu. The values are not
// owned: their list must outlive the rows (populate again before deleting it).
class PropertyListView : public AmbrelListView
{
    Q_OBJECT

public:
    // Flags as AmbrelListView's options: 1 keeps the column widths, 2 draws a box frame.
    PropertyListView(QWidget *parent, const char *name, int flags);
    ~PropertyListView() override;

    // Replaces all rows by those of the values that pass the filters: the page and the group
    // (when not empty), every search word (in the class's texts or the value text) and, with
    // setOnly, being set somewhere (project values). A null list leaves the view empty.
    void populate(PropertyValueList *values,
                  const QString &page,
                  const QString &searchText,
                  bool noFavorites,
                  const QString &group,
                  bool setOnly);

    virtual void selectProperty(const QString &name);
    virtual bool showFavorites();
    virtual bool isFavorite(const QString &name);
    virtual QStringList favorites();
    virtual void setFavorites(const QStringList &names);
    // Called by a row after every change of its value.
    virtual void propertyValueChanged(PropertyValue *value);

    // The context menu for the row, or null when the view offers none there.
    std::unique_ptr<AmbrelPopupMenu> createContextMenu(Q3ListViewItem *item);

    // The top-level row with that column-0 text, or null.
    Q3ListViewItem *findGroupRow(const QString &name) const;

    bool compactGroupRows = true;
    bool showBadges = true;

public slots:
    void clear() override;
    void setCurrentItem(Q3ListViewItem *item) override;
    void itemPressed(Q3ListViewItem *item, const QPoint &position, int column);
    void itemDoubleClicked(Q3ListViewItem *item, const QPoint &position, int column);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &position, int column);
    void saveGroupSettings();
    void toggleFavorite();
    void copyPropertyValue();
    void copyPropertyName();
    void copyPropertySaveName();
    void copyPropertyXMLAttribute();
    void useInheritedValue();
    void importFileFromProperty();
    void openFileFromProperty();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void initialize();

private:
    Q3ListViewItem *groupRow(const QString &name);
    PropertyValue *currentProjectValue(ProjectElement **element, QString *configuration) const;
    void refreshCurrentRow();

    std::unique_ptr<PropertyListViewDynamicTip> m_tip;
};

// Opens the file that the element's value of the class names in the configuration: macros
// expanded, a relative path taken from the directory of the element's project (or of the
// solution when no project encloses it).
void openFileFromPropertyValue(ProjectElement *element,
                               const PropertyClass *propertyClass,
                               const QString &configuration);
// The file that openFileFromPropertyValue opens; empty when it cannot be located.
QString propertyValueFilePath(ProjectElement *element,
                              const PropertyClass *propertyClass,
                              const QString &configuration);
