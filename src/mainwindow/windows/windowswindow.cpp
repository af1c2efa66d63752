/*
 * Keeps a list of the main window's open editors in step with those editors and with the
 * environment settings for details and arrangement. The constructor builds the actions and the
 * list view, then calls applyDetails before applyArrangement, since the columns and m_details must
 * be in place when populate fills the rows. The two arrangement toggles do not touch the list:
 * they write the setting, and settingChanged is what rebuilds it. The selection decides which
 * actions are enabled and which editors they work on.
 */
#include "mainwindow/windows/windowswindow.h"

#include "compat/q3header.h"
#include "editors/edit.h"
#include "explorer/filesystemitem.h"
#include "explorer/simplefolderitem.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowlisting.h"
#include "mainwindow/windows/windowlistviewitem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "widgets/ambrellistview.h"
#include "widgets/widgetstrip.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// Null when there are no settings; callers then fall back to no details, grouping by type and size
// unit 0.
EnvironmentPropertyValue *listOption(int position)
{
    return environmentSettings ? environmentSettings->option(position) : nullptr;
}

// Settings are told apart by the name of their property class. A missing option gives an empty
// key, which settingChanged rejects before it compares.
QString listOptionKey(int position)
{
    const EnvironmentPropertyValue *value = listOption(position);
    return value ? value->propertyClass()->name() : QString();
}

bool shuttingDown()
{
    return QCoreApplication::closingDown();
}

// Every window row of the list, depth first.
QList<WindowListViewItem *> windowRows(AmbrelListView *view)
{
    QList<WindowListViewItem *> rows;
    // Rows lie directly in the view or inside a folder, and the cast skips the folders. The result
    // is a snapshot, so populate can delete rows while it loops over it.
    for (Q3ListViewItem *top = view->firstChild(); top; top = top->nextSibling()) {
        if (auto *row = dynamic_cast<WindowListViewItem *>(top))
            rows.append(row);
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling()) {
            if (auto *row = dynamic_cast<WindowListViewItem *>(child))
                rows.append(row);
        }
    }
    return rows;
}

} // namespace

WindowsWindow::WindowsWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
{
    setObjectName(QStringLiteral("windows-window"));
    setWindowTitle(tr("Windows"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    WidgetStrip *strip = toolBar();
    m_activateAction = new Q3Action(tr("Activate"), tr("&Activate"), QKeySequence(), this);
    auto *saveAction = new Q3Action(tr("Save"), tr("&Save"), QKeySequence(), this);
    auto *closeAction = new Q3Action(tr("Close"), tr("&Close"), QKeySequence(), this);
    m_fileActions = {saveAction, closeAction};
    m_groupByTypeAction = new Q3Action(
            tr("Group By Type"), tr("&Group By Type"), QKeySequence(), this, nullptr, true);
    m_sortAlphabeticallyAction = new Q3Action(tr("Sort Alphabetically"),
                                              tr("Sort &Alphabetically"),
                                              QKeySequence(),
                                              this,
                                              nullptr,
                                              true);
    for (Q3Action *action : {m_activateAction,
                             saveAction,
                             closeAction,
                             m_groupByTypeAction,
                             m_sortAlphabeticallyAction})
        action->addTo(strip);
    connect(m_activateAction, &Q3Action::activated, this, &WindowsWindow::activate);
    connect(saveAction, &Q3Action::activated, this, &WindowsWindow::save);
    connect(closeAction, &Q3Action::activated, this, &WindowsWindow::close);
    connect(m_groupByTypeAction, &Q3Action::toggled, this, &WindowsWindow::groupByType);
    connect(m_sortAlphabeticallyAction,
            &Q3Action::toggled,
            this,
            &WindowsWindow::sortAlphabetically);

    m_listView = new AmbrelListView(this, "windows-list");
    m_listView->addColumn(tr("Name"));
    m_listView->setSelectionMode(Q3ListView::Extended);
    m_listView->setAllColumnsShowFocus(true);
    layout->addWidget(m_listView, 1);
    connect(m_listView, SIGNAL(selectionChanged()), this, SLOT(selectionChanged()));
    // The slot drops the clicked item and goes by the selection, so activate makes its own check
    // for exactly one editor.
    connect(m_listView, SIGNAL(doubleClicked(Q3ListViewItem *)), this, SLOT(activate()));
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &WindowsWindow::settingChanged);
    }
    applyDetails();
    applyArrangement();
}

