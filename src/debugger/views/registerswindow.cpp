/*
 * Shows the processor's registers by group and lets the user choose which are on view. The
 * debugger back end supplies group names and register descriptions; sliders, menus and the filter
 * list all end in the methods that show or hide a group or a single register. The rows of
 * m_registerView decide what counts as shown, and setGroupState() brings the sliders into line
 * after a change. update() makes the sliders first, since the automatic CPU display walks them,
 * and then reads values; reset() removes sliders and rows so that the next session starts afresh.
 */
#include "debugger/views/registerswindow.h"

#include "compat/q3widgetstack.h"
#include "debugger/views/bitfieldlistview.h"
#include "debugger/views/plainpropertyclasses.h"
#include "debugger/views/radix.h"
#include "debugger/views/registergrouplistitem.h"
#include "debugger/views/registerswindowlistview.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/pagedialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"
#include "widgets/titleitemwithbuttons.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// May answer null, so callers check the result or fall back to a default.
DebuggerBackEnd *registersBackEnd()
{
    return Service<DebuggerBackEnd>::registered();
}

// The blank in the prefix matters: "CPU Banked" is a CPU group, "CPUID" is not.
bool isCpuGroup(const QString &name)
{
    return name == QLatin1String("CPU") || name.startsWith(QLatin1String("CPU "));
}

// The classes of the properties dialog's entries: five for a register, four for a field.
enum RegisterProperty {
    // The enumerators index the rows of the table in appendProperty(), so both must keep the same
    // order.
    RegisterName,
    RegisterDescriptionText,
    RegisterAddress,
    RegisterSize,
    RegisterAccess,
    FieldName,
    FieldDescription,
    FieldPosition,
    FieldWidth,
};

void appendProperty(PropertyValueList &list, RegisterProperty which, const QString &text)
{
    // Static, so the classes are made once and outlive each list whose entries point to them.
    static PlainPropertyClasses classes(
            {{"register_name", "Register", "Name", "The name of the register."},
             {"register_description", "Register", "Description", "What the register holds."},
             {"register_address", "Register", "Address", "The memory address of the register."},
             {"register_size", "Register", "Size", "The size of the register in bytes."},
             {"register_access", "Register", "Access", "How the register may be accessed."},
             {"field_name", "Field", "Name", "The name of the bit field."},
             {"field_description", "Field", "Description", "What the bit field holds."},
             {"field_position", "Field", "Position", "The lowest bit of the field."},
             {"field_width", "Field", "Width", "The number of bits of the field."}});
    classes.append(list, which, text);
}

} // namespace

RegisterGroupSlider::RegisterGroupSlider(const QString &group, QWidget *parent)
    : QToolButton(parent)
{
    // The text is also the key: sliderClicked() reads it back to find the group in m_groupSliders.
    setText(group);
    setObjectName(group);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setState(0);
}

void RegisterGroupSlider::setState(int state)
{
    // m_state starts at 0, so the constructor's setState(0) would stop here and leave the button
    // without picture and tip; the test for a null icon lets it through.
    if (state == m_state && !icon().isNull())
        return;
    m_state = state;
    const QPixmap *picture = state == 1   ? pinGreenPixmap()
                             : state == 2 ? pinGreyPixmap()
                                          : cancelCirclePixmap();
    setIcon(picture ? QIcon(*picture) : QIcon());
    setToolTip(state == 0 ? tr("Show %1").arg(text()) : tr("Hide %1").arg(text()));
    QToolButton::update();
}

