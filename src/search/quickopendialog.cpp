/*
 * Runs a popup that lists the entries of one place and narrows them by the text in the search
 * field. The store holds the current place and the history; moving it leads to refreshVisuals,
 * which updates the buttons and calls refreshMatches to filter the entries and size the popup.
 * Long lists are filled in steps by a zero-interval timer that each new filter restarts. Focus
 * stays in the search field throughout: its event filter handles some keys first, others climb to
 * keyPressEvent, and losing the focus closes the popup.
 */
#include "search/quickopendialog.h"

#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "search/searchmainwindow.h"
#include "search/virtualplaces.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"
#include "widgets/widgetstrip.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
const int quickOpenMargin = 4;
const int quickOpenNoMatchLook = AmbrelLinearGradient::Red | AmbrelLinearGradient::AllEdges;
// Rows made per step of a long list: the first step is shown at once, the others between
// events, so that typing in a folder of many thousand entries stays responsive. More than the
// visible rows, so that the first step already gives the list its final height.
const int quickOpenRowsPerStep = 2000;
static_assert(quickOpenRowsPerStep > NarrowingList::MaximumVisibleRows,
              "the first step fixes the height");
} // namespace

QuickOpenDialog::QuickOpenDialog(const VirtualLocation &start,
                                 QWidget *parent,
                                 const char *name,
                                 Qt::WindowFlags flags)
    : AmbrelFrame(parent, name, flags)
{
    m_strip = new WidgetStrip(this, "quick-open-strip");
    // The pictures are given as functions, so the pixmaps are fetched only when a dialog is built.
    // Kinds missing from this table keep a null entry in m_placeActions.
    const struct
    {
        int kind;
        QPixmap *(*picture)();
        const char *name;
    } places[] = {{VirtualLocation::SolutionFiles, windowDocumentPixmap, "quick-open-solution"},
                  {VirtualLocation::Home, homePixmap, "quick-open-home"},
                  {VirtualLocation::Computer, computerPixmap, "quick-open-computer"},
                  {VirtualLocation::Macros, hierarchyPixmap, "quick-open-macros"}};
    for (const auto &place : places) {
        const QString label = VirtualLocation(place.kind, QString()).label();
        auto *action = new AmbrelAction(
                label, *place.picture(), label, QKeySequence(), this, place.name);
        m_placeActions[place.kind] = action;
        action->addTo(m_strip);
        connect(action, &Q3Action::activated, this, &QuickOpenDialog::actionSelected);
    }
    m_strip->rowLayout->addStretch(100);
    m_upAction = new AmbrelAction(QStringLiteral("Up"),
                                  *folderUpPixmap(),
                                  QStringLiteral("Up"),
                                  QKeySequence(),
                                  this,
                                  "quick-open-up");
    m_upAction->addTo(m_strip);
    connect(m_upAction, &Q3Action::activated, this, &QuickOpenDialog::cdUp);
    m_strip->addSeparator();
    auto navigationButton = [this](bool forward) {
        auto *button = new QToolButton(m_strip);
        button->setAutoRaise(true);
        button->setIcon(Service<SearchMainWindow>::get().navigationIcon(forward));
        button->setToolTip(forward ? QStringLiteral("Forward") : QStringLiteral("Back"));
        // A button that took the focus would take it from the search field, and the event filter
        // would then close the popup on the click. The list has no focus for the same reason.
        button->setFocusPolicy(Qt::NoFocus);
        m_strip->rowLayout->addWidget(button, 0);
        return button;
    };
    m_backButton = navigationButton(false);
    m_forwardButton = navigationButton(true);
    // Back and Forward act on the store alone and leave the search text standing, so the place
    // they lead to is listed under the same filter.
    connect(m_backButton, &QToolButton::clicked, &m_store, &VirtualStore::back);
    connect(m_forwardButton,
            &QToolButton::clicked,
            &m_store,
            QOverload<>::of(&VirtualStore::forward));

    m_searchBox = new SearchBox(this, "quick-open-search", SearchBox::CloseButton);
    m_searchField = m_searchBox->lineEdit;
    m_searchField->setShowDescriptionWhenFocused(true);
    m_searchField->installEventFilter(this);
    setFocusProxy(m_searchField);

    m_listBox = new AmbrelListBox(this, "quick-open-list");
    m_listBox->setFrameStyle(QFrame::NoFrame);
    m_listBox->setFocusPolicy(Qt::NoFocus);
    m_listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox->hide();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(
            quickOpenMargin, quickOpenMargin, quickOpenMargin, quickOpenMargin);
    m_layout->setSpacing(0);
    // With a search box 24 high, the base is 24 + 2 * 4 = 32; a strip 22 high and its spacing of 2
    // raise it to 56. refreshMatches adds the list's height to this.
    m_baseHeight = m_searchBox->sizeHint().height() + 2 * quickOpenMargin;
    if (start.kind == VirtualLocation::OpenFiles) {
        m_strip->hide();
    } else {
        m_layout->addWidget(m_strip);
        m_layout->addSpacing(2);
        m_baseHeight += m_strip->sizeHint().height() + 2;
    }
    m_layout->addWidget(m_searchBox);
    m_layout->addWidget(m_listBox);

    // An interval of zero fires once the event loop is reached again, and single shot means that
    // appendRowStep has to ask for each further step itself.
    m_listingStep.setSingleShot(true);
    m_listingStep.setInterval(0);
    connect(&m_listingStep, &QTimer::timeout, this, &QuickOpenDialog::appendRowStep);

    connect(m_searchField, &QLineEdit::textChanged, this, &QuickOpenDialog::textChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &QuickOpenDialog::close);
    connect(m_listBox, &Q3ListBox::onItem, this, &QuickOpenDialog::listBoxOnItem);
    connect(&m_store, &VirtualStore::refreshVisuals, this, &QuickOpenDialog::refreshVisuals);
    connect(m_listBox,
            QOverload<Q3ListBoxItem *>::of(&Q3ListBox::clicked),
            this,
            &QuickOpenDialog::itemClicked);

    // The first move of the store comes after the widgets, layout and connections are ready,
    // because refreshVisuals uses them. Polishing first lets the row heights be measured with the
    // final style and font.
    ensurePolished();
    m_listBox->ensurePolished();
    m_store.forward(start);
    m_tip = new QuickOpenDynamicTip(m_listBox->viewport());
}

