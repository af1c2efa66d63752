/*
 * Shows and edits a block of target memory, and moves memory to and from files. The address and
 * size fields are evaluated into m_address and m_size, rangeStart() and rangeSize() turn these
 * into a block of whole elements, and readRange() reads that block through a sink into the view.
 * Edits made in the view are written to the target and read back. The toolbar's choices are
 * checkable actions whose toggled slots change the shared state, and some of them read again.
 * Loading picks a reader by file kind and writes its sections to the target; saving fills a
 * temporary file and renames it into place.
 */
#include "debugger/views/memorywindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/memorywindowview.h"
#include "editors/binary/binaryedit.h"
#include "foundation/hexception.h"
#include "foundation/loadfile/binaryloadfile.h"
#include "foundation/loadfile/codebuffer.h"
#include "foundation/loadfile/hexbuffer.h"
#include "foundation/loadfile/hexloadfile.h"
#include "foundation/loadfile/intelhexbuffer.h"
#include "foundation/loadfile/intelhexloadfile.h"
#include "foundation/loadfile/loadfileinterface.h"
#include "foundation/loadfile/srecordbuffer.h"
#include "foundation/loadfile/srecordloadfile.h"
#include "foundation/loadfile/tihexbuffer.h"
#include "foundation/loadfile/tihexloadfile.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messagetext.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Wait before a single reread asked for by delayedRefresh(); requests that come within this second
// share one read.
constexpr int delayedRefreshMilliseconds = 1000;
// The first size that asks for confirmation: validateRange() tests size < 4097, so 4096 bytes are
// shown without a question.
constexpr quint32 largeDisplayBytes = 4097;
// Saving reads the target in pieces of at most this many bytes, so the buffer stays small however
// large the range is.
constexpr quint32 transferChunk = 64 * 1024;

// Keeps the elements the back end delivers in a buffer of items from the start address.
class ViewItemSink : public MemoryDump
{
public:
    ViewItemSink(quint32 start, int elementSize, QVector<MemoryWindowView::Item> &items)
        : m_start(start)
        , m_elementSize(elementSize)
        , m_items(items)
    {}

    // Places a value by its distance from the start. With a start of 0x100 and 4-byte elements,
    // address 0x108 gives offset 8 and index 2, while 0x106 gives offset 6 and is dropped for not
    // being on an element boundary. An address below the start wraps to a very large unsigned
    // offset, which the index check then turns away.
    void element(quint32 address, quint32 value, int elementSize) override
    {
        Q_UNUSED(elementSize)
        const quint32 offset = address - m_start;
        if (offset % quint32(m_elementSize))
            return;
        const quint32 index = offset / quint32(m_elementSize);
        if (index >= quint32(m_items.size()))
            return;
        m_items[int(index)].value = value;
        m_items[int(index)].flags |= MemoryWindowView::Read;
        ++delivered;
    }

    // Elements stored so far. After a failed read readRange() uses it to tell a partly readable
    // block from one of which nothing arrived.
    int delivered = 0;

private:
    quint32 m_start;
    int m_elementSize;
    // The caller's buffer, held by reference and never resized here: it must have its final size
    // before the read and outlive the sink.
    QVector<MemoryWindowView::Item> &m_items;
};

// One entry of the refresh menu. The period is also stored as the action's data, by which
// setRefreshPeriod() finds the entry to check; 0 stands for no periodic reading.
struct RefreshChoice
{
    int milliseconds;
    const char *text;
};
const RefreshChoice refreshChoices[] = {
        {0, "Manual Refresh"},
        {250, "Refresh Every 1/4 Second"},
        {500, "Refresh Every 1/2 Second"},
        {1000, "Refresh Every Second"},
        {2000, "Refresh Every 2 Seconds"},
        {5000, "Refresh Every 5 Seconds"},
};

QIcon refreshIcon(const QWidget *widget)
{
    return widget->style()->standardIcon(QStyle::SP_BrowserReload);
}

QIcon autoRefreshIcon(const QWidget *widget)
{
    return widget->style()->standardIcon(QStyle::SP_MediaSeekForward);
}

