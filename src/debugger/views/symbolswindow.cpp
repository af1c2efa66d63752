/*
 * Lists the symbols of one executable, flat or in groups, and offers filtering, sorting, export
 * and actions on the current symbol. A refresh starts in update(), which collects the executables;
 * executableSelected() then walks the symbols of one of them, and fillSymbols() hands each symbol
 * to a row that owns it or drops it. Rows compute their cells on demand through a pointer to the
 * window's SymbolColumns, so that table must outlive them. A change of columns or grouping is
 * stored first, then applied by setUpColumns() or setUpGrouping(), which mark the content stale
 * and so lead back to update().
 */
#include "debugger/views/symbolswindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/listexporthelper.h"
#include "debugger/views/plainpropertyclasses.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "explorer/filesystemitem.h"
#include "explorer/folderlistviewitem.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/pagedialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/embeddedimages.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/searchbox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the window built last. QPointer turns null when that window is destroyed, so instance()
// returns null instead of a dangling pointer, both then and before the first window exists.
QPointer<SymbolsWindow> &currentSymbolsWindow()
{
    static QPointer<SymbolsWindow> window;
    return window;
}

// Indexed by SymbolColumns::Column, so the order must follow that enum. The same titles serve as
// menu texts and as column headers, and are translated where they are used.
const char *const symbolColumnTitles[SymbolColumns::Count]
        = {"Value", "Range", "Size", "Section", "Type", "Frame Size", "Code", "Data", "Const"};

// Indexed by the grouping's number, 0 to 3. setGroupingOption() writes these names while
// groupingOption() reads the option back as a number, so the order here must agree with the
// option's own.
const char *const groupingNames[4] = {"By Section", "By Source File", "By Type", "None"};

int symbolColumnPosition(int column)
{
    // Relies on the display options lying next to each other in the order of
    // SymbolColumns::Column: Size, which is 2, is found two places after
    // SymbolBrowserDisplayValue.
    return EnvironmentOption::SymbolBrowserDisplayValue + column;
}

// -1, 0 or 1 as a is smaller than, equal to or larger than b.
template<typename T>
int threeWay(T a, T b)
{
    // Compares rather than subtracts because the sizes are unsigned: 5 - 7 as quint32 would wrap
    // to a huge positive number and turn the order round.
    return a < b ? -1 : a == b ? 0 : 1;
}

// The title is also the key under which groupRow() finds the group again, so two kinds that return
// the same title share one row.
QString kindTitle(int kind)
{
    switch (kind) {
    case SourceFileSymbol:
        return QStringLiteral("Source Files");
    case VariableSymbol:
        return QStringLiteral("Variables");
    case SectionSymbol:
        return QStringLiteral("Sections");
    case LabelSymbol:
        return QStringLiteral("Labels");
    case EquateSymbol:
        return QStringLiteral("Equates");
    case FunctionSymbol:
        return QStringLiteral("Functions");
    default:
        // A kind this window does not know still gets a group of its own.
        return QStringLiteral("Other Symbols");
    }
}

// Null means a row without a picture, which is what kinds outside these cases get. Sections have a
// single picture, whatever the value of local.
const QPixmap *kindPixmap(int kind, bool local)
{
    switch (kind) {
    case VariableSymbol:
        return local ? symbolPrivateCyanPixmap() : symbolCyanPixmap();
    case SectionSymbol:
        return symbolBlueSquareSmallPixmap();
    case LabelSymbol:
        return local ? symbolPrivateGreenPixmap() : symbolGreenPixmap();
    case EquateSymbol:
        return local ? symbolPrivateRedPixmap() : symbolRedPixmap();
    case FunctionSymbol:
        return local ? symbolPrivateMagentaPixmap() : symbolMagentaPixmap();
    default:
        return nullptr;
    }
}

// The classes of the properties dialog's entries. Functions show their place under classes
// of their own.
enum SymbolProperty {
    // The enumerator selects the entry of the table in appendSymbolProperty(), so both lists must
    // keep the same order; a new property needs a line at the same place in each.
    NameProperty,
    ValueProperty,
    SectionProperty,
    RangeProperty,
    AddressProperty,
    FunctionRangeProperty,
    FunctionAddressProperty,
    SourceFileProperty,
    SizeProperty,
    FrameSizeProperty,
    TypeProperty,
};

void appendSymbolProperty(PropertyValueList &list, SymbolProperty which, const QString &text)
{
    // Static, so the table is built on the first call and the same class objects serve later
    // dialogs too.
    static PlainPropertyClasses classes(
            {{"symbol_name", "Symbol", "Name", "The name of the symbol."},
             {"symbol_value", "Symbol", "Value", "The value of the equate."},
             {"symbol_section", "Symbol", "Section", "The section that holds the symbol."},
             {"symbol_range", "Symbol", "Range", "The addresses the symbol takes."},
             {"symbol_address", "Symbol", "Address", "The address of the symbol."},
             {"symbol_function_range", "Symbol", "Range", "The addresses of the function's code."},
             {"symbol_function_address", "Symbol", "Address", "The address of the function."},
             {"symbol_source_file",
              "Symbol",
              "Source File",
              "The source file that defines the symbol."},
             {"symbol_size", "Symbol", "Size", "The size of the symbol in bytes."},
             {"symbol_frame_size", "Symbol", "Frame Size", "The stack frame size of the function."},
             {"symbol_type", "Symbol", "Type", "The kind of the symbol."}});
    classes.append(list, which, text);
}

} // namespace

// The reverse of number[]. Since 0 there means "not shown", list column 0 has to be turned away
// first: with number = {1, 0, 2, ...}, column 2 gives Size, but column 0 would match the hidden
// Range column instead of standing for the name.
int SymbolColumns::optionalColumn(int listColumn) const
{
    if (listColumn <= 0)
        return -1;
    for (int i = 0; i < Count; ++i) {
        if (number[i] == listColumn)
            return i;
    }
    return -1;
}

// A null symbol makes a group row, whose rowText and totals the creator fills in later. columns is
// borrowed, not copied, so the row follows later changes of the table.
SymbolsListViewItem::SymbolsListViewItem(Q3ListView *parent,
                                         Q3ListViewItem *after,
                                         std::unique_ptr<ExecutableSymbol> symbol,
                                         const SymbolColumns *columns)
    : AmbrelListViewItem(parent, after)
    , m_symbol(std::move(symbol))
    , m_columns(columns)
{
    init();
}

