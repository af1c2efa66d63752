/*
 * Implements a two-column list of property values, with one property row per value under a title
 * row per group. populate() filters the values, finds or makes the group row for each one that
 * passes, and hangs a property row below it. Signals wired in initialize() then drive the view: a
 * new current row updates its adornments, and presses and double clicks toggle, focus or edit. The
 * context menu commands work on whatever row is current and look its value up again through
 * currentProjectValue(). The two free functions at the end turn a property into a file path and
 * open it.
 */
#include "propertyeditors/propertylistview.h"

#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/projectvalueservices.h"
#include "propertyeditors/propertylistviewitem.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QStringList>

namespace {

// Group titles double as keys: groupRow() finds a group by its visible text, so a class whose own
// group has one of these names shares the same title row.
const QString favoritesGroup = QStringLiteral("(Favorites)");
const QString miscellaneousGroup = QStringLiteral("(Miscellaneous)");

// The lower-cased texts a search word may occur in: short text, description and the stored
// enumeration texts.
QString classSearchText(const PropertyClass *c)
{
    // The parts are joined with spaces and search words contain none, so a word can't match across
    // the end of one part and the start of the next.
    QString text = c->shortText() + QLatin1Char(' ') + c->longText();
    const QStringList enumerations = c->enumerations();
    if (!enumerations.isEmpty())
        text += QLatin1Char(' ') + enumerations.join(QLatin1Char(' '));
    return text.toLower();
}

} // namespace

PropertyListViewDynamicTip::PropertyListViewDynamicTip(QWidget *viewport, PropertyListView *view)
    : QTx::ToolTip(viewport)
    , m_view(view)
{}

// The position is in viewport coordinates, as itemAt() expects, which is why the tip is attached
// to the viewport and not to the view. Group rows and rows without an inheritance text show no
// tip.
void PropertyListViewDynamicTip::maybeTip(const QPoint &position)
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(m_view->itemAt(position));
    if (!row)
        return;
    const QString text = row->inheritanceText();
    if (!text.isEmpty())
        tip(m_view->itemRect(row), text);
}

PropertyListView::PropertyListView(QWidget *parent, const char *name, int flags)
    : AmbrelListView(parent, name, Qt::WindowFlags(), flags)
{
    initialize();
}

PropertyListView::~PropertyListView()
{
    // Rows call back into the view while they go; they must go before the view's parts.
    m_tip.reset();
    Q3ListView::clear();
}

