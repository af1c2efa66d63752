/*
 * Leads the user through a row of pages in a dialog with a title, a back arrow and Back, Next,
 * Finish and Cancel buttons. Each page has a record with its title and flags, and the records
 * stand in page order. Back, Next, the removal of the shown page and the first show go through
 * showPage, which raises the page, makes its record the current one and then has the buttons
 * arranged and refreshed. The flag setters change a record and refresh the buttons, which follow
 * the current record.
 */
#include "widgets/ambrelwizard.h"

#include "compat/q3accel.h"
#include "compat/q3boxlayout.h"
#include "compat/q3widgetstack.h"
#include "widgets/ambrelframe.h"
#include "widgets/imagecatalogue.h"

#include <QChildEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <vector>

// Holds the page records and the widgets that the wizard works on. The records are held by
// pointer, so inserting or erasing another page leaves the address in current valid. The records
// do not own the page widgets.
class AmbrelWizardPrivate
{
public:
    // The flags belong to the page, not to the buttons, and take effect while the page is current.
    // A page that is not appropriate is skipped by Back and Next but can still be shown by a
    // direct showPage call.
    struct Page
    {
        QWidget *page = nullptr;
        QString title;
        bool backEnabled = false;
        bool nextEnabled = true;
        bool finishEnabled = false;
        bool appropriate = true;
    };

    // The position of the page, searched from the end; -1 when absent.
    int indexOf(const QWidget *page) const
    {
        for (int i = int(pages.size()) - 1; i >= 0; --i) {
            if (pages[size_t(i)]->page == page)
                return i;
        }
        return -1;
    }
    Page *findPage(const QWidget *page) const
    {
        const int i = indexOf(page);
        return i < 0 ? nullptr : pages[size_t(i)].get();
    }
    // Gives -1 while no page is current; callers have to allow for that.
    int currentIndex() const { return current ? indexOf(current->page) : -1; }
    // A page counts as first when no page before it takes part in Back and Next.
    bool isFirst(int index) const
    {
        // If page 0 is not appropriate, page 1 counts as first as well, and Back is off there.
        for (int i = 0; i < index; ++i) {
            if (pages[size_t(i)]->appropriate)
                return false;
        }
        return true;
    }
    int count() const { return int(pages.size()); }
    // No bounds check: the index must lie between 0 and count() - 1.
    Page *at(int index) const { return pages[size_t(index)].get(); }

    Page *current = nullptr;
    Q3WidgetStack *stack = nullptr;
    std::vector<std::unique_ptr<Page>> pages;
    QLabel *titleLabel = nullptr;
    QToolButton *backArrow = nullptr;
    QPushButton *backButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *finishButton = nullptr;
    QPushButton *cancelButton = nullptr;
    Q3Accel *accelerator = nullptr;
    int backKey = -1;
    int nextKey = -1;
};

