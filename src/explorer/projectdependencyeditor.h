#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class AmbrelListView;
class AmbrelListViewItem;
class Q3ListViewItem;
class QPushButton;

// Rows in build order, each with its place as its sort key: the user moves the current row one
// place earlier or later, and ticks or unticks the rows that show a check mark. The code that
// opens the editor makes the rows and reads the order and the ticks back.
class ProjectDependencyEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectDependencyEditor(QWidget *parent = nullptr);
    ~ProjectDependencyEditor() override;

    // Appends a row at the next place of the build order.
    AmbrelListViewItem *addRow(const QString &text, bool checkable, bool ticked);
    // The rows' texts in build order, and those of the ticked rows.
    QStringList orderedNames() const;
    QStringList tickedNames() const;

    AmbrelListView *listView() const { return m_listView; }
    QPushButton *buildEarlierButton() const { return m_earlier; }
    QPushButton *buildLaterButton() const { return m_later; }

public slots:
    void buildEarlier();
    void buildLater();
    void doubleClicked(Q3ListViewItem *item);
    void checkBoxClicked(Q3ListViewItem *item);
    void updateButtons();

private:
    void move(int step);
    // Inverts the tick of a row that shows a check mark.
    void toggle(Q3ListViewItem *item);

    AmbrelListView *m_listView = nullptr;
    QPushButton *m_earlier = nullptr;
    QPushButton *m_later = nullptr;
    int m_rows = 0;
    // The row whose box the last click ticked, and when: the double click it may start does
    // not tick the row back.
    Q3ListViewItem *m_boxClicked = nullptr;
    QElapsedTimer m_boxClickTime;
};