void PropertyListView::initialize()
{
    listFlags = 0x100;
    compactGroupRows = true;
    showBadges = true;
    // With no indentation and no root decoration there is no expander to click, so itemPressed()
    // opens and closes groups itself.
    setTreeStepSize(0);
    setRootIsDecorated(false);
    setEmptyText(QStringLiteral("No matches"), 33, -1.0f);
    header()->setMovingEnabled(false);
    header()->setClickEnabled(true);
    // A click on a header never re-sorts: groups and rows keep their fixed order.
    disconnect(header(), &Q3Header::sectionClicked, this, nullptr);
    setResizePolicy(Q3ScrollView::Manual);
    addColumn(QStringLiteral("Option"));
    addColumn(QStringLiteral("Value"));
    m_tip = std::make_unique<PropertyListViewDynamicTip>(viewport(), this);
    setAllColumnsShowFocus(true);
    connect(this,
            SIGNAL(pressed(Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(itemPressed(Q3ListViewItem *, const QPoint &, int)));
    connect(this,
            SIGNAL(doubleClicked(Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(itemDoubleClicked(Q3ListViewItem *, const QPoint &, int)));
    connect(this,
            SIGNAL(currentChanged(Q3ListViewItem *)),
            this,
            SLOT(updateAdornments(Q3ListViewItem *)));
    // Slots run in the order they were connected, so the adornments are up to date before
    // listeners hear selectionChanged(). itemPressed() emits that signal too, so a listener can be
    // told about the same row more than once.
    connect(this,
            SIGNAL(currentChanged(Q3ListViewItem *)),
            this,
            SIGNAL(selectionChanged(Q3ListViewItem *)));
    connect(this,
            SIGNAL(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)));
    connect(this, SIGNAL(expanded(Q3ListViewItem *)), this, SLOT(saveGroupSettings()));
    connect(this, SIGNAL(collapsed(Q3ListViewItem *)), this, SLOT(saveGroupSettings()));
    setSorting(0, true);
    setHScrollBarMode(Q3ScrollView::AlwaysOff);
    setVScrollBarMode(Q3ScrollView::Auto);
}

// Rebuilds the list from scratch. The filters add up: a value must pass each one that is given,
// and an empty page, group or search text filters nothing. A null list leaves the view empty. The
// rows refer to the caller's values, so the list has to outlive them.
void PropertyListView::populate(PropertyValueList *values,
                                const QString &page,
                                const QString &searchText,
                                bool noFavorites,
                                const QString &group,
                                bool setOnly)
{
    // This has to come before clear(), while the current row still exists.
    if (PropertyListViewItem *row = PropertyListViewItem::fromItem(currentItem()))
        row->hideAdornments();
    clear();
    if (!values)
        return;

    // Blank input yields no words and so no filtering; "  Foo bar " yields "foo" and "bar".
    const QStringList words = searchText.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool favoritesShown = !noFavorites && showFavorites();
    for (uint i = 0; i < values->count(); ++i) {
        PropertyValue *value = values->at(i);
        const PropertyClass *c = value ? value->propertyClass() : nullptr;
        if (!c)
            continue;
        if (!page.isEmpty() && c->page() != page)
            continue;
        if (!group.isEmpty() && c->group() != group)
            continue;
        if (!words.isEmpty()) {
            const QString classText = classSearchText(c);
            const QString valueText = value->value().toLower();
            // Every word must occur, but each may be found in a different place. Searching "debug
            // path" finds a property titled "Output Path" with the value "bin/Debug": "path" is in
            // the class text and "debug" in the value.
            bool all = true;
            for (const QString &word : words) {
                if (!classText.contains(word) && !valueText.contains(word)) {
                    all = false;
                    break;
                }
            }
            if (!all)
                continue;
        }
        // Tested last, so the look-up across the project runs only for values that passed the
        // other filters.
        if (setOnly && !isPropertyValueSetAnywhere(value))
            continue;
        // A favourite moves to the favourites group instead of being listed twice. The group
        // filter above compared the class's own group, so a favourite still passes under that
        // name.
        QString groupName = c->group().isEmpty() ? miscellaneousGroup : c->group();
        if (favoritesShown && isFavorite(c->name()))
            groupName = favoritesGroup;
        // Group rows are made on demand, so a group whose values were all filtered out gets no
        // title.
        Q3ListViewItem *parentRow = groupRow(groupName);
        auto *row = new PropertyListViewItem(parentRow, nullptr, value, showBadges);
        row->setOrder(c->order());
    }
    // The row made current while it was being inserted could not make its editor yet.
    if (PropertyListViewItem::fromItem(currentItem()))
        updateAdornments(currentItem());
}

// Walks the top level only, so a property row with the same text is never taken for a group.
Q3ListViewItem *PropertyListView::findGroupRow(const QString &name) const
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == name)
            return item;
    }
    return nullptr;
}

Q3ListViewItem *PropertyListView::groupRow(const QString &name)
{
    if (Q3ListViewItem *existing = findGroupRow(name))
        return existing;
    // The new row goes after the last top-level row; in an empty view there is none and last stays
    // null.
    Q3ListViewItem *last = firstChild();
    while (last && last->nextSibling())
        last = last->nextSibling();
    auto *row = new AmbrelListViewItem(this, last);
    row->setBold(true);
    row->setText(0, name);
    row->setRenderStyle(compactGroupRows ? AmbrelListViewItem::LightGroup
                                         : AmbrelListViewItem::Title);
    row->setOpen(true);
    row->setPixmap(0, *blueDotPixmap());
    // Fixed orders rank the three special groups among themselves, whichever of them is created
    // first.
    if (name == favoritesGroup)
        row->setOrder(-3);
    else if (name == QLatin1String("(Information)"))
        row->setOrder(-2);
    else if (name == QLatin1String("(Build Macro Values)"))
        row->setOrder(-1);
    return row;
}

// Matches the text shown in the first column, not the class name that favourites use. The search
// covers group rows as well and stops at the first match; without a match the current row stays as
// it is.
void PropertyListView::selectProperty(const QString &name)
{
    if (currentItem() && currentItem()->text(0) == name)
        return;
    for (Q3ListViewItemIterator it(this); it.current(); ++it) {
        if (it.current()->text(0) == name) {
            setCurrentItem(it.current());
            return;
        }
    }
}

// Favourites are off in this implementation, so populate() builds no favourites group and
// createContextMenu() offers no favourite command.
bool PropertyListView::showFavorites()
{
    return false;
}

bool PropertyListView::isFavorite(const QString &name)
{
    return favorites().contains(name);
}

QStringList PropertyListView::favorites()
{
    return QStringList();
}

void PropertyListView::setFavorites(const QStringList &names)
{
    Q_UNUSED(names)
}