// The two lists and the slider strip are made without a parent; the widget stack and the scroll
// area take them over below. The filter box, the Groups button and the menus belong to the window
// from the start.
RegistersWindow::RegistersWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_registerView(new RegistersWindowListView(nullptr, "register-view"))
    , m_filterList(new AmbrelListView(nullptr, "register-filter-list"))
    , m_filterBox(new SearchBox(this, "register-filter", SearchBox::ClearButton))
    , m_viewStack(new Q3WidgetStack(this))
    , m_groupsButton(new AmbrelToolButton(this, "register-groups"))
    , m_groupsMenu(new QMenu(this))
    , m_contextMenu(new AmbrelPopupMenu(this, "register-context-menu"))
    , m_sliderStrip(new QWidget)
{
    setObjectName(QStringLiteral("Registers"));
    setWindowTitle(tr("Registers"));

    m_registerView->addColumn(tr("Name"));
    m_registerView->addColumn(tr("Value"));
    m_registerView->addColumn(tr("Description"));
    m_registerView->setRootIsDecorated(false);
    // The description takes the width the name and the value leave.
    m_registerView->setResizeMode(Q3ListView::LastColumn);
    m_registerView->setAllColumnsShowFocus(true);
    // -1 turns sorting off: the rows keep the places they are given instead of being ordered by a
    // column's text.
    m_registerView->setSorting(-1);
    setExportList(m_registerView);
    m_filterList->addColumn(tr("Register"));
    m_filterList->addColumn(tr("Group"));
    m_filterList->setAllColumnsShowFocus(true);
    m_filterList->setSorting(-1);
    m_viewStack->addWidget(m_registerView);
    m_viewStack->addWidget(m_filterList);
    m_viewStack->raiseWidget(m_registerView);

    m_groupsButton->setText(tr("Groups"));
    m_groupsButton->setToolTip(tr("Register groups"));
    m_groupsButton->setMenu(m_groupsMenu);
    m_groupsButton->setPopupMode(QToolButton::InstantPopup);
    connect(m_groupsMenu, &QMenu::aboutToShow, this, &RegistersWindow::fillGroupsMenu);

    m_sliderArea = new QScrollArea(this);
    QScrollArea *sliderArea = m_sliderArea;
    sliderArea->setWidget(m_sliderStrip);
    sliderArea->setWidgetResizable(true);
    sliderArea->setFrameShape(QFrame::NoFrame);
    sliderArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sliderArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sliderArea->installEventFilter(this);
    // The sliders' size is known once they are polished, with the look's font.
    m_sliderStrip->installEventFilter(this);
    // Without sliders this gives the area the height of the Groups button.
    fitSliderArea();

    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addWidget(m_groupsButton);
    toolBar->addWidget(m_filterBox);

    static const char *const formatNames[6]
            = {"Character", "Binary", "Octal", "Decimal", "Unsigned", "Hexadecimal"};
    auto *formats = new QActionGroup(this);
    formats->setExclusive(true);
    // The names, these slots and the codes in selectionChanged() share one order, because
    // m_formatActions is indexed alike in both places. A new format has to go into all three at
    // the same position.
    void (RegistersWindow::*const formatSlots[6])(bool) = {&RegistersWindow::showAsAscii,
                                                           &RegistersWindow::showAsBinary,
                                                           &RegistersWindow::showAsOctal,
                                                           &RegistersWindow::showAsDecimal,
                                                           &RegistersWindow::showAsUnsigned,
                                                           &RegistersWindow::showAsHexadecimal};
    for (int i = 0; i < 6; ++i) {
        m_formatActions[i] = new QAction(tr(formatNames[i]), formats);
        m_formatActions[i]->setCheckable(true);
        // Disabled until selectionChanged() sees a row that has a format.
        m_formatActions[i]->setEnabled(false);
        connect(m_formatActions[i], &QAction::toggled, this, formatSlots[i]);
        m_contextMenu->QWidget::addAction(m_formatActions[i]);
    }
    QMenu *menu = m_contextMenu;
    menu->addSeparator();
    m_forceRead = menu->addAction(tr("Force Read"), this, &RegistersWindow::forceRead);
    m_refreshGroup = menu->addAction(tr("Refresh Group"), this, &RegistersWindow::refresh);
    m_locateMemory = menu->addAction(tr("Locate Memory"), this, &RegistersWindow::locateMemory);
    m_addToWatch = menu->addAction(tr("Add To Watch"), this, &RegistersWindow::addToWatch);
    menu->addSeparator();
    m_properties = menu->addAction(tr("Properties"), this, &RegistersWindow::properties);
    // Sets the first enabled states by the same path as later selections. It touches the format
    // actions and the menu entries made above, so it has to come after them.
    selectionChanged(nullptr);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(sliderArea);
    layout->addWidget(m_viewStack, 1);

    connect(m_filterBox->lineEdit,
            &QLineEdit::textChanged,
            this,
            &RegistersWindow::filterTextChanged);
    connect(m_registerView,
            qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged),
            this,
            &RegistersWindow::selectionChanged);
    connect(m_registerView,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::contextMenuRequested),
            this,
            &RegistersWindow::contextMenuRequested);
    connect(m_filterList,
            qOverload<Q3ListViewItem *>(&Q3ListView::pressed),
            this,
            &RegistersWindow::selectListViewItemPressed);
}

RegistersWindow::~RegistersWindow() = default;

Q3ListViewItem *RegistersWindow::selectedRow() const
{
    // Group rows are title rows, which take no selection: the current row stands for them.
    Q3ListViewItem *row = m_registerView->selectedItem();
    return row ? row : m_registerView->currentItem();
}

