#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class AmbrelListBox;
class SearchBox;

// A searchable pick list: a search field over a list of choices grouped under title rows.
// Typing narrows the list to the choices that contain the typed text; taking a choice (double
// click or Return in the list) emits selected() with its value.
class TargetSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    // groups holds the group text of each choice, index for index (or is empty: no groups).
    TargetSelectionWidget(int displayFlags,
                          const QStringList &choices,
                          const QStringList &groups,
                          QWidget *parent = nullptr,
                          const char *name = nullptr);

    SearchBox *searchBox() const { return m_searchBox; }
    AmbrelListBox *listBox() const { return m_listBox; }
    int displayFlags() const { return m_displayFlags; }

    int maximumVisibleRows() const { return m_maximumVisibleRows; }
    void setMaximumVisibleRows(int rows);

    // Whether the row at the index is a choice (not a title row, not outside the list).
    bool isChoiceRow(int index) const;

    QSize sizeHint() const override;

public slots:
    // Refills the list for the search text and makes current the first row that contains the
    // text, else the first choice.
    Q_INVOKABLE void refreshMatches(const QString &text);

signals:
    void selected(const QString &value);

private:
    void searchTextChanged();
    void rowSelected(int index);

    int m_displayFlags;
    QStringList m_choices;
    QStringList m_groups;
    SearchBox *m_searchBox = nullptr;
    AmbrelListBox *m_listBox = nullptr;
    int m_maximumVisibleRows = 20;
};