QuickOpenDialog::~QuickOpenDialog()
{
    // The field must not ask a half-destroyed dialog to close when it loses the focus.
    m_searchField->removeEventFilter(this);
}

AmbrelAction *QuickOpenDialog::placeAction(int kind) const
{
    return kind >= 0 && kind < VirtualLocation::KindCount ? m_placeActions[kind] : nullptr;
}

// Empties the field without running textChanged, which would needlessly filter the old place again
// just before the caller leaves it. As the field's signals are blocked, the search box is told of
// the empty text directly.
void QuickOpenDialog::clearSearchQuietly()
{
    const QSignalBlocker blocker(m_searchField);
    m_searchBox->clearAndFocus();
    m_searchBox->textChanged(QString());
}

void QuickOpenDialog::textChanged()
{
    const QString text = m_searchField->text();
    // Only the single character is a shortcut; "$a" or "~a" is filtered like other text.
    if (text == QLatin1String("$")) {
        clearSearchQuietly();
        m_store.forward(VirtualLocation(VirtualLocation::Macros, QString()));
    } else if (text == QLatin1String("~")) {
        clearSearchQuietly();
        m_store.forward(VirtualLocation(VirtualLocation::Home));
    } else {
        refreshMatches();
    }
}

void QuickOpenDialog::refreshMatches()
{
    m_filterText = NarrowingList::filterText(m_searchField->text());
    // A step still waiting belongs to the previous filter, so it is stopped before its rows and
    // its position are reset.
    m_listingStep.stop();
    m_listBox->clear();
    m_pending.clear();
    m_pendingFrom = 0;
    // Each entry is a copy, as the match range is written into it. For the filter "cpp",
    // "Main.cpp" gets start 5 and length 3; an entry without a hit gets -1 and 0 and is dropped.
    // An empty filter keeps every entry with length 0.
    for (MatchData entry : m_store.entries()) {
        const int position = entry.text.toLower().indexOf(m_filterText);
        entry.matchStart = position;
        entry.matchLength = position >= 0 ? m_filterText.size() : 0;
        if (position >= 0 || m_filterText.isEmpty())
            m_pending.append(entry);
    }
    m_filler.start(m_listBox, m_filterText, true);
    // The first step runs at once, because the height and the row count below are read from the
    // list. It adds at least one row if anything matched, so "No match" is never shown while rows
    // are still to come.
    appendRowStep();

    const int visible = NarrowingList::visibleHeight(m_listBox);
    m_listBox->setFixedHeight(visible + 1);
    m_listBox->ensureCurrentVisible();
    setFixedHeight(m_baseHeight + visible);
    if (m_listBox->count() > 0) {
        m_listBox->show();
        m_searchField->setStatus(QString());
    } else {
        m_listBox->hide();
        m_searchField->setStatus(QStringLiteral("No match"),
                                 AmbrelLinearGradient(quickOpenNoMatchLook));
    }
}

