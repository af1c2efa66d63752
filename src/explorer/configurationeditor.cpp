/*
 * Shows a solution's build configurations as a tree of two groups and turns clicks, renames and
 * menu choices into changes of the solution. The tree is a copy of the solution's state: build()
 * fills it, and a rename or removal changes the solution first and then remakes the rows instead
 * of patching them. Naming a row runs from startRename() through the row's okRename() to
 * applyName(). That path runs inside a method of the row, so it leaves the rebuild to the event
 * loop, while a removal rebuilds at once. Row pointers must not be kept across a rebuild.
 */
#include "explorer/configurationeditor.h"

#include "compat/q3header.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"
#include "widgets/titleitemwithbuttons.h"

#include <QGridLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString &commonConfigurationName()
{
    static const QString name = QStringLiteral("Common");
    return name;
}

// Null for a parent without children: the new row then has no sibling to go after. The walk passes
// every child, so adding a row costs more as the group grows.
Q3ListViewItem *lastChildRow(Q3ListViewItem *parent)
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
        last = child;
    return last;
}

// A plain row of the list: an inheritance row, "Common" or "(None)".
AmbrelListViewItem *plainRow(Q3ListViewItem *parent, const QString &text, int order)
{
    auto *row = new AmbrelListViewItem(parent, lastChildRow(parent));
    row->setText(0, text);
    if (const QPixmap *picture = configurationPixmap())
        row->setPixmap(0, *picture);
    row->setOrder(order);
    return row;
}

void setPicture(Q3ListViewItem *row)
{
    if (const QPixmap *picture = configurationPixmap())
        row->setPixmap(0, *picture);
}

// The characters a configuration name may not hold: they cannot stand in the file names and
// lists the configuration's name ends up in.
const QString &forbiddenNameCharacters()
{
    static const QString characters = QStringLiteral("/<>:\"\\|?*");
    return characters;
}

} // namespace

// The last sibling is looked up before the base constructor links the new row in, so the row
// cannot find itself.
ConfigurationListViewItem::ConfigurationListViewItem(Q3ListViewItem *parent,
                                                     ConfigurationEditor *editor,
                                                     const QString &name)
    : AmbrelListViewItem(parent, lastChildRow(parent))
    , m_editor(editor)
    , m_startingName(name)
{
    setText(0, name);
}

void ConfigurationListViewItem::okRename(int column)
{
    AmbrelListViewItem::okRename(column);
    // Renaming is switched on just for the one edit that createConfiguration() or
    // renameConfiguration() starts; okRename() and cancelRename() both switch it off again.
    setRenameEnabled(column, false);
    // A name of blanks alone is no name: the row is treated as a cancelled one.
    if (text(0).simplified().isEmpty()) {
        if (!m_startingName.isEmpty())
            setText(0, m_startingName);
        else
            setVisible(false);
        return;
    }
    // applyName() only schedules the rebuild, so this row still exists when the call returns.
    m_editor->applyName(this);
}

void ConfigurationListViewItem::cancelRename(int column)
{
    AmbrelListViewItem::cancelRename(column);
    // A row that already had a name still shows it here and stays visible.
    if (text(0).simplified().isEmpty())
        setVisible(false);
    setRenameEnabled(column, false);
}

ConfigurationEditor::ConfigurationEditor(ProjectElement *solution, QWidget *parent)
    : QWidget(parent)
    , m_solution(solution)
{
    setObjectName(QStringLiteral("ConfigurationEditor"));
    m_listView = new AmbrelListView(this, "ConfigurationList");
    m_listView->addColumn(QStringLiteral("Configuration"));
    m_listView->setRootIsDecorated(true);
    m_listView->setResizeMode(Q3ListView::LastColumn);
    m_listView->setSorting(0, true);
    m_listView->header()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listView);
    connect(m_listView, &Q3ListView::currentChanged, this, &ConfigurationEditor::currentChanged);
    connect(m_listView,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::doubleClicked),
            this,
            &ConfigurationEditor::doubleClicked);
    connect(m_listView,
            &Q3ListView::contextMenuRequested,
            this,
            &ConfigurationEditor::contextMenuRequested);
    // The first fill goes through rebuild() and not build(), so that the remove buttons also start
    // in the state that fits the selection.
    rebuild();
}

