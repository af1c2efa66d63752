/*
 * Builds menus, toolbars, strips and panels from an XML description. populate() looks up a named
 * definition, and iterateAndPopulate() walks its elements, with one branch or helper for each tag;
 * containers call back into the walk with the new widget as the target. Named objects come from
 * the action dictionary, so they must be registered before the description that uses them is
 * populated. Property items and sliders stay linked to their settings through maps keyed by item
 * id or slider, which are cleaned up when the widgets die. The message table is loaded separately
 * and takes no part in the walk.
 */
#include "properties/guibuilder.h"

#include "compat/q3action.h"
#include "compat/q3boxlayout.h"
#include "compat/q3frame.h"
#include "compat/q3popupmenu.h"
#include "compat/q3toolbar.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "foundation/xml/xmlpp.h"
#include "properties/ambrelaction.h"
#include "properties/dropdownaction.h"
#include "properties/environmentsettings.h"
#include "properties/multiaction.h"
#include "properties/propertiesmainwindow.h"
#include "properties/propertyclass.h"
#include "properties/propertytrace.h"
#include "properties/propertyvalue.h"
#include "properties/toolbardecoration.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelslider.h"
#include "widgets/classnames.h"
#include "widgets/fluentpanel.h"
#include "widgets/imagecatalogue.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/menutitle.h"
#include "widgets/menuwidget.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/svgiconengine.h"
#include "widgets/texticonlabel.h"
#include "widgets/widgetstrip.h"
#include "widgets/widgetstripseparator.h"

#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QXmlStreamReader>

// The constructor does not set this pointer; the destructor clears it if it still names the
// builder being destroyed.
GUIBuilder *guiBuilder = nullptr;
// Set by populate() from the type of the outermost widget and read by recordContainer(). It keeps
// its value through the nested calls, so submenus deep below a menu bar are recorded while the
// menus of a toolbar are not.
bool populatingMenuBar = false;

namespace {

const QString prefix = QStringLiteral("GUIBuilder::iterateAndPopulate(): ");
const QChar ellipsis(0x2026);

// Held as a QPointer because populateMenu() may delete the menu again when it turns out empty; the
// slot then reads as null instead of dangling.
QPointer<AmbrelPopupMenu> &fileVcsMenuSlot()
{
    static QPointer<AmbrelPopupMenu> menu;
    return menu;
}

QPointer<QWidget> &panelHostSlot()
{
    static QPointer<QWidget> host;
    return host;
}

// The test compares class names through the meta-object, so derived classes pass as well. The
// static_casts that follow such a test in this code depend on it, as do those after the four tests
// below.
bool isPopupMenu(const QWidget *widget)
{
    return widget->inherits("Q3PopupMenu");
}

bool isMenuBar(const QWidget *widget)
{
    return widget->inherits("QMenuBar");
}

bool isToolBar(const QWidget *widget)
{
    return widget->inherits("Q3ToolBar");
}

bool isStrip(const QWidget *widget)
{
    return widget->inherits("WidgetStrip");
}

bool isPanel(const QWidget *widget)
{
    return widget->inherits("FluentPanel");
}

bool isYes(const QString &text)
{
    return text.toLower() == QLatin1String("yes");
}

// Keeps menuContainers free of destroyed objects.
class ContainerGuard : public QObject
{
    Q_OBJECT

public:
    // The same object can be recorded several times; the unique connection keeps a single link to
    // forget() for it.
    void watch(QObject *object)
    {
        connect(object, &QObject::destroyed, this, &ContainerGuard::forget, Qt::UniqueConnection);
    }

public slots:
    // By the time destroyed() is emitted the derived parts of the object are gone, so the pointer
    // serves purely as a map key and is not dereferenced.
    void forget(QObject *object) { menuContainers().remove(object); }
};

ContainerGuard &containerGuard()
{
    static ContainerGuard guard;
    return guard;
}

} // namespace

// Maps a menu or action to the menu or menu bar it was placed in. The guard removes an entry when
// its key dies; when the container dies first the entry stays and its QPointer reads as null, so
// readers must check the value. Placing an object again overwrites its former container.
QMap<QObject *, QPointer<QWidget>> &menuContainers()
{
    static QMap<QObject *, QPointer<QWidget>> containers;
    return containers;
}

AmbrelPopupMenu *fileVcsMenu()
{
    return fileVcsMenuSlot();
}

void setPanelHost(QWidget *host)
{
    panelHostSlot() = host;
}

QWidget *panelHost()
{
    return panelHostSlot();
}

// A menu bar holds a single widget per corner, so the first call installs a MenuWidget with a
// horizontal row, and later calls append to that row from left to right. A corner widget of
// another type is replaced by the new row. Null arguments are ignored.
void addMenuBarCornerWidget(QMenuBar *menuBar, QWidget *widget)
{
    if (!menuBar || !widget)
        return;
    auto *corner = qobject_cast<MenuWidget *>(menuBar->cornerWidget(Qt::TopRightCorner));
    if (!corner) {
        corner = new MenuWidget(menuBar);
        auto *layout = new QHBoxLayout(corner);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        menuBar->setCornerWidget(corner, Qt::TopRightCorner);
    }
    static_cast<QBoxLayout *>(corner->layout())->addWidget(widget, 0);
}

