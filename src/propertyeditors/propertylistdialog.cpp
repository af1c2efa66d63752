/*
 * Shows the options of one project element for one configuration, as a tree of pages and groups
 * beside a list of properties and a description. Control runs one way: the heading and the
 * configuration chooser are filled first, configurationChanged then fetches the values and
 * rebuilds the tree, groupSelected fills the property list from the selected row, and
 * propertySelected writes the description. The value list is shared state: rows point into it, so
 * they are cleared before it is replaced, and replaced lists are kept until the dialog is
 * destroyed. Moving up or down the project tree repeats the whole chain for another element.
 */
#include "propertyeditors/propertylistdialog.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/projectvalueservices.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listboxtitleqt4.h"
#include "widgets/messageboxtitlelabel.h"
#include "widgets/searchbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Handled apart from the other names: it is taken out of both queried lists, heads the private
// section, and also stands in for an empty public one.
const QString commonConfiguration = QStringLiteral("Common");

// A kind name Project and a display name app give "Project 'app'". The element must not be null.
QString elementTitle(ProjectElement *element)
{
    return ProjectElement::kindName(element) + QStringLiteral(" '") + element->displayName()
           + QLatin1Char('\'');
}

} // namespace

PropertyListDialogPropertyListView::PropertyListDialogPropertyListView(QWidget *parent,
                                                                       const char *name,
                                                                       int flags,
                                                                       PropertyListDialog *dialog)
    : PropertyListView(parent, name, flags)
    , m_dialog(dialog)
{}

// The rebuild waits for the event loop, because configurationChanged deletes the rows of this very
// list, and the row that reports the change may still be running. With the dialog as context
// object, the call is dropped if the dialog is destroyed first.
void PropertyListDialogPropertyListView::propertyValueChanged(PropertyValue *value)
{
    if (value && value->propertyClass() && value->propertyClass()->refreshesConfigurations())
        QTimer::singleShot(0, m_dialog, &PropertyListDialog::configurationChanged);
}

PropertyListDialog::PropertyListDialog(QWidget *parent,
                                       ProjectElement *element,
                                       const QString &configuration)
    : AmbrelDialog(parent,
                   "ProjectPropertiesDialog",
                   false,
                   "Project Properties Dialog",
                   QSize(800, 600),
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_element(element)
{
    setCaption(QStringLiteral("Options"));

    createHeader(QString(), AmbrelLinearGradient(46));
    m_heading = headerLabel();

    auto *main = new QVBoxLayout(mainFrame());
    main->setContentsMargins(20, 20, 20, 20);
    main->setSpacing(5);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_upButton = new QToolButton(mainFrame());
    m_upButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_upButton->setAutoRaise(true);
    m_downButton = new QToolButton(mainFrame());
    m_downButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_downButton->setAutoRaise(true);
    // The chooser's list holds title rows, so its list is its model.
    m_chooser = new QComboBox(mainFrame());
    m_chooser->setObjectName(QStringLiteral("properties-dialog-configuration-combo:flat"));
    m_chooser->setDuplicatesEnabled(false);
    m_chooser->setInsertPolicy(QComboBox::NoInsert);
    m_chooserList = new QListWidget(m_chooser);
    m_chooser->setModel(m_chooserList->model());
    m_chooser->setView(m_chooserList);
    m_chooser->setFocusPolicy(Qt::NoFocus);
    m_searchBox = new SearchBox(mainFrame(), "properties-dialog-filter:flat", 2);
    m_searchBox->lineEdit->setPlaceholderText(QStringLiteral("Search Options"));
    m_searchBox->setMinimumWidth(50);
    m_modifiedSwitch = new QCheckBox(QStringLiteral("Show Modified Options Only"), mainFrame());
    top->addWidget(m_upButton);
    top->addWidget(m_downButton);
    top->addWidget(m_chooser);
    top->addWidget(m_searchBox);
    top->addWidget(m_modifiedSwitch);
    main->addLayout(top);

    auto *split = new AmbrelSplitter(Qt::Horizontal, mainFrame(), "MainSplitter");
    main->addWidget(split, 100);
    m_pageTree = new AmbrelListView(split);
    m_pageTree->header()->hide();
    m_pageTree->addColumn(QStringLiteral("page"));
    m_pageTree->setResizeMode(Q3ListView::LastColumn);
    m_pageTree->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pageTree->setLineWidth(1);
    m_pageTree->setContentsMargins(1, 1, 1, 1);
    m_pageTree->listFlags = 0x200;
    m_pageTree->setItemMargin(1);
    m_pageTree->setRootIsDecorated(true);
    m_pageTree->setAllColumnsShowFocus(true);
    m_pageTree->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    m_pageTree->setSorting(0, true);

    auto *right = new AmbrelSplitter(Qt::Vertical, split, "PropertiesSplitter");
    // The list gets the dialog itself, so that a changed value can ask it for a rebuild.
    m_propertyList = new PropertyListDialogPropertyListView(
            right, "properties-dialog-list-view", AmbrelListView::StoreColumnWidths, this);
    m_propertyList->setResizeMode(Q3ListView::LastColumn);
    m_propertyList->compactGroupRows = false;
    m_propertyList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_propertyList->setLineWidth(1);
    m_propertyList->setContentsMargins(1, 1, 1, 1);
    m_description = new QTextBrowser(right);
    m_description->setBackgroundRole(QPalette::Base);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing() + 16);
    m_description->setAcceptRichText(true);
    m_description->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_description->setLineWidth(1);
    m_description->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout(buttonFrame());
    buttons->setContentsMargins(11, 11, 11, 11);
    buttons->setSpacing(8);
    buttons->addStretch(100);
    auto *ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    connect(m_upButton, &QToolButton::clicked, this, &PropertyListDialog::up);
    connect(m_downButton, &QToolButton::clicked, this, &PropertyListDialog::down);
    // activated comes from the user's choice alone, so setCurrentIndex in fillConfigurations
    // starts no rebuild; whoever calls that function calls configurationChanged afterwards.
    connect(m_chooser,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &PropertyListDialog::configurationChanged);
    connect(m_searchBox->lineEdit,
            &QLineEdit::textChanged,
            this,
            &PropertyListDialog::searchTextChanged);
    connect(m_modifiedSwitch,
            &QCheckBox::stateChanged,
            this,
            &PropertyListDialog::showModifiedStateChanged);
    // These two connections are matched by their text at run time: after renaming a slot or
    // changing its parameters, the compiler gives no error and the connection just fails.
    connect(m_pageTree, SIGNAL(selectionChanged()), this, SLOT(groupSelected()));
    connect(m_propertyList,
            SIGNAL(selectionChanged(Q3ListViewItem *)),
            this,
            SLOT(propertySelected(Q3ListViewItem *)));
    connect(ok, &QPushButton::clicked, this, &PropertyListDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PropertyListDialog::reject);

    // The order matters: configurationChanged reads the configuration from the chooser, which must
    // be filled by then. The widgets these calls use have all been created above.
    updateHeading();
    fillConfigurations(configuration);
    configurationChanged();
}