SymbolsListViewItem::SymbolsListViewItem(Q3ListViewItem *parent,
                                         Q3ListViewItem *after,
                                         std::unique_ptr<ExecutableSymbol> symbol,
                                         const SymbolColumns *columns)
    : AmbrelListViewItem(parent, after)
    , m_symbol(std::move(symbol))
    , m_columns(columns)
{
    init();
}

SymbolsListViewItem::~SymbolsListViewItem() = default;

// Puts the symbol's size into at most one of the three byte counts. The tests run in the order
// code, constant, data, so a symbol that is both constant and data counts as constant;
// updateGroupSizes() must use the same order for totals to match their members.
void SymbolsListViewItem::init()
{
    if (!m_symbol)
        return;
    if (m_symbol->isCode())
        codeSize = m_symbol->size();
    else if (m_symbol->isConstant())
        constSize = m_symbol->size();
    else if (m_symbol->isData())
        dataSize = m_symbol->size();
    // Kept ready because compare() runs many times for a row during one sort, and a long list
    // would otherwise convert the same names over and over.
    m_sortName = symbolName(m_symbol.get()).toUpper();
}

QString SymbolsListViewItem::optionalText(int column) const
{
    // Zero becomes an empty cell, so that the byte columns show figures just where there is
    // something to count. The trailing space keeps the right-aligned digits off the column's edge:
    // 128 becomes "128 ".
    const auto sizeColumn = [](quint32 size) {
        return size ? QString::number(size) + QLatin1Char(' ') : QString();
    };
    // These three come before the symbol test because a source file group has totals but no
    // symbol. They read the row's own fields, so symbols and groups take the same path.
    switch (column) {
    case SymbolColumns::Code:
        return sizeColumn(codeSize);
    case SymbolColumns::Data:
        return sizeColumn(dataSize);
    case SymbolColumns::Const:
        return sizeColumn(constSize);
    default:
        break;
    }
    // For a group row the remaining columns stay blank, as they all need a symbol to ask.
    if (!m_symbol)
        return QString();
    QString out;
    switch (column) {
    case SymbolColumns::Value:
        m_symbol->valueText(out);
        break;
    case SymbolColumns::Range:
        m_symbol->rangeText(out);
        break;
    case SymbolColumns::Size:
        m_symbol->sizeText(out);
        out += QLatin1Char(' ');
        break;
    case SymbolColumns::Section:
        m_symbol->sectionName(out);
        break;
    case SymbolColumns::Type:
        m_symbol->typeText(out);
        break;
    case SymbolColumns::FrameSize:
        m_symbol->frameSizeText(out);
        out += QLatin1Char(' ');
        break;
    default:
        break;
    }
    return out;
}

QString SymbolsListViewItem::text(int column) const
{
    if (column == 0)
        return m_symbol ? symbolName(m_symbol.get()) : rowText;
    // Looked up on each call, since a list column's meaning changes whenever setUpColumns()
    // rebuilds the columns.
    const int optional = m_columns ? m_columns->optionalColumn(column) : -1;
    if (optional < 0)
        return AmbrelListViewItem::text(column);
    return optionalText(optional);
}

// Sorts numeric columns by number, because as text "12 " would come before "9 ". Rows that lack a
// symbol fall through to the text comparison at the end, except in the byte columns, where a
// group's totals compare like a symbol's sizes.
int SymbolsListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    auto *row = dynamic_cast<SymbolsListViewItem *>(other);
    // The rows that groupRow() makes are of other classes and have no symbol data to compare, so
    // the base class orders them.
    if (!row)
        return AmbrelListViewItem::compare(other, column, ascending);
    if (column == 0) {
        // m_sortName is filled for symbol rows alone; a group's text is set after construction and
        // has to be converted here.
        const QString mine = m_symbol ? m_sortName : rowText.toUpper();
        const QString theirs = row->m_symbol ? row->m_sortName : row->rowText.toUpper();
        // QString::compare() may return any negative or positive number; threeWay() reduces it to
        // -1, 0 or 1.
        return threeWay(QString::compare(mine, theirs), 0);
    }
    const int optional = m_columns ? m_columns->optionalColumn(column) : -1;
    switch (optional) {
    // A range sorts by its start, so both columns compare the symbol's value.
    case SymbolColumns::Value:
    case SymbolColumns::Range:
        if (m_symbol && row->m_symbol)
            return threeWay(m_symbol->value(), row->m_symbol->value());
        break;
    case SymbolColumns::Size:
        if (m_symbol && row->m_symbol)
            return threeWay(qint32(m_symbol->size()), qint32(row->m_symbol->size()));
        break;
    case SymbolColumns::FrameSize:
        if (m_symbol && row->m_symbol)
            return threeWay(m_symbol->frameSize(), row->m_symbol->frameSize());
        break;
    case SymbolColumns::Code:
        return threeWay(codeSize, row->codeSize);
    case SymbolColumns::Data:
        return threeWay(dataSize, row->dataSize);
    case SymbolColumns::Const:
        return threeWay(constSize, row->constSize);
    default:
        break;
    }
    return threeWay(QString::compare(text(column), row->text(column)), 0);
}

const QPixmap *SymbolsListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    // Source file groups are the rows of this class without a symbol, hence the document picture.
    if (!m_symbol)
        return documentPixmap();
    return kindPixmap(m_symbol->kind(), m_symbol->isLocal());
}

SymbolsWindow *SymbolsWindow::instance()
{
    return currentSymbolsWindow();
}

