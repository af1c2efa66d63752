#pragma once

#include "properties/ambreldockwindow.h"

class AmbrelListView;
class Edit;
class Q3Action;
class Q3ListViewItem;

// The dock window that lists every open editor, grouped by file type or sorted by name, and
// activates, saves or closes the selected ones.
class WindowsWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit WindowsWindow(QWidget *parent = nullptr);

    AmbrelListView *listView() const { return m_listView; }
    bool groupsByType() const { return m_groupByType; }
    // The selected editors: per top-level row its selected children, then the row itself.
    QList<Edit *> selectedEditors() const;

public slots:
    void refresh();
    void sortAlphabetically(bool on);
    void groupByType(bool on);
    void close();
    void save();
    void print();
    void activate();
    void selectionChanged();
    void settingChanged(const QString &key);

private:
    void populate();
    void applyDetails();
    void applyArrangement();

    bool m_groupByType = true;
    bool m_details = false;
    AmbrelListView *m_listView = nullptr;
    Q3Action *m_activateAction = nullptr;
    QList<Q3Action *> m_fileActions;
    Q3Action *m_groupByTypeAction = nullptr;
    Q3Action *m_sortAlphabeticallyAction = nullptr;
};