QIcon textIcon(const QString &text, const QWidget *widget)
{
    // A small picture made of the choice's short text, for choices without a picture.
    QPixmap pixmap(32, 16);
    // A new pixmap's contents are undefined, so it is cleared before only the text is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = widget->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(widget->palette().color(QPalette::ButtonText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

MemoryWindow::MemoryWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_view(new MemoryWindowView(this))
    , m_addressEdit(new QLineEdit(this))
    , m_sizeEdit(new QLineEdit(this))
    , m_columnsEdit(new QLineEdit(this))
    , m_formatButton(new QToolButton(this))
    , m_widthButton(new QToolButton(this))
    , m_columnModeButton(new QToolButton(this))
    , m_addressOrderButton(new QToolButton(this))
    , m_refreshButton(new QToolButton(this))
    , m_fileButton(new QToolButton(this))
    , m_refreshPeriodMenu(new QMenu(this))
    , m_accessByDisplaySize(new QAction(QStringLiteral("Access Memory By Display Width"), this))
{
    setObjectName(QStringLiteral("MemoryWindow"));
    setWindowTitle(QStringLiteral("Memory"));
    m_addressEdit->setPlaceholderText(QStringLiteral("Address"));
    m_addressEdit->setToolTip(QStringLiteral("Address expression"));
    m_sizeEdit->setPlaceholderText(QStringLiteral("Size"));
    m_sizeEdit->setToolTip(QStringLiteral("Size expression (bytes); empty shows what fits"));
    m_sizeEdit->setMaximumWidth(110);
    m_columnsEdit->setPlaceholderText(QStringLiteral("Columns"));
    m_columnsEdit->setToolTip(QStringLiteral("Elements per line; empty follows the width"));
    m_columnsEdit->setMaximumWidth(70);

    // In each of the four choice menus the position of an action in its array is a code used
    // elsewhere: setRadix() walks the formats in this order, sizeInBytesSelected() expects 1, 2
    // and 4 bytes, and the column modes and address orders use the index itself as the mode or
    // order.
    auto *formatMenu = new QMenu(this);
    auto *formats = new QActionGroup(this);
    m_formatActions[0] = addChoice(formatMenu,
                                   formats,
                                   QStringLiteral("Binary"),
                                   *binaryIcon(),
                                   &MemoryWindow::viewBase2Toggled);
    m_formatActions[1] = addChoice(formatMenu,
                                   formats,
                                   QStringLiteral("Octal"),
                                   *octalIcon(),
                                   &MemoryWindow::viewBase8Toggled);
    m_formatActions[2] = addChoice(formatMenu,
                                   formats,
                                   QStringLiteral("Unsigned Decimal"),
                                   *decimalIcon(),
                                   &MemoryWindow::viewBase10Toggled);
    m_formatActions[3] = addChoice(formatMenu,
                                   formats,
                                   QStringLiteral("Signed Decimal"),
                                   *signedDecimalIcon(),
                                   &MemoryWindow::viewSignedBase10Toggled);
    m_formatActions[4] = addChoice(formatMenu,
                                   formats,
                                   QStringLiteral("Hexadecimal"),
                                   *hexadecimalIcon(),
                                   &MemoryWindow::viewBase16Toggled);
    m_formatButton->setMenu(formatMenu);

    auto *widthMenu = new QMenu(this);
    auto *widths = new QActionGroup(this);
    m_widthActions[0] = addChoice(widthMenu,
                                  widths,
                                  QStringLiteral("8-Bit Elements"),
                                  textIcon(QStringLiteral("8"), this),
                                  &MemoryWindow::viewWidth8Toggled);
    m_widthActions[1] = addChoice(widthMenu,
                                  widths,
                                  QStringLiteral("16-Bit Elements"),
                                  textIcon(QStringLiteral("16"), this),
                                  &MemoryWindow::viewWidth16Toggled);
    m_widthActions[2] = addChoice(widthMenu,
                                  widths,
                                  QStringLiteral("32-Bit Elements"),
                                  textIcon(QStringLiteral("32"), this),
                                  &MemoryWindow::viewWidth32Toggled);
    widthMenu->addSeparator();
    // This box stands outside the width group, so it can be switched independently of the element
    // width chosen above it.
    m_accessByDisplaySize->setCheckable(true);
    widthMenu->addAction(m_accessByDisplaySize);
    connect(m_accessByDisplaySize,
            &QAction::toggled,
            this,
            &MemoryWindow::accessByDisplaySizeToggled);
    m_widthButton->setMenu(widthMenu);

    auto *columnMenu = new QMenu(this);
    auto *columnModes = new QActionGroup(this);
    m_columnModeActions[0] = addChoice(columnMenu,
                                       columnModes,
                                       QStringLiteral("Data And Text"),
                                       textIcon(QStringLiteral("0A"), this),
                                       &MemoryWindow::viewDataAndTextToggled);
    m_columnModeActions[1] = addChoice(columnMenu,
                                       columnModes,
                                       QStringLiteral("Data Only"),
                                       textIcon(QStringLiteral("0"), this),
                                       &MemoryWindow::viewDataOnlyToggled);
    m_columnModeActions[2] = addChoice(columnMenu,
                                       columnModes,
                                       QStringLiteral("Text Only"),
                                       textIcon(QStringLiteral("A"), this),
                                       &MemoryWindow::viewTextOnlyToggled);
    m_columnModeButton->setMenu(columnMenu);

    auto *orderMenu = new QMenu(this);
    auto *orders = new QActionGroup(this);
    m_addressOrderActions[0] = addChoice(orderMenu,
                                         orders,
                                         QStringLiteral("From Address, Ascending"),
                                         textIcon(QStringLiteral("@\u2193"), this),
                                         &MemoryWindow::viewFromAddressAscendingToggled);
    m_addressOrderActions[1] = addChoice(orderMenu,
                                         orders,
                                         QStringLiteral("From Address, Descending"),
                                         textIcon(QStringLiteral("@\u2191"), this),
                                         &MemoryWindow::viewFromAddressDescendingToggled);
    m_addressOrderActions[2] = addChoice(orderMenu,
                                         orders,
                                         QStringLiteral("To Address, Descending"),
                                         textIcon(QStringLiteral("\u2191@"), this),
                                         &MemoryWindow::viewToAddressDescendingToggled);
    m_addressOrderActions[3] = addChoice(orderMenu,
                                         orders,
                                         QStringLiteral("To Address, Ascending"),
                                         textIcon(QStringLiteral("\u2193@"), this),
                                         &MemoryWindow::viewToAddressAscendingToggled);
    m_addressOrderButton->setMenu(orderMenu);

    for (QToolButton *button :
         {m_formatButton, m_widthButton, m_columnModeButton, m_addressOrderButton}) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
    }

    for (const RefreshChoice &choice : refreshChoices) {
        QAction *action = m_refreshPeriodMenu->addAction(QString::fromLatin1(choice.text));
        action->setData(choice.milliseconds);
        action->setCheckable(true);
        // Connected to triggered, not toggled, so that the setChecked() calls in
        // setRefreshPeriod() do not call it again.
        connect(action, &QAction::triggered, this, [this, choice] {
            setRefreshPeriod(choice.milliseconds);
        });
    }
    m_refreshButton->setMenu(m_refreshPeriodMenu);
    // The button has two parts: a click on its face reads once, and its arrow opens the list of
    // periods.
    m_refreshButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_refreshButton->setAutoRaise(true);
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { readRange(); });

    auto *fileMenu = new QMenu(this);
    // One row supplies the same file format to the load, save and save-selection menus. A further
    // format needs a row, its three slots and a branch in both load() and save(), as those treat a
    // kind they do not test for as TI hex.
    struct FileCommand
    {
        const char *kind;
        const char *name;
        void (MemoryWindow::*load)();
        void (MemoryWindow::*save)();
        void (MemoryWindow::*saveSelection)();
    };
    const FileCommand fileCommands[] = {
            {"bin",
             "Binary File",
             &MemoryWindow::loadFromBinary,
             &MemoryWindow::saveToBinary,
             &MemoryWindow::saveSelectionToBinary},
            {"lst",
             "Hex File",
             &MemoryWindow::loadFromHex,
             &MemoryWindow::saveToHex,
             &MemoryWindow::saveSelectionToHex},
            {"hex",
             "Intel Hex File",
             &MemoryWindow::loadFromIntelHex,
             &MemoryWindow::saveToIntelHex,
             &MemoryWindow::saveSelectionToIntelHex},
            {"srec",
             "Motorola S-Record File",
             &MemoryWindow::loadFromSRecord,
             &MemoryWindow::saveToSRecord,
             &MemoryWindow::saveSelectionToSRecord},
            {"txt",
             "TI Hex File",
             &MemoryWindow::loadFromTIHex,
             &MemoryWindow::saveToTIHex,
             &MemoryWindow::saveSelectionToTIHex},
    };
    QMenu *loadMenu = fileMenu->addMenu(QStringLiteral("&Load From"));
    QMenu *saveMenu = fileMenu->addMenu(QStringLiteral("&Save To"));
    QMenu *saveSelectionMenu = fileMenu->addMenu(QStringLiteral("Save &Selection To"));
    for (const FileCommand &command : fileCommands) {
        const QString text = QString::fromLatin1(command.name) + QStringLiteral("...");
        connect(loadMenu->addAction(text), &QAction::triggered, this, command.load);
        connect(saveMenu->addAction(text), &QAction::triggered, this, command.save);
        connect(saveSelectionMenu->addAction(text),
                &QAction::triggered,
                this,
                command.saveSelection);
    }
    fileMenu->addSeparator();
    connect(fileMenu->addAction(QStringLiteral("&Export To Binary Editor")),
            &QAction::triggered,
            this,
            &MemoryWindow::exportToBinary);
    fileMenu->addSeparator();
    connect(fileMenu->addAction(QStringLiteral("Save &Display As...")),
            &QAction::triggered,
            this,
            &DisplayWindow::saveToFile);
    m_fileButton->setMenu(fileMenu);
    m_fileButton->setIcon(*saveIcon());
    m_fileButton->setToolTip(QStringLiteral("Load and save memory"));
    m_fileButton->setPopupMode(QToolButton::InstantPopup);
    m_fileButton->setAutoRaise(true);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    bar->addWidget(m_addressEdit, 1);
    bar->addWidget(m_sizeEdit);
    bar->addWidget(m_columnsEdit);
    for (QToolButton *button : {m_formatButton,
                                m_widthButton,
                                m_columnModeButton,
                                m_addressOrderButton,
                                m_refreshButton,
                                m_fileButton})
        bar->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    setToolRow(bar);
    layout->addWidget(m_view, 1);

    // textEdited comes only from the user's typing. The setText() calls made by showAddress() and
    // the update() overloads therefore do not mark an evaluation as pending.
    connect(m_addressEdit, &QLineEdit::textEdited, this, &MemoryWindow::requestEvaluate);
    connect(m_addressEdit, &QLineEdit::returnPressed, this, &MemoryWindow::addressUpdated);
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &MemoryWindow::sizeChanged);
    connect(m_sizeEdit, &QLineEdit::editingFinished, this, &MemoryWindow::sizeUpdated);
    connect(m_columnsEdit, &QLineEdit::editingFinished, this, &MemoryWindow::columnsUpdated);

    // The signal carries the value by reference and the slot replaces it with what the target
    // holds after the write. That works only while the connection is direct; a queued one could
    // not hand the result back to the view.
    connect(m_view, &MemoryWindowView::entryChanged, this, &MemoryWindow::entryChanged);
    connect(m_view, &MemoryWindowView::adjustStartAddress, this, &MemoryWindow::adjustAddress);
    connect(m_view, &MemoryWindowView::delayedRefreshRequired, this, &MemoryWindow::delayedRefresh);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MemoryWindow::refreshTimerFired);

    // The starting choices are made after the slots are connected, so checking an action here
    // already runs its slot. The view, the actions and the timer must all exist by this point.
    setRadix(16);
    takeChoice(m_widthButton, m_widthActions[0]);
    m_widthActions[0]->setChecked(true);
    chooseColumnMode(0, m_columnModeActions[0]);
    m_addressOrderActions[0]->setChecked(true);
    takeChoice(m_addressOrderButton, m_addressOrderActions[0]);
    setRefreshPeriod(0);
    setFocusProxy(m_addressEdit);

    // The view's context menu: copying and selecting, then the file commands.
    auto *copyAction = new QAction(QStringLiteral("&Copy"), m_view);
    // The shortcuts are limited to the view having the focus, so that copying and selecting all in
    // the address, size and columns fields still act on the text there.
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &MemoryWindow::copy);
    auto *selectAllAction = new QAction(QStringLiteral("Select &All"), m_view);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAllAction, &QAction::triggered, this, &MemoryWindow::selectAll);
    auto *separator = new QAction(m_view);
    separator->setSeparator(true);
    m_view->addActions({copyAction, selectAllAction, separator});
    // These are the same action objects as in the file button's menu, submenus included, so the
    // connections made above serve both places.
    m_view->addActions(fileMenu->actions());
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