SymbolsWindow::SymbolsWindow(QWidget *parent)
    : QWidget(parent)
    , m_list(new AmbrelListView(this, "symbols-list"))
    , m_chooser(new QComboBox(this))
    , m_filter(new SearchBox(this, "symbols-filter", SearchBox::ClearButton))
    , m_groupingButton(new QToolButton(this))
    , m_columnsButton(new QToolButton(this))
    , m_columnsMenu(new QMenu(this))
    , m_groupingMenu(new QMenu(this))
    , m_contextMenu(new AmbrelPopupMenu(this, "symbols-context-menu"))
    , m_content(this, [this] { update(); })
    , m_exporter(std::make_unique<ListExportHelper>(m_list))
{
    setObjectName(QStringLiteral("Symbols"));
    setWindowTitle(tr("Symbols"));

    m_list->addColumn(tr("Name"));
    m_list->setColumnWidthMode(0, Q3ListView::Maximum);
    m_list->setAllColumnsShowFocus(true);
    m_list->setShowSortIndicator(true);
    m_list->setSorting(0, true);

    m_chooser->setObjectName(QStringLiteral("symbols-executable"));
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_chooser->hide();
    m_filter->escapeMode = SearchBox::EscapeClears;
    m_filter->keyTarget = m_list;
    m_filter->lineEdit->setPlaceholderText(tr("Filter"));

    // The groupings, checked one at a time.
    auto *groupings = new QActionGroup(this);
    groupings->setExclusive(true);
    // These tables are indexed by the grouping's number, like groupingNames. m_groupingActions
    // inherits the order, and setUpGrouping() picks an action from it with the option's value.
    QPixmap *(*const groupingPictures[4])() = {
            &symbolBlueSquareSmallPixmap, &documentPixmap, &folderClosedPixmap, &symbolLinesPixmap};
    static const char *const groupingTexts[4]
            = {"Group by &Section", "Group by Source &File", "Group by &Type", "&No Grouping"};
    void (SymbolsWindow::*const groupingSlots[4])() = {&SymbolsWindow::groupBySection,
                                                       &SymbolsWindow::groupBySourceFile,
                                                       &SymbolsWindow::groupByType,
                                                       &SymbolsWindow::groupByNone};
    for (int i = 0; i < 4; ++i) {
        QAction *action = m_groupingMenu->addAction(tr(groupingTexts[i]));
        action->setIcon(EmbeddedImages::deferredIcon(groupingPictures[i]));
        action->setCheckable(true);
        groupings->addAction(action);
        // Connected to triggered, which setChecked() does not emit. setUpGrouping() can therefore
        // check an action without running its slot and storing the grouping again.
        connect(action, &QAction::triggered, this, groupingSlots[i]);
        m_groupingActions[i] = action;
    }
    m_groupingButton->setObjectName(QStringLiteral("symbols-grouping"));
    m_groupingButton->setToolTip(tr("Grouping (click to change)"));
    m_groupingButton->setMenu(m_groupingMenu);
    m_groupingButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_groupingButton->setAutoRaise(true);
    // A click on the button itself moves on to the next grouping; the arrow beside it opens the
    // menu.
    connect(m_groupingButton, &QToolButton::clicked, this, &SymbolsWindow::cycleGroupByType);

    for (int i = 0; i < SymbolColumns::Count; ++i) {
        QAction *action = m_columnsMenu->addAction(tr(symbolColumnTitles[i]));
        action->setCheckable(true);
        // toggled fires for setChecked() as well as for the user's click, so code that ticks these
        // actions itself must raise m_settingColumns first to keep columnDisplayChanged() out.
        connect(action, &QAction::toggled, this, &SymbolsWindow::columnDisplayChanged);
        m_columnActions[i] = action;
    }
    m_columnsMenu->addSeparator();
    m_columnsMenu->addAction(tr("&All Columns"), this, &SymbolsWindow::allColumns);
    m_columnsMenu->addAction(tr("N&o Columns"), this, &SymbolsWindow::noColumns);
    m_columnsButton->setObjectName(QStringLiteral("symbols-columns"));
    m_columnsButton->setText(tr("Columns"));
    m_columnsButton->setToolTip(tr("Columns"));
    m_columnsButton->setIcon(EmbeddedImages::deferredIcon(&propertyListPixmap));
    m_columnsButton->setMenu(m_columnsMenu);
    m_columnsButton->setPopupMode(QToolButton::InstantPopup);
    m_columnsButton->setAutoRaise(true);

    m_goToDefinition = new QAction(
            EmbeddedImages::deferredIcon(&gotoDocumentPixmap), tr("Go To &Definition"), this);
    connect(m_goToDefinition, &QAction::triggered, this, &SymbolsWindow::goToDefinition);
    m_locateDisassembly = new QAction(tr("Go To D&isassembly"), this);
    connect(m_locateDisassembly, &QAction::triggered, this, &SymbolsWindow::locateDisassembly);
    m_locateMemory = new QAction(tr("Show in &Memory"), this);
    connect(m_locateMemory, &QAction::triggered, this, &SymbolsWindow::locateMemory);
    m_addToWatch = new QAction(tr("Add &Watch"), this);
    connect(m_addToWatch, &QAction::triggered, this, &SymbolsWindow::addToWatch);
    m_setBreakpoint = new QAction(
            EmbeddedImages::deferredIcon(&breakpointPixmap), tr("Set &Breakpoint"), this);
    connect(m_setBreakpoint, &QAction::triggered, this, &SymbolsWindow::setExpressionBreakpoint);
    m_findInProject = new QAction(tr("Find in &Project"), this);
    connect(m_findInProject, &QAction::triggered, this, &SymbolsWindow::findInProject);
    m_findInSolution = new AmbrelAction(tr("Find in Solution"),
                                        EmbeddedImages::deferredIcon(&binocularsPixmap),
                                        tr("&Find%1 in Solution"),
                                        QKeySequence(),
                                        this,
                                        "symbols-find-in-solution");
    connect(m_findInSolution, &Q3Action::activated, this, &SymbolsWindow::findInSolution);
    m_properties = new QAction(
            EmbeddedImages::deferredIcon(&editPropertiesPixmap), tr("Pr&operties"), this);
    connect(m_properties, &QAction::triggered, this, &SymbolsWindow::properties);
    // Nothing is current yet; selectionChanged() enables these once a suitable row is.
    m_locateDisassembly->setEnabled(false);
    m_locateMemory->setEnabled(false);
    m_goToDefinition->setEnabled(false);

    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("symbols-export"));
    exportButton->setToolTip(tr("Export as Text"));
    exportButton->setIcon(EmbeddedImages::deferredIcon(&textDocumentPixmap));
    exportButton->setAutoRaise(true);
    connect(exportButton, &QToolButton::clicked, this, &SymbolsWindow::exportAsText);

    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addWidget(m_chooser);
    toolBar->addWidget(m_filter);
    toolBar->addWidget(m_groupingButton);
    toolBar->addWidget(m_columnsButton);
    toolBar->addWidget(exportButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_list, 1);

    // Typing refills the list once the user pauses.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(200);
    connect(&m_filterTimer, &QTimer::timeout, this, &SymbolsWindow::filterEdited);
    // Starting a running timer begins its interval anew, so changes at 0, 150 and 300 ms lead to
    // one refill at about 500 ms.
    connect(m_filter->lineEdit, &QLineEdit::textChanged, this, [this] { m_filterTimer.start(); });
    // activated reports the user's choice but not setCurrentIndex(), so update() can set the index
    // and then call executableSelected() itself without filling the list twice.
    connect(m_chooser,
            qOverload<int>(&QComboBox::activated),
            this,
            &SymbolsWindow::executableSelected);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::currentChanged),
            this,
            &SymbolsWindow::selectionChanged);
    connect(m_list,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::contextMenuRequested),
            this,
            &SymbolsWindow::contextMenuRequested);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &SymbolsWindow::goToDefinition);
    // Without environment settings the window works from its own copies, m_columnValues and
    // m_groupingValue.
    if (environmentSettings)
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &SymbolsWindow::settingChanged);

    // The columns shown at first where the environment has no option for them; columnOption()
    // prefers the option when there is one.
    for (int i = 0; i < SymbolColumns::Count; ++i)
        m_columnValues[i] = i == SymbolColumns::Value || i == SymbolColumns::Size
                            || i == SymbolColumns::Section || i == SymbolColumns::Type;
    // Without the flag the first action ticked here would run columnDisplayChanged(), which writes
    // the options of all columns from actions that are still unticked and so loses the stored
    // choice.
    m_settingColumns = true;
    for (int i = 0; i < SymbolColumns::Count; ++i)
        m_columnActions[i]->setChecked(columnOption(i));
    m_settingColumns = false;
    // These two index the action arrays and use the list, both buttons and m_content, so they have
    // to come after everything above has been created.
    setUpColumns();
    setUpGrouping();
    currentSymbolsWindow() = this;
}