ConfigurationEditor::~ConfigurationEditor() = default;

void ConfigurationEditor::createEditingWidget(QGridLayout *layout, int row)
{
    // A column span of -1 reaches to the right edge of the grid. Without a layout the widget is
    // left where it is.
    if (layout)
        layout->addWidget(this, row, 0, 1, -1);
}

QStringList ConfigurationEditor::configurationNames(bool privateOnes) const
{
    QStringList names;
    if (!m_solution)
        return names;
    const QMap<QString, ProjectElement *> &configurations = m_solution->configurations();
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
        if (it.key() == commonConfigurationName())
            continue;
        // Having the "hidden" property at all makes a configuration private; its value is not read
        // here. The names come out sorted because QMap iterates in key order.
        if (it.value()->hasProperty(QStringLiteral("hidden")) == privateOnes)
            names << it.key();
    }
    return names;
}

// The groups are made first, since the other rows are their children. Without a solution both name
// lists are empty, so the loops never touch m_solution and only the two groups, one "Common" row
// and "(None)" appear.
void ConfigurationEditor::build()
{
    m_publicGroup = new TitleItemWithButtons(m_listView);
    m_publicGroup->setText(0, QStringLiteral("Public Configurations"));
    m_publicGroup->setOrder(0);
    m_privateGroup = new TitleItemWithButtons(m_listView);
    m_privateGroup->setText(0, QStringLiteral("Private Configurations"));
    m_privateGroup->setOrder(1);
    const struct
    {
        TitleItemWithButtons *group;
        const char *add;
        const char *remove;
        void (ConfigurationEditor::*create)();
    } groups[] = {{m_publicGroup,
                   "Add Public Configuration",
                   "Remove Public Configuration",
                   &ConfigurationEditor::createPublicConfiguration},
                  {m_privateGroup,
                   "Add Private Configuration",
                   "Remove Private Configuration",
                   &ConfigurationEditor::createPrivateConfiguration}};
    // Button 0 adds and button 1 removes; currentChanged() relies on the same numbers. Both remove
    // buttons share one slot, which works from the selected row and not from the button pressed.
    for (const auto &group : groups) {
        QToolButton *add = group.group->button(0);
        add->setToolTip(QString::fromLatin1(group.add));
        connect(add, &QToolButton::clicked, this, group.create);
        QToolButton *remove = group.group->button(1);
        remove->setToolTip(QString::fromLatin1(group.remove));
        connect(remove, &QToolButton::clicked, this, &ConfigurationEditor::removeConfiguration);
    }

    const QStringList publicNames = configurationNames(false);
    const QStringList privateNames = configurationNames(true);
    for (const QString &name : publicNames) {
        auto *row = new ConfigurationListViewItem(m_publicGroup, this, name);
        setPicture(row);
        row->setOpen(false);
        row->setOrder(-1);
        const QStringList inherited = m_solution->inheritedConfigurations(name);
        // Each public configuration gets a row for every private one, checked or not: 3 public and
        // 4 private configurations make 12 such rows, plus 3 "Common" rows.
        for (const QString &privateName : privateNames) {
            AmbrelListViewItem *inheritance = plainRow(row, privateName, 0);
            inheritance->checkable = true;
            inheritance->checked = inherited.contains(privateName);
        }
        // "Common" stands last: every configuration inherits it first.
        AmbrelListViewItem *common = plainRow(row, commonConfigurationName(), 1);
        common->checkable = true;
        common->checked = true;
        // Being disabled, the row is passed over by doubleClicked(), removeConfiguration() and the
        // context menu, so this inheritance cannot be taken away.
        common->setEnabled(false);
    }
    for (const QString &name : privateNames) {
        auto *row = new ConfigurationListViewItem(m_privateGroup, this, name);
        setPicture(row);
        row->setOpen(false);
        // Order -1 ranks the private configurations ahead of the "Common" row below, which has 0.
        row->setOrder(-1);
    }
    plainRow(m_privateGroup, commonConfigurationName(), 0)->setEnabled(false);
    if (publicNames.isEmpty())
        plainRow(m_publicGroup, QStringLiteral("(None)"), 0)->setEnabled(false);
}