MemoryWindow::~MemoryWindow() = default;

// Adds a checkable action to a menu and to an exclusive group. Choosing one action unchecks the
// previous one, so toggled is emitted for both; this is why the slots act only when their argument
// is true.
QAction *MemoryWindow::addChoice(QMenu *menu,
                                 QActionGroup *group,
                                 const QString &text,
                                 const QIcon &icon,
                                 void (MemoryWindow::*slot)(bool))
{
    QAction *action = menu->addAction(icon, text);
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::toggled, this, slot);
    return action;
}

// Makes the button show the current choice by taking over the icon and the text of its action.
void MemoryWindow::takeChoice(QToolButton *button, QAction *action)
{
    button->setIcon(action->icon());
    button->setToolTip(action->text());
}

// Size in bytes of the block to read, as whole elements and cut at the end of the address space.
// An m_size of 0 means as much as the view shows. readRange() may still show less than this, while
// saving and exporting use the full result.
quint32 MemoryWindow::rangeSize() const
{
    quint64 size = m_size;
    if (size == 0) {
        // Before the view has a height it reports no visible lines, and 16 are assumed. With 8
        // items of 2 bytes per line that gives 16 * 8 * 2 = 256 bytes.
        const int lines = m_view->visibleLines() > 0 ? m_view->visibleLines() : 16;
        size = quint64(lines) * quint64(m_view->itemsPerLine()) * quint64(m_elementSize);
    }
    // Whole elements, within the address space on the side the block grows to.
    const bool endsAtAddress = m_addressOrder == 1 || m_addressOrder == 3;
    // For orders 1 and 3 the element at the address is the last of the block, so the room is all
    // bytes from 0 up to and including it: address 0x10 with 4-byte elements leaves 0x14 bytes.
    // For orders 0 and 2 it is the distance to 2^32, which needs 64 bits because at address 0 it
    // does not fit in 32.
    const quint64 room = endsAtAddress ? quint64(m_address) + quint64(m_elementSize)
                                       : (quint64(1) << 32) - m_address;
    size = std::min(size, room);
    // A partial element at the end is cut off: 10 bytes of 4-byte elements become 8, and 3 bytes
    // become 0.
    size -= size % quint64(m_elementSize);
    return quint32(std::min<quint64>(size, 0xFFFFFFFFu));
}