// Called at each update(), but works only while there are no sliders, which is the case until a
// back end is registered and again after reset().
void RegistersWindow::makeSliders()
{
    DebuggerBackEnd *debugger = registersBackEnd();
    if (!debugger || !m_groupSliders.isEmpty())
        return;
    QStringList fixed;
    QStringList selectable;
    debugger->fixedRegisterGroupNames(fixed);
    debugger->registerGroupNames(selectable);
    // Fixed groups come first, and a name in both lists gets one slider: fixed "CPU" with
    // selectable "CPU" and "UART" gives "CPU", "UART".
    QStringList names = fixed;
    for (const QString &name : qAsConst(selectable)) {
        if (!names.contains(name))
            names << name;
    }
    for (const QString &name : qAsConst(names)) {
        auto *slider = new RegisterGroupSlider(name, m_sliderStrip);
        // Shown now, not when the layout gets to it: the strip's height counts it at once.
        slider->show();
        connect(slider, &QToolButton::clicked, this, &RegistersWindow::sliderClicked);
        m_groupSliders.insert(name, slider);
        // Rows may exist before the sliders do, as setGroupState() also works for a group without
        // a slider.
        if (groupRow(name))
            slider->setState(1);
    }
    fitSliderArea();
}

void RegistersWindow::fitSliderArea()
{
    // The sliders stand in their order in as many rows as the window's width needs, and the
    // strip is as high as the rows: in a narrow pane (the right one of a small screen) none is
    // cut at the side or hidden behind a scroll bar.
    constexpr int spacing = 2;
    // The area's own width: its viewport follows it only after the area has handled the resize.
    const int width = qMax(1, m_sliderArea->width());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    // Taken from the strip and not from m_groupSliders, because the children come in the order
    // makeSliders() made them.
    const auto sliders = m_sliderStrip->findChildren<RegisterGroupSlider *>(
            QString(), Qt::FindDirectChildrenOnly);
    for (RegisterGroupSlider *slider : sliders) {
        const QSize size = slider->sizeHint();
        // With a width of 100 and three sliders of 40 by 22, the second ends at 42 + 40 = 82 and
        // fits; the third would end at 84 + 40 = 124, so it starts a new row at y = 22 + 2 = 24,
        // and the height becomes 46. The test x > 0 keeps a slider wider than the area from
        // leaving an empty row before it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        slider->setGeometry(x, y, size.width(), size.height());
        x += size.width() + spacing;
        rowHeight = qMax(rowHeight, size.height());
    }
    m_sliderArea->setFixedHeight(qMax(y + rowHeight, m_groupsButton->sizeHint().height()));
}

bool RegistersWindow::eventFilter(QObject *watched, QEvent *event)
{
    // fitSliderArea() sets the area's height, which can bring another resize event. At an
    // unchanged width it finds the same height again, so this comes to rest. The events are still
    // passed on to the base class.
    if ((watched == m_sliderArea && event->type() == QEvent::Resize)
        || (watched == m_sliderStrip && event->type() == QEvent::LayoutRequest))
        fitSliderArea();
    return DisplayWindow::eventFilter(watched, event);
}

void RegistersWindow::update()
{
    makeSliders();
    // A session's first stop shows the processor's registers: an empty window would only
    // leave the user to find the groups. What the user shows or hides after that stays.
    if (m_cpuAtFirstStop && !m_groupSliders.isEmpty()) {
        m_cpuAtFirstStop = false;
        if (!m_registerView->firstChild()) {
            showCPURegistersGroup(); // reads the rows it adds
            return;
        }
    }
    readAllRegisters();
}

void RegistersWindow::start(ProjectElement *project, const QString &configuration)
{
    DisplayWindow::start(project, configuration);
    // Consumed by update(); reset() takes it back if no stop came in between.
    m_cpuAtFirstStop = true;
}

void RegistersWindow::reset()
{
    // The sliders have to be gone before fitSliderArea() runs, since it lays out whatever children
    // the strip has. The map must be emptied as well, or makeSliders() would build nothing for the
    // next session.
    qDeleteAll(m_groupSliders);
    m_groupSliders.clear();
    fitSliderArea();
    m_registerView->clear();
    // fillFilterList() fills only an empty list, so clearing it makes the next use ask the back
    // end again.
    m_filterList->clear();
    // Clearing a filter text signals the change, and filterTextChanged() then brings the register
    // view back to the front.
    m_filterBox->lineEdit->clear();
    m_cpuAtFirstStop = false;
    DisplayWindow::reset();
}

// The text of column 0 is the group's key, compared exactly. Null means that the group has no row
// and so is not shown.
Q3ListViewItem *RegistersWindow::groupRow(const QString &group) const
{
    for (Q3ListViewItem *row = m_registerView->firstChild(); row; row = row->nextSibling()) {
        if (row->text(0) == group)
            return row;
    }
    return nullptr;
}

// Looks only at the direct children of the group's row, so a bit field with the same name as a
// register is not mistaken for it. Answers null when either the group or the register is not
// shown.
BitFieldListViewItem *RegistersWindow::registerRow(const QString &group, const QString &name) const
{
    Q3ListViewItem *parent = groupRow(group);
    for (Q3ListViewItem *row = parent ? parent->firstChild() : nullptr; row;
         row = row->nextSibling()) {
        if (row->text(0) == name)
            return dynamic_cast<BitFieldListViewItem *>(row);
    }
    return nullptr;
}