GUIBuilder::GUIBuilder(QObject *parent)
    : QObject(parent)
{}

GUIBuilder::~GUIBuilder()
{
    if (guiBuilder == this)
        guiBuilder = nullptr;
}

QString GUIBuilder::message(const QString &key) const
{
    const auto it = m_messages.constFind(key);
    return it == m_messages.constEnd() ? QString() : it.value();
}

void GUIBuilder::setMessage(const QString &key, const QString &text)
{
    m_messages.insert(key, text);
}

bool GUIBuilder::loadMessages(const QString &fileName, QString *errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The caller may pass no error string, so each write to it is guarded. On a parse failure
        // the inner call has already filled the string, and the file name is then put in front.
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (!loadMessagesFromData(file.readAll(), errorText)) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(fileName, *errorText);
        return false;
    }
    return true;
}

bool GUIBuilder::loadMessagesFromData(const QByteArray &data, QString *errorText)
{
    // Read everything first, so that a damaged file leaves the table as it was.
    MessageTable read;
    QXmlStreamReader xml(data);
    // A syntax error is already set when the reader stops on malformed or empty data. The custom
    // error is raised just for well-formed XML with another root, so that the parser's own message
    // is kept.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("messages")) {
        if (!xml.hasError())
            xml.raiseError(QStringLiteral("the root element is not \"messages\""));
    } else {
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("message")) {
                // Skipping the whole element keeps the loop on the direct children of the root;
                // otherwise it would descend into the unknown element and read its children as if
                // they belonged to the table.
                xml.skipCurrentElement();
                continue;
            }
            const QString key = xml.attributes().value(QLatin1String("key")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!key.isEmpty())
                read.insert(key, text);
        }
    }
    if (xml.hasError()) {
        if (errorText) {
            *errorText = QStringLiteral("line %1, column %2: %3")
                                 .arg(xml.lineNumber())
                                 .arg(xml.columnNumber())
                                 .arg(xml.errorString());
        }
        return false;
    }
    // The new texts are merged into the table: a key that the data does not mention keeps its
    // earlier text, and a key repeated within the data ends up with its last text.
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        m_messages.insert(it.key(), it.value());
    return true;
}

bool GUIBuilder::loadDescription(const QString &fileName, QString *errorText)
{
    try {
        // loadXmlDocument() signals failure with an HException, here turned into a return value.
        // It runs before setDescription() is entered, so a failed load leaves the former
        // description in place.
        setDescription(loadXmlDocument(fileName, 0));
        return true;
    } catch (const HException &e) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(e.message);
        return false;
    }
}

// This is the entry point for a top-level widget. Nested definitions go straight to
// populateFromDefinition(), because coming through here would reset the menu bar flag to match the
// inner popup and stop its submenus from being recorded.
int GUIBuilder::populate(QWidget *widget, const QString &name)
{
    populatingMenuBar = widget && isMenuBar(widget);
    return populateFromDefinition(widget, name);
}

// Returns 1 if a definition of that name exists and 0 if not, also when the definition is already
// being built.
int GUIBuilder::populateFromDefinition(QWidget *widget, const QString &name)
{
    if (!widget)
        return 0;
    // m_building is the stack of definitions under construction. If A contains a menu B and the
    // definition of B asks for A again, the stack holds A and B, and the second A is refused here
    // instead of recursing without end.
    if (m_building.contains(name)) {
        propertyError(prefix + QStringLiteral("definition ") + name
                      + QStringLiteral(" is used within itself."));
        return 0;
    }
    // The definitions are indexed on first use, and later calls reuse the map for as long as the
    // flag stays set.
    if (!m_definitionsIndexed) {
        m_definitions = defineElements(m_description.firstChild());
        m_definitionsIndexed = true;
    }
    const QDomElement definition = m_definitions.value(name);
    const bool toolBar = widget->inherits(ClassName::AmbrelToolBar);
    if (!definition.isNull()) {
        if (definition.hasAttribute(QStringLiteral("caption")))
            widget->setWindowTitle(definition.attribute(QStringLiteral("caption")));
        const QString perspectives = QStringLiteral("kqb_perspectives");
        if (toolBar && definition.hasAttribute(perspectives)) {
            // The label is read from the window title, so the caption has to be applied first, as
            // it is above. The attribute is a comma-separated list of perspective names, and empty
            // parts are dropped.
            static_cast<Q3ToolBar *>(widget)->setLabel(widget->windowTitle());
            const QStringList names = definition.attribute(perspectives)
                                              .split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &perspective : names)
                Service<PropertiesMainWindow>::get().perspectiveToolbarProperty(
                        widget, perspective, true);
        }
        m_building.append(name);
        iterateAndPopulate(widget, definition.firstChild());
        m_building.removeLast();
    }
    // A toolbar gets its decoration even when no definition was found, and after its items when
    // there was one.
    if (toolBar)
        new ToolBarDecoration(widget);
    return definition.isNull() ? 0 : 1;
}