AmbrelWizard::AmbrelWizard(QWidget *parent,
                           const char *name,
                           bool modal,
                           const char *geometryKey,
                           const QSize &defaultSize,
                           Qt::WindowFlags flags)
    : AmbrelDialog(parent, name, modal, geometryKey, defaultSize, flags)
    , d(std::make_unique<AmbrelWizardPrivate>())
{
    QFrame *heading = headerFrame();
    d->titleLabel = new QLabel(heading);
    d->titleLabel->setObjectName(QStringLiteral("wizard-title-label"));
    QFont titleFont = d->titleLabel->font();
    // Measured before the font is enlarged: 13 pixels give int(32.5), a minimum of 32. QFontInfo
    // reports the size in use, where QFont answers -1 if its size was set in the other unit.
    d->titleLabel->setMinimumHeight(int(2.5 * QFontInfo(titleFont).pixelSize()));
    titleFont.setPointSize(int(1.5 * QFontInfo(titleFont).pointSizeF()));
    d->titleLabel->setFont(titleFont);

    d->backArrow = new QToolButton(heading);
    d->backArrow->setObjectName(QStringLiteral("wizard-back-no-background"));
    d->backArrow->setAutoRaise(true);
    // A mouse shortcut only: Back and Alt+Left serve the keyboard, and focus must not drop
    // onto the arrow when a page change hides the button that had it.
    d->backArrow->setFocusPolicy(Qt::NoFocus);
    QIcon arrow;
    arrow.addPixmap(*backLargeActivePixmap(), QIcon::Normal);
    arrow.addPixmap(*backLargePixmap(), QIcon::Active);
    arrow.addPixmap(*backDisabledLargePixmap(), QIcon::Disabled);
    d->backArrow->setIcon(arrow);
    d->backArrow->setIconSize(backLargeActivePixmap()->size());

    m_headingLayout = new Q3HBoxLayout(heading, 8);
    m_headingLayout->addWidget(d->backArrow, 0);
    m_headingLayout->addSpacing(6);
    m_headingLayout->addWidget(d->titleLabel, 100);

    AmbrelFrame *main = mainFrame();
    d->stack = new Q3WidgetStack(main, "wizard-widget-stack");
    auto *mainLayout = new Q3VBoxLayout(main);
    mainLayout->addWidget(d->stack, 10);

    AmbrelFrame *buttons = buttonFrame(true);
    const auto makeButton = [buttons](const char *name, const QString &text) {
        auto *button = new QPushButton(text, buttons);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    d->backButton = makeButton("wizard-back2", tr("Back"));
    d->nextButton = makeButton("wizard-next", tr("Next"));
    d->finishButton = makeButton("wizard-finish", tr("Finish"));
    d->cancelButton = makeButton("wizard-cancel", tr("Cancel"));
    // A starting value; updateDefaultButton moves the default between Next and Finish as pages
    // change.
    d->nextButton->setDefault(true);
    // Alt+letter reaches each button; the captions stay as they are.
    d->backButton->setShortcut(QKeySequence(Qt::ALT + Qt::Key_B));
    d->nextButton->setShortcut(QKeySequence(Qt::ALT + Qt::Key_N));
    d->finishButton->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F));
    d->cancelButton->setShortcut(QKeySequence(Qt::ALT + Qt::Key_C));
    auto *row = new Q3BoxLayout(QBoxLayout::LeftToRight, buttons, 10, 12);
    row->addStretch(100);
    for (QPushButton *button : {d->backButton, d->nextButton, d->finishButton, d->cancelButton})
        row->addWidget(button, 0);

    connect(d->backArrow, &QToolButton::clicked, this, &AmbrelWizard::back);
    connect(d->backButton, &QPushButton::clicked, this, &AmbrelWizard::back);
    connect(d->nextButton, &QPushButton::clicked, this, &AmbrelWizard::next);
    connect(d->finishButton, &QPushButton::clicked, this, &AmbrelWizard::accept);
    connect(d->cancelButton, &QPushButton::clicked, this, &AmbrelWizard::reject);

    // Alt+Left and Alt+Right run the same slots as the buttons. The ids are kept so that the keys
    // can be switched on and off together with the buttons. The slots are named by text here, so
    // renaming back() or next() would break the keys without a compile error.
    d->accelerator = new Q3Accel(this, "arrow-key accel");
    d->backKey = d->accelerator->insertItem(QKeySequence(Qt::ALT + Qt::Key_Left));
    d->accelerator->connectItem(d->backKey, this, SLOT(back()));
    d->nextKey = d->accelerator->insertItem(QKeySequence(Qt::ALT + Qt::Key_Right));
    d->accelerator->connectItem(d->nextKey, this, SLOT(next()));

    // Lets eventFilter notice a page that leaves the stack without a call to removePage, for
    // instance because it was deleted.
    d->stack->installEventFilter(this);
}

AmbrelWizard::~AmbrelWizard()
{
    // The page widgets go with the stack; the wizard no longer follows them.
    d->stack->removeEventFilter(this);
    d->current = nullptr;
    d->pages.clear();
}