PropertyListDialog::~PropertyListDialog()
{
    // The rows point into the lists: they go first.
    m_propertyList->clear();
    // These are the lists configurationChanged has replaced since the dialog was opened.
    qDeleteAll(m_retired);
    m_retired.clear();
    // The list shown last is the dialog's too: nobody else would free it.
    delete m_values;
    m_values = nullptr;
}

void PropertyListDialog::updateHeading()
{
    m_heading->setText(ProjectElement::kindName(m_element) + QStringLiteral(" '")
                       + (m_element ? m_element->displayName() : QString())
                       + QStringLiteral("' Options"));
    // The way up depends on the element's parent, the way down on the elements left behind by up:
    // the first entry of the stack is the one down would show next.
    ProjectElement *parent = m_element ? m_element->parentElement() : nullptr;
    m_upButton->setEnabled(parent != nullptr);
    m_upButton->setToolTip(parent ? QStringLiteral("Show Options for ") + elementTitle(parent)
                                  : QString());
    ProjectElement *below = m_downStack.isEmpty() ? nullptr : m_downStack.first();
    m_downButton->setEnabled(below != nullptr);
    m_downButton->setToolTip(below ? QStringLiteral("Show Options for ") + elementTitle(below)
                                   : QString());
}

// Refills the chooser and selects a row without loading values. With Debug and Release visible and
// Internal hidden, row 0 is the public title, 1 Debug, 2 Release, 3 the private title, 4 Common
// and 5 Internal; a preferred "Release" selects row 2.
void PropertyListDialog::fillConfigurations(const QString &preferred)
{
    // Read before the list is cleared, which loses both.
    const int oldIndex = m_chooser->currentIndex();
    const QString oldText = m_chooser->currentText();
    m_chooserList->clear();
    new ListBoxTitleQt4(m_chooserList, QStringLiteral("Public Configurations"));

    ProjectSystem *system = ProjectSystem::instance();
    // The solution nearest to the element decides which configurations are offered; the system's
    // own solution serves when there is none.
    ProjectElement *solution = m_element ? m_element->nearestSolution() : nullptr;
    if (!solution && system)
        solution = system->solution();
    QStringList visible;
    QStringList hidden;
    if (system && solution) {
        visible = system->configurationNames(solution, ProjectSystem::Visible);
        hidden = system->configurationNames(solution, ProjectSystem::Hidden);
    }
    visible.removeAll(commonConfiguration);
    hidden.removeAll(commonConfiguration);
    visible.sort();
    hidden.sort();
    // The public section is never left empty. Common then stands in both sections, as rows 1 and
    // 3, and the search below stops at the first.
    if (visible.isEmpty())
        visible.append(commonConfiguration);
    for (const QString &name : visible)
        new QListWidgetItem(QIcon(*blueSquarePixmap()), name, m_chooserList);
    new ListBoxTitleQt4(m_chooserList, QStringLiteral("Private Configurations"));
    // Added after sorting, so that it leads the section whatever the other names are.
    hidden.prepend(commonConfiguration);
    for (const QString &name : hidden)
        new QListWidgetItem(QIcon(*greenSquarePixmap()), name, m_chooserList);

    // Without a preference the former choice is kept, unless it was row 0, whose text is a title
    // and not a configuration.
    QString wanted = preferred;
    if (wanted.isEmpty() && oldIndex != 0)
        wanted = oldText;
    // Row 0 remains when nothing matches; configurationInForce reads that as "no choice made".
    int index = 0;
    if (!wanted.isEmpty()) {
        for (int i = 0; i < m_chooserList->count(); ++i) {
            QListWidgetItem *item = m_chooserList->item(i);
            // The flag test passes over a row that cannot be selected, even if its text equals the
            // wanted name.
            if (item->text() == wanted && (item->flags() & Qt::ItemIsSelectable)) {
                index = i;
                break;
            }
        }
    }
    m_chooser->setCurrentIndex(index);
}