void GUIBuilder::recordContainer(QObject *object, QWidget *container)
{
    // Entries are made just for objects that land in a popup menu or menu bar while a menu bar is
    // being populated; everything else returns here unrecorded.
    if (!populatingMenuBar || !object || !(isPopupMenu(container) || isMenuBar(container)))
        return;
    menuContainers().insert(object, container);
    containerGuard().watch(object);
}

void GUIBuilder::iterateAndPopulate(QWidget *widget, const QDomNode &first)
{
    if (!widget || first.isNull())
        return;
    // The depth is a member, so it also counts levels reached through named definitions, which
    // come back to this method. It is raised and lowered around the walk, and the refusal comes
    // before the increment so that the count stays balanced.
    if (m_depth >= MaximumDepth) {
        propertyError(prefix + QStringLiteral("elements nested too deeply below <")
                      + first.parentNode().nodeName() + QStringLiteral(">"));
        return;
    }
    ++m_depth;
    iterateSiblings(widget, first);
    --m_depth;
}

void GUIBuilder::iterateSiblings(QWidget *widget, const QDomNode &first)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Comments and text between the elements are nodes as well, and they are passed over here.
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        if (tag == QLatin1String("option")) {
            populateOption(widget, element);
        } else if (tag == QLatin1String("property")) {
            // Without environment settings, or with a key they do not know, the element is skipped
            // without a message.
            PropertyValue *value = environmentSettings ? environmentSettings->valueByName(
                                           element.attribute(QStringLiteral("key")))
                                                       : nullptr;
            if (value)
                populatePropertyMenu(widget, value, element.attribute(QStringLiteral("title")));
        } else if (tag == QLatin1String("panel")) {
            // A panel goes to the registered panel host and not to the widget being populated;
            // with no host set, the element and its children are dropped. FluentPanel takes a
            // WidgetStrip as its parent, so for any other host the panel is made with a null strip
            // and reparented afterwards.
            if (QWidget *host = panelHost()) {
                auto *strip = qobject_cast<WidgetStrip *>(host);
                auto *panel = new FluentPanel(element.attribute(QStringLiteral("caption")), strip);
                if (!strip)
                    panel->setParent(host);
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("menu")) {
            populateMenu(widget, element);
        } else if (tag == QLatin1String("dropdown")) {
            populateDropdown(widget, element);
        } else if (tag == QLatin1String("item")) {
            populateItem(widget, element);
        } else if (tag == QLatin1String("stretch")) {
            if (isStrip(widget))
                static_cast<WidgetStrip *>(widget)->rowLayout->addStretch(100);
            else
                propertyError(prefix + QStringLiteral("bad widget for stretch"));
        } else if (tag == QLatin1String("space")) {
            populateSpace(widget, element);
        } else if (tag == QLatin1String("split")) {
            if (isStrip(widget))
                static_cast<WidgetStrip *>(widget)->nextLine();
        } else if (tag == QLatin1String("strip")) {
            // A menu holds actions, not child widgets, so the strip is wrapped in a widget action.
            // Its children are then populated with the strip as their target, which lets stretch,
            // split and space work inside a menu.
            if (isPopupMenu(widget)) {
                auto *strip = new WidgetStrip(widget);
                widget->addAction(new QTx::SingleWidgetAction(strip, widget));
                iterateAndPopulate(strip, element.firstChild());
            }
        } else if (tag == QLatin1String("stack")) {
            // The children still get the panel itself as their target. What puts them in the new
            // column is the currentColumn pointer, so it must be set before the walk goes on, and
            // it remains set afterwards.
            if (isPanel(widget)) {
                auto *panel = static_cast<FluentPanel *>(widget);
                panel->currentColumn = new Q3VBoxLayout(2);
                panel->columnsRow->addLayout(panel->currentColumn);
                iterateAndPopulate(widget, element.firstChild());
            }
        } else if (tag == QLatin1String("group")) {
            if (isPanel(widget)) {
                auto *panel = static_cast<FluentPanel *>(widget);
                auto *row = new Q3HBoxLayout();
                panel->column()->addLayout(row);
                // As with a stack, the children are given the panel and not the row, so the row
                // has to be published in replacementLayout before they are placed.
                panel->replacementLayout = row;
                iterateAndPopulate(widget, element.firstChild());
            }
        } else if (tag == QLatin1String("separator")) {
            populateSeparator(widget);
        } else if (tag == QLatin1String("tip")) {
            if (widget->inherits("AmbrelPopupMenu")) {
                auto *label = new TextIconLabel(widget);
                label->setText(0, element.attribute(QStringLiteral("text")));
                label->setPixmap(0, *infoPixmap());
                label->setBackgroundRole(QPalette::Base);
                QTx::insertSingleWidgetAction(widget, label, -1);
            }
        } else if (tag == QLatin1String("title")) {
            if (widget->inherits("AmbrelPopupMenu")) {
                auto *title = new MenuTitle(element.attribute(QStringLiteral("text")), widget);
                widget->addAction(new QTx::SingleWidgetAction(title, widget));
            }
        } else if (tag == QLatin1String("placeholder")) {
            if (widget->inherits("AmbrelPopupMenu"))
                static_cast<Q3PopupMenu *>(widget)->insertItem(
                        element.attribute(QStringLiteral("caption")));
        } else if (tag == QLatin1String("template")) {
            // An unknown tag is an error unless it starts with "x": renaming <item> to <xitem>
            // switches off the element and its children without a message, while <itemx> is
            // reported.
            populateTemplate(widget, element);
        } else if (!tag.startsWith(QLatin1Char('x'))) {
            propertyError(prefix + QStringLiteral("bad tag name <") + tag + QStringLiteral(">"));
        }
    }
}