SymbolsWindow::~SymbolsWindow()
{
    // The rows own their symbols; drop them while the list still exists.
    m_list->clear();
}

bool SymbolsWindow::columnOption(int column) const
{
    if (const EnvironmentPropertyValue *option = environmentOption(symbolColumnPosition(column)))
        return option->toBool();
    return m_columnValues[column];
}

// The bound matters because the result indexes the four grouping actions: a stored 7 is taken as
// 3, no grouping.
int SymbolsWindow::groupingOption() const
{
    if (const EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::SymbolBrowserGrouping))
        return qBound(0, option->toInt(), 3);
    return m_groupingValue;
}

// The window's own copy is written in both cases, so the choice holds even when the environment
// has no such option.
void SymbolsWindow::setColumnOption(int column, bool shown)
{
    m_columnValues[column] = shown;
    if (EnvironmentPropertyValue *option = environmentOption(symbolColumnPosition(column))) {
        // While the flag is up, settingChanged() ignores the change. Otherwise it would rebuild
        // the columns in the middle of columnDisplayChanged()'s loop and reset actions whose new
        // state has not been stored yet. The earlier value is put back rather than false, so that
        // a write inside another write does not lower the outer one's flag.
        const bool writing = m_writingOption;
        m_writingOption = true;
        option->setValue(shown ? QStringLiteral("Yes") : QStringLiteral("No"));
        m_writingOption = writing;
    }
}

void SymbolsWindow::setGroupingOption(int grouping)
{
    // Bounded before it is stored, since the number also indexes groupingNames below.
    grouping = qBound(0, grouping, 3);
    m_groupingValue = grouping;
    if (EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::SymbolBrowserGrouping)) {
        const bool writing = m_writingOption;
        m_writingOption = true;
        option->setValue(QString::fromLatin1(groupingNames[grouping]));
        m_writingOption = writing;
    }
}

QString SymbolsWindow::filterText() const
{
    // Lower case to match the lowered names in fillSymbols(). Blanks at the ends are dropped, so "
    // Main " searches for "main" and a text of blanks alone counts as no filter.
    return m_filter->lineEdit->text().trimmed().toLower();
}

// Lists the executables anew and fills the list from the last one. It hides QWidget::update(), so
// a call on this class reloads the symbols instead of asking for a repaint. m_chooser and
// m_executables run in parallel: entry i of one belongs to entry i of the other, and whatever
// changes one must change the other.
void SymbolsWindow::update()
{
    m_chooser->clear();
    m_executables.clear();
    m_fromMainWindow = false;
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    const int state = main.debugState();
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    // In these two states the back end is the sole source: if none is registered, or it lists
    // nothing, the window stays empty and does not turn to the main window's executable.
    if (state == 2 || state == 3) {
        if (debugger) {
            // A back end that fails to answer lists no executables; nothing leaves the slot.
            try {
                QStringList names;
                debugger->loadedExecutables(names);
                for (const QString &name : qAsConst(names)) {
                    ExecutableFile *file = debugger->executableFile(name);
                    // Skipped before either list grows, which keeps their indexes in step.
                    if (!file)
                        continue;
                    m_chooser->addItem(QFileInfo(name).fileName());
                    m_executables.append(file);
                }
            } catch (...) {
                m_chooser->clear();
                m_executables.clear();
            }
        }
    } else if (ExecutableFile *file = debuggerWindow.getExecutableFile(false)) {
        Path path;
        file->filePath(path);
        m_chooser->addItem(QFileInfo(path.toString()).fileName());
        m_executables.append(file);
        // Tells executableSelected() that this pointer may go out of date and has to be fetched
        // again before use.
        m_fromMainWindow = true;
    }
    if (m_executables.isEmpty()) {
        m_list->clear();
        m_chooser->hide();
        // Called directly so that the actions which depend on a row are disabled whether or not
        // clearing the list reports a change of the current row.
        selectionChanged(nullptr);
        return;
    }
    // With a single executable there is nothing to choose. The hidden box still holds its entry,
    // which other methods read for the index and the name.
    m_chooser->setVisible(m_chooser->count() >= 2);
    m_chooser->setCurrentIndex(m_chooser->count() - 1);
    executableSelected(m_chooser->count() - 1);
}