Q3ListViewItem *RegistersWindow::findOrCreateGroupRow(const QString &group)
{
    if (Q3ListViewItem *row = groupRow(group))
        return row;
    auto *row = new RegisterGroupListItem(m_registerView);
    row->setText(0, group);
    row->setOpen(true);
    const QPixmap *pictures[2] = {cancelCirclePixmap(), pinGreenPixmap()};
    const QString tips[2] = {tr("Hide Group"), tr("Select Registers")};
    // Button 0 hides the group and button 1 shows all of it; setGroupState() later hangs the
    // register menu on button 1, so the order of these arrays matters.
    void (RegistersWindow::*const actions[2])()
            = {&RegistersWindow::hideGroup, &RegistersWindow::showGroup};
    for (int i = 0; i < 2; ++i) {
        auto *button = new AmbrelToolButton(m_registerView->viewport());
        button->setFixedSize(22, 22);
        button->setAutoRaise(true);
        if (pictures[i])
            button->setIcon(QIcon(*pictures[i]));
        button->hide();
        // The label carries the group's name, which hideGroup() and showGroup() get back through
        // senderLabel().
        setTextLabel(button, group, false);
        button->setToolTip(tips[i]);
        connect(button, &QToolButton::clicked, this, actions[i]);
        row->buttonSlots[i] = button;
        row->buttons << button;
    }
    return row;
}

void RegistersWindow::addRegisterRow(Q3ListViewItem *group, const RegisterDescription &description)
{
    // A name already present is skipped, so showing a whole group after some of its registers adds
    // just the rest and leaves the existing rows, with their formats, alone.
    for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
        if (row->text(0) == description.name)
            return;
    }
    BitFieldListViewItem *row = m_registerView->addRegister(group, description);
    row->noAddress = description.noAddress;
    row->auxiliaryFlag = description.auxiliaryFlag;
    row->setText(2, description.description);
}

// Brings the slider and the row's buttons into line with a state the caller has worked out: 0
// hidden, 1 complete, 2 partly shown. It adds or removes no register rows, and either the slider
// or the row may be absent.
void RegistersWindow::setGroupState(const QString &group, int state)
{
    if (RegisterGroupSlider *slider = m_groupSliders.value(group);
        slider && slider->state() != state)
        slider->setState(state);
    auto *row = dynamic_cast<TitleItemWithButtons *>(groupRow(group));
    // The menu is made once per group row, when the group first has something to show; its entries
    // are filled in each time it opens.
    if (row && (state == 1 || state == 2) && row->buttonSlots[1] && !row->buttonSlots[1]->menu()) {
        QToolButton *button = row->buttonSlots[1];
        auto *menu = new AmbrelPopupMenu(button);
        // The title tells registerPopupMenuAboutToShow() and registerToggled() which group the
        // menu is for.
        menu->setWindowTitle(button->text());
        menu->setCheckable(true);
        button->setMenu(menu);
        // A plain click still shows the whole group; holding the button opens the menu of single
        // registers.
        button->setPopupMode(QToolButton::DelayedPopup);
        connect(menu, &QMenu::aboutToShow, this, &RegistersWindow::registerPopupMenuAboutToShow);
    }
    for (Q3ListViewItem *top = m_registerView->firstChild(); top; top = top->nextSibling()) {
        if (auto *titled = dynamic_cast<TitleItemWithButtons *>(top)) {
            for (QToolButton *button : qAsConst(titled->buttons))
                button->hide();
        }
    }
}

Q3ListViewItem *RegistersWindow::addGroupRows(const QString &group,
                                              const QVector<RegisterDescription> &list)
{
    // Tested before the row is made, so a group missing from one of the back end's lists leaves no
    // empty row.
    if (list.isEmpty())
        return nullptr;
    Q3ListViewItem *row = findOrCreateGroupRow(group);
    for (const RegisterDescription &description : list)
        addRegisterRow(row, description);
    setGroupState(group, row->childCount() == list.size() ? 1 : 2);
    readGroupRegisters(row);
    return row;
}

void RegistersWindow::showRegisterGroup(const QString &group)
{
    DebuggerBackEnd *debugger = registersBackEnd();
    if (!debugger)
        return;
    // A group can be in the fixed list, the selectable list or both, and an empty answer adds
    // nothing. Order -1 is given to fixed groups alone, here and in showRegister(), so that both
    // ways of showing a group agree.
    if (Q3ListViewItem *row = addGroupRows(group, debugger->fixedRegisterGroup(group)))
        static_cast<AmbrelListViewItem *>(row)->setOrder(-1);
    addGroupRows(group, debugger->registerGroup(group));
}

void RegistersWindow::hideRegisterGroup(const QString &group)
{
    Q3ListViewItem *row = groupRow(group);
    if (!row)
        return;
    // Done while the row is still there; deleting the row then takes its register rows with it.
    // The slider stays, so the group can be shown again.
    setGroupState(group, 0);
    delete row;
}