// Lowest address of the block. For orders 1 and 3 the block ends with the element at the address:
// address 0x1000, 4-byte elements and 16 bytes give 0x1000 + 4 - 16 = 0xFF4, so the last element
// is at 0x1000. rangeSize() has already limited the size to the room below, so the subtraction
// does not go under 0.
quint32 MemoryWindow::rangeStart() const
{
    if (m_addressOrder == 1 || m_addressOrder == 3)
        return m_address + quint32(m_elementSize) - rangeSize();
    return m_address;
}

QStringList MemoryWindow::textLines() const
{
    QStringList lines;
    for (int line = 0; line < m_view->lineCount(); ++line)
        lines << m_view->lineText(line);
    return lines;
}

// --- Evaluating and reading --------------------------------------------------------------------

quint32 MemoryWindow::evaluateNumber(const QString &text)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    // An empty text gives 0, which evaluate() takes for a size as "what fits the view". The
    // failures caught below give the same result.
    if (text.trimmed().isEmpty() || !backEnd)
        return 0;
    DebugContext context;
    // Evaluated in the selected frame, so the same text can give another address once a different
    // frame is selected.
    context.frame = Service<DebuggerMainWindow>::get().selectedFrame();
    ExpressionValue value;
    try {
        backEnd->evaluate(context, text, value);
    } catch (const ParserException &) {
        return 0;
    } catch (const MemoryAccessException &) {
        return 0;
    }
    // Keeps the low 32 bits, the width in which this window holds its addresses: 0x100000010
    // becomes 0x10. showAddress() goes the other way and displays the target's full address.
    return quint32(value.toUnsigned());
}

// Checks a range before the caller takes it over; false means the caller keeps its former address
// and size. An invalid address is reported in a message box. The size question is asked only after
// the user has typed in the size field, as marked by sizeChanged(). Without a back end the address
// check is skipped.
bool MemoryWindow::validateRange(quint32 address, quint32 size)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (backEnd && !backEnd->isValidAddress(addressSpace(), address)) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QStringLiteral("Target System"),
                windowTitle() + QStringLiteral(" address error"),
                QString::asprintf("Address 0x%08x not in a valid memory range", address),
                AmbrelDialog::Ok);
        return false;
    }
    if (!m_sizeConfirmPending)
        return true;
    // The mark is spent before the question is put, so one edit of the size is asked about at most
    // once, and later refreshes and moves do not ask again.
    m_sizeConfirmPending = false;
    if (size < largeDisplayBytes)
        return true;
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QStringLiteral("Target System"),
            QStringLiteral("Excessive size in ") + windowTitle(),
            MessageText::escaped(QStringLiteral("You have requested a display of %1 bytes in %2.  "
                                                "Are you sure you want to go ahead?")
                                         .arg(size)
                                         .arg(windowTitle())),
            AmbrelDialog::Yes | AmbrelDialog::SkipAnswerIfFalse,
            AmbrelDialog::No | AmbrelDialog::Escape,
            0,
            environmentSettings
                    ? environmentSettings->option(EnvironmentOption::ConfirmLargeMemoryView)
                    : nullptr);
    // Only the low byte of the answer is compared with No, leaving aside any bits set above it. An
    // answer other than No goes ahead.
    return (answer & 0xFF) != AmbrelDialog::No;
}

void MemoryWindow::evaluate()
{
    // Cleared before anything else: a message box below can take the focus from the size field,
    // and the editingFinished this causes then finds nothing pending in sizeUpdated().
    m_evaluatePending = false;
    const DebuggerMainWindow &mainWindow = Service<DebuggerMainWindow>::get();
    if (!mainWindow.isTargetConnected() || mainWindow.isTargetAccessHeld()) {
        reset();
        return;
    }
    if (m_addressEdit->text().isEmpty()) {
        reset();
        return;
    }
    const quint32 address = evaluateNumber(m_addressEdit->text());
    const quint32 size = evaluateNumber(m_sizeEdit->text());
    // Nothing has been stored yet, so a refused range leaves the previous address, size and
    // contents in place.
    if (!validateRange(address, size))
        return;
    m_address = address;
    m_size = size;
    m_hasAddress = true;
    readRange();
}

// Reads the current block and hands it to the view, without evaluating the fields again. The
// refresh button, the timer, and changes of width or access mode come here directly. If there is
// no back end, address, connection or valid address, the window is emptied instead.
void MemoryWindow::readRange()
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    const QString space = addressSpace();
    if (!backEnd || !m_hasAddress || !Service<DebuggerMainWindow>::get().isTargetConnected()
        || !backEnd->isValidAddress(space, m_address)) {
        reset();
        return;
    }
    // The back end reads what is shown; a size above what the view holds shows its start.
    quint32 size = rangeSize();
    quint32 start = rangeStart();
    if (size > maximumShownBytes) {
        // Where the block ends at the address, the cut is made at its low end: moving the start up
        // by the surplus keeps the element at the address as the last one shown.
        if (m_addressOrder == 1 || m_addressOrder == 3)
            start += size - maximumShownBytes;
        size = maximumShownBytes;
    }
    // One item per element, sized before the sink is made. The sink marks the items it receives as
    // Read, so those without that flag are the ones the target did not deliver.
    QVector<MemoryWindowView::Item> items(int(size / quint32(m_elementSize)));
    ViewItemSink sink(start, m_elementSize, items);
    try {
        backEnd->readMemory(
                space, start, size, m_elementSize, m_accessByDisplaySize->isChecked(), sink);
    } catch (...) {
        // Part of a block may be readable: it is shown, the rest as unread. Nothing readable
        // is said in words.
        if (sink.delivered == 0) {
            m_view->clearItems();
            m_view->setMessage(QStringLiteral("Memory secured or not readable"));
            // The message counts as the window's valid content, just as memory would.
            setContentValid(true);
            return;
        }
    }
    // The view receives the 32-bit start used for access and also the target's own address for it.
    // The fourth argument is true when no size was given and the block was fitted to the view.
    m_view->setItems(
            start, m_elementSize, items, m_size == 0, backEnd->targetAddress(space, start));
    setContentValid(true);
}