// Appends a page; null and a page already held are ignored. The page that was last gets Next
// enabled again, even if setNextEnabled had turned it off. The buttons are not refreshed here, so
// a change to the current page's flags shows at the next refresh.
void AmbrelWizard::addPage(QWidget *page, const QString &title)
{
    if (!page || d->findPage(page))
        return;
    const int n = d->count();
    if (n > 0)
        d->at(n - 1)->nextEnabled = true;
    auto record = std::make_unique<AmbrelWizardPrivate::Page>();
    record->page = page;
    record->title = title;
    record->backEnabled = n > 0;
    d->stack->addWidget(page, n);
    d->pages.push_back(std::move(record));
}

void AmbrelWizard::insertPage(QWidget *page, const QString &title, int index)
{
    if (!page || d->findPage(page))
        return;
    const int n = d->count();
    // An index outside the range appends: with 3 pages, both -1 and 7 become 3.
    if (index < 0 || index > n)
        index = n;
    if (index > 0 && index == n)
        d->at(n - 1)->nextEnabled = true;
    auto record = std::make_unique<AmbrelWizardPrivate::Page>();
    record->page = page;
    record->title = title;
    record->backEnabled = index > 0;
    // Next starts enabled only if a page follows: with 2 pages held, index 1 gives true and index
    // 2 gives false.
    record->nextEnabled = index < n;
    d->stack->addWidget(page, index);
    d->pages.insert(d->pages.begin() + index, std::move(record));
}

void AmbrelWizard::removePage(QWidget *page)
{
    if (!page)
        return;
    const int position = d->indexOf(page);
    if (position < 0)
        return;
    // Worked out first, because the steps below clear current and take the page out of the stack.
    const bool wasShown
            = (d->current && d->current->page == page) || d->stack->visibleWidget() == page;
    // current points into the record about to be erased and would dangle.
    if (d->current == d->at(position))
        d->current = nullptr;
    // The record goes before the widget leaves the stack: if that removal comes back through
    // eventFilter, the page is no longer found and nothing is removed twice.
    d->pages.erase(d->pages.begin() + position);
    d->stack->removeWidget(page);
    if (wasShown && d->count() > 0)
        showPage(d->at(position > 0 ? position - 1 : 0)->page);
    else
        refreshButtons(); // the page shown may have become the first
}

// Makes the page current and brings title, buttons, keys and focus into line with it. For null or
// a page not held, the current page stays, and selected() goes out with an empty title.
void AmbrelWizard::showPage(QWidget *page)
{
    AmbrelWizardPrivate::Page *record = d->findPage(page);
    if (record) {
        const bool notFirst = !d->isFirst(d->indexOf(page));
        d->backArrow->setEnabled(notFirst);
        d->backButton->setEnabled(notFirst);
        d->accelerator->setItemEnabled(d->backKey, notFirst);
        // Provisional, like the Back state above: refreshButtons below applies the flags of the
        // page.
        d->nextButton->setEnabled(true);
        d->nextButton->show();
        d->accelerator->setItemEnabled(d->nextKey, true);
        d->stack->raiseWidget(page);
        d->current = record;
    }
    d->titleLabel->setText(d->current ? d->current->title : QString());
    arrangeButtons();
    // Has to come after current is set and before the focus is placed, because focusFirstField
    // looks for the default button chosen here.
    refreshButtons();
    // Before the wizard is on screen the focus is left to showEvent.
    if (record && isVisible())
        focusFirstField();
    // Sent last, so that slots find the new page current and the buttons settled.
    emit selected(record ? record->title : QString());
}

QString AmbrelWizard::title(QWidget *page) const
{
    const AmbrelWizardPrivate::Page *record = d->findPage(page);
    return record ? record->title : QString();
}

void AmbrelWizard::setTitle(QWidget *page, const QString &title)
{
    AmbrelWizardPrivate::Page *record = d->findPage(page);
    if (!record)
        return;
    record->title = title;
    if (record == d->current)
        d->titleLabel->setText(title);
}