void QuickOpenDialog::appendRowStep()
{
    // With 4500 entries the steps add rows 0 to 1999, 2000 to 3999 and 4000 to 4499, the last two
    // from the timer. With no entries the count is 0 and the timer stays off.
    const int count = qMin(int(quickOpenRowsPerStep), m_pending.size() - m_pendingFrom);
    m_filler.append(m_pending.mid(m_pendingFrom, count));
    m_pendingFrom += count;
    if (m_pendingFrom < m_pending.size()) {
        m_listingStep.start();
    } else {
        m_pending.clear();
        m_pendingFrom = 0;
    }
}

void QuickOpenDialog::refreshVisuals()
{
    m_forwardButton->setEnabled(!m_store.forwardHistory().isEmpty());
    m_backButton->setEnabled(!m_store.backHistory().isEmpty());
    // Relies on the order of the kinds: those up to SolutionFiles have nothing above them. cdUp
    // makes the same test.
    m_upAction->setEnabled(m_store.current().kind > VirtualLocation::SolutionFiles);
    refreshMatches();
    const QString label = m_store.current().label();
    // The description is a plain member, so a change shows only after an explicit repaint.
    if (m_searchField->description != label) {
        m_searchField->description = label;
        m_searchField->update();
    }
}

// An index without a row yields a null item, which itemClicked ignores.
void QuickOpenDialog::matchActivated(int index)
{
    itemClicked(m_listBox->item(index));
}

void QuickOpenDialog::itemClicked(Q3ListBoxItem *item)
{
    const auto *row = dynamic_cast<MatchListBoxItem *>(item);
    if (!row)
        return;
    // Copied, because entering a folder refills the list and deletes the row that was clicked.
    const MatchData entry = row->match();
    // Macro rows are told by their text and lead to the directory in the entry's name, so this
    // comes before the file system is asked about that name.
    if (entry.text.startsWith(QLatin1Char('$'))) {
        clearSearchQuietly();
        m_store.forward(VirtualLocation::fromDirectory(entry.name));
        return;
    }
    // An entry that has vanished from the disk since it was listed is ignored, and the popup stays
    // open.
    const QFileInfo info(entry.name);
    if (!info.exists())
        return;
    if (info.isDir()) {
        clearSearchQuietly();
        m_store.forward(VirtualLocation::fromDirectory(info.absoluteFilePath()));
        return;
    }
    close();
    Service<SearchMainWindow>::get().openFile(Path(entry.name));
}

void QuickOpenDialog::syncItem(int index)
{
    m_listBox->item(index);
}