void WindowsWindow::refresh()
{
    if (shuttingDown())
        return;
    populate();
    selectionChanged();
}

// Updates the list in place: stale rows go, missing ones are added, and every row is refreshed.
// Rows that stay are not moved between folders, which is why applyArrangement clears the list
// first.
void WindowsWindow::populate()
{
    const QList<Edit *> open = mainWindow ? mainWindow->editorList() : QList<Edit *>();
    // Rows of editors that are gone, and folders left empty.
    for (WindowListViewItem *row : windowRows(m_listView)) {
        // Compares pointers only, since the editor behind a stale row may no longer exist.
        if (!open.contains(row->editor()))
            delete row;
    }
    // Runs after the stale rows are gone, because only then does childCount show which folders
    // have become empty. The next item is read before the delete, which would take the link with
    // it.
    for (Q3ListViewItem *top = m_listView->firstChild(); top;) {
        Q3ListViewItem *next = top->nextSibling();
        if (!dynamic_cast<WindowListViewItem *>(top) && top->childCount() == 0)
            delete top;
        top = next;
    }
    QList<Edit *> listed;
    for (WindowListViewItem *row : windowRows(m_listView))
        listed.append(row->editor());
    for (Edit *editor : open) {
        if (listed.contains(editor))
            continue;
        if (!m_groupByType) {
            new WindowListViewItem(m_listView, editor);
            continue;
        }
        const QString type = WindowListing::typeNameOf(editor->fileName().toString());
        Q3ListViewItem *folder = m_listView->firstChild();
        // Window rows are passed over, so one whose text equals a type name is not mistaken for
        // the folder. Editors of one type share the folder that the first of them created.
        while (folder && (dynamic_cast<WindowListViewItem *>(folder) || folder->text(0) != type))
            folder = folder->nextSibling();
        if (!folder) {
            folder = new SimpleFolderItem(m_listView, nullptr);
            folder->setText(0, type);
            folder->setOpen(true);
        }
        new WindowListViewItem(folder, editor);
    }
    const EnvironmentPropertyValue *units = listOption(EnvironmentOption::SizeUnitStyle);
    Edit *current = mainWindow ? mainWindow->currentEdit(true) : nullptr;
    WindowListViewItem *currentRow = nullptr;
    for (WindowListViewItem *row : windowRows(m_listView)) {
        row->update(m_details, units ? units->toInt() : 0);
        const bool isCurrent = row->editor() == current;
        // The user's selection is replaced by the current editor's row; without a current editor
        // nothing stays selected.
        m_listView->setSelected(row, isCurrent);
        if (isCurrent)
            currentRow = row;
    }
    if (currentRow)
        m_listView->setCurrentItem(currentRow);
    // Sorting follows the updates, which may change the texts, and comes before scrolling, since
    // it can move the current row.
    m_listView->sort();
    if (currentRow)
        m_listView->ensureItemVisible(currentRow);
}

// A selected folder adds nothing by itself; only its selected child rows count.
QList<Edit *> WindowsWindow::selectedEditors() const
{
    QList<Edit *> editors;
    for (Q3ListViewItem *top = m_listView->firstChild(); top; top = top->nextSibling()) {
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling()) {
            auto *row = dynamic_cast<WindowListViewItem *>(child);
            if (row && child->isSelected())
                editors.append(row->editor());
        }
        auto *row = dynamic_cast<WindowListViewItem *>(top);
        if (row && top->isSelected())
            editors.append(row->editor());
    }
    return editors;
}

// Acts only on switching on. Entry 1 of the enumeration is the alphabetical order here;
// applyArrangement takes any nonzero value as alphabetical.
void WindowsWindow::sortAlphabetically(bool on)
{
    if (!on)
        return;
    if (EnvironmentPropertyValue *option = listOption(EnvironmentOption::WindowsListArrangement))
        option->setValue(option->propertyClass()->enumerations().value(1));
}

