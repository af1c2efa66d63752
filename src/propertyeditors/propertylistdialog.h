#pragma once

#include "propertyeditors/propertylistview.h"
#include "widgets/ambreldialog.h"

#include <QList>
#include <QString>

class AmbrelListView;
class MessageBoxTitleLabel;
class ProjectElement;
class PropertyListDialog;
class PropertyValueList;
class QCheckBox;
class QComboBox;
class QListWidget;
class QTextBrowser;
class QToolButton;
class SearchBox;

// The property list of the project properties dialog: after a change of a property whose class
// asks for it, the whole dialog is refreshed once control returns to the event loop.
class PropertyListDialogPropertyListView : public PropertyListView
{
    Q_OBJECT

public:
    PropertyListDialogPropertyListView(QWidget *parent,
                                       const char *name,
                                       int flags,
                                       PropertyListDialog *dialog);
    void propertyValueChanged(PropertyValue *value) override;

private:
    PropertyListDialog *m_dialog;
};

// Views and edits the project properties of one element of the solution in one configuration:
// a tree of pages and groups, the property list and the description of the selected property,
// with navigation to the parent element and back, a configuration chooser, a search field and
// a switch to list only the options set somewhere. Every edit is stored at once.
class PropertyListDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    PropertyListDialog(QWidget *parent, ProjectElement *element, const QString &configuration);
    ~PropertyListDialog() override;

    ProjectElement *element() const { return m_element; }
    // The chooser's current text when a configuration is chosen, else the main window's
    // active build configuration.
    QString configurationInForce() const;

    MessageBoxTitleLabel *heading() const { return m_heading; }
    AmbrelListView *pageTree() const { return m_pageTree; }
    PropertyListDialogPropertyListView *propertyList() const { return m_propertyList; }
    QTextBrowser *descriptionView() const { return m_description; }
    QComboBox *configurationChooser() const { return m_chooser; }
    SearchBox *searchBox() const { return m_searchBox; }
    QCheckBox *modifiedSwitch() const { return m_modifiedSwitch; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }
    PropertyValueList *values() const { return m_values; }
    int retiredListCount() const { return m_retired.size(); }

public slots:
    void groupSelected();
    void propertySelected(Q3ListViewItem *item);
    void configurationChanged();
    void searchTextChanged();
    void showModifiedStateChanged(int state);
    void up();
    void down();

private:
    void updateHeading();
    void fillConfigurations(const QString &preferred);

    ProjectElement *m_element;
    QList<ProjectElement *> m_downStack;
    PropertyValueList *m_values = nullptr;
    QList<PropertyValueList *> m_retired;
    MessageBoxTitleLabel *m_heading = nullptr;
    AmbrelListView *m_pageTree = nullptr;
    PropertyListDialogPropertyListView *m_propertyList = nullptr;
    QTextBrowser *m_description = nullptr;
    QComboBox *m_chooser = nullptr;
    QListWidget *m_chooserList = nullptr;
    SearchBox *m_searchBox = nullptr;
    QCheckBox *m_modifiedSwitch = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
};