void ConfigurationEditor::rebuild()
{
    // Clearing the flag first turns a scheduled rebuild that has not run yet into a no-op, as its
    // timer checks the flag.
    m_rebuildPending = false;
    m_listView->clear();
    // clear() has deleted the group rows. The null pointers keep currentChanged() idle until
    // build() has made both groups again.
    m_publicGroup = nullptr;
    m_privateGroup = nullptr;
    build();
    currentChanged(m_listView->selectedItem());
}

void ConfigurationEditor::scheduleRebuild()
{
    // The row whose rename ends here is one of those the rebuild replaces.
    if (m_rebuildPending)
        return;
    // Several requests made before the event loop runs end in one rebuild. With this object as the
    // timer's context, the call is dropped if the editor is destroyed first.
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            rebuild();
    });
}

void ConfigurationEditor::createConfiguration(TitleItemWithButtons *group)
{
    if (!group)
        return;
    group->setOpen(true);
    // The empty starting name marks the row as new: applyName() then adds a configuration instead
    // of renaming one.
    auto *row = new ConfigurationListViewItem(group, this, QString());
    setPicture(row);
    row->setOrder(-1);
    // startRename() does nothing on a column that is not enabled for renaming, so this has to come
    // before it.
    row->setRenameEnabled(0, true);
    m_listView->setCurrentItem(row);
    m_listView->ensureItemVisible(row);
    row->startRename(0);
}

void ConfigurationEditor::createPublicConfiguration()
{
    createConfiguration(m_publicGroup);
}

void ConfigurationEditor::createPrivateConfiguration()
{
    createConfiguration(m_privateGroup);
}

void ConfigurationEditor::renameConfiguration()
{
    // The cast passes over group titles, inheritance rows, "Common" and "(None)", none of which is
    // a ConfigurationListViewItem. A row with an empty starting name is still being created and
    // has nothing to rename.
    auto *row = dynamic_cast<ConfigurationListViewItem *>(m_listView->selectedItem());
    if (!row || row->startingName().isEmpty())
        return;
    row->setRenameEnabled(0, true);
    row->startRename(0);
}

void ConfigurationEditor::applyName(ConfigurationListViewItem *item)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!item || !m_solution || !system)
        return;
    const QString name = item->text(0).simplified();
    // The check stops at the first forbidden character: for "a/b:c" the message names '/'. Each
    // refusal in this method schedules a rebuild, which replaces the typed text with the
    // solution's own names.
    for (const QChar c : name) {
        if (forbiddenNameCharacters().contains(c)) {
            AmbrelMessageBox::popup(
                    AmbrelMessageBox::Critical,
                    this,
                    QString(),
                    QStringLiteral("Invalid Configuration"),
                    MessageText::compose(QStringLiteral("The character '%1' is not allowed in "
                                                        "configuration names"),
                                         {QString(c)}),
                    AmbrelDialog::Ok);
            scheduleRebuild();
            return;
        }
    }
    // "Common" is also compared by name, so it stays reserved whether or not the solution holds a
    // configuration called that.
    if (name == commonConfigurationName() || m_solution->configuration(name)) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QString(),
                QStringLiteral("Configuration exists"),
                MessageText::compose(QStringLiteral("The configuration '%1' already exists in "
                                                    "solution %2"),
                                     {name, system->elementName(m_solution)}),
                AmbrelDialog::Ok);
        scheduleRebuild();
        return;
    }
    const bool isPrivate = item->parent() == m_privateGroup;
    if (!item->startingName().isEmpty()) {
        m_solution->renameConfiguration(item->startingName(), item->text(0));
    } else {
        ProjectElement *made = system->addConfiguration(m_solution, name);
        // Without this property configurationNames() would count the new configuration as public,
        // and the rebuild would show it in the other group.
        if (isPrivate) {
            made->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
            made->setModified(true);
        }
    }
    // The inheritances are updated before the signal goes out, so listeners run after that step.
    m_solution->updateInheritedConfigurations();
    emit system->configurationsChanged(m_solution);
    scheduleRebuild();
}