void WindowsWindow::groupByType(bool on)
{
    if (!on)
        return;
    if (EnvironmentPropertyValue *option = listOption(EnvironmentOption::WindowsListArrangement))
        option->setValue(option->propertyClass()->enumerations().value(0));
}

// Closes the selected editors and not this window, although the name hides QWidget::close. The
// selection is collected once up front, so rows that vanish on the way do not matter. The first
// editor that returns false ends the loop, and the rest stay open.
void WindowsWindow::close()
{
    for (Edit *editor : selectedEditors()) {
        if (!editor->close(true))
            break;
    }
}

void WindowsWindow::save()
{
    for (Edit *editor : selectedEditors()) {
        if (!editor->save())
            break;
    }
}

void WindowsWindow::print()
{
    if (selectedEditors().isEmpty() || shuttingDown())
        return;
    populate();
    selectionChanged();
}

void WindowsWindow::activate()
{
    const QList<Edit *> editors = selectedEditors();
    if (editors.size() == 1 && mainWindow)
        mainWindow->focusEdit(editors.first());
}

void WindowsWindow::selectionChanged()
{
    const int selected = int(selectedEditors().size());
    // With two editors selected, save and close are enabled and activate is not; with none, all
    // three are off.
    m_activateAction->setEnabled(selected == 1);
    for (Q3Action *action : m_fileActions)
        action->setEnabled(selected >= 1);
}

// Returns early when the view already fits: three columns and a shown header with details, one
// column and a hidden header without. Only the columns change here, so the rows have to be filled
// afterwards, as settingChanged does with refresh.
void WindowsWindow::applyDetails()
{
    const EnvironmentPropertyValue *details = listOption(EnvironmentOption::WindowsListDetails);
    const bool on = details && details->toBool();
    // The header is checked too: a list made without details still shows Qt's header.
    if (on == m_details && m_listView->columns() == (on ? 3 : 1)
        && m_listView->header()->isHidden() != on)
        return;
    m_details = on;
    if (on) {
        m_listView->setColumnAlignment(m_listView->addColumn(tr("Lines")), Qt::AlignRight);
        m_listView->setColumnAlignment(m_listView->addColumn(tr("Size")), Qt::AlignRight);
        m_listView->header()->show();
        m_listView->listFlags |= 0x800;
    } else {
        // Later columns move down after each removal, so removing index 1 takes three columns to
        // two and then to one, leaving the name.
        while (m_listView->columns() > 1)
            m_listView->removeColumn(1);
        m_listView->header()->hide();
        m_listView->listFlags &= ~quint32(0x800);
    }
    m_listView->triggerUpdate();
    m_listView->header()->adjustSize();
}

void WindowsWindow::applyArrangement()
{
    const EnvironmentPropertyValue *arrangement
            = listOption(EnvironmentOption::WindowsListArrangement);
    const bool alphabetical = arrangement && arrangement->toInt() != 0;
    m_groupByType = !alphabetical;
    {
        // Without the blockers setOn would emit toggled, and the slots would write the very
        // setting that is being applied. They are lifted at the end of the block.
        const QSignalBlocker sortBlocker(m_sortAlphabeticallyAction);
        const QSignalBlocker groupBlocker(m_groupByTypeAction);
        m_sortAlphabeticallyAction->setOn(alphabetical);
        m_groupByTypeAction->setOn(!alphabetical);
    }
    m_listView->clear();
    m_listView->setRootIsDecorated(!alphabetical);
    if (!shuttingDown()) {
        populate();
        selectionChanged();
    }
}

void WindowsWindow::settingChanged(const QString &key)
{
    if (key.isEmpty())
        return;
    // New columns stay empty until the rows are updated, hence the refresh; applyArrangement fills
    // the list itself.
    if (key == listOptionKey(EnvironmentOption::WindowsListDetails)) {
        applyDetails();
        refresh();
    } else if (key == listOptionKey(EnvironmentOption::WindowsListArrangement)) {
        applyArrangement();
    }
}