void RegistersWindow::showRegister(const QString &group, const QString &name)
{
    DebuggerBackEnd *debugger = registersBackEnd();
    if (!debugger)
        return;
    // The group's row is made before the lists are searched, because a match needs a parent to go
    // under; the check at the end removes it again if nothing matched.
    Q3ListViewItem *row = findOrCreateGroupRow(group);
    QStringList fixedNames;
    QStringList selectableNames;
    debugger->fixedRegisterGroupNames(fixedNames);
    debugger->registerGroupNames(selectableNames);
    if (fixedNames.contains(group)) {
        const QVector<RegisterDescription> list = debugger->fixedRegisterGroup(group);
        for (const RegisterDescription &description : list) {
            if (description.name != name)
                continue;
            static_cast<AmbrelListViewItem *>(row)->setOrder(-1);
            addRegisterRow(row, description);
            setGroupState(group, row->childCount() == list.size() ? 1 : 2);
        }
    }
    if (selectableNames.contains(group)) {
        const QVector<RegisterDescription> list = debugger->registerGroup(group);
        for (const RegisterDescription &description : list) {
            if (description.name != name)
                continue;
            addRegisterRow(row, description);
            // In a group of 8 registers shown one by one, the state is 2 from the first to the
            // seventh; with the eighth childCount() equals list.size() and it becomes 1.
            setGroupState(group, row->childCount() == list.size() ? 1 : 2);
        }
    }
    // A register the back end does not know leaves no empty group behind.
    if (!row->firstChild())
        delete row;
}

void RegistersWindow::hideRegister(const QString &group, const QString &name)
{
    BitFieldListViewItem *row = registerRow(group, name);
    if (!row)
        return;
    // Fetched before the delete, as the row cannot be asked for its parent afterwards.
    Q3ListViewItem *parent = row->parent();
    delete row;
    setGroupState(group, 2);
    // When the last register goes, its group row goes too, and the state set to 2 just above is
    // corrected to 0. Otherwise the slider would claim that part of the group is still on view.
    if (parent && !parent->firstChild()) {
        delete parent;
        setGroupState(group, 0);
    }
}

bool RegistersWindow::isRegisterShown(const QString &group, const QString &name) const
{
    return registerRow(group, name) != nullptr;
}

void RegistersWindow::readRegister(BitFieldListViewItem *row, bool force)
{
    // Access codes 2 and 3 are "WriteOnly" and "None" in the table of propertyValues(); such
    // registers are read only when forced. A null row is accepted, so callers can pass the result
    // of a failed cast straight in.
    if (!row || (!force && (row->access == 2 || row->access == 3)))
        return;
    quint64 value = 0;
    // A failed read leaves the row showing what it showed before.
    if (!row->readValue(row->address, row->size, value))
        return;
    BitFieldListView::showRegisterValue(row, value);
}

void RegistersWindow::readGroupRegisters(Q3ListViewItem *group)
{
    for (Q3ListViewItem *row = group ? group->firstChild() : nullptr; row; row = row->nextSibling())
        readRegister(dynamic_cast<BitFieldListViewItem *>(row), false);
}

void RegistersWindow::readAllRegisters()
{
    for (Q3ListViewItem *group = m_registerView->firstChild(); group; group = group->nextSibling())
        readGroupRegisters(group);
}

void RegistersWindow::filterTextChanged(const QString &text)
{
    // Text of nothing but blanks counts as no filter.
    if (text.simplified().isEmpty()) {
        m_viewStack->raiseWidget(m_registerView);
        return;
    }
    if (m_viewStack->visibleWidget() != m_filterList) {
        // The list has to be raised first: fillFilterList() and updateFilterPins() do nothing
        // while it is not the visible widget. Later keystrokes skip this block and just apply the
        // new text.
        m_viewStack->raiseWidget(m_filterList);
        fillFilterList();
        updateFilterPins();
    }
    applyFilter(text);
}

void RegistersWindow::fillFilterList()
{
    DebuggerBackEnd *debugger = registersBackEnd();
    // Filled once and kept until reset() clears it. Only the selectable groups are listed, not the
    // fixed ones.
    if (m_viewStack->visibleWidget() != m_filterList || !debugger || m_filterList->firstChild())
        return;
    QStringList groups;
    debugger->registerGroupNames(groups);
    AmbrelListViewItem *last = nullptr;
    for (const QString &group : qAsConst(groups)) {
        for (const RegisterDescription &description : debugger->registerGroup(group)) {
            // Passing the last row as the one to follow keeps the back end's order.
            last = new AmbrelListViewItem(m_filterList, last, description.name, group);
            last->setMonospace(true);
        }
    }
}