// Refills the list from one executable; a new filter text comes through here too. An index outside
// m_executables, such as the -1 of an empty chooser, leaves the list as it is.
void SymbolsWindow::executableSelected(int index)
{
    if (index < 0 || index >= m_executables.size())
        return;
    if (m_fromMainWindow) {
        // The main window replaces its executable after a build; ask again rather than keep a
        // file it may have let go.
        ExecutableFile *file = Service<DebuggerMainWindow>::get().getExecutableFile(false);
        // update() starts over and empties the window if there is still no executable. It also
        // clears m_executables, so index must not be used after the call.
        if (!file) {
            update();
            return;
        }
        m_executables[index] = file;
    }
    ExecutableFile *file = m_executables[index];
    const QString filter = filterText();
    // Deletes the rows and with them their symbols. m_topLevel and m_lastTopLevel hold bare
    // pointers to those rows and have to be reset before the first new row is added.
    m_list->clear();
    m_topLevel.clear();
    m_lastTopLevel = nullptr;
    m_rowCount = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Sorting stays off while rows are added, so that they keep the order of insertion and the
    // list is sorted once at the end.
    m_list->setSorting(-1);
    // A filter overrides the grouping for this fill but leaves the option alone, so the groups
    // return when the filter is cleared.
    const int grouping = filter.isEmpty() ? groupingOption() : int(NoGrouping);
    // nextSymbol() continues from a position kept in the file, so a second fill would find no
    // symbols without this restart.
    file->restartSymbols();
    while (std::unique_ptr<ExecutableSymbol> symbol = file->nextSymbol())
        fillSymbols(std::move(symbol), filter, grouping);
    m_topLevel.clear();
    // Has to wait until the groups have their members, and has to come before fitColumns(), which
    // measures the totals as text.
    if (grouping == BySourceFile && filter.isEmpty())
        updateGroupSizes();
    // Each refill goes back to ascending names, even if the user had sorted by another column.
    m_list->setSorting(0, true);
    m_list->sort();
    // After the sort, because a large list takes its widths from the rows that come first.
    fitColumns(m_rowCount);
    QApplication::restoreOverrideCursor();
    // The old current row is gone, so the two actions are matched to whatever is current now.
    const bool symbolsRow = dynamic_cast<SymbolsListViewItem *>(m_list->currentItem()) != nullptr;
    m_locateDisassembly->setEnabled(symbolsRow);
    m_locateMemory->setEnabled(symbolsRow);
}

Q3ListViewItem *SymbolsWindow::topLevelRow(const QString &title) const
{
    return m_topLevel.value(title);
}

// The first row with a title keeps the key, but m_lastTopLevel moves on regardless, because the
// next top-level row is placed after it.
void SymbolsWindow::addTopLevelRow(Q3ListViewItem *row, const QString &title)
{
    if (!m_topLevel.contains(title))
        m_topLevel.insert(title, row);
    m_lastTopLevel = row;
}

// Finds the group with this title or makes it. The picture counts just at creation; without one
// the group becomes a folder row. These rows are not of class SymbolsListViewItem, which is how
// the rest of the window tells them from symbols and source file groups.
Q3ListViewItem *SymbolsWindow::groupRow(const QString &title, const QPixmap *picture)
{
    if (Q3ListViewItem *row = topLevelRow(title))
        return row;
    AmbrelListViewItem *row;
    if (picture) {
        row = new AmbrelListViewItem(m_list, m_lastTopLevel, title);
        row->setPixmap(0, *picture);
    } else {
        row = new FolderListViewItem(m_list, m_lastTopLevel);
        row->setText(0, title);
    }
    addTopLevelRow(row, title);
    return row;
}

// Takes the symbol over: it ends up in a row or is deleted on return. Whatever is needed from it,
// such as its name, must be read before the move.
void SymbolsWindow::fillSymbols(std::unique_ptr<ExecutableSymbol> symbol,
                                const QString &filter,
                                int grouping)
{
    const QString name = symbolName(symbol.get());
    int matchStart = 0;
    int matchLength = 0;
    if (!filter.isEmpty()) {
        // The position is kept for the highlight: the filter "main" in "app_Main" gives start 4
        // and length 4.
        matchStart = name.toLower().indexOf(filter);
        if (matchStart < 0)
            return; // the symbol is deleted here
        matchLength = filter.length();
        grouping = NoGrouping;
    }
    Q3ListViewItem *parent = nullptr;
    switch (grouping) {
    case BySourceFile: {
        QString file;
        symbol->sourceFile(file);
        if (file.isEmpty()) {
            parent = groupRow(QStringLiteral("(Unknown)"), documentPixmap());
            break;
        }
        // Groups go by the file name without its folder, so a/util.c and b/util.c collect their
        // symbols under one row "util.c".
        const QString title = QFileInfo(file).fileName();
        parent = topLevelRow(title);
        if (!parent) {
            // Built with a null symbol instead of through groupRow(), since this class has the
            // byte counts that updateGroupSizes() fills.
            auto *group = new SymbolsListViewItem(m_list, m_lastTopLevel, nullptr, &m_columns);
            group->rowText = title;
            addTopLevelRow(group, title);
            parent = group;
        }
        break;
    }
    case ByType:
        parent = groupRow(kindTitle(symbol->kind()), nullptr);
        // setUpGrouping() shows no expanders at the top level for this grouping, so the groups
        // must be open for their members to be reachable.
        parent->setOpen(true);
        break;
    case BySection: {
        // A section symbol is itself the group's row. It is entered under its name, so members
        // that come later find it through groupRow(). This path returns before m_rowCount is
        // raised: the count covers symbols placed below, not groups.
        if (symbol->kind() == SectionSymbol) {
            if (topLevelRow(name))
                return; // its members came first and made the group
            auto *row = new SymbolsListViewItem(
                    m_list, m_lastTopLevel, std::move(symbol), &m_columns);
            addTopLevelRow(row, name);
            return;
        }
        QString section;
        symbol->sectionName(section);
        parent = groupRow(section.isEmpty() ? QStringLiteral("(No section)") : section,
                          symbolBlueSquareSmallPixmap());
        break;
    }
    default:
        break;
    }
    ++m_rowCount;
    SymbolsListViewItem *row;
    if (parent) {
        row = new SymbolsListViewItem(parent, nullptr, std::move(symbol), &m_columns);
    } else {
        row = new SymbolsListViewItem(m_list, m_lastTopLevel, std::move(symbol), &m_columns);
        m_lastTopLevel = row;
    }
    // The row is new (the list was cleared): it paints with its highlight when first shown.
    row->highlightStart = matchStart;
    row->highlightLength = matchLength;
    row->highlightColor = Qt::red;
}

