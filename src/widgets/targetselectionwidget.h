#pragma once

#include "widgets/ambrelframe.h"

#include <QMap>
#include <QPair>
#include <QStringList>

class AmbrelLineEdit;
class AmbrelListBox;
class Q3ListBoxItem;
class SearchBox;
class WidgetSeparator;

// A filterable pick list: a search field over a list of values grouped under title rows,
// narrowed to the values that contain what the user types. Framed or not; a popup moves the
// current row with the mouse, chooses with one click and closes itself when a value is
// chosen; an embedded one leaves its keys and height to its owner.
class TargetSelectionWidget : public AmbrelFrame
{
    Q_OBJECT

public:
    // groups holds the group of each value, index for index; an empty list groups nothing,
    // and a shorter one leaves the values past its end ungrouped.
    TargetSelectionWidget(bool framed,
                          bool fitHeight,
                          bool popup,
                          bool embedded,
                          const QStringList &values,
                          const QStringList &groups,
                          QWidget *parent = nullptr,
                          const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    SearchBox *searchBox() const { return m_searchBox; }
    AmbrelLineEdit *searchEdit() const { return m_searchEdit; }
    AmbrelListBox *listBox() const { return m_listBox; }
    WidgetSeparator *separator() const { return m_separator; }
    bool isFramed() const { return m_framed; }
    bool isPopup() const { return m_popup; }
    bool isEmbedded() const { return m_embedded; }
    // The last value chosen.
    const QString &selectedText() const { return m_selectedText; }

    // The number of rows the list is sized for (20 by default); set before the first refresh.
    int maxVisibleRows() const { return m_maxVisibleRows; }
    void setMaxVisibleRows(int rows);
    void setMaximumVisibleRows(int rows) { setMaxVisibleRows(rows); }

    // Whether the row at the index is a value (not a title row, not outside the list).
    bool isChoiceRow(int index) const;
    // Makes the row at the index current, skipping title rows in the direction (0 or less:
    // up); nothing when there is no value that way.
    void moveCurrent(int index, int direction);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Rebuilds the list for the search text; a select text names the row to make current.
    Q_INVOKABLE void refreshMatches(const QString &selectText);
    void textChanged();
    void matchActivated(int index);
    void itemClicked(Q3ListBoxItem *item);
    void itemDoubleClicked(Q3ListBoxItem *item);
    void returnPressed(Q3ListBoxItem *item);
    void syncItem(int index);
    void listBoxOnItem(Q3ListBoxItem *item);
    bool close();

signals:
    void selected(const QString &value);
    void doubleClicked(const QString &value);
    void returnPressed(const QString &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isTitle(Q3ListBoxItem *item) const;
    void choose(Q3ListBoxItem *item);
    void setBadge(const QString &text, int look);

    bool m_framed;
    bool m_fitHeight;
    bool m_popup;
    bool m_embedded;
    int m_maxVisibleRows = 20;
    int m_rowHeight = 0; // the height of a choice row, once one was shown
    SearchBox *m_searchBox = nullptr;
    AmbrelLineEdit *m_searchEdit = nullptr;
    AmbrelListBox *m_listBox = nullptr;
    WidgetSeparator *m_separator = nullptr;
    QList<QPair<QString, QString>> m_entries;
    QMap<QString, QStringList> m_groups;
    QString m_selectedText;
    QString m_badgeText;
    int m_badgeLook = -1;
};