// Index 0 is the title of the public section and -1 an empty chooser; in both cases the active
// configuration of the project applies.
QString PropertyListDialog::configurationInForce() const
{
    if (m_chooser->currentIndex() > 0)
        return m_chooser->currentText();
    return ProjectServices::activeConfiguration();
}

// Rebuilds tree and values for the configuration in force. The selection is carried over by its
// text, because the rows themselves are deleted here; the text must therefore be copied before the
// tree is cleared.
void PropertyListDialog::configurationChanged()
{
    Q3ListViewItem *selected = m_pageTree->selectedItem();
    const QString remembered = selected ? selected->text(0) : QString();
    m_pageTree->clear();
    // The rows of the property list point into the list being retired: they go too.
    m_propertyList->clear();
    // The old list is put aside rather than deleted; the destructor frees it.
    if (m_values)
        m_retired.append(m_values);
    m_values = nullptr;

    ProjectValueServices::Services &services = Service<ProjectValueServices::Services>::get();
    const QString configuration = configurationInForce();
    PropertyValueList *made = services.propertyValues(m_element, configuration);
    // The adjusting step may hand back the same list or another one. If it is another, the first
    // is kept for deletion as well; if it is the same, retiring it would delete it twice, since
    // m_values is freed on its own.
    m_values = services.adjustPropertyValues(made, m_element, configuration);
    if (made && made != m_values)
        m_retired.append(made);

    Q3ListViewItem *chosen = nullptr;
    // Builds the two levels from the values in their order. A first value on page P in group A
    // adds rows for both, a second in group A adds nothing, and one in group B adds B under P.
    // Values without a page are passed over, and the page "Properties" gets no row. With no list
    // at all the tree stays empty.
    for (uint i = 0; m_values && i < m_values->count(); ++i) {
        const PropertyValue *value = m_values->at(i);
        const PropertyClass *c = value ? value->propertyClass() : nullptr;
        if (!c || c->page().isEmpty())
            continue;
        Q3ListViewItem *pageRow = nullptr;
        for (Q3ListViewItem *row = m_pageTree->firstChild(); row; row = row->nextSibling()) {
            if (row->text(0) == c->page()) {
                pageRow = row;
                break;
            }
        }
        Q3ListViewItem *added = nullptr;
        if (pageRow) {
            bool hasGroup = false;
            for (Q3ListViewItem *row = pageRow->firstChild(); row; row = row->nextSibling())
                hasGroup = hasGroup || row->text(0) == c->group();
            if (!hasGroup)
                added = new AmbrelListViewItem(pageRow, nullptr, c->group());
        } else if (c->page() != QLatin1String("Properties")) {
            auto *page = new AmbrelListViewItem(m_pageTree, m_pageTree->lastItem(), c->page());
            page->setOpen(true);
            if (c->page() == QLatin1String("General"))
                page->setOrder(-1);
            added = new AmbrelListViewItem(page, nullptr, c->group());
        }
        // The first new group with the remembered text wins, even if another page has a group of
        // the same name, since the page is not remembered.
        if (added && !chosen && !remembered.isEmpty() && added->text(0) == remembered)
            chosen = added;
    }
    // Page rows are tried only after the groups, so a name used by both selects the group.
    if (!chosen && !remembered.isEmpty()) {
        for (Q3ListViewItem *row = m_pageTree->firstChild(); row; row = row->nextSibling()) {
            if (row->text(0) == remembered) {
                chosen = row;
                break;
            }
        }
    }
    if (chosen) {
        // With signals on, setSelected would run groupSelected here and the list would be filled
        // twice; the direct call below does it once, and also when no row was chosen.
        m_pageTree->blockSignals(true);
        m_pageTree->setSelected(chosen, true);
        m_pageTree->setCurrentItem(chosen);
        m_pageTree->blockSignals(false);
    }
    groupSelected();
}