void GUIBuilder::populateOption(QWidget *widget, const QDomElement &element)
{
    // The menu is passed to the action while still empty and filled last, through the same
    // pointer. The children therefore go into this popup and not into the widget that shows the
    // button.
    auto *menu = new AmbrelPopupMenu(widget);
    // Owned by the builder, which lives as long as the environment.
    auto *action = new DropdownAction(
            QString(), QIcon(), QString(), QKeySequence(), this, menu, "", false, 1);
    action->setPopupOnClick(true);
    action->setText(QStringLiteral("Options"));
    action->setIconSet(*chevronDownIcon());
    action->addTo(widget);
    iterateAndPopulate(menu, element.firstChild());
}

// The menu comes from one of three sources. A name found in the dictionary yields an existing
// menu, to which the element's children are added; an unknown name yields a new popup filled from
// the definition of that name, and the element's own children are not read; no name yields a popup
// filled from those children. The flag "made" marks the last two, since a menu that belongs to
// someone else must not be deleted or retitled here.
void GUIBuilder::populateMenu(QWidget *widget, const QDomElement &element)
{
    const QString name = element.attribute(QStringLiteral("name"));
    QMenu *menu = nullptr;
    bool made = false;
    if (!name.isEmpty()) {
        QObject *found = actionDictionary().find(name);
        if (found && found->inherits("Q3PopupMenu")) {
            menu = static_cast<QMenu *>(found);
            // A menu cannot hold itself or a menu around it.
            if (menu == widget || menu->isAncestorOf(widget)) {
                propertyError(prefix + name + QStringLiteral(" can't be placed into itself."));
                return;
            }
            iterateAndPopulate(menu, element.firstChild());
        } else if (found) {
            propertyError(prefix + name + QStringLiteral(" used in <menu>, but isn't a menu."));
            return;
        } else {
            auto *popup = new AmbrelPopupMenu(widget, name.toUtf8().constData());
            if (name == QLatin1String("FileVCSMenu"))
                fileVcsMenuSlot() = popup;
            populateFromDefinition(popup, name);
            menu = popup;
            made = true;
        }
    } else {
        menu = new AmbrelPopupMenu(widget);
        iterateAndPopulate(menu, element.firstChild());
        made = true;
    }
    // A new menu that received no actions is removed so that no dead entry appears; an existing
    // menu is kept even when empty.
    if (made && menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // The attribute on the element wins over the window title. For a menu built from a definition,
    // that title is the definition's own caption, so <menu name="M"/> with a definition captioned
    // "Tools" shows up as "Tools".
    const QString caption = element.hasAttribute(QStringLiteral("caption"))
                                    ? element.attribute(QStringLiteral("caption"))
                                    : menu->windowTitle();
    if (caption.isEmpty()) {
        propertyWarning(QStringLiteral("Empty menu caption"));
        if (made)
            delete menu;
        return;
    }
    if (made)
        menu->setWindowTitle(caption);
    if (isPopupMenu(widget)) {
        static_cast<Q3PopupMenu *>(widget)->insertItem(caption, menu);
    } else if (isMenuBar(widget)) {
        QAction *item = static_cast<QMenuBar *>(widget)->addMenu(menu);
        // Menu bar captions are padded with a space on each side, "File" becoming " File "; the
        // menu's own window title stays unpadded.
        item->setText(QLatin1Char(' ') + caption + QLatin1Char(' '));
    } else {
        propertyError(prefix
                      + QStringLiteral("adding a menu to widget '%1' which isn't a popup menu "
                                       "nor menu bar ")
                                .arg(widget->objectName()));
        return;
    }
    recordContainer(menu, widget);
}

// Joins an existing action and a menu into one split button on a toolbar or strip. The attributes,
// the target widget and the action are all checked before anything is created, so these refusals
// leave nothing behind to clean up.
void GUIBuilder::populateDropdown(QWidget *widget, const QDomElement &element)
{
    const QString actionName = element.attribute(QStringLiteral("action"));
    const QString menuName = element.attribute(QStringLiteral("menu"));
    if (actionName.isEmpty()) {
        propertyWarning(prefix + QStringLiteral("dropdown without action name."));
        return;
    }
    if (menuName.isEmpty()) {
        propertyWarning(prefix + QStringLiteral("dropdown without menu name."));
        return;
    }
    if (!isToolBar(widget) && !isStrip(widget)) {
        propertyWarning(prefix + QStringLiteral("dropdown not on toolbar or widget strip."));
        return;
    }
    QObject *found = actionDictionary().find(actionName);
    if (!found || !found->inherits("Q3Action")) {
        propertyError(prefix + QStringLiteral("dropdown action ")
                      + element.attribute(QStringLiteral("name"))
                      + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    auto *target = static_cast<Q3Action *>(found);
    QMenu *menu = nullptr;
    // Existing objects are searched first, and a popup is built from the definition of that name
    // when there is none. An object that has the name but is no menu is an error and does not fall
    // back to the definition.
    if (QObject *named = actionDictionary().find(menuName)) {
        if (!named->inherits("Q3PopupMenu")) {
            propertyError(prefix + QStringLiteral("dropdown menu ") + menuName
                          + QStringLiteral(" isn't a menu."));
            return;
        }
        menu = static_cast<QMenu *>(named);
    } else {
        auto *popup = new AmbrelPopupMenu(widget);
        populateFromDefinition(popup, menuName);
        menu = popup;
    }
    // The bytes are kept in a local variable because the constructor below receives a bare pointer
    // into them.
    const QByteArray name = element.attribute(QStringLiteral("name")).toUtf8();
    auto *action = new DropdownAction(element.attribute(QStringLiteral("text")),
                                      target->iconSet(),
                                      element.attribute(QStringLiteral("menutext")),
                                      QKeySequence(),
                                      widget,
                                      menu,
                                      name.constData(),
                                      false,
                                      0);
    if (element.hasAttribute(QStringLiteral("statustip")))
        action->setStatusTip(element.attribute(QStringLiteral("statustip")));
    if (element.hasAttribute(QStringLiteral("whatsthis")))
        action->setWhatsThis(element.attribute(QStringLiteral("whatsthis")));
    action->addTo(widget);
    // The button part runs the action; the arrow opens the menu.
    connect(action, &Q3Action::activated, target, &Q3Action::activated);
}

// Places a dictionary object, either an action or a widget, into the target. A name with several
// comma-separated parts makes a MultiAction instead: "copy,*paste" yields one with both members,
// the star marking "paste" as the preferred one.
void GUIBuilder::populateItem(QWidget *widget, const QDomElement &element)
{
    if (!element.hasAttribute(QStringLiteral("name")))
        propertyWarning(prefix + QStringLiteral("object without attribute name."));
    const QString name = element.attribute(QStringLiteral("name"));
    const QStringList parts = name.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QObject *object = nullptr;
    if (parts.size() < 2) {
        object = actionDictionary().find(name);
    } else {
        QWidget *window = Service<MainWindowInterface>::get().window();
        // The combined action is in no dictionary and needs an owner: the main window if there is
        // one, otherwise this builder.
        QObject *owner = window ? static_cast<QObject *>(window) : this;
        auto *multi = new MultiAction(owner);
        for (const QString &part : parts) {
            const bool marked = part.startsWith(QLatin1Char('*'));
            // The star is a marker and not part of the name, so it is cut off before the lookup. A
            // part that is missing from the dictionary, or is not an AmbrelAction, is reported and
            // not added.
            auto *member = qobject_cast<AmbrelAction *>(
                    actionDictionary().find(marked ? part.mid(1) : part));
            if (member) {
                multi->addMember(member);
                multi->actionEnableChanged();
            } else {
                propertyError(prefix + QStringLiteral("ambrel action ") + part
                              + QStringLiteral(" isn't in the dictionary."));
            }
            if (marked) {
                multi->setPreferred(member);
                multi->actionEnableChanged();
            }
        }
        object = multi;
    }
    if (!object) {
        propertyError(prefix + QStringLiteral("object ") + name
                      + QStringLiteral(" isn't in the dictionary."));
        return;
    }
    if (object->inherits("Q3Action")) {
        auto *action = qobject_cast<AmbrelAction *>(object);
        // A labelled button exists just for AmbrelAction; other actions ignore label="yes" and are
        // added the ordinary way. Both attributes accept "yes" in any letter case.
        if (action && isYes(element.attribute(QStringLiteral("label")))) {
            QToolButton *button = action->addToFluentPanel(
                    widget, isYes(element.attribute(QStringLiteral("big"))));
            // Child elements become the drop-down menu of the new button, added to a menu the
            // button already has or to a fresh one. Testing for a child element, not just a child
            // node, keeps a comment inside the item from producing an empty menu.
            if (button && !element.firstChildElement().isNull()) {
                QMenu *menu = button->menu();
                if (!menu) {
                    menu = new AmbrelPopupMenu(button);
                    button->setMenu(menu);
                    button->setPopupMode(QToolButton::MenuButtonPopup);
                }
                iterateAndPopulate(menu, element.firstChild());
                if (auto *popup = qobject_cast<AmbrelPopupMenu *>(menu))
                    popup->keepShortcuts = false;
            }
        } else {
            static_cast<Q3Action *>(object)->addTo(widget);
        }
        recordContainer(object, widget);
    } else if (object->isWidgetType()) {
        placeWidget(widget, static_cast<QWidget *>(object), element);
    }
}

// Moves the one existing widget into the target; no copy is made. Placing the same widget on a
// second toolbar or strip therefore takes it away from the first.
void GUIBuilder::placeWidget(QWidget *widget, QWidget *object, const QDomElement &element)
{
    // A widget cannot be placed into itself or its own descendant.
    if (object == widget || object->isAncestorOf(widget)) {
        propertyError(prefix + QStringLiteral("widget ") + object->objectName()
                      + QStringLiteral(" can't be placed into itself."));
        return;
    }
    if (isPopupMenu(widget)) {
        widget->addAction(new QTx::SingleWidgetAction(object, widget));
    } else if (isMenuBar(widget)) {
        addMenuBarCornerWidget(static_cast<QMenuBar *>(widget), object);
        object->show();
    } else if (isToolBar(widget)) {
        object->setParent(widget);
        object->move(0, 0);
        // Changing a widget's parent hides it, so it has to be shown again after setParent().
        object->show();
        // This comparison is case-sensitive, unlike isYes(): "true" and "yes" count, "Yes" does
        // not.
        const QString stretchable = element.attribute(QStringLiteral("stretchable"));
        if (stretchable == QLatin1String("true") || stretchable == QLatin1String("yes"))
            static_cast<Q3ToolBar *>(widget)->setStretchableWidget(object);
        Q3Compat::setBackgroundMode(object, Q3Compat::backgroundMode(widget));
    } else if (isStrip(widget)) {
        object->setParent(widget);
        object->move(0, 0);
        object->show();
        // A missing, negative or non-numeric value converts to 0, meaning no stretch, and large
        // ones are capped: "-1" gives 0 and "300" gives 255.
        const uint stretch = element.attribute(QStringLiteral("stretch")).toUInt();
        static_cast<WidgetStrip *>(widget)->rowLayout->addWidget(object, int(qMin(stretch, 255u)));
    } else {
        propertyError(prefix
                      + QStringLiteral("adding a widget to an object which isn't a popup menu, "
                                       "menu bar, nor toolbar."));
    }
}

void GUIBuilder::populateSpace(QWidget *widget, const QDomElement &element)
{
    bool ok = false;
    const int width = element.attribute(QStringLiteral("width")).toInt(&ok);
    // The width must be a whole number from 1 to 100. Anything else, including a missing
    // attribute, drops the space without a message, before the type of the widget is looked at.
    if (!ok || width < 1 || width > 100)
        return;
    if (isStrip(widget)) {
        static_cast<WidgetStrip *>(widget)->rowLayout->addSpacing(width);
    } else if (isMenuBar(widget)) {
        // The corner row of a menu bar takes widgets, so an empty label of fixed width stands in
        // for the gap.
        auto *space = new QLabel(widget);
        space->setIndent(0);
        space->setMargin(0);
        space->setFixedWidth(width);
        addMenuBarCornerWidget(static_cast<QMenuBar *>(widget), space);
        space->show();
    } else {
        propertyError(prefix + QStringLiteral("bad widget for space"));
    }
}

// The meaning depends on the target: a popup, toolbar, strip or menu bar gets a separator, while a
// panel starts a new row, the same way as a group but without children of its own.
void GUIBuilder::populateSeparator(QWidget *widget)
{
    if (isPanel(widget)) {
        auto *panel = static_cast<FluentPanel *>(widget);
        auto *row = new Q3HBoxLayout();
        panel->column()->addLayout(row);
        panel->replacementLayout = row;
    } else if (isPopupMenu(widget)) {
        static_cast<Q3PopupMenu *>(widget)->insertSeparator();
    } else if (isToolBar(widget)) {
        static_cast<Q3ToolBar *>(widget)->addSeparator();
    } else if (isStrip(widget)) {
        static_cast<WidgetStrip *>(widget)->addSeparator();
    } else if (isMenuBar(widget)) {
        // Qt 5 menu bars show no widget actions: the separator joins the corner widgets.
        auto *separator = new WidgetStripSeparator(widget);
        separator->setEnabled(false);
        separator->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        addMenuBarCornerWidget(static_cast<QMenuBar *>(widget), separator);
    } else {
        propertyError(prefix + QStringLiteral("bad widget for separator"));
    }
}

// Records a code template and, if the target is an AmbrelPopupMenu, adds a menu item that inserts
// it. On other widgets the template is still recorded, without an item. If a child tag is
// repeated, the last one counts.
void GUIBuilder::populateTemplate(QWidget *widget, const QDomElement &element)
{
    QString name = element.attribute(QStringLiteral("name"));
    QDomElement expansionElement;
    QDomElement keyElement;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("expansion"))
            expansionElement = child;
        else if (child.tagName() == QLatin1String("key"))
            keyElement = child;
    }
    // A missing child leaves a null element, whose first child has an empty value, so no separate
    // check is needed.
    const QString expansion = expansionElement.firstChild().nodeValue();
    const QString key = keyElement.firstChild().nodeValue().simplified();
    // This is a backslash followed by the letter n, as typed in the XML, and not a line break.
    const QString escapedBreak = QStringLiteral("\\n");
    // Without a name, the expansion supplies one on a single line: "if (|)\n{\n}" is listed as "if
    // (…) { }". The stored text of the same template gets real line breaks instead and keeps the
    // bar.
    if (name.isEmpty()) {
        name = expansion;
        name.replace(escapedBreak, QStringLiteral(" "));
        name.replace(QLatin1Char('|'), ellipsis);
        name = name.simplified();
    }
    QString text = expansion;
    text.replace(escapedBreak, QStringLiteral("\n"));
    if (widget->inherits("AmbrelPopupMenu")) {
        QString itemText = name;
        // A single ampersand in a menu text marks a shortcut letter and is not drawn, so "a & b"
        // has to be passed as "a && b". The recorded name keeps the single one.
        itemText.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (!key.isEmpty())
            itemText += AmbrelAction::BadgeSeparator + key;
        auto *menu = static_cast<Q3PopupMenu *>(widget);
        const int id = menu->insertItem(itemText, this, SLOT(templateSelected(int)));
        // The item passes its own id to the slot, and templateSelected() uses that id to find the
        // expansion stored on the next line.
        menu->setItemParameter(id, id);
        m_templateExpansions.insert(id, text);
    }
    m_templates.append(CodeTemplate{key, name, text});
}

void GUIBuilder::templateSelected(int itemId)
{
    CodeTemplateEditor *editor = Service<PropertiesMainWindow>::get().currentCodeEdit();
    // Return before beginEdit(), not after it: each beginEdit() needs its endEdit() below.
    if (!editor)
        return;
    editor->beginEdit(0);
    editor->deselect();
    editor->expandTemplate(m_templateExpansions.value(itemId));
    editor->endEdit();
}

// Chooses the control from the property's type. A Boolean without a title becomes a checkable
// item; an enumeration, or a Boolean with a title, adds the value's action group; a ranged integer
// becomes a slider row, in popup menus only. Other types add nothing.
void GUIBuilder::populatePropertyMenu(QWidget *menu, PropertyValue *value, const QString &title)
{
    if (!menu || !value || !value->propertyClass())
        return;
    // This runs once for each property shown, so the connection must be unique; otherwise every
    // change of a setting would be handled as many times as there are properties.
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &GUIBuilder::environmentSettingChanged,
                Qt::UniqueConnection);
    }
    const PropertyClass *propertyClass = value->propertyClass();
    const int type = propertyClass->type();
    if (type == PropertyClass::Boolean && title.isEmpty()) {
        auto *popup = qobject_cast<Q3PopupMenu *>(menu);
        if (!popup)
            return;
        // The id is the key in both maps and the argument passed to the slots. The maps serve all
        // menus together, so ids must differ between menus and not just within one.
        const int id = popup->insertItem(propertyClass->shortText());
        m_booleanValues.insert(id, value);
        m_booleanMenus.insert(id, popup);
        connect(popup, &QObject::destroyed, this, &GUIBuilder::menuDestroyed, Qt::UniqueConnection);
        QAction *item = popup->findItem(id);
        item->setCheckable(true);
        item->setChecked(value->toBool());
        popup->connectItem(id, this, SLOT(booleanPropertyToggled(int)));
        popup->setItemParameter(id, id);
        // Several Boolean items can share a popup; the unique connection keeps the status text
        // from being sent once per item.
        connect(popup,
                SIGNAL(highlighted(int)),
                this,
                SLOT(menuStatusText(int)),
                Qt::UniqueConnection);
        return;
    }
    if (type == PropertyClass::Enumeration || type == PropertyClass::Boolean) {
        Q3ActionGroup *group = value->actionGroup();
        if (!group)
            return;
        // The title goes in before the group, so that it stands above the choices.
        if (!title.isEmpty() && isPopupMenu(menu))
            addMenuTitle(this, menu, title);
        group->addTo(menu);
        return;
    }
    if (type != PropertyClass::RangedInteger || !isPopupMenu(menu))
        return;
    MenuTitle *titleRow = nullptr;
    if (!title.isEmpty()) {
        titleRow = new MenuTitle(title, menu);
        titleRow->setBackgroundRole(QPalette::Base);
        menu->addAction(new QTx::SingleWidgetAction(titleRow, menu));
    }
    auto *row = new AmbrelSlider(menu);
    row->layout()->setContentsMargins(2, 2, 2, 2);
    QSlider *slider = row->slider;
    slider->setMinimumSize(100, 20);
    slider->setOrientation(Qt::Horizontal);
    // The range must come before the value, because a slider clamps what it is given. With the
    // default range of 0 to 99, a setting of 120 would be cut to 99.
    slider->setRange(propertyClass->minimum(), propertyClass->maximum());
    slider->setPageStep(5);
    slider->setValue(value->toInt());
    row->increaseButton->setToolTip(QStringLiteral("More threads (better performance)"));
    row->decreaseButton->setToolTip(QStringLiteral("Fewer threads (better response)"));
    // Connected after setValue() above, so showing the current value does not write it back to the
    // setting.
    connect(slider, &QSlider::valueChanged, this, &GUIBuilder::sliderValueChanged);
    menu->addAction(new QTx::SingleWidgetAction(row, menu));
    m_sliderValues.insert(slider, value);
    if (titleRow)
        m_sliderTitles.insert(slider, titleRow);
    // A slider dies with its menu; later setting changes must not reach it.
    connect(slider, &QObject::destroyed, this, [this, slider] {
        m_sliderValues.remove(slider);
        m_sliderTitles.remove(slider);
    });
}

