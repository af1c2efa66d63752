/*
 * Keeps a list sorted by each row's order number and turns the user's clicks into changes of those
 * numbers or of the ticks. addRow() hands out rising numbers, move() exchanges two of them and
 * sorts again, and the name lists are read straight from the rows as they then stand. A click on a
 * box and a double click on a row both end in toggle(), with a timer between them so that one
 * gesture does not toggle twice. updateButtons() runs after each change of rows, order, selection
 * or current row.
 */
#include "explorer/projectdependencyeditor.h"

#include "compat/q3header.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ProjectDependencyEditor::ProjectDependencyEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProjectDependencyEditor"));
    m_listView = new AmbrelListView(this, "DependencyList");
    m_listView->addColumn(QStringLiteral("Project"));
    m_listView->setResizeMode(Q3ListView::LastColumn);
    m_listView->setSorting(0, true);
    m_listView->header()->hide();
    m_earlier = new QPushButton(QStringLiteral("Build &Earlier"), this);
    m_later = new QPushButton(QStringLiteral("Build &Later"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_earlier);
    buttons->addWidget(m_later);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listView);
    layout->addLayout(buttons);
    connect(m_earlier, &QPushButton::clicked, this, &ProjectDependencyEditor::buildEarlier);
    connect(m_later, &QPushButton::clicked, this, &ProjectDependencyEditor::buildLater);
    connect(m_listView,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::doubleClicked),
            this,
            &ProjectDependencyEditor::doubleClicked);
    // A click on a row's box ticks it as any check box does.
    connect(m_listView,
            &AmbrelListView::checkboxClicked,
            this,
            &ProjectDependencyEditor::checkBoxClicked);
    connect(m_listView, &Q3ListView::currentChanged, this, &ProjectDependencyEditor::updateButtons);
    connect(m_listView,
            QOverload<>::of(&Q3ListView::selectionChanged),
            this,
            &ProjectDependencyEditor::updateButtons);
    // With no rows yet, this first call leaves both buttons disabled.
    updateButtons();
}

ProjectDependencyEditor::~ProjectDependencyEditor() = default;

AmbrelListViewItem *
ProjectDependencyEditor::addRow(const QString &text, bool checkable, bool ticked)
{
    auto *row = new AmbrelListViewItem(m_listView, m_listView->lastItem());
    row->setText(0, text);
    row->checkable = checkable;
    // A row without a check mark is never stored as ticked, whatever the caller passes.
    row->checked = checkable && ticked;
    // The keys run 0, 1, 2 and so on without gaps. move() relies on that: it looks for the
    // neighbour under the key one step away.
    row->setOrder(m_rows++);
    m_listView->sort();
    updateButtons();
    return row;
}

QStringList ProjectDependencyEditor::orderedNames() const
{
    QStringList names;
    for (Q3ListViewItem *row = m_listView->firstChild(); row; row = row->nextSibling())
        names << row->text(0);
    return names;
}

QStringList ProjectDependencyEditor::tickedNames() const
{
    QStringList names;
    for (Q3ListViewItem *row = m_listView->firstChild(); row; row = row->nextSibling()) {
        auto *item = static_cast<AmbrelListViewItem *>(row);
        if (item->checkable && item->checked)
            names << row->text(0);
    }
    return names;
}

void ProjectDependencyEditor::move(int step)
{
    auto *row = static_cast<AmbrelListViewItem *>(m_listView->currentItem());
    Q3ListViewItem *neighbour = row ? (step < 0 ? row->itemAbove() : row->itemBelow()) : nullptr;
    // At either end there is no neighbour and nothing moves. A row without a check mark cannot be
    // moved itself, but it still changes place when a checkable neighbour moves past it.
    if (row && row->checkable && neighbour) {
        const int key = row->order;
        // With keys 0, 1, 2, moving the last row earlier gives it 1; the loop then finds the other
        // row holding 1 and gives it 2, so the keys stay distinct.
        row->setOrder(key + step);
        // The first other row from the top with the key the row took gets the row's old key.
        for (Q3ListViewItem *other = m_listView->firstChild(); other;
             other = other->nextSibling()) {
            auto *item = static_cast<AmbrelListViewItem *>(other);
            // The moved row already carries the new key, so it has to be left out of the search or
            // it could be given its old key back.
            if (item != row && item->order == key + step) {
                item->setOrder(key);
                break;
            }
        }
        m_listView->sort();
        m_listView->ensureItemVisible(row);
    }
    updateButtons();
}

void ProjectDependencyEditor::buildEarlier()
{
    move(-1);
}

void ProjectDependencyEditor::buildLater()
{
    move(1);
}

void ProjectDependencyEditor::doubleClicked(Q3ListViewItem *item)
{
    // The first click of a double click on the box has ticked the row already.
    const bool onTheBox = item && item == m_boxClicked && m_boxClickTime.isValid()
                          && m_boxClickTime.elapsed() <= QApplication::doubleClickInterval();
    // Forgotten after one double click, so that a later one on the same row toggles it as usual.
    m_boxClicked = nullptr;
    if (!onTheBox)
        toggle(item);
}

void ProjectDependencyEditor::checkBoxClicked(Q3ListViewItem *item)
{
    m_boxClicked = item;
    m_boxClickTime.start();
    toggle(item);
}

void ProjectDependencyEditor::toggle(Q3ListViewItem *item)
{
    auto *row = static_cast<AmbrelListViewItem *>(item);
    if (!row || !row->checkable)
        return;
    row->checked = !row->checked;
    row->repaint();
}

void ProjectDependencyEditor::updateButtons()
{
    // The selected row decides, and the current row stands in when nothing is selected. With
    // neither, both buttons are disabled.
    Q3ListViewItem *row = m_listView->selectedItem();
    if (!row)
        row = m_listView->currentItem();
    m_earlier->setEnabled(row && row->itemAbove());
    m_later->setEnabled(row && row->itemBelow());
}