void SymbolsWindow::fitColumns(int rows)
{
    // Automatic widths measure the texts of every row the list shows, which takes seconds for
    // a flat list of hundreds of thousands of symbols. A large list takes its widths from its
    // first rows and, for the names, from the longest one.
    const int columns = m_list->columns();
    // The mode is set again even for a short list, because an earlier long one may have left the
    // columns on Manual.
    if (rows <= largeListRows) {
        for (int c = 0; c < columns; ++c)
            m_list->setColumnWidthMode(c, Q3ListView::Maximum);
        return;
    }
    const QFontMetrics metrics(m_list->font());
    QVector<int> widest(columns, 0);
    // The header's text is the least width, so a column with short or empty cells still shows its
    // title.
    for (int c = 0; c < columns; ++c)
        widest[c] = metrics.horizontalAdvance(m_list->columnText(c)) + 4 * m_list->itemMargin();
    const int step = m_list->treeStepSize();
    const int rootSteps = m_list->rootIsDecorated() ? 1 : 0;
    const auto measure = [&](Q3ListViewItem *row, int depth, int from, int to) {
        for (int c = from; c < to; ++c) {
            int width = row->width(metrics, m_list, c);
            // Names are indented by level: for a child at depth 1 under a decorated root with a
            // step of 20, 40 pixels are added.
            if (c == 0)
                width += step * (depth + rootSteps);
            widest[c] = qMax(widest[c], width);
        }
    };
    Q3ListViewItem *longest = nullptr;
    int longestDepth = 0;
    int longestLength = -1;
    int sampled = 0;
    for (Q3ListViewItem *top = m_list->firstChild(); top; top = top->nextSibling()) {
        // One counter serves top-level rows and the children of open groups, so about 2000 rows
        // are measured in total. The search for the longest name goes on beyond that.
        if (sampled++ < 2000)
            measure(top, 0, 0, columns);
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling()) {
            // Children of a closed group are not on screen and are neither measured nor counted,
            // thanks to the order of the two tests. Their names still take part below, so the
            // width fits when the group is opened.
            if (top->isOpen() && sampled++ < 2000)
                measure(child, 1, 0, columns);
            // The number of characters stands in for the width, as it costs far less than font
            // metrics; just the one longest name is measured afterwards.
            const int length = child->text(0).length();
            if (length > longestLength) {
                longestLength = length;
                longest = child;
                longestDepth = 1;
            }
        }
        const int length = top->text(0).length();
        if (length > longestLength) {
            longestLength = length;
            longest = top;
            longestDepth = 0;
        }
    }
    // Measures column 0 alone; the other columns keep what the sample gave.
    if (longest)
        measure(longest, longestDepth, 0, 1);
    for (int c = 0; c < columns; ++c) {
        // Manual comes first so that the list does not widen the column by itself again.
        m_list->setColumnWidthMode(c, Q3ListView::Manual);
        m_list->setColumnWidth(c, widest[c]);
    }
}

// Adds up the members of each source file group: two functions of 100 and 60 bytes and a constant
// of 8 give 160 in Code, 8 in Const and an empty Data cell.
void SymbolsWindow::updateGroupSizes()
{
    for (Q3ListViewItem *top = m_list->firstChild(); top; top = top->nextSibling()) {
        auto *group = dynamic_cast<SymbolsListViewItem *>(top);
        if (!group || group->text(0) == QLatin1String("(Unknown)"))
            continue;
        quint32 code = 0;
        quint32 constant = 0;
        quint32 data = 0;
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling()) {
            auto *member = dynamic_cast<SymbolsListViewItem *>(child);
            ExecutableSymbol *symbol = member ? member->symbol() : nullptr;
            if (!symbol)
                continue;
            if (symbol->isCode())
                code += symbol->size();
            else if (symbol->isConstant())
                constant += symbol->size();
            else if (symbol->isData())
                data += symbol->size();
        }
        group->codeSize = code;
        group->constSize = constant;
        group->dataSize = data;
    }
}

void SymbolsWindow::invalidate()
{
    // The file pointers are borrowed, so they are dropped unless the call reports success. With
    // the vector and the chooser empty, executableSelected() turns away every index and
    // filterEdited() does nothing until update() has run again.
    if (!m_content.invalidate()) {
        // The executables may go with the build; the next showing lists them again.
        m_executables.clear();
        m_chooser->clear();
        m_chooser->hide();
    }
}

// For changes of display, such as columns or grouping. Unlike invalidate() it keeps the
// executables, which are still valid then.
void SymbolsWindow::refreshIfVisible()
{
    m_content.invalidate();
}

void SymbolsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_content.isUpToDate()) {
        // Posted, so that the window paints before a long list fills.
        QTimer::singleShot(0, this, [this] {
            // The window may have been hidden again before the timer fires; the content then stays
            // stale until the next showing. With this as the timer's context, the call is dropped
            // if the window is destroyed first.
            if (isVisible())
                m_content.refreshIfStale();
        });
    }
}

void SymbolsWindow::filterEdited()
{
    // No entry in the chooser means no executable to read from, so a filter typed now waits for
    // the next update(), which picks the text up itself.
    if (m_chooser->count() > 0)
        executableSelected(m_chooser->currentIndex());
}

void SymbolsWindow::find()
{
    m_filter->lineEdit->setFocus(Qt::ShortcutFocusReason);
    m_filter->lineEdit->selectAll();
}

void SymbolsWindow::exportAsText()
{
    // Nothing is exported from an empty list, for example when the filter matches no symbol.
    if (m_chooser->count() > 0 && m_list->firstChild())
        exportListAsText(*m_exporter);
}

// This slot and the next three store the choice before applying it, because setUpGrouping() takes
// the grouping from the stored option.
void SymbolsWindow::groupBySection()
{
    setGroupingOption(BySection);
    setUpGrouping();
}

void SymbolsWindow::groupBySourceFile()
{
    setGroupingOption(BySourceFile);
    setUpGrouping();
}