MenuTitle *GUIBuilder::sliderTitle(QSlider *slider) const
{
    return m_sliderTitles.value(slider);
}

// The new state is the opposite of the setting's, not of the item's check mark, which
// environmentSettingChanged() brings in line with the setting.
void GUIBuilder::booleanPropertyToggled(int itemId)
{
    PropertyValue *value = m_booleanValues.value(itemId);
    if (!value)
        return;
    const bool on = value->toBool();
    if (value->propertyClass()->type() != PropertyClass::Boolean)
        propertyWarning(
                QStringLiteral("PropertyValue::setValue(int): Setting a non-Boolean property"));
    value->setValue(on ? 0 : 1);
}

void GUIBuilder::menuStatusText(int itemId)
{
    // The highlighted signal covers the whole popup, so ids of items that are not Boolean
    // properties arrive too; they are not in the map and leave the status bar alone.
    if (PropertyValue *value = m_booleanValues.value(itemId))
        Service<MainWindowInterface>::get().showStatusMessage(
                value->propertyClass()->description());
}

void GUIBuilder::menuDestroyed(QObject *menu)
{
    // A popup may hold several Boolean items, so the loop goes on after a match. The pointers are
    // compared by address, and the entries stay with a null menu, which
    // environmentSettingChanged() skips.
    for (auto it = m_booleanMenus.begin(); it != m_booleanMenus.end(); ++it) {
        if (it.value() == menu)
            it.value() = nullptr;
    }
}