void RegistersWindow::applyFilter(const QString &text)
{
    const QString wanted = text.toLower();
    for (Q3ListViewItem *item = m_filterList->firstChild(); item; item = item->nextSibling()) {
        auto *row = static_cast<AmbrelListViewItem *>(item);
        // Both sides are in lower case, so the search ignores case: "sp" is found in "MSP" at 1,
        // and the two letters from there are marked red.
        const int at = row->text(0).toLower().indexOf(wanted);
        if (at < 0) {
            row->setVisible(false);
            continue;
        }
        row->setVisible(true);
        const QColor red(Qt::red);
        // Repaints only a row whose mark changes, which spares the others at each keystroke.
        if (row->highlightStart != at || row->highlightLength != wanted.size()
            || row->highlightColor != red) {
            row->highlightStart = at;
            row->highlightLength = wanted.size();
            row->highlightColor = red;
            row->repaint();
        }
    }
}

void RegistersWindow::updateFilterPins()
{
    if (m_viewStack->visibleWidget() != m_filterList)
        return;
    for (Q3ListViewItem *row = m_filterList->firstChild(); row; row = row->nextSibling()) {
        // Column 0 holds the register and column 1 its group, as fillFilterList() made the rows.
        // Green marks a register on view, grey one that is not.
        const QPixmap *pin
                = isRegisterShown(row->text(1), row->text(0)) ? pinGreenPixmap() : pinGreyPixmap();
        if (pin)
            row->setPixmap(0, *pin);
    }
}

void RegistersWindow::selectListViewItemPressed(Q3ListViewItem *row)
{
    if (!row)
        return;
    // Taken before the change, so the pin set at the end is the opposite: a register that was
    // shown has just been hidden and gets the grey one.
    const bool shown = isRegisterShown(row->text(1), row->text(0));
    if (shown)
        hideRegister(row->text(1), row->text(0));
    else
        showRegister(row->text(1), row->text(0));
    const QPixmap *pin = shown ? pinGreyPixmap() : pinGreenPixmap();
    if (pin)
        row->setPixmap(0, *pin);
}

void RegistersWindow::popUpRegisterGroupsMenu()
{
    m_groupsButton->showMenu();
}

// Rebuilt each time the menu opens, so the check marks follow the sliders' present states.
void RegistersWindow::fillGroupsMenu()
{
    m_groupsMenu->clear();
    m_groupsMenu->addAction(
            tr("Show CPU Registers"), this, &RegistersWindow::showCPURegistersGroup);
    m_groupsMenu->addAction(
            tr("Hide CPU Registers"), this, &RegistersWindow::hideCPURegistersGroup);
    m_groupsMenu->addSeparator();
    for (auto it = m_groupSliders.cbegin(); it != m_groupSliders.cend(); ++it) {
        QAction *entry = m_groupsMenu->addAction(it.key());
        entry->setCheckable(true);
        // A partly shown group is checked as well, although choosing it completes the group rather
        // than hiding it, as toggleGroup() does.
        entry->setChecked(it.value()->state() != 0);
        // Copied for the lambda, which runs long after the iterator is gone.
        const QString group = it.key();
        connect(entry, &QAction::triggered, this, [this, group] { toggleGroup(group); });
    }
}

// Makes the menu fit the row: formats for registers and fields, reading for registers, refreshing
// for groups. Memory and watch entries also need a register that has an address. A null row
// switches off all of these.
void RegistersWindow::selectionChanged(Q3ListViewItem *row)
{
    auto *reg = dynamic_cast<BitFieldListViewItem *>(row);
    auto *field = dynamic_cast<BitFieldListViewItemBase *>(row);
    const bool formatted = reg || field;
    static const int codes[6] = {
            CharacterRadix, BinaryRadix, OctalRadix, DecimalRadix, UnsignedRadix, HexadecimalRadix};
    if (formatted) {
        const int code = reg ? reg->radix() : field->radix();
        for (int i = 0; i < 6; ++i) {
            if (codes[i] == code) {
                // Ticking the action just reflects the row's format; its signal would come back
                // through showAs() as if the user had chosen it.
                const QSignalBlocker blocker(m_formatActions[i]);
                m_formatActions[i]->setChecked(true);
            }
        }
    }
    for (QAction *action : m_formatActions)
        action->setEnabled(formatted);
    // Group rows are the top-level ones, so a row without a parent is a group.
    const bool isGroup = row && !row->parent();
    m_forceRead->setEnabled(reg);
    m_refreshGroup->setEnabled(isGroup);
    m_locateMemory->setEnabled(reg && !reg->noAddress);
    m_addToWatch->setEnabled(reg && !reg->noAddress);
    m_properties->setEnabled(!isGroup);
}

void RegistersWindow::contextMenuRequested(Q3ListViewItem *row, const QPoint &point, int)
{
    if (!row)
        return;
    clearMenuShortcuts(m_contextMenu);
    m_contextMenu->popup(point);
}