// Fills the property list for the selected row. A row with a parent is a group and takes its page
// from that parent; a top row gives a page with an empty group; without a selection both are
// empty. The search text and the switch for modified options are read afresh on each call, so
// callers pass nothing.
void PropertyListDialog::groupSelected()
{
    Q3ListViewItem *selected = m_pageTree->selectedItem();
    QString page;
    QString group;
    if (selected && selected->parent()) {
        group = selected->text(0);
        page = selected->parent()->text(0);
    } else if (selected) {
        page = selected->text(0);
    }
    m_propertyList->populate(m_values,
                             page,
                             m_searchBox->lineEdit->text(),
                             true,
                             group,
                             m_modifiedSwitch->isChecked());
    if (selected && selected->parent()) {
        // A group without a name is looked up under the heading "(Miscellaneous)". Its first
        // property becomes current, so that the description below has something to show.
        Q3ListViewItem *groupRow = m_propertyList->findGroupRow(
                group.isEmpty() ? QStringLiteral("(Miscellaneous)") : group);
        if (groupRow && groupRow->firstChild()) {
            m_propertyList->setCurrentItem(groupRow->firstChild());
            m_propertyList->setSelected(groupRow->firstChild(), true);
            m_propertyList->ensureItemVisible(groupRow->firstChild());
        }
    } else {
        m_propertyList->setFocus(Qt::OtherFocusReason);
    }
    // Called directly, so that the description follows the new rows even if the list has not
    // signalled a selection.
    propertySelected(m_propertyList->currentItem());
}

void PropertyListDialog::searchTextChanged()
{
    groupSelected();
    // groupSelected can move the focus to the property list; without this line the user could lose
    // the search box after typing one character.
    m_searchBox->lineEdit->setFocus(Qt::OtherFocusReason);
}

void PropertyListDialog::showModifiedStateChanged(int)
{
    // Deferred, so that the check box has finished handling the click before tree and list are
    // rebuilt.
    QTimer::singleShot(0, this, &PropertyListDialog::configurationChanged);
}

// Ignores its argument and reads the list's current item, so a direct call and the signal give the
// same result.
void PropertyListDialog::propertySelected(Q3ListViewItem *)
{
    Q3ListViewItem *item = m_propertyList->currentItem();
    // The list holds group rows too. The cast is valid only after rtti has confirmed a property
    // row; other rows, or none, lead to the "(No Property)" text.
    auto *row = item && item->rtti() == PropertyListViewItem::Rtti
                        ? static_cast<PropertyListViewItem *>(item)
                        : nullptr;
    if (!row || !row->propertyValue()) {
        m_description->setHtml(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    QString html = QStringLiteral("<p><b>") + row->propertyValue()->propertyClass()->shortText()
                   + QStringLiteral("</b><p>") + row->propertyValue()->description();
    // The inheritance section is left out altogether when the row has no such text.
    const QString inherits = row->inheritanceText();
    if (!inherits.isEmpty())
        html += QStringLiteral("<p><b>Inherits</b><p>") + inherits;
    m_description->setHtml(html);
}

// Going from file F to project P and on to solution S leaves the stack as P, F, with the latest
// element first; down then returns to P and after that to F.
void PropertyListDialog::up()
{
    ProjectElement *parent = m_element ? m_element->parentElement() : nullptr;
    if (!parent)
        return;
    // Taken before the chooser is refilled, and passed on so that the new element opens in the
    // same configuration. If no row had been chosen, this is the active configuration, which then
    // becomes an explicit choice if the list offers it.
    const QString configuration = configurationInForce();
    m_downStack.prepend(m_element);
    m_element = parent;
    updateHeading();
    fillConfigurations(configuration);
    configurationChanged();
}

void PropertyListDialog::down()
{
    if (m_downStack.isEmpty())
        return;
    const QString configuration = configurationInForce();
    // Takes the element off the stack, so updateHeading already describes the next step down, or
    // disables the button when none is left.
    m_element = m_downStack.takeFirst();
    updateHeading();
    fillConfigurations(configuration);
    configurationChanged();
}