// Does nothing here; PropertyListDialogPropertyListView overrides it to refresh its dialog after a
// change.
void PropertyListView::propertyValueChanged(PropertyValue *value)
{
    Q_UNUSED(value)
}

void PropertyListView::clear()
{
    // Forgotten before the rows are deleted, so that it can't be left pointing at one of them.
    hoverItem = nullptr;
    Q3ListView::clear();
}

void PropertyListView::setCurrentItem(Q3ListViewItem *item)
{
    Q3ListView::setCurrentItem(item);
}

void PropertyListView::resizeEvent(QResizeEvent *event)
{
    Q3ListView::resizeEvent(event);
}

// The position arrives in global coordinates. A press in the first column less than 20 pixels from
// the viewport's left edge toggles the row: x = 12 does, x = 20 does not. A press elsewhere on a
// property row moves the focus to its editor.
void PropertyListView::itemPressed(Q3ListViewItem *item, const QPoint &position, int column)
{
    if (!item)
        return;
    const QPoint local = viewport()->mapFromGlobal(position);
    if (column == 0 && local.x() < 20) {
        item->setOpen(!item->isOpen());
    } else if (PropertyListViewItem *row = PropertyListViewItem::fromItem(item)) {
        row->focusEditor();
    }
    emit selectionChanged(item);
}

void PropertyListView::itemDoubleClicked(Q3ListViewItem *item, const QPoint &position, int column)
{
    Q_UNUSED(position)
    PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    // Group rows, presses outside the two columns and read-only values don't open the dialog.
    if (!row || (column != 0 && column != 1) || !row->propertyValue()
        || row->propertyValue()->isReadOnly())
        return;
    row->editPropertyUsingDialog();
}

// Returns null for a group row or a value that is not a project value, so callers must check. The
// commands act on the current row, not on the item passed in, so the item should be current when
// the menu runs.
std::unique_ptr<AmbrelPopupMenu> PropertyListView::createContextMenu(Q3ListViewItem *item)
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    if (!row || !ProjectValueServices::isProjectValue(row->propertyValue()))
        return nullptr;
    PropertyValue *value = row->propertyValue();
    const PropertyClass *c = value->propertyClass();
    auto menu = std::make_unique<AmbrelPopupMenu>(this);
    // An inherited value sets nothing of its own that could be removed.
    if (!value->isInherited())
        menu->insertItem(QStringLiteral("&Use Inherited Value"), this, SLOT(useInheritedValue()));
    if (c->type() == PropertyClass::Location || c->type() == PropertyClass::LocationAlt) {
        menu->insertItem(QStringLiteral("&Open"), this, SLOT(openFileFromProperty()));
        // This is the text before macro expansion. "$(PackagesDir)/a.h" gets the Import command,
        // while the same file written as a full path does not.
        const QString text = value->value();
        if (text.startsWith(QLatin1String("$(PackagesDir)"))
            || text.startsWith(QLatin1String("$(AmbrelDir)")))
            menu->insertItem(QStringLiteral("I&mport"), this, SLOT(importFileFromProperty()));
    }
    if (showFavorites()) {
        menu->insertItem(QIcon(*favoriteStarPixmap()),
                         isFavorite(c->name()) ? QStringLiteral("Forget &Favorite")
                                               : QStringLiteral("Make &Favorite"),
                         this,
                         SLOT(toggleFavorite()));
    }
    menu->insertItem(QStringLiteral("&Copy Property Value"), this, SLOT(copyPropertyValue()));
    menu->insertItem(QStringLiteral("Copy Property &Name"), this, SLOT(copyPropertyName()));
    menu->insertItem(
            QStringLiteral("Copy Property &Save Name"), this, SLOT(copyPropertySaveName()));
    menu->insertItem(QStringLiteral("Copy Property as &XML Attribute"),
                     this,
                     SLOT(copyPropertyXMLAttribute()));
    return menu;
}

void PropertyListView::contextMenuRequested(Q3ListViewItem *item, const QPoint &position, int)
{
    // The pointer keeps the menu alive until exec() returns, then deletes it.
    std::unique_ptr<AmbrelPopupMenu> menu = createContextMenu(item);
    if (menu)
        menu->exec(position);
}

// Empty here, but initialize() connects to it by name, so renaming it would break those
// connections at run time and not at compile time.
void PropertyListView::saveGroupSettings() {}

// The common entry point of the menu commands. Either output pointer may be null, and neither
// target is touched when the result is null. The returned value still belongs to the list given to
// populate().
PropertyValue *PropertyListView::currentProjectValue(ProjectElement **element,
                                                     QString *configuration) const
{
    PropertyListViewItem *row = PropertyListViewItem::fromItem(currentItem());
    ProjectValueServices::ProjectValueInfo info;
    if (!row || !ProjectValueServices::projectValueInfo(row->propertyValue(), &info))
        return nullptr;
    if (element)
        *element = info.element;
    if (configuration)
        *configuration = info.configuration;
    return row->propertyValue();
}

