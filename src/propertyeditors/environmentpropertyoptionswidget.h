#pragma once

#include "compat/q3frame.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class AmbrelLabel;
class PropertyClass;
class PropertyListView;
class PropertyValueList;
class Q3ListViewItem;
class QVBoxLayout;

// The frame an option sheet is laid out on.
class PropertySheet : public Q3Frame
{
    Q_OBJECT

public:
    using Q3Frame::Q3Frame;
    // The sheet fits its page in width and scrolls in height: it asks for no more width than
    // its rows need at the least.
    QSize sizeHint() const override;
};

// One options page: the values of a page as a property list (list mode) or as an option sheet
// of acceptors, with the description of the selected property below. In list mode a context
// menu puts a value back to its default and the rows can be filtered by a search text. The
// values are not owned and must outlive the widget.
class EnvironmentPropertyOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    EnvironmentPropertyOptionsWidget(QWidget *parent,
                                     const char *name,
                                     PropertyValueList *values,
                                     const QString &page,
                                     bool listMode,
                                     int spacing);
    ~EnvironmentPropertyOptionsWidget() override;

    const QString &page() const { return m_page; }
    // The values the page shows, with those of other pages; not owned.
    PropertyValueList *values() const { return m_values; }
    // Null in sheet mode.
    PropertyListView *listView() const { return m_listView; }
    AmbrelLabel *descriptionLabel() const { return m_descriptionLabel; }
    // Null in list mode.
    PropertySheet *sheet() const { return m_sheet; }

    // Whether the context menu offers "Set to default value" for the current row.
    bool canSetToDefault() const;

public slots:
    void setPropertyFilter(const QString &text);
    void propertySelected(Q3ListViewItem *item);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &position, int column);
    // Writes the class default into the value of the current row.
    void setToDefault();

private:
    void describe(const PropertyClass *propertyClass);
    // In sheet mode the description follows the acceptor that has the focus.
    void sheetFocusChanged(QWidget *now);

    QString m_page;
    PropertyValueList *m_values;
    QVBoxLayout *m_layout;
    PropertyListView *m_listView = nullptr;
    PropertySheet *m_sheet = nullptr;
    AmbrelLabel *m_descriptionLabel = nullptr;
    QMetaObject::Connection m_focusConnection;
};

// The description a properties chooser shows for a row: "<b>", the short text, "</b><p>" and
// the class description for a property row, else "<b>(No Property)</b>".
QString propertyChooserDescription(Q3ListViewItem *item);