void MemoryWindow::update()
{
    if (m_addressEdit->text().isEmpty())
        reset();
    else
        evaluate();
}

// Empties the display but leaves m_address and m_hasAddress alone, so a later readRange() from the
// timer or the refresh button can fill it again without evaluating the fields.
void MemoryWindow::reset()
{
    DisplayWindow::reset();
    m_view->clearItems();
    m_view->setMessage(QString());
}

// Serves both uses of the one timer: the periodic refresh, and the single reread started by
// delayedRefresh() while the period is 0.
void MemoryWindow::refreshTimerFired()
{
    if (m_refreshPeriod == 0)
        m_refreshTimer.stop();
    readRange();
}

void MemoryWindow::showAddress(quint32 address)
{
    // The address as the target has it: what the view's address column shows.
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    const quint64 full = backEnd ? backEnd->targetAddress(addressSpace(), address) : address;
    m_addressEdit->setText(QStringLiteral("0x") + QString::number(full, 16).toUpper());
}

// Moves the block by a signed number of bytes at the view's request. The position is held within
// limits that keep the whole block inside the address space, and nothing is read when it ends up
// where it was.
void MemoryWindow::adjustAddress(int bytes)
{
    // Moving stops where the block meets an end of the address space instead of wrapping
    // round.
    quint64 wanted = m_size;
    if (wanted == 0) {
        const int lines = m_view->visibleLines() > 0 ? m_view->visibleLines() : 16;
        wanted = quint64(lines) * quint64(m_view->itemsPerLine()) * quint64(m_elementSize);
    }
    // Signed 64-bit arithmetic lets a move pass either end before it is limited: address 4 moved
    // by -16 gives -12, which becomes 0 in an ascending block instead of wrapping to a high
    // address.
    const qint64 space = qint64(1) << 32;
    const bool endsAtAddress = m_addressOrder == 1 || m_addressOrder == 3;
    // Lowest address at which a block that ends there still fits. For 256 bytes of 4-byte elements
    // it is 252, where the block covers bytes 0 to 255.
    const qint64 low = endsAtAddress ? qMin<qint64>(qint64(wanted) - m_elementSize, space - 1) : 0;
    // Highest address allowed: the last whole element for a block that ends at the address,
    // otherwise the last start with room for the block, such as 0xFFFFFF00 for 256 bytes.
    const qint64 high
            = endsAtAddress ? space - m_elementSize : qMax<qint64>(space - qint64(wanted), 0);
    const qint64 moved = std::clamp<qint64>(qint64(m_address) + bytes, qMax<qint64>(low, 0), high);
    const quint32 address = quint32(moved);
    // The unchanged address is tested before validateRange(), so scrolling on against an end of
    // memory neither reads again nor raises a message.
    if (!m_hasAddress || address == m_address || !validateRange(address, m_size))
        return;
    showAddress(address);
    m_address = address;
    readRange();
}

void MemoryWindow::update(uint address)
{
    // Checked before the field or the members change, so a refused address leaves the window as it
    // was. The size in m_size stays in use.
    if (!validateRange(address, m_size))
        return;
    showAddress(address);
    m_address = address;
    m_hasAddress = true;
    readRange();
}

void MemoryWindow::update(uint address, uint size)
{
    if (!validateRange(address, size))
        return;
    showAddress(address);
    // Written in decimal. Setting the text from here does not count as an edit, so it does not
    // itself cause the question about large sizes.
    m_sizeEdit->setText(QString::number(size));
    m_address = address;
    m_size = size;
    m_hasAddress = true;
    readRange();
}

void MemoryWindow::update(const QString &addressText, const QString &sizeText)
{
    // The address may carry an address space after its first colon: "0x1000:Data" puts 0x1000 in
    // the field and selects the entry named exactly Data. A name not in the list leaves the
    // selection alone. Both must be set before evaluate(), which works with the selected space.
    const int colon = addressText.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        m_addressEdit->setText(addressText.left(colon));
        const QString space = addressText.mid(colon + 1);
        if (QComboBox *box = addressSpaceBox()) {
            const int index = box->findText(space, Qt::MatchExactly);
            if (index >= 0)
                box->setCurrentIndex(index);
        }
    } else {
        m_addressEdit->setText(addressText);
    }
    m_sizeEdit->setText(sizeText);
    evaluate();
}

// Typing only marks the address as changed. It is evaluated on Return, or when editing of the size
// field finishes with the mark still set.
void MemoryWindow::requestEvaluate()
{
    m_evaluatePending = true;
}

void MemoryWindow::sizeChanged()
{
    m_evaluatePending = true;
    m_sizeConfirmPending = true;
}

// editingFinished also comes when the field merely loses the focus, so the range is evaluated only
// if something was typed since the last evaluation.
void MemoryWindow::sizeUpdated()
{
    if (m_evaluatePending)
        evaluate();
}

void MemoryWindow::addressUpdated()
{
    m_addressEdit->end(false);
    evaluate();
}

void MemoryWindow::addressSpaceChanged()
{
    evaluate();
}

// Takes over the number of elements per line. Text that is not a decimal number, or is 0, clears
// the field and passes 0, for which the line follows the width. Larger numbers are limited to 256
// for the view, though the field keeps what was typed.
void MemoryWindow::columnsUpdated()
{
    bool ok = false;
    uint count = m_columnsEdit->text().toUInt(&ok, 10);
    if (!ok)
        count = 0;
    if (!m_columnsEdit->text().isEmpty() && count == 0)
        m_columnsEdit->clear();
    m_view->setColumns(int(std::min<uint>(count, 256)));
}