// Shared by the six format slots. Changing the format can signal twice, off for the old action and
// on for the new one, and just the second may set the radix.
void RegistersWindow::showAs(bool on, int code)
{
    if (!on)
        return;
    Q3ListViewItem *row = selectedRow();
    if (auto *reg = dynamic_cast<BitFieldListViewItem *>(row))
        reg->setRadix(code);
    else if (auto *field = dynamic_cast<BitFieldListViewItemBase *>(row))
        field->setRadix(code);
}

void RegistersWindow::showAsBinary(bool on)
{
    showAs(on, BinaryRadix);
}

void RegistersWindow::showAsOctal(bool on)
{
    showAs(on, OctalRadix);
}

void RegistersWindow::showAsDecimal(bool on)
{
    showAs(on, DecimalRadix);
}

void RegistersWindow::showAsUnsigned(bool on)
{
    showAs(on, UnsignedRadix);
}

void RegistersWindow::showAsHexadecimal(bool on)
{
    showAs(on, HexadecimalRadix);
}

void RegistersWindow::showAsAscii(bool on)
{
    showAs(on, CharacterRadix);
}

void RegistersWindow::forceRead()
{
    // On a group or a field the cast gives null and readRegister() does nothing.
    readRegister(dynamic_cast<BitFieldListViewItem *>(selectedRow()), true);
}

void RegistersWindow::refresh()
{
    Q3ListViewItem *row = selectedRow();
    // A group row refreshes its own registers; with a register, a field or nothing selected, the
    // whole window is read.
    if (row && !row->parent())
        readGroupRegisters(row);
    else
        readAllRegisters();
}

void RegistersWindow::locateMemory()
{
    auto *row = dynamic_cast<BitFieldListViewItem *>(selectedRow());
    if (!row || row->noAddress)
        return;
    // Both go as text, the address in hexadecimal and the size in decimal: a register of 4 bytes
    // at 0x40000000 gives "0x40000000" and "4".
    Service<MainWindowInterface>::get().showMemory(QStringLiteral("0x%1").arg(row->address, 0, 16),
                                                   QString::number(row->size));
}

QString RegistersWindow::watchExpression(const BitFieldListViewItem *row, int intSize)
{
    QString prefix;
    // The target's int is tried first, since its size varies. With an int of 4 bytes, a 4-byte
    // register at 0x40021000 gives "*(unsigned *)0x40021000"; with an int of 2 bytes the same
    // register becomes "*(unsigned long *)0x40021000".
    if (row->size == intSize)
        prefix = QStringLiteral("*(unsigned *)0x");
    else if (row->size == 1)
        prefix = QStringLiteral("*(unsigned char *)0x");
    else if (row->size == 2)
        prefix = QStringLiteral("*(unsigned short *)0x");
    else if (row->size == 4)
        prefix = QStringLiteral("*(unsigned long *)0x");
    else if (row->size == 8)
        prefix = QStringLiteral("*(unsigned long long *)0x");
    else
        // No type of that size: the watch shows the address itself, not a wrong number.
        prefix = QStringLiteral("0x");
    return prefix + QString::number(row->address, 16);
}

void RegistersWindow::addToWatch()
{
    auto *row = dynamic_cast<BitFieldListViewItem *>(selectedRow());
    DebuggerBackEnd *debugger = registersBackEnd();
    if (!row || row->noAddress)
        return;
    // Without a back end an int of 4 bytes is assumed.
    const QString expression = watchExpression(row, debugger ? debugger->intSize() : 4);
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    main.addWatch(Path(), 0, expression, row->name());
    main.showWatchWindow();
}

// A field lists its own entries and then those of the register it belongs to, found through its
// parent. A register lists just its own, and a group row or null adds nothing. Empty descriptions
// and missing addresses are left out rather than shown blank.
void RegistersWindow::propertyValues(Q3ListViewItem *row, PropertyValueList &list) const
{
    BitFieldListViewItem *reg = dynamic_cast<BitFieldListViewItem *>(row);
    if (auto *field = dynamic_cast<BitFieldListViewItemBase *>(row)) {
        appendProperty(list, FieldName, field->name());
        if (!field->description.isEmpty())
            appendProperty(list, FieldDescription, field->description);
        appendProperty(list, FieldPosition, QString::number(field->position));
        appendProperty(list, FieldWidth, QString::number(field->width));
        reg = dynamic_cast<BitFieldListViewItem *>(field->parent());
    }
    if (!reg)
        return;
    appendProperty(list, RegisterName, reg->name());
    if (!reg->description.isEmpty())
        appendProperty(list, RegisterDescriptionText, reg->description);
    if (!reg->noAddress)
        appendProperty(
                list, RegisterAddress, QStringLiteral("0x") + QString::number(reg->address, 16));
    appendProperty(list, RegisterSize, QString::number(reg->size));
    static const char *const access[4] = {"Read/Write", "ReadOnly", "WriteOnly", "None"};
    // A code outside the four names gives an empty text instead of reading past the table.
    appendProperty(list,
                   RegisterAccess,
                   reg->access >= 0 && reg->access < 4 ? QString::fromLatin1(access[reg->access])
                                                       : QString());
}

