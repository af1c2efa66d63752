/*
 * Drives a search field and a list box from one matcher: a text change clears the list and refills
 * it, in one call or, for an IncrementalMatchIterator, in steps run by a timer so that events are
 * handled in between. refreshMatches starts a listing, appendStep adds a portion and re-arms the
 * timer, and updateGeometryAndBadge fits the popup's height and the status badge to the rows.
 * m_listing tells whether more steps are due. Keys pass the search field's event filter first;
 * keyPressEvent gets those that the field leaves unhandled.
 */
#include "search/choicenarrowingwidget.h"

#include "foundation/service.h"
#include "search/searchmainwindow.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Candidates a stepwise matcher looks at per step: a few milliseconds of directory reading.
const int listingBudget = 2000;
const int popupMargin = 4;
const int noMatchLook = AmbrelLinearGradient::Red | AmbrelLinearGradient::AllEdges;
} // namespace

ChoiceNarrowingWidget::ChoiceNarrowingWidget(MatchIterator *matcher,
                                             QWidget *parent,
                                             const char *name,
                                             Qt::WindowFlags flags,
                                             bool popup)
    : AmbrelFrame(parent, name, flags)
    , m_matcher(matcher)
    , m_popup(popup)
{
    setFrameStyle(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    m_searchBox = new SearchBox(this,
                                "choice-narrowing-search",
                                popup ? SearchBox::CloseButton : SearchBox::ClearButton);
    m_searchField = m_searchBox->lineEdit;
    m_searchField->setShowDescriptionWhenFocused(true);
    m_searchField->installEventFilter(this);

    m_listBox = new AmbrelListBox(this, "choice-narrowing-list");
    // Without focus of its own the list leaves the keyboard with the search field when a row is
    // clicked.
    m_listBox->setFocusPolicy(Qt::NoFocus);
    if (popup) {
        m_listBox->setFrameStyle(QFrame::NoFrame);
        // The popup's list height is computed from the rows alone, so a horizontal scroll bar
        // would cover part of them.
        m_listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_listBox->hide();
    } else {
        m_listBox->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_listBox->setLineWidth(1);
    }

    m_layout = new QVBoxLayout(this);
    if (popup) {
        m_layout->setContentsMargins(popupMargin, popupMargin, popupMargin, popupMargin);
        m_layout->setSpacing(0);
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(5);
    }
    m_layout->addWidget(m_searchBox, 0, Qt::AlignTop);
    m_layout->addWidget(m_listBox);

    setFocusProxy(m_searchField);
    // Nothing is listed during construction; the badge stays like this until refreshMatches runs
    // for the first time.
    m_searchField->setStatus(QStringLiteral("Working"));

    // Single shot with interval 0: a step runs once the pending events are handled, and each step
    // has to start the timer again for the next.
    m_listingStep.setSingleShot(true);
    m_listingStep.setInterval(0);
    connect(&m_listingStep, &QTimer::timeout, this, &ChoiceNarrowingWidget::continueListing);

    connect(m_searchField, &QLineEdit::textChanged, this, &ChoiceNarrowingWidget::textChanged);
    connect(m_listBox,
            QOverload<Q3ListBoxItem *>::of(&Q3ListBox::clicked),
            this,
            &ChoiceNarrowingWidget::itemClicked);
    if (popup) {
        connect(m_listBox, &Q3ListBox::onItem, this, &ChoiceNarrowingWidget::listBoxOnItem);
        connect(m_searchBox, &SearchBox::closeClicked, this, &ChoiceNarrowingWidget::close);
    }
}

ChoiceNarrowingWidget::~ChoiceNarrowingWidget() = default;

void ChoiceNarrowingWidget::refreshMatches(bool keepDuplicates)
{
    // A step still pending for the earlier text must not run into the new listing.
    m_listingStep.stop();
    m_listing = false;
    const QString filter = NarrowingList::filterText(m_searchField->text());
    m_listBox->clear();
    if (!m_matcher)
        return;
    // The filler takes list, filter and duplicate rule here, so this comes before the first
    // append.
    m_filler.start(m_listBox, filter, keepDuplicates);
    if (auto *stepwise = dynamic_cast<IncrementalMatchIterator *>(m_matcher.get())) {
        stepwise->startMatch(filter);
        m_listing = true;
        appendStep();
    } else {
        m_filler.append(m_matcher->match(filter));
    }
    updateGeometryAndBadge();
}

void ChoiceNarrowingWidget::appendStep()
{
    auto *stepwise = dynamic_cast<IncrementalMatchIterator *>(m_matcher.get());
    if (!stepwise) {
        m_listing = false;
        return;
    }
    QList<MatchData> entries;
    // The result says whether candidates remain. With 2000 looked at per step, 5000 candidates
    // need at least three steps.
    m_listing = stepwise->nextMatches(entries, listingBudget);
    m_filler.append(entries);
    if (m_listing)
        m_listingStep.start();
}

void ChoiceNarrowingWidget::continueListing()
{
    if (!m_listing)
        return;
    // Counted before the step: a list that grows from 15 rows to 60 is still refitted, one that
    // already had 60 is left alone until the last step.
    const int rowsBefore = int(m_listBox->count());
    appendStep();
    // Rows below the twentieth change neither the height nor the badge.
    if (rowsBefore <= NarrowingList::MaximumVisibleRows || !m_listing)
        updateGeometryAndBadge();
}

void ChoiceNarrowingWidget::updateGeometryAndBadge()
{
    const int rows = int(m_listBox->count());
    const int visible = NarrowingList::visibleHeight(m_listBox);
    if (m_popup) {
        m_listBox->setFixedHeight(visible + 1);
        m_listBox->ensureCurrentVisible();
        // The top margin counts twice because the popup's margins are equal on all sides. A search
        // box 22 high and 100 of visible rows give 22 + 8 + 100 = 130.
        setFixedHeight(m_searchBox->sizeHint().height() + 2 * m_layout->contentsMargins().top()
                       + visible);
    } else {
        m_listBox->ensureCurrentVisible();
    }
    if (rows > 0) {
        if (m_popup)
            m_listBox->show();
        m_searchField->setStatus(QString());
    } else {
        if (m_popup)
            m_listBox->hide();
        // An empty list means no match only once the listing has ended; before that a later step
        // may still bring rows.
        if (m_listing)
            m_searchField->setStatus(QStringLiteral("Working"));
        else
            m_searchField->setStatus(noMatchText, AmbrelLinearGradient(noMatchLook));
    }
}

void ChoiceNarrowingWidget::textChanged()
{
    refreshMatches(true);
}

void ChoiceNarrowingWidget::matchActivated(int index)
{
    itemClicked(m_listBox->item(index));
}

void ChoiceNarrowingWidget::itemClicked(Q3ListBoxItem *item)
{
    Q_UNUSED(item)
}

void ChoiceNarrowingWidget::syncItem(int index)
{
    Q_UNUSED(index)
}

void ChoiceNarrowingWidget::listBoxOnItem(Q3ListBoxItem *item)
{
    // A null item fails the cast as well, so hovering over no row keeps the current one. Hovering
    // does not call syncItem.
    if (dynamic_cast<MatchListBoxItem *>(item))
        NarrowingList::makeCurrent(m_listBox, m_listBox->index(item));
}

bool ChoiceNarrowingWidget::close()
{
    m_listingStep.stop();
    // The parent is fetched before closing, and no member is used afterwards. The menu is
    // recognised by its class name, which needs no Q3PopupMenu header.
    QWidget *parent = parentWidget();
    const bool closed = AmbrelFrame::close();
    if (parent && parent->inherits("Q3PopupMenu"))
        Service<SearchMainWindow>::get().hideActiveMenu();
    return closed;
}

bool ChoiceNarrowingWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_searchField || event->type() != QEvent::KeyPress)
        return AmbrelFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (m_popup)
            close();
        // Escape goes on to the field in both forms.
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int index = NarrowingList::cycleRow(m_listBox, key->key() == Qt::Key_Tab);
        syncItem(index);
        // Swallowing the key keeps Qt from moving the focus out of the field.
        return true;
    }
    default:
        return false;
    }
}

void ChoiceNarrowingWidget::keyPressEvent(QKeyEvent *event)
{
    switch (NarrowingList::handleKey(m_listBox, event, m_searchField)) {
    case NarrowingList::KeyAction::Moved:
        // Clears a position such as "2 of 7" that a syncItem override may have left in the badge,
        // since it no longer fits the row.
        m_searchField->setStatus(QString());
        break;
    case NarrowingList::KeyAction::Activate:
        // The item is passed on unchecked, so overrides of itemClicked test it themselves.
        itemClicked(m_listBox->item(m_listBox->currentItem()));
        break;
    case NarrowingList::KeyAction::Close:
        // In the embedded form the event is ignored so that it travels on to the parent, for
        // example a dialog that closes on Escape.
        if (m_popup)
            close();
        else
            event->ignore();
        break;
    case NarrowingList::KeyAction::Ignored:
        event->ignore();
        break;
    }
}