void MemoryWindow::delayedRefresh()
{
    // A running timer will read anyway, whether it is periodic or already waiting for a delayed
    // reread. Going on would turn a periodic timer into a single shot.
    if (m_refreshTimer.isActive())
        return;
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.start(delayedRefreshMilliseconds);
}

// Sets the periodic refresh, with 0 or less meaning none. A period that is not in the menu is
// accepted too: 750 checks no entry and the tooltip reads "Refresh Every 750 ms". Starting or
// stopping the timer here also replaces a delayed reread that was still waiting.
void MemoryWindow::setRefreshPeriod(int milliseconds)
{
    milliseconds = std::max(milliseconds, 0);
    QAction *chosen = nullptr;
    for (QAction *action : m_refreshPeriodMenu->actions()) {
        action->setCheckable(true);
        const int period = action->data().toInt();
        // The entries are in no exclusive group, so the old one is unchecked by hand. This comes
        // before the check of the new one, so choosing the current period again leaves its entry
        // checked.
        if (period == m_refreshPeriod)
            action->setChecked(false);
        if (period == milliseconds) {
            action->setChecked(true);
            chosen = action;
        }
    }
    m_refreshPeriod = milliseconds;
    // delayedRefresh() may have left the timer in single-shot mode, in which a period would fire
    // only once.
    m_refreshTimer.setSingleShot(false);
    if (milliseconds > 0)
        m_refreshTimer.start(milliseconds);
    else
        m_refreshTimer.stop();
    if (milliseconds > 0) {
        m_refreshButton->setToolTip(
                chosen ? chosen->text() : QStringLiteral("Refresh Every %1 ms").arg(milliseconds));
        m_refreshButton->setIcon(autoRefreshIcon(this));
    } else {
        m_refreshButton->setToolTip(QStringLiteral("Refresh"));
        m_refreshButton->setIcon(refreshIcon(this));
    }
}

// --- Format, width, columns and order ----------------------------------------------------------

void MemoryWindow::setRadix(int code)
{
    // In the order of m_formatActions. The code 11 is not a base but marks signed decimal.
    const int codes[] = {2, 8, 10, 11, 16};
    for (int i = 0; i < 5; ++i) {
        if (codes[i] != code)
            continue;
        m_formatActions[i]->setChecked(true);
        takeChoice(m_formatButton, m_formatActions[i]);
        m_view->setFormat(code);
    }
}

void MemoryWindow::viewBase2Toggled(bool on)
{
    if (on)
        setRadix(2);
}

void MemoryWindow::viewBase8Toggled(bool on)
{
    if (on)
        setRadix(8);
}

void MemoryWindow::viewBase10Toggled(bool on)
{
    if (on)
        setRadix(10);
}

void MemoryWindow::viewSignedBase10Toggled(bool on)
{
    if (on)
        setRadix(11);
}

void MemoryWindow::viewBase16Toggled(bool on)
{
    if (on)
        setRadix(16);
}

// Changes the element width to 1, 2 or 4 bytes and reads again. Any other width, or the current
// one, is ignored.
void MemoryWindow::sizeInBytesSelected(int width)
{
    if (width == m_elementSize || (width != 1 && width != 2 && width != 4))
        return;
    bool ok = false;
    const uint columns = m_columnsEdit->text().toUInt(&ok, 10);
    if (ok && columns != 0) {
        // A line keeps its bytes.
        m_columnsEdit->setText(
                QString::number(std::max<uint>(1, uint(m_elementSize) * columns / uint(width))));
        // setText() does not emit editingFinished, so the new count has to be passed on to the
        // view explicitly.
        columnsUpdated();
    }
    // Stored before the action is checked: the slot that runs then calls this method again with
    // the same width and returns at the first test, so the block is read once.
    m_elementSize = width;
    QAction *action = m_widthActions[width == 1 ? 0 : width == 2 ? 1 : 2];
    action->setChecked(true);
    takeChoice(m_widthButton, action);
    readRange();
}

void MemoryWindow::viewWidth8Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(1);
}

void MemoryWindow::viewWidth16Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(2);
}

void MemoryWindow::viewWidth32Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(4);
}

// The mode must be the index of its action in m_columnModeActions. Only the view's presentation
// changes, so the memory is not read again.
void MemoryWindow::chooseColumnMode(int mode, QAction *action)
{
    action->setChecked(true);
    takeChoice(m_columnModeButton, action);
    m_view->setColumnMode(mode);
}

void MemoryWindow::viewDataAndTextToggled(bool on)
{
    if (on)
        chooseColumnMode(0, m_columnModeActions[0]);
}

void MemoryWindow::viewDataOnlyToggled(bool on)
{
    if (on)
        chooseColumnMode(1, m_columnModeActions[1]);
}

void MemoryWindow::viewTextOnlyToggled(bool on)
{
    if (on)
        chooseColumnMode(2, m_columnModeActions[2]);
}

// Applies an order from 0 to 3, which is also the index of its action. Every order reaches the
// view, but the memory is read again only if the block changes sides of the address.
void MemoryWindow::chooseAddressOrder(int order)
{
    m_addressOrderActions[order]->setChecked(true);
    takeChoice(m_addressOrderButton, m_addressOrderActions[order]);
    // Read after the action is checked. If checking it ran the slot, the inner call has already
    // stored the order and evaluated, and the comparison below then finds no change.
    const int previous = m_addressOrder;
    m_addressOrder = order;
    m_view->setAddressOrder(order);
    // Bit 0 tells whether the block ends at the address (1 and 3) or starts there (0 and 2). Going
    // from 0 to 2 gives 2 and keeps the same bytes; going from 0 to 3 gives 3, whose low bit is
    // set, so another block must be read.
    if ((previous ^ order) & 1)
        evaluate();
}

void MemoryWindow::viewFromAddressAscendingToggled(bool on)
{
    if (on)
        chooseAddressOrder(0);
}

void MemoryWindow::viewFromAddressDescendingToggled(bool on)
{
    if (on)
        chooseAddressOrder(1);
}