void RegistersWindow::properties()
{
    PropertyValueList list;
    propertyValues(selectedRow(), list);
    // Nothing was selected, or a group row was, so there is nothing to show.
    if (list.isEmpty())
        return;
    QWidget *owner = Service<MainWindowInterface>::get().window();
    // The dialog is given the address of the local list, which outlives it because exec() returns
    // only when the dialog is closed.
    SimplePropertiesDialog dialog(tr("Set register properties"), owner ? owner : this, &list);
    dialog.setWindowTitle(tr("Register Properties"));
    dialog.exec();
}

void RegistersWindow::toggleGroup(const QString &group)
{
    RegisterGroupSlider *slider = m_groupSliders.value(group);
    if (!slider)
        return;
    // States 0 and 2 both lead to showing, so a click on a partly shown group completes it and the
    // next click hides it.
    if (slider->state() == 1)
        hideRegisterGroup(group);
    else
        showRegisterGroup(group);
    updateFilterPins();
}

void RegistersWindow::sliderClicked()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (button)
        toggleGroup(button->text());
}

// Works only inside a slot that a button's signal has called directly; sender() is null otherwise.
QString RegistersWindow::senderLabel() const
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    return button ? button->text() : QString();
}

void RegistersWindow::hideGroup()
{
    hideRegisterGroup(senderLabel());
}

void RegistersWindow::showGroup()
{
    showRegisterGroup(senderLabel());
}

void RegistersWindow::showCPURegistersGroup()
{
    for (auto it = m_groupSliders.cbegin(); it != m_groupSliders.cend(); ++it) {
        // Complete groups are skipped, while partly shown ones are filled up. The loop stays valid
        // because showing a group changes a slider's state but never the map itself.
        if (isCpuGroup(it.key()) && it.value()->state() != 1)
            showRegisterGroup(it.key());
    }
    updateFilterPins();
}

void RegistersWindow::hideCPURegistersGroup()
{
    for (auto it = m_groupSliders.cbegin(); it != m_groupSliders.cend(); ++it) {
        if (isCpuGroup(it.key()) && it.value()->state() != 0)
            hideRegisterGroup(it.key());
    }
    updateFilterPins();
}

// Fills a group's register menu just before it opens, so that the check marks match the rows on
// view at that moment.
void RegistersWindow::registerPopupMenuAboutToShow()
{
    auto *menu = qobject_cast<AmbrelPopupMenu *>(sender());
    DebuggerBackEnd *debugger = registersBackEnd();
    if (!menu)
        return;
    // The title is the menu's link to its group, so it is saved and set again around clear().
    const QString group = menu->windowTitle();
    menu->clear();
    menu->setWindowTitle(group);
    const QVector<RegisterDescription> list
            = debugger ? debugger->registerGroup(group) : QVector<RegisterDescription>();
    // No debugger, or a group that has no selectable registers, leaves just this title in the
    // menu.
    if (list.isEmpty()) {
        addMenuTitle(this, menu, tr("Not Configurable"));
        m_registerMenu = menu;
        return;
    }
    addMenuTitle(this, menu, group + tr(" Registers"));
    QStringList names;
    for (const RegisterDescription &description : list)
        names << description.name;
    // Plain text order: "R10" comes before "R2".
    std::sort(names.begin(), names.end());
    for (const QString &name : qAsConst(names)) {
        const bool on = isRegisterShown(group, name);
        const QPixmap *pin = on ? pinGreenPixmap() : pinGreyPixmap();
        const int id = pin ? menu->insertItem(QIcon(*pin), name) : menu->insertItem(name);
        menu->setItemChecked(id, on);
    }
    // This runs each time the menu opens; without the unique connection a second opening would
    // make one click run registerToggled() twice.
    connect(menu,
            &Q3PopupMenu::activated,
            this,
            &RegistersWindow::registerToggled,
            Qt::UniqueConnection);
    // registerToggled() receives only an item number, so the menu it belongs to is remembered
    // here.
    m_registerMenu = menu;
}

void RegistersWindow::registerToggled(int id)
{
    auto *menu = qobject_cast<Q3PopupMenu *>(m_registerMenu.data());
    if (!menu)
        return;
    const QString group = menu->windowTitle();
    const QString name = menu->text(id);
    // The check mark has already flipped when the click arrives, so a checked item is one to show.
    if (menu->isItemChecked(id))
        showRegister(group, name);
    else
        hideRegister(group, name);
    updateFilterPins();
}
