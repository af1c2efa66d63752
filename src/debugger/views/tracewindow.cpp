/*
 * Shows one page of the debug target's trace records as list rows and lets the user filter, page
 * and step through them while the editor follows. Flipping a filter, moving the slider, or
 * pressing Return in the position or count field ends in update(), which asks the back end for
 * records by kind mask, position and count and builds the rows anew. A row pointer is therefore
 * good only until the next update(). Stepping works on the loaded page alone: it walks from the
 * selected row to its neighbours and hands the row it finds to moveTo(). The back end may be
 * absent, so it is looked up and tested at each use.
 */
#include "debugger/views/tracewindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/tracefocusbutton.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr quint32 noPc = 0xFFFFFFFFu;

DebuggerBackEnd *traceBackEnd()
{
    return Service<DebuggerBackEnd>::registered();
}

// Kind n is bit n - 1 of the filter mask, so names and filters have to be changed together. Kinds
// 4, 5 and 9, for example, give 0x8 + 0x10 + 0x100 = 0x118, which is ExceptionBits.
QString traceKindName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Instruction");
    case 2:
        return QStringLiteral("Error");
    case 4:
    case 5:
    case 9:
        return QStringLiteral("Exception");
    case 6:
        return QStringLiteral("Call");
    case 7:
        return QStringLiteral("Return");
    case 8:
        return QStringLiteral("Sleep");
    case 10:
        return QStringLiteral("Instrumentation");
    case 12:
        return QStringLiteral("Data Read");
    case 13:
        return QStringLiteral("Data Write");
    // Kinds without a name here keep their number in the text: 11 gives "Record 11".
    default:
        return QStringLiteral("Record %1").arg(kind);
    }
}

} // namespace

// Keeps the row it is inserted after as its backward link, because nextSibling() only leads
// forwards. The first row of a page gets null, which ends a backward walk.
TListViewItem::TListViewItem(Q3ListView *list, TListViewItem *after, int kind, quint32 pc)
    : AmbrelListViewItem(list, after)
    , kind(kind)
    , pc(pc)
    , previous(after)
{}

TraceFilterBox::TraceFilterBox(const QString &text, bool on, QWidget *parent)
    : QWidget(parent)
    , m_on(on)
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setText(text);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_button, &QToolButton::clicked, this, &TraceFilterBox::flipFilter);
    showState();
}

void TraceFilterBox::showState()
{
    // Without a picture the button gets an empty icon and shows its text alone.
    const QPixmap *picture = m_on ? goCirclePixmap() : cancelCirclePixmap();
    m_button->setIcon(picture ? QIcon(*picture) : QIcon());
}

// The signal carries no state. TraceWindow flips its own m_shown entry on each signal, so box and
// window agree only because both start as on and each signal stands for exactly one flip.
void TraceFilterBox::flipFilter()
{
    m_on = !m_on;
    showState();
    emit filterFlipped();
}

TraceFocusButton::TraceFocusButton(Q3ListViewItem *row, QWidget *parent)
    : AmbrelToolButton(parent)
    , m_row(row)
{
    connect(this, &QToolButton::clicked, this, &TraceFocusButton::focusItem);
}

void TraceFocusButton::focusItem()
{
    // The button holds a plain pointer and does not own the row, so the row has to outlive the
    // last click. A row that is in no list has no view and is ignored.
    Q3ListView *view = m_row ? m_row->listView() : nullptr;
    if (!view)
        return;
    view->setCurrentItem(m_row);
    view->ensureItemVisible(m_row);
    // An open popup takes the keyboard input, so it is closed before the list gets the focus.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    view->setFocus();
}