void MemoryWindow::viewToAddressDescendingToggled(bool on)
{
    if (on)
        chooseAddressOrder(2);
}

void MemoryWindow::viewToAddressAscendingToggled(bool on)
{
    if (on)
        chooseAddressOrder(3);
}

void MemoryWindow::accessByDisplaySizeToggled(bool on)
{
    // The argument is not needed: readRange() asks the action itself, which already has its new
    // state when toggled is emitted.
    Q_UNUSED(on)
    readRange();
}

void MemoryWindow::displayBaseMenu()
{
    m_formatButton->showMenu();
}

void MemoryWindow::displayWidthMenu()
{
    m_widthButton->showMenu();
}

void MemoryWindow::displayDataTextMenu()
{
    m_columnModeButton->showMenu();
}

void MemoryWindow::displayAddressOrderMenu()
{
    m_addressOrderButton->showMenu();
}

void MemoryWindow::selectAll()
{
    m_view->selectShown();
}

void MemoryWindow::copy()
{
    // Without a selection that has been extended, the whole display is copied.
    if (m_view->selectionActive() && m_view->selectionExtended())
        m_view->copySelection();
    else
        m_view->copyDisplay(false);
}

// --- Writing, loading and saving ---------------------------------------------------------------

void MemoryWindow::showFailure(const QString &heading, const QString &text)
{
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            this,
                            QStringLiteral("Target System"),
                            heading,
                            MessageText::escaped(text),
                            AmbrelDialog::Ok);
}

// Writes one edited element and reads it back, so that the view shows what the target now holds,
// which may differ from what was typed. If the read delivers nothing, the typed value stays. The
// access mode is taken once and used for both the write and the read.
void MemoryWindow::entryChanged(uint address, uint &value)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        return;
    const QString space = addressSpace();
    const bool byDisplay = m_accessByDisplaySize->isChecked();
    try {
        backEnd->writeMemory(space, address, value, m_elementSize, byDisplay);
        EntryDumper dumper;
        backEnd->readMemory(
                space, address, quint32(m_elementSize), m_elementSize, byDisplay, dumper);
        if (dumper.delivered())
            value = dumper.value();
    } catch (const MemoryAccessException &failure) {
        showFailure(windowTitle() + QStringLiteral(" write error"), failure.message());
        // The edit may not have reached the target, so the block is read again shortly afterwards
        // to bring the display back in line with it.
        delayedRefresh();
    }
}

// Loads a file into target memory. The kind serves as both the dialog's file pattern and the
// choice of reader. A failure is reported, but sections written before it stay written, so the
// window evaluates and reads again in either case.
void MemoryWindow::load(const QString &kind)
{
    const QString name = Service<DebuggerFileDialogs>::get().openFileName(
            this, QStringLiteral("Choose a file"), QStringLiteral("*.") + kind);
    if (name.isEmpty())
        return;
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        return;
    const QByteArray fileName = QFile::encodeName(name);
    std::unique_ptr<LoadFileInterface> reader;
    try {
        if (kind == QLatin1String("bin"))
            reader = std::make_unique<BinaryLoadFile>(fileName);
        else if (kind == QLatin1String("srec"))
            reader = std::make_unique<SRecordLoadFile>(fileName);
        else if (kind == QLatin1String("hex"))
            reader = std::make_unique<IntelHexLoadFile>(fileName);
        else if (kind == QLatin1String("lst"))
            reader = std::make_unique<HexLoadFile>(fileName);
        else
            reader = std::make_unique<TIHexLoadFile>(fileName);
        // A format without addresses of its own is placed at the window's current address.
        if (!reader->hasAddresses())
            reader->setBaseAddress(qint32(m_address));
        // The sections are reached through a reference obtained from the reader, which is
        // therefore kept until the loop is done.
        LoadFileSections &sections = reader->sections();
        for (int i = 0; i < sections.count(); ++i) {
            const LoadFileSectionInterface *section = sections.at(i);
            backEnd->writeMemoryBlock(addressSpace(),
                                      section->address(),
                                      section->size(),
                                      reinterpret_cast<const char *>(section->data()));
        }
    } catch (const HException &failure) {
        showFailure(QStringLiteral("Cannot load ") + QFileInfo(name).fileName(),
                    QString::fromLocal8Bit(failure.message));
    } catch (const MemoryAccessException &failure) {
        showFailure(QStringLiteral("Cannot load ") + QFileInfo(name).fileName(), failure.message());
    }
    reader.reset();
    evaluate();
}