// Called after a command has changed the value without going through the row's editor, so the
// adornments are put away and the row is drawn again.
void PropertyListView::refreshCurrentRow()
{
    if (PropertyListViewItem *row = PropertyListViewItem::fromItem(currentItem())) {
        row->hideAdornments();
        row->repaint();
    }
}

void PropertyListView::toggleFavorite()
{
    PropertyValue *value = currentProjectValue(nullptr, nullptr);
    if (!value)
        return;
    // The class name is the key that isFavorite() looks up in populate(). This method does not
    // move the row itself; regrouping takes another populate().
    const QString name = value->propertyClass()->name();
    QStringList names = favorites();
    if (names.contains(name))
        names.removeAll(name);
    else
        names.append(name);
    setFavorites(names);
}

void PropertyListView::copyPropertyValue()
{
    if (PropertyValue *value = currentProjectValue(nullptr, nullptr))
        QApplication::clipboard()->setText(value->value());
}

void PropertyListView::copyPropertyName()
{
    PropertyValue *value = currentProjectValue(nullptr, nullptr);
    if (!value)
        return;
    const PropertyClass *c = value->propertyClass();
    // Builds "Page > Group > Title" and leaves out an empty part together with its separator: page
    // "Build", no group and title "Output" give "Build > Output".
    QString text = c->page();
    if (!c->page().isEmpty())
        text += QStringLiteral(" > ");
    text += c->group();
    if (!c->group().isEmpty())
        text += QStringLiteral(" > ");
    text += c->shortText();
    QApplication::clipboard()->setText(text);
}

void PropertyListView::copyPropertySaveName()
{
    if (PropertyValue *value = currentProjectValue(nullptr, nullptr))
        QApplication::clipboard()->setText(value->propertyClass()->name());
}

void PropertyListView::copyPropertyXMLAttribute()
{
    PropertyValue *value = currentProjectValue(nullptr, nullptr);
    if (!value)
        return;
    QApplication::clipboard()->setText(QLatin1Char('"') + value->propertyClass()->name()
                                       + QStringLiteral("\" = \"") + value->value()
                                       + QLatin1Char('"'));
}

void PropertyListView::useInheritedValue()
{
    PropertyValue *value = currentProjectValue(nullptr, nullptr);
    if (!value)
        return;
    // Goes through the registered service, so the project window's implementation is used when
    // there is one. The row is refreshed afterwards because only then does the value give its
    // inherited text.
    Service<ProjectValueServices::Services>::get().useInheritedValue(value);
    refreshCurrentRow();
}

void PropertyListView::importFileFromProperty()
{
    PropertyValue *value = currentProjectValue(nullptr, nullptr);
    if (!value)
        return;
    Service<ProjectValueServices::Services>::get().importFile(value);
    refreshCurrentRow();
}

void PropertyListView::openFileFromProperty()
{
    ProjectElement *element = nullptr;
    QString configuration;
    if (PropertyValue *value = currentProjectValue(&element, &configuration))
        openFileFromPropertyValue(element, value->propertyClass(), configuration);
}

// Returns an empty string when the property can't be turned into a path. It does not check that
// the file exists. With the project directory "/work/app", "src/main.c" becomes
// "/work/app/src/main.c", and an absolute path comes back unchanged.
QString propertyValueFilePath(ProjectElement *element,
                              const PropertyClass *propertyClass,
                              const QString &configuration)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !propertyClass)
        return QString();
    // Macros are expanded before the test for a relative path, because a value that begins with a
    // macro looks relative until the macro is replaced.
    const QString text = system->expandedPropertyValue(element, propertyClass, configuration);
    if (text.isEmpty())
        return QString();
    if (!QDir::isRelativePath(text))
        return text;
    // A relative name follows its project; outside any project it follows the solution. With
    // neither it cannot be located (never the file-system root).
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    const QString base = project ? system->projectDirectory(project) : system->solutionDirectory();
    if (base.isEmpty())
        return QString();
    return base + QLatin1Char('/') + text;
}

void openFileFromPropertyValue(ProjectElement *element,
                               const PropertyClass *propertyClass,
                               const QString &configuration)
{
    // A property without a usable path is passed over silently.
    const QString file = propertyValueFilePath(element, propertyClass, configuration);
    if (!file.isEmpty())
        Service<MainWindowInterface>::get().openFile(Path(file), 0);
}