// All seven filters start on: the mask is the union of their bits, 0x1BFB, and each m_shown entry
// is true to match. No records are fetched here; the list stays empty until the first update().
TraceWindow::TraceWindow(QWidget *parent)
    : DisplayWindow(parent)
    , m_list(new AmbrelListView(this, "trace-list"))
    , m_traceKinds(ExecutionBits | ErrorBits | ExceptionBits | CallBits | SleepBits
                   | InstrumentationBits | DataBits)
    , m_shown{true, true, true, true, true, true, true}
    , m_menu(new AmbrelPopupMenu(this, "trace-menu"))
    , m_position(new QLineEdit(QStringLiteral("0"), this))
    , m_count(new QLineEdit(QStringLiteral("100"), this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("Trace"));
    setWindowTitle(tr("Trace"));
    m_list->addColumn(tr("Kind"));
    m_list->addColumn(tr("Address"));
    m_list->addColumn(tr("Details"));
    // Sorting is off so that the rows stay in the order of the records. neighbour() depends on
    // this when it takes the next sibling as the next record.
    m_list->setSorting(-1);
    m_list->setAllColumnsShowFocus(true);
    setExportList(m_list);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked),
            this,
            &TraceWindow::gotoSource);

    // Only these two ids are kept, because activated() treats any other entry, such as Refresh, as
    // a plain update().
    m_traceOnId = m_menu->insertItem(tr("Trace On/Off"));
    m_clearId = m_menu->insertItem(tr("Clear Trace"));
    m_menu->insertItem(tr("Refresh"));
    connect(m_menu, &Q3PopupMenu::activated, this, &TraceWindow::activated);

    // With a validator set, QLineEdit emits returnPressed only for acceptable input, so Return in
    // an empty field does not start an update.
    m_position->setValidator(new QIntValidator(0, INT_MAX, m_position));
    m_count->setValidator(new QIntValidator(1, 100000, m_count));
    m_position->setMaximumWidth(90);
    m_count->setMaximumWidth(70);
    m_slider->setRange(0, 100);
    connect(m_slider, &QSlider::valueChanged, this, &TraceWindow::sliderValueChanged);
    connect(m_position, &QLineEdit::returnPressed, this, &TraceWindow::update);
    connect(m_count, &QLineEdit::returnPressed, this, &TraceWindow::update);

    // The names, the slots and the indexes that the slots pass to flip() share one order. A filter
    // moved in one of them has to move in the others.
    static const char *const filterNames[7]
            = {"Instructions", "Errors", "Exceptions", "Calls", "Sleep", "Instrumentation", "Data"};
    void (TraceWindow::*const filterSlots[7])() = {&TraceWindow::executionTraceActivated,
                                                   &TraceWindow::errorsActivated,
                                                   &TraceWindow::exceptionActivated,
                                                   &TraceWindow::callsActivated,
                                                   &TraceWindow::sleepActivated,
                                                   &TraceWindow::instrumentationActivated,
                                                   &TraceWindow::dataTraceActivated};
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 7; ++i) {
        m_filters[i] = new TraceFilterBox(tr(filterNames[i]), true, this);
        connect(m_filters[i], &TraceFilterBox::filterFlipped, this, filterSlots[i]);
        filters->addWidget(m_filters[i]);
    }
    filters->addStretch(1);

    auto *steps = new QHBoxLayout;
    steps->setContentsMargins(2, 2, 2, 2);
    const struct
    {
        const char *text;
        void (TraceWindow::*slot)();
    } buttons[4] = {{"Previous Line", &TraceWindow::prevPressed},
                    {"Next Line", &TraceWindow::nextPressed},
                    {"Previous Instruction", &TraceWindow::prevIPressed},
                    {"Next Instruction", &TraceWindow::nextIPressed}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setText(tr(b.text));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, b.slot);
        steps->addWidget(button);
    }
    steps->addStretch(1);
    steps->addWidget(new QLabel(tr("Position"), this));
    steps->addWidget(m_position);
    steps->addWidget(new QLabel(tr("Count"), this));
    steps->addWidget(m_count);
    steps->addWidget(m_slider, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(steps);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
}

void TraceWindow::update()
{
    // Deletes the old rows, and the selection goes with them. Without a back end the list simply
    // stays empty.
    m_list->clear();
    DebuggerBackEnd *debugger = traceBackEnd();
    if (!debugger)
        return;
    QVector<TraceRecord> records;
    const quint32 position = m_position->text().toUInt();
    // An empty count field reads as 0 and is raised to 1, so at least one record is asked for.
    const quint32 count = std::max(1u, m_count->text().toUInt());
    // The call also brings the size of the whole buffer into m_recordCount, which
    // sliderValueChanged() needs to turn a percentage into a position.
    debugger->traceRecords(m_traceKinds, position, count, records, m_recordCount);
    TListViewItem *last = nullptr;
    for (const TraceRecord &record : qAsConst(records)) {
        last = new TListViewItem(m_list, last, record.kind, record.pc);
        last->setText(0, traceKindName(record.kind));
        // A record without a program counter leaves its address cell empty; the others are padded
        // to eight digits, so 0x8000 shows as 0x00008000.
        if (record.pc != noPc)
            last->setText(1, QStringLiteral("0x%1").arg(record.pc, 8, 16, QLatin1Char('0')));
        last->setText(2, record.texts.join(QStringLiteral("  ")));
        last->setMonospace(true);
    }
}

void TraceWindow::reset()
{
    m_list->clear();
    m_recordCount = 0;
    DisplayWindow::reset();
}

void TraceWindow::traceSourceChanged(int)
{
    update();
}