// Saves count bytes from start. The target is read piece by piece into a temporary file, which
// takes the chosen name only once everything has succeeded; an earlier return leaves the temporary
// to its destructor, which removes it.
void MemoryWindow::save(const QString &kind, quint32 start, quint32 count)
{
    QString name = Service<DebuggerFileDialogs>::get().saveFileName(
            this, QStringLiteral("Choose a file"), QStringLiteral("*.") + kind, true);
    // A name without a dot gets the kind as its suffix: "dump" becomes "dump.bin".
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QLatin1Char('.') + kind;
    const QFileInfo info(name);
    // Tested explicitly, since renaming over a file depends on the rights to its directory and
    // could replace a read-only file.
    if (info.exists() && !info.isWritable()) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                info.fileName() + QStringLiteral(" read-only"),
                MessageText::escaped(info.absoluteFilePath()
                                     + QStringLiteral("\n\nThis file exists and is not "
                                                      "writable. Please use a different "
                                                      "filename.")),
                AmbrelDialog::Ok);
        return;
    }
    // A cancelled dialog gives an empty name, and a bare suffix such as ".bin" is treated as no
    // name either.
    if (name.isEmpty() || name == QLatin1Char('.') + kind)
        return;
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        return;
    const QString space = addressSpace();
    const QString heading = QStringLiteral("Cannot save ") + info.fileName();
    // The file is written beside its place and renamed over it when whole, so that a failed
    // read or write leaves the old file as it was.
    QTemporaryFile temporary(info.absolutePath() + QLatin1Char('/') + info.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        showFailure(heading, temporary.errorString());
        return;
    }
    try {
        QByteArray chunk;
        if (kind == QLatin1String("bin")) {
            // The 64-bit counter cannot wrap for a 32-bit count. For 150000 bytes the pieces are
            // 65536, 65536 and 18928; a count of 0 writes an empty file.
            for (quint64 done = 0; done < count; done += chunk.size()) {
                chunk.resize(int(std::min<quint64>(transferChunk, count - done)));
                backEnd->readMemoryBytes(
                        space, quint32(start + done), quint32(chunk.size()), chunk.data());
                // Write errors are thrown as HException so that they end in the same handler as
                // those of the format writers.
                if (temporary.write(chunk) != chunk.size())
                    throw HException(temporary.errorString().toLocal8Bit());
            }
            // Writes are buffered, so a full disk may show only now. Flushing here reports it
            // before the old file is replaced.
            if (!temporary.flush())
                throw HException(temporary.errorString().toLocal8Bit());
        } else {
            // The format writers open the file themselves by name; the temporary serves here to
            // reserve a unique name and to clean up after a failure.
            const QByteArray fileName = QFile::encodeName(temporary.fileName());
            std::unique_ptr<CodeBuffer> writer;
            if (kind == QLatin1String("srec"))
                writer = std::make_unique<SRecordBuffer>(fileName);
            else if (kind == QLatin1String("hex"))
                writer = std::make_unique<IntelHexBuffer>(fileName);
            else if (kind == QLatin1String("lst"))
                writer = std::make_unique<HexBuffer>(fileName);
            else
                writer = std::make_unique<TIHexBuffer>(fileName);
            // The start address must be known before the first byte, as the writer receives only a
            // stream of bytes from here on. It is destroyed at the end of this block, before the
            // file is renamed.
            writer->setAddress(start);
            for (quint64 done = 0; done < count; done += chunk.size()) {
                chunk.resize(int(std::min<quint64>(transferChunk, count - done)));
                backEnd->readMemoryBytes(
                        space, quint32(start + done), quint32(chunk.size()), chunk.data());
                for (char byte : qAsConst(chunk))
                    writer->putByte(uchar(byte));
            }
            writer->finish(start);
        }
    } catch (const HException &failure) {
        showFailure(heading, QString::fromLocal8Bit(failure.message));
        return;
    } catch (const MemoryAccessException &failure) {
        showFailure(heading, failure.message());
        return;
    }
    // A temporary file is created for its owner alone. The result takes over the permissions of
    // the file it replaces, or for a new file gets read and write for the owner and read for group
    // and others.
    const QFile::Permissions permissions
            = info.exists()
                      ? QFile::permissions(info.absoluteFilePath())
                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    temporary.close();
    temporary.setPermissions(permissions);
    // The C function is used because it replaces an existing file, which QFile::rename() refuses
    // to do. Both names are in the same directory, so the rename does not have to cross file
    // systems.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        showFailure(heading, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The file now lives under its final name, so there is nothing left for the destructor to
    // remove.
    temporary.setAutoRemove(false);
}

void MemoryWindow::saveSelection(const QString &kind)
{
    if (!m_view->selectionActive() || !m_view->selectionExtended())
        return;
    // The selection can run in either direction. Its ends are the addresses of items, so the size
    // of the last item is added: 0x100 to 0x10C with 4-byte items gives 0xC + 4 = 16 bytes.
    const quint32 low = std::min(m_view->selectionStart(), m_view->selectionEnd());
    const quint32 high = std::max(m_view->selectionStart(), m_view->selectionEnd());
    save(kind, low, high - low + quint32(m_view->bytesPerItem()));
}

void MemoryWindow::loadFromBinary()
{
    load(QStringLiteral("bin"));
}

void MemoryWindow::loadFromHex()
{
    load(QStringLiteral("lst"));
}

void MemoryWindow::loadFromIntelHex()
{
    load(QStringLiteral("hex"));
}

void MemoryWindow::loadFromSRecord()
{
    load(QStringLiteral("srec"));
}

void MemoryWindow::loadFromTIHex()
{
    load(QStringLiteral("txt"));
}

void MemoryWindow::saveToBinary()
{
    // This and the four slots below save the whole requested range, including any part beyond
    // maximumShownBytes that the view leaves out.
    save(QStringLiteral("bin"), rangeStart(), rangeSize());
}

void MemoryWindow::saveToHex()
{
    save(QStringLiteral("lst"), rangeStart(), rangeSize());
}

void MemoryWindow::saveToIntelHex()
{
    save(QStringLiteral("hex"), rangeStart(), rangeSize());
}

void MemoryWindow::saveToSRecord()
{
    save(QStringLiteral("srec"), rangeStart(), rangeSize());
}

void MemoryWindow::saveToTIHex()
{
    save(QStringLiteral("txt"), rangeStart(), rangeSize());
}

void MemoryWindow::saveSelectionToBinary()
{
    saveSelection(QStringLiteral("bin"));
}

void MemoryWindow::saveSelectionToHex()
{
    saveSelection(QStringLiteral("lst"));
}

void MemoryWindow::saveSelectionToIntelHex()
{
    saveSelection(QStringLiteral("hex"));
}

void MemoryWindow::saveSelectionToSRecord()
{
    saveSelection(QStringLiteral("srec"));
}

void MemoryWindow::saveSelectionToTIHex()
{
    saveSelection(QStringLiteral("txt"));
}

void MemoryWindow::exportToBinary()
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd || !m_hasAddress)
        return;
    const quint32 size = rangeSize();
    // Checked before the buffer is allocated, since the whole range is held in memory at once
    // here, unlike in save().
    if (size > maximumExportBytes) {
        showFailure(
                QStringLiteral("Cannot export ") + windowTitle(),
                QStringLiteral("A binary editor takes at most %1 bytes.").arg(maximumExportBytes));
        return;
    }
    QByteArray bytes(int(size), '\0');
    try {
        // Read completely before an editor is created, so a failed read opens no editor.
        backEnd->readMemoryBytes(addressSpace(), rangeStart(), size, bytes.data());
    } catch (const MemoryAccessException &failure) {
        showFailure(QStringLiteral("Cannot export ") + windowTitle(), failure.message());
        return;
    }
    if (BinaryEdit *editor = Service<DebuggerMainWindow>::get().createNewBinaryEdit())
        editor->setData(bytes);
}