void ConfigurationEditor::removeConfiguration()
{
    ProjectSystem *system = ProjectSystem::instance();
    Q3ListViewItem *row = m_listView->selectedItem();
    if (!row || !row->parent() || !m_solution || !system)
        return;
    // The name, and the kind below, are taken from the row now; the row itself is not used again
    // once a message box has opened.
    const QString name = row->text(0);
    // "Common" and "(None)" stand for no configuration that can go.
    if (name.isEmpty() || !row->isEnabled() || name == commonConfigurationName()
        || !m_solution->configuration(name))
        return;
    // An inheritance row hangs below a configuration and not below the public group, so it counts
    // as private, which is the kind of configuration its name refers to.
    const QString kind
            = row->parent() == m_publicGroup ? QStringLiteral("public") : QStringLiteral("private");
    const int state = Service<MainWindowInterface>::get().debugState();
    if (state == 2 || state == 3) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                QStringLiteral("Can't delete configuration"),
                                QStringLiteral("You cannot delete a configuration when debugging"),
                                AmbrelDialog::Ok);
        return;
    }
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QString(),
            QStringLiteral("Delete %1 configuration").arg(kind),
            MessageText::compose(QStringLiteral("Are you sure you wish to delete the %1 "
                                                "configuration '%2'?"),
                                 {kind, name}),
            AmbrelDialog::Ok,
            AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
    // Only the low byte of the answer is compared, so flag bits above it do not matter.
    if ((answer & 0xFF) != AmbrelDialog::Ok)
        return;
    system->removeConfiguration(m_solution, name);
    m_solution->updateInheritedConfigurations();
    emit system->configurationsChanged(m_solution);
    rebuild();
}

void ConfigurationEditor::currentChanged(Q3ListViewItem *item)
{
    if (!m_publicGroup || !m_privateGroup)
        return;
    // Group titles have no parent, so both remove buttons are off while a title or nothing is
    // current.
    const bool row = item && item->parent();
    const bool underPrivate = row && item->parent() == m_privateGroup;
    m_privateGroup->button(1)->setEnabled(row && underPrivate);
    m_publicGroup->button(1)->setEnabled(row && !underPrivate);
}

void ConfigurationEditor::doubleClicked(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<AmbrelListViewItem *>(item);
    ProjectSystem *system = ProjectSystem::instance();
    if (!row || !row->checkable || !row->isEnabled() || !row->parent() || !m_solution || !system)
        return;
    row->checked = !row->checked;
    row->repaint();
    const QString configuration = row->parent()->text(0);
    const QString name = row->text(0);
    // The list is read afresh from the solution and edited, which keeps the order of the other
    // names. With A and B inherited, checking C gives A, B, C; unchecking A then gives B, C.
    // Removing the name before appending it keeps it from standing in the list twice.
    const QStringList current = m_solution->inheritedConfigurations(configuration);
    QStringList list = current;
    list.removeAll(name);
    if (row->checked)
        list.append(name);
    if (list != current)
        system->setInheritedConfigurations(m_solution, configuration, list);
}

void ConfigurationEditor::contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int)
{
    if (!item || !item->isEnabled() || !item->parent())
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Remo&ve"), this, &ConfigurationEditor::removeConfiguration);
    menu.addAction(QStringLiteral("&Rename"), this, &ConfigurationEditor::renameConfiguration);
    // exec() returns after the chosen slot has run. A removal rebuilds the list, so item must not
    // be used from here on.
    menu.exec(point);
}