void AmbrelWizard::focusFirstField()
{
    QWidget *page = currentPage();
    if (!page)
        return;
    // The first control of the page in tab order that takes the keyboard.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        // The focus chain is a ring through the whole window; the first widget outside the page
        // ends the search.
        if (!page->isAncestorOf(w))
            break;
        // isVisibleTo(page) asks whether the field is hidden within the page, so it also works
        // while the page itself is not on screen.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A page without fields: the button that moves on.
    for (QPushButton *b : {d->finishButton, d->nextButton}) {
        // Picks the button that updateDefaultButton made the default; if it is hidden or disabled,
        // the focus stays where it is.
        if (b->isDefault() && b->isVisibleTo(this) && b->isEnabled()) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool AmbrelWizard::appropriate(QWidget *page) const
{
    const AmbrelWizardPrivate::Page *record = d->findPage(page);
    // A page that is not held counts as appropriate.
    return !record || record->appropriate;
}

// Affects where Back and Next lead from now on. The current page stays shown even if it is the one
// marked as not appropriate.
void AmbrelWizard::setAppropriate(QWidget *page, bool appropriate)
{
    if (AmbrelWizardPrivate::Page *record = d->findPage(page)) {
        record->appropriate = appropriate;
        refreshButtons();
    }
}

// As with the two setters below, the flag is stored for the given page, and the refresh shows a
// difference at once only if that page is current. Pages not held are ignored.
void AmbrelWizard::setBackEnabled(QWidget *page, bool enabled)
{
    if (AmbrelWizardPrivate::Page *record = d->findPage(page)) {
        record->backEnabled = enabled;
        refreshButtons();
    }
}

void AmbrelWizard::setNextEnabled(QWidget *page, bool enabled)
{
    if (AmbrelWizardPrivate::Page *record = d->findPage(page)) {
        record->nextEnabled = enabled;
        refreshButtons();
    }
}

void AmbrelWizard::setFinishEnabled(QWidget *page, bool enabled)
{
    if (AmbrelWizardPrivate::Page *record = d->findPage(page)) {
        record->finishEnabled = enabled;
        refreshButtons();
    }
}

void AmbrelWizard::setFinish(QWidget *, bool) {}

QWidget *AmbrelWizard::pageAt(int index) const
{
    return index >= 0 && index < d->count() ? d->at(index)->page : nullptr;
}

int AmbrelWizard::pageCount() const
{
    return d->count();
}

QWidget *AmbrelWizard::currentPage() const
{
    return d->current ? d->current->page : nullptr;
}

void AmbrelWizard::back()
{
    int position = d->currentIndex();
    // Without a current page the search starts before page 0 and finds nothing.
    if (position < 0)
        position = 0;
    --position;
    // With page 2 not appropriate, Back on page 3 leads to page 1. If no appropriate page comes
    // before, nothing happens.
    while (position >= 0 && !d->at(position)->appropriate)
        --position;
    if (position >= 0)
        showPage(d->at(position)->page);
}

void AmbrelWizard::next()
{
    int current = d->currentIndex();
    // Without a current page the search starts as if page 0 were shown, so page 1 is tried first.
    if (current < 0)
        current = 0;
    int position = current + 1;
    while (position < d->count() && !d->at(position)->appropriate)
        ++position;
    // With no appropriate page after it, the current page stays (and is shown again).
    if (position >= d->count())
        position = current;
    // Fails only for a wizard without pages, where position and count are both 0.
    if (position < d->count())
        showPage(d->at(position)->page);
}

// Chooses between Next and Finish by the place of the current page. With three pages and no
// finishEnabled flag set, pages 0 and 1 offer Next and page 2 offers Finish. When showPage calls
// it, refreshButtons follows and sets the visibility of both again from the page's flags.
void AmbrelWizard::arrangeButtons()
{
    const int n = d->count();
    const int current = d->currentIndex();
    const AmbrelWizardPrivate::Page *page = d->current;
    bool earlyFinish = false;
    // The last page is left out: only a page before it that may finish counts as an early finish,
    // and then the pages before the last show Finish next to Next.
    for (int i = n - 2; i >= 0 && !earlyFinish; --i)
        earlyFinish = d->at(i)->finishEnabled;
    const bool isLast = page && current == n - 1;
    if (!isLast && earlyFinish) {
        d->nextButton->setVisible(page && page->nextEnabled);
        d->finishButton->show();
    } else if (n > 0 && !(page && page->finishEnabled) && !isLast) {
        d->nextButton->setVisible(page && page->nextEnabled);
        d->finishButton->hide();
    } else {
        d->nextButton->hide();
        d->finishButton->show();
    }
    // A last page that is not appropriate cannot be reached by Next, so the page before it is
    // treated as the last: with three pages and page 2 not appropriate, page 1 shows Finish.
    if (n > 0 && !d->at(n - 1)->appropriate && page && current == n - 2) {
        d->nextButton->hide();
        d->finishButton->show();
    }
    d->cancelButton->show();
}

// Applies the flags of the current page to buttons and keys; without a current page everything
// stays as it is.
void AmbrelWizard::refreshButtons()
{
    const AmbrelWizardPrivate::Page *page = d->current;
    if (!page)
        return;
    const bool notFirst = !d->isFirst(d->currentIndex());
    // The flag alone is not enough: Back also needs an appropriate page before this one.
    const bool back = page->backEnabled && notFirst;
    d->backArrow->setEnabled(back);
    d->backButton->setEnabled(back);
    d->accelerator->setItemEnabled(d->backKey, back);
    d->nextButton->setEnabled(page->nextEnabled);
    d->nextButton->setVisible(page->nextEnabled);
    d->accelerator->setItemEnabled(d->nextKey, page->nextEnabled);
    d->finishButton->setEnabled(page->finishEnabled);
    d->finishButton->setVisible(page->finishEnabled);
    if ((page->finishEnabled && !d->finishButton->isVisibleTo(this))
        || (page->nextEnabled && !d->nextButton->isVisibleTo(this))) {
        d->titleLabel->setText(page->title);
        arrangeButtons();
    }
    updateDefaultButton();
}

void AmbrelWizard::updateDefaultButton()
{
    // Return moves on: to the next page while there is one, else it finishes.
    // Next leads somewhere only while an appropriate page follows the current one.
    bool pageFollows = false;
    for (int i = d->currentIndex() + 1; i < d->count() && !pageFollows; ++i)
        pageFollows = d->at(i)->appropriate;
    const bool nextUsable
            = pageFollows && d->nextButton->isVisibleTo(this) && d->nextButton->isEnabled();
    const bool finishUsable = d->finishButton->isVisibleTo(this) && d->finishButton->isEnabled();
    // Next keeps the default if neither button is usable. On page 1 of three with page 2 not
    // appropriate, no page follows, so a usable Finish becomes the default even if Next is still
    // visible.
    const bool finishes = finishUsable && !nextUsable;
    d->finishButton->setDefault(finishes);
    d->nextButton->setDefault(!finishes);
}

bool AmbrelWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event when a child is deleted and also when it is given another parent; either
    // way its record has to go.
    if (watched == d->stack && event->type() == QEvent::ChildRemoved) {
        const QObject *child = static_cast<QChildEvent *>(event)->child();
        // The child may be half destroyed, no longer a QWidget: it is only compared with the
        // pages held, never cast or used.
        for (const auto &record : d->pages) {
            if (record->page == child) {
                // removePage erases from the vector being walked, so the loop must end right after
                // it.
                removePage(record->page);
                break;
            }
        }
    }
    return AmbrelDialog::eventFilter(watched, event);
}

void AmbrelWizard::showEvent(QShowEvent *event)
{
    // The first page is chosen only if none is current, so a page picked before the show, or left
    // when the wizard was hidden, is kept. Without pages this clears the title.
    if (!d->current)
        showPage(d->count() > 0 ? d->at(0)->page : nullptr);
    AmbrelDialog::showEvent(event);
    // Run on each show, so a wizard that is shown again starts at the first field of its page.
    focusFirstField();
}