// Makes the row under the pointer the current one, so that Return acts on it too.
void QuickOpenDialog::listBoxOnItem(Q3ListBoxItem *item)
{
    if (dynamic_cast<MatchListBoxItem *>(item))
        NarrowingList::makeCurrent(m_listBox, m_listBox->index(item));
}

// Several paths may call this in turn: once hidden, it only stops the timer and returns false.
// Rows not yet made stay pending until the next refreshMatches discards them.
bool QuickOpenDialog::close()
{
    m_listingStep.stop();
    if (!isVisible())
        return false;
    closeWithPopupMenu(this);
    return true;
}

void QuickOpenDialog::actionSelected()
{
    for (int kind = 0; kind < VirtualLocation::KindCount; ++kind) {
        // The null test matters when the slot is called directly: sender() is then null and would
        // equal the entry of a kind without a command.
        if (m_placeActions[kind] && m_placeActions[kind] == sender()) {
            m_store.forward(VirtualLocation(kind));
            return;
        }
    }
}

void QuickOpenDialog::cdUp()
{
    const VirtualLocation &current = m_store.current();
    if (current.kind <= VirtualLocation::SolutionFiles)
        return;
    clearSearchQuietly();
    const QString directory = current.directory;
    // From "/work/app" this goes to "/work"; from "/" or a place without a directory it goes to
    // the computer.
    if (directory.isEmpty() || QDir(directory).isRoot()) {
        m_store.forward(VirtualLocation(VirtualLocation::Computer, QString()));
        return;
    }
    m_store.forward(VirtualLocation::fromDirectory(QFileInfo(directory).absolutePath()));
}

// Sees the field's events before the field does. Returning false lets the field handle the event
// as well; returning true consumes it.
bool QuickOpenDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_searchField)
        return AmbrelFrame::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        close();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Masked so that other flags, such as the keypad's, do not spoil the exact comparison with
    // Ctrl; Ctrl+Shift+O is not taken.
    const Qt::KeyboardModifiers modifiers
            = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key->key()) {
    case Qt::Key_Escape:
        close();
        return false;
    case Qt::Key_O:
        if (modifiers != Qt::ControlModifier)
            return false;
        {
            // The open dialog belongs to the popup's parent, since the popup itself is closed
            // before the dialog runs.
            QWidget *owner = parentWidget();
            close();
            Service<VirtualPlaces>::get().runOpenDialog(owner);
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab has to be consumed here: Qt would otherwise move the focus on, and the popup would
        // close.
        syncItem(NarrowingList::cycleRow(m_listBox, key->key() == Qt::Key_Tab));
        return true;
    default:
        return false;
    }
}

// Receives the keys that neither the event filter nor the field consumed. Return with no current
// row passes a null item, which itemClicked ignores.
void QuickOpenDialog::keyPressEvent(QKeyEvent *event)
{
    switch (NarrowingList::handleKey(m_listBox, event, m_searchField)) {
    case NarrowingList::KeyAction::Moved:
        m_searchField->setStatus(QString());
        break;
    case NarrowingList::KeyAction::Activate:
        itemClicked(m_listBox->item(m_listBox->currentItem()));
        break;
    case NarrowingList::KeyAction::Close:
        close();
        break;
    case NarrowingList::KeyAction::Ignored:
        // Key events arrive accepted, so an unused key must be ignored explicitly to reach the
        // parent widget.
        event->ignore();
        break;
    }
}

QuickOpenDynamicTip::QuickOpenDynamicTip(QWidget *viewport)
    : QTx::ToolTip(viewport)
{}

void QuickOpenDynamicTip::maybeTip(const QPoint &position)
{
    // The tip's parent is the viewport, whose parent is the list. The position is in viewport
    // coordinates, as itemAt expects, and the tip holds for the row's rectangle.
    auto *watched = qobject_cast<QWidget *>(parent());
    auto *list = watched ? qobject_cast<Q3ListBox *>(watched->parentWidget()) : nullptr;
    if (!list)
        return;
    auto *row = dynamic_cast<MatchListBoxItem *>(list->itemAt(position));
    if (row)
        tip(list->itemRect(row), row->match().name);
}