void SymbolsWindow::groupByType()
{
    setGroupingOption(ByType);
    setUpGrouping();
}

void SymbolsWindow::groupByNone()
{
    setGroupingOption(NoGrouping);
    setUpGrouping();
}

// Goes round from source file to type, section, none and back to source file. It reads the checked
// action, which setUpGrouping() keeps in line with the option.
void SymbolsWindow::cycleGroupByType()
{
    if (m_groupingActions[BySourceFile]->isChecked())
        groupByType();
    else if (m_groupingActions[ByType]->isChecked())
        groupBySection();
    else if (m_groupingActions[BySection]->isChecked())
        groupByNone();
    else
        groupBySourceFile();
}

// Follows changes made outside this window. Its own writes are skipped because their callers run
// the set-up once themselves after the last write.
void SymbolsWindow::settingChanged(const QString &name)
{
    if (m_writingOption)
        return;
    if (name == QLatin1String("Environment/Symbol Browser/Grouping"))
        setUpGrouping();
    else if (name.startsWith(QLatin1String("Environment/Symbol Browser/Display")))
        setUpColumns();
}

void SymbolsWindow::columnDisplayChanged()
{
    if (m_settingColumns)
        return;
    // The signal does not say which action changed, so every column's state is stored.
    for (int i = 0; i < SymbolColumns::Count; ++i)
        setColumnOption(i, m_columnActions[i]->isChecked());
    setUpColumns();
}

void SymbolsWindow::noColumns()
{
    showAllColumns(false);
}

void SymbolsWindow::allColumns()
{
    showAllColumns(true);
}

void SymbolsWindow::showAllColumns(bool shown)
{
    // The flag holds back columnDisplayChanged() for each tick, so the columns are rebuilt once.
    // It must be lowered before setUpColumns(), which does nothing while it is up.
    m_settingColumns = true;
    for (int i = 0; i < SymbolColumns::Count; ++i) {
        m_columnActions[i]->setChecked(shown);
        setColumnOption(i, shown);
    }
    m_settingColumns = false;
    setUpColumns();
}

void SymbolsWindow::popUpColumnsMenu()
{
    m_columnsButton->showMenu();
}

void SymbolsWindow::setUpColumns()
{
    if (m_settingColumns)
        return;
    // Goes backwards because removing a column moves those to its right. With Value at 1 and Size
    // at 2, column 2 goes first and then 1; the other way round, Size would have moved to 1 and
    // its stored 2 would be wrong.
    for (int i = SymbolColumns::Count - 1; i >= 0; --i) {
        if (m_columns.number[i])
            m_list->removeColumn(m_columns.number[i]);
        m_columns.number[i] = 0;
    }
    // The options are the source here and the actions follow them, so the ticks must not be stored
    // back as user input.
    m_settingColumns = true;
    for (int i = 0; i < SymbolColumns::Count; ++i) {
        const bool shown = columnOption(i);
        m_columnActions[i]->setChecked(shown);
        if (!shown)
            continue;
        // The number the list returns is what rows later use to find out what a cell shows.
        m_columns.number[i] = m_list->addColumn(tr(symbolColumnTitles[i]));
        m_list->setColumnWidthMode(m_columns.number[i], Q3ListView::Maximum);
    }
    m_settingColumns = false;
    for (int i : {SymbolColumns::Size,
                  SymbolColumns::FrameSize,
                  SymbolColumns::Code,
                  SymbolColumns::Data,
                  SymbolColumns::Const}) {
        if (m_columns.number[i])
            m_list->setColumnAlignment(m_columns.number[i], Qt::AlignRight);
    }
    // The new columns also need widths, which are worked out by fitColumns() during the refill.
    refreshIfVisible();
}

void SymbolsWindow::setUpGrouping()
{
    const int grouping = groupingOption();
    QAction *action = m_groupingActions[grouping];
    m_groupingButton->setIcon(action->icon());
    action->setChecked(true);
    // Set before the refresh, since fitColumns() asks whether the root is decorated to work out
    // the indentation of names.
    m_list->setRootIsDecorated(grouping == BySection || grouping == BySourceFile);
    refreshIfVisible();
}

SymbolsListViewItem *SymbolsWindow::currentSymbolsRow() const
{
    return dynamic_cast<SymbolsListViewItem *>(m_list->currentItem());
}

// Null for a source file group as well as for no current row. Slots that need an address or a
// source file go through the symbol, while those that use just the text accept any row
// currentSymbolsRow() returns.
ExecutableSymbol *SymbolsWindow::currentSymbol() const
{
    SymbolsListViewItem *row = currentSymbolsRow();
    return row ? row->symbol() : nullptr;
}

void SymbolsWindow::selectionChanged(Q3ListViewItem *row)
{
    auto *symbolsRow = dynamic_cast<SymbolsListViewItem *>(row);
    m_locateDisassembly->setEnabled(symbolsRow != nullptr);
    m_locateMemory->setEnabled(symbolsRow != nullptr);
    // Stays empty for a null row, for a group and for a symbol of unknown source, and each of
    // these disables the jump to the definition.
    QString file;
    if (symbolsRow && symbolsRow->symbol())
        symbolsRow->symbol()->sourceFile(file);
    m_goToDefinition->setEnabled(!file.isEmpty());
}

void SymbolsWindow::goToDefinition()
{
    // A double click gets here without passing the action, so its enabled state proves nothing and
    // the symbol and file are checked again.
    ExecutableSymbol *symbol = currentSymbol();
    if (!symbol)
        return;
    QString file;
    symbol->sourceFile(file);
    if (file.isEmpty())
        return;
    DebuggerMainWindow &main = Service<DebuggerMainWindow>::get();
    CodeEdit *editor = main.getDebugEditor(m_chooser->currentText(), Path(file), symbol->line());
    if (!editor)
        return;
    main.focusEdit(editor);
    editor->gotoLine(symbol->line(), -1);
}

void SymbolsWindow::locateDisassembly()
{
    if (ExecutableSymbol *symbol = currentSymbol())
        Service<EditorMainWindow>::get().locateDisassembly(quint32(symbol->value()));
}