void GUIBuilder::sliderValueChanged(int value)
{
    // sender() is set only while a signal is being delivered, so this works as a slot and does
    // nothing when called directly. Other code must use syncSlider(), which takes the slider as an
    // argument.
    if (auto *slider = qobject_cast<QSlider *>(sender()))
        syncSlider(slider, value);
}

// Brings slider, setting and title badge to one value, whether the change came from the user
// moving the slider or from the setting. A slider that is missing from a map skips that part, so
// one without a title still updates its setting.
void GUIBuilder::syncSlider(QSlider *slider, int value)
{
    if (PropertyValue *setting = m_sliderValues.value(slider)) {
        {
            // Without the blocker, setValue() would emit valueChanged() and lead back into this
            // method through sliderValueChanged().
            const QSignalBlocker blocker(slider);
            slider->setValue(value);
        }
        setting->setValue(value);
    }
    if (MenuTitle *title = m_sliderTitles.value(slider)) {
        const QString text = QString::number(value);
        // The title is laid out again only when the number differs. The geometry is updated along
        // with the painting because a change such as 9 to 10 alters the width of the text.
        if (title->badgeText != text) {
            title->badgeText = text;
            title->updateGeometry();
            title->update();
        }
    }
}

// Refreshes the controls after a setting has changed. Check marks are updated for the named
// property only, in each menu that shows it, whereas all sliders are synchronised whatever the
// name is.
void GUIBuilder::environmentSettingChanged(const QString &name)
{
    for (auto it = m_booleanValues.constBegin(); it != m_booleanValues.constEnd(); ++it) {
        if (it.value()->propertyClass()->name() != name)
            continue;
        auto *menu = qobject_cast<Q3PopupMenu *>(m_booleanMenus.value(it.key()));
        if (!menu)
            continue;
        if (QAction *item = menu->findItem(it.key())) {
            item->setCheckable(true);
            item->setChecked(it.value()->toBool());
        }
    }
    // The loop runs over a copy of the keys, because a slider destroyed meanwhile removes itself
    // from the map. The fresh lookup inside then yields null, and its stale pointer is not used.
    const QList<QSlider *> sliders = m_sliderValues.keys();
    for (QSlider *slider : sliders) {
        if (PropertyValue *setting = m_sliderValues.value(slider))
            syncSlider(slider, setting->toInt());
    }
}

#include "guibuilder.moc"