void TraceWindow::activated(int id)
{
    DebuggerBackEnd *debugger = traceBackEnd();
    if (id == m_traceOnId) {
        if (debugger) {
            // The new state is the opposite of what the back end reports, not of m_traceOn, so a
            // change made elsewhere is respected. The rows on show are left as they are.
            m_traceOn = !debugger->isTraceEnabled();
            debugger->setTraceEnabled(m_traceOn);
        }
        return;
    }
    if (id == m_clearId && debugger)
        debugger->clearTrace();
    update();
}

void TraceWindow::sliderValueChanged(int value)
{
    // 64-bit arithmetic and a floor of 0: a page larger than the buffer, or a buffer beyond
    // 43 million records, still gives a position inside it.
    quint64 position = 0;
    // The right end shows the last full page: with 1000 records and a count of 100 the position is
    // 900. A count as large as the buffer gives 0.
    if (value >= 100) {
        const quint64 count = m_count->text().toULongLong();
        position = count < m_recordCount ? m_recordCount - count : 0;
    } else if (value > 0) {
        // The slider is a percentage of the buffer as the last update() found it: 25 of 1000
        // records gives position 250.
        position = quint64(value) * m_recordCount / 100;
    }
    m_position->setText(QString::number(position));
    // Setting the text does not emit returnPressed, so the page has to be fetched explicitly.
    update();
}

// Moves a filter's bits and its flag together. Turning calls off takes 0x60 out of 0x1BFB and
// leaves 0x1B9B; the next flip puts the bits back.
void TraceWindow::flip(int index, quint32 bits)
{
    if (m_shown[index])
        m_traceKinds &= ~bits;
    else
        m_traceKinds |= bits;
    m_shown[index] = !m_shown[index];
    update();
}

void TraceWindow::executionTraceActivated()
{
    flip(0, ExecutionBits);
}

void TraceWindow::errorsActivated()
{
    flip(1, ErrorBits);
}

void TraceWindow::exceptionActivated()
{
    flip(2, ExceptionBits);
}

void TraceWindow::callsActivated()
{
    flip(3, CallBits);
}

void TraceWindow::sleepActivated()
{
    flip(4, SleepBits);
}

void TraceWindow::instrumentationActivated()
{
    flip(5, InstrumentationBits);
}

void TraceWindow::dataTraceActivated()
{
    flip(6, DataBits);
}

void TraceWindow::gotoSource(Q3ListViewItem *i)
{
    auto *row = dynamic_cast<TListViewItem *>(i);
    if (!row || row->pc == noPc)
        return;
    Service<EditorMainWindow>::get().locateToPC(row->pc);
    m_list->setSelected(row, true);
}

TListViewItem *TraceWindow::selectedRecord() const
{
    return dynamic_cast<TListViewItem *>(m_list->selectedItem());
}

TListViewItem *TraceWindow::neighbour(TListViewItem *row, bool forward) const
{
    if (!row)
        return nullptr;
    // The cast of a null sibling is null again, so both directions end a walk in the same way.
    return forward ? dynamic_cast<TListViewItem *>(row->nextSibling()) : row->previous;
}

void TraceWindow::moveTo(TListViewItem *row)
{
    // A record without a program counter has no source to go to, so the selection stays where it
    // was.
    if (!row || row->pc == noPc)
        return;
    gotoSource(row);
    m_list->setCurrentItem(row);
    m_list->ensureItemVisible(row);
}

// Starts beside the selected row, so repeated presses advance. Without a selection, or with no
// instruction left on the page in that direction, nothing moves.
void TraceWindow::stepInstruction(bool forward)
{
    for (TListViewItem *row = neighbour(selectedRecord(), forward); row;
         row = neighbour(row, forward)) {
        if (row->kind == 1) {
            moveTo(row);
            return;
        }
    }
}

void TraceWindow::stepLine(bool forward)
{
    TListViewItem *selected = selectedRecord();
    DebuggerBackEnd *debugger = traceBackEnd();
    if (!selected || !debugger)
        return;
    quint32 start = 0;
    quint32 end = 0;
    if (!debugger->sourceLineRange(selected->pc, start, end)) {
        moveTo(neighbour(selected, forward));
        return;
    }
    for (TListViewItem *row = neighbour(selected, forward); row; row = neighbour(row, forward)) {
        // The line's range is half open. For a line from 0x100 to 0x108, a record at 0x104 is
        // passed over and one at 0x108 ends the search. Records of other kinds are passed over
        // wherever they are.
        if (row->kind == 1 && (row->pc < start || row->pc >= end)) {
            moveTo(row);
            return;
        }
    }
}

void TraceWindow::nextIPressed()
{
    stepInstruction(true);
}

void TraceWindow::prevIPressed()
{
    stepInstruction(false);
}

void TraceWindow::nextPressed()
{
    stepLine(true);
}

void TraceWindow::prevPressed()
{
    stepLine(false);
}