void SymbolsWindow::locateMemory()
{
    ExecutableSymbol *symbol = currentSymbol();
    if (!symbol)
        return;
    // The address goes out in hexadecimal and the size in decimal: a value of 536871936 with 16
    // bytes gives "0x20000400" and "16".
    Service<MainWindowInterface>::get().showMemory(
            QStringLiteral("0x%1").arg(quint32(symbol->value()), 0, 16),
            QString::number(symbol->size()));
}

void SymbolsWindow::addToWatch()
{
    SymbolsListViewItem *row = currentSymbolsRow();
    ExecutableSymbol *symbol = row ? row->symbol() : nullptr;
    if (!symbol)
        return;
    QString file;
    symbol->sourceFile(file);
    // Brings the path to forward slashes, whichever separator the executable recorded.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = row->text(0);
    Service<MainWindowInterface>::get().addWatch(Path(file), symbol->line(), name, name);
}

void SymbolsWindow::setExpressionBreakpoint()
{
    SymbolsListViewItem *row = currentSymbolsRow();
    if (!row)
        return;
    // The symbol's name is the expression. It needs no place in the source, hence the empty path
    // and the line -1.
    Service<EditorBreakpoints>::get().setExpressionBreakpoint(Path(), -1, row->text(0));
}

void SymbolsWindow::startFind(int context)
{
    SymbolsListViewItem *row = currentSymbolsRow();
    if (!row)
        return;
    FindParameters request;
    request.findText = row->text(0);
    request.fileTypes = QStringLiteral("*.*");
    // The row's text is an exact identifier: a search for "init" should find neither "Init" nor
    // "init2".
    request.flags = FindParameters::MatchCase | FindParameters::WholeWords;
    const EnvironmentPropertyValue *dependencies
            = environmentOption(EnvironmentOption::FindInFilesDependencies);
    // Without that option in the environment, dependencies are left out of the search.
    if (dependencies && dependencies->toBool())
        request.flags |= FindParameters::IncludeDependencies;
    request.context = context;
    Service<DebuggerMainWindow>::get().startFind(request);
}

void SymbolsWindow::findInProject()
{
    startFind(2);
}

void SymbolsWindow::findInSolution()
{
    startFind(3);
}

void SymbolsWindow::fillContextMenu(QMenu &menu, Q3ListViewItem *row)
{
    auto *symbolsRow = dynamic_cast<SymbolsListViewItem *>(row);
    if (!symbolsRow || !symbolsRow->symbol())
        return;
    menu.addAction(m_goToDefinition);
    // The enabled state was set by selectionChanged(), so this section depends on the current row
    // rather than on the row passed in.
    if (m_locateDisassembly->isEnabled()) {
        menu.addSeparator();
        menu.addAction(m_locateDisassembly);
        menu.addAction(m_locateMemory);
    }
    menu.addSeparator();
    menu.addAction(m_addToWatch);
    menu.addAction(m_setBreakpoint);
    menu.addAction(m_findInProject);
    // The argument takes the place of %1, so for main the entry reads: Find "main" in Solution.
    m_findInSolution->setTextArgument(QLatin1Char('"') + symbolsRow->text(0) + QLatin1Char('"'));
    m_findInSolution->addTo(&menu);
    menu.addSeparator();
    menu.addAction(m_properties);
}

void SymbolsWindow::contextMenuRequested(Q3ListViewItem *row, const QPoint &point, int column)
{
    Q_UNUSED(column)
    auto *symbolsRow = dynamic_cast<SymbolsListViewItem *>(row);
    // Tested before the popup so that a group row or the empty area gets no menu at all instead of
    // an empty one.
    if (!symbolsRow || !symbolsRow->symbol())
        return;
    // The actions belong to the window, so clearing the menu removes them without deleting them,
    // and they can be added again.
    m_contextMenu->clear();
    fillContextMenu(*m_contextMenu, row);
    clearMenuShortcuts(m_contextMenu);
    m_contextMenu->popup(point);
}

// Chooses the entries by kind. A function of 40 bytes gives name, section, range, source file,
// size, frame size and type; a label of size 0 gives name, section, address, source file and type.
// The variable text is used again for each entry, so the symbol's methods have to replace its
// content, not add to it.
void SymbolsWindow::propertyValues(Q3ListViewItem *row, PropertyValueList &list) const
{
    auto *symbolsRow = dynamic_cast<SymbolsListViewItem *>(row);
    ExecutableSymbol *symbol = symbolsRow ? symbolsRow->symbol() : nullptr;
    if (!symbol)
        return;
    const int kind = symbol->kind();
    const bool function = kind == FunctionSymbol;
    QString text;
    appendSymbolProperty(list, NameProperty, symbolsRow->text(0));
    if (kind == EquateSymbol) {
        symbol->valueText(text);
        appendSymbolProperty(list, ValueProperty, text);
    } else {
        symbol->sectionName(text);
        appendSymbolProperty(list, SectionProperty, text);
        // Without a size there is no end address, so the start alone is shown.
        if (symbol->size() != 0) {
            symbol->rangeText(text);
            appendSymbolProperty(list, function ? FunctionRangeProperty : RangeProperty, text);
        } else {
            symbol->addressText(text);
            appendSymbolProperty(list, function ? FunctionAddressProperty : AddressProperty, text);
        }
    }
    if (kind != SectionSymbol) {
        symbol->sourceFile(text);
        appendSymbolProperty(list, SourceFileProperty, text);
    }
    if (function) {
        symbol->sizeText(text);
        appendSymbolProperty(list, SizeProperty, text);
        symbol->frameSizeText(text);
        appendSymbolProperty(list, FrameSizeProperty, text);
    } else if (kind != LabelSymbol) {
        symbol->sizeText(text);
        appendSymbolProperty(list, SizeProperty, text);
    }
    symbol->typeText(text);
    appendSymbolProperty(list, TypeProperty, text);
}

void SymbolsWindow::properties()
{
    SymbolsListViewItem *row = currentSymbolsRow();
    if (!row || !row->symbol())
        return;
    // The dialog gets a pointer to this list. Being declared first, the list is destroyed after
    // the dialog, and exec() does not return until the dialog is closed.
    PropertyValueList list;
    propertyValues(row, list);
    QWidget *owner = Service<MainWindowInterface>::get().window();
    SimplePropertiesDialog dialog(tr("Set symbol properties"), owner ? owner : this, &list);
    dialog.setWindowTitle(tr("Symbol Properties [%1]").arg(row->text(0)));
    dialog.exec();
}
