/*
 * Joins a line edit, a floating list of matching files and a browse dialog into one path field.
 * Typing runs textChanged, which restarts the matcher; a matcher that works in steps adds rows
 * from a zero timer, so the window stays responsive. Rows reach the line edit through takeMatch,
 * which blocks the edit's signals so that taking a match does not start a new search. m_rowChosen
 * tells a row the user picked from one that is merely current in the list, and the key handlers
 * count from it. Tab and Escape are caught in the event filter, the other keys in keyPressEvent.
 */
#include "propertyeditors/fileselectorcombobox.h"

#include "foundation/filematcher.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/matchlistboxitem.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Each branch gives an empty text when the user cancels, which browse() relies on. AnyFile uses a
// dialog object so that a name that doesn't exist yet can be entered.
QString runFileDialog(int mode, QWidget *parent, const QString &start)
{
    const QString caption = FileSelectorComboBox::tr("Browse");
    if (mode == FileSelectorComboBox::OpenFile)
        return QFileDialog::getOpenFileName(parent, caption, start, QString());
    if (mode == FileSelectorComboBox::AnyFile) {
        QFileDialog dialog(parent, caption);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(start);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

FileSelectorComboBox::BrowseDialog &browseDialog()
{
    // One replacement dialog for all selectors; while it is empty, browse() falls back on
    // runFileDialog.
    static FileSelectorComboBox::BrowseDialog dialog;
    return dialog;
}

} // namespace

FileSelectorComboBox::FileSelectorComboBox(int mode,
                                           QWidget *parent,
                                           const char *name,
                                           Qt::WindowFlags flags)
    : AmbrelFrame(parent, name, flags)
    , m_mode(mode)
{
    setFrameStyle(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchBox = new SearchBox(this, "file-selector", SearchBox::NoButton);
    layout->addWidget(m_searchBox);
    AmbrelLineEdit *edit = m_searchBox->lineEdit;
    edit->setStatus(tr("Browse"), AmbrelLinearGradient(33));
    edit->hoverLook = AmbrelLinearGradient(50);
    edit->installEventFilter(this);
    setFocusProxy(edit);

    // Without a parent the list is a window of its own and can reach past the selector's edges. It
    // therefore has to be owned by the smart pointer and hidden by hand in hideEvent.
    m_matchList = std::make_unique<AmbrelListBox>(nullptr,
                                                  "file-selector-matches",
                                                  Qt::Tool | Qt::FramelessWindowHint
                                                          | Qt::X11BypassWindowManagerHint
                                                          | Qt::WindowStaysOnTopHint);
    m_matchList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_matchList->setLineWidth(1);
    // The list must not take the focus, or typing would stop as soon as it appeared.
    m_matchList->setFocusPolicy(Qt::NoFocus);
    m_matchList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_matchList->hide();

    connect(edit, &QLineEdit::textChanged, this, &FileSelectorComboBox::textChanged);
    connect(m_matchList.get(),
            QOverload<Q3ListBoxItem *>::of(&Q3ListBox::highlighted),
            this,
            &FileSelectorComboBox::itemHighlighted);
    connect(m_matchList.get(),
            QOverload<Q3ListBoxItem *>::of(&Q3ListBox::clicked),
            this,
            &FileSelectorComboBox::itemClicked);
    connect(m_searchBox, &SearchBox::badgeClicked, this, &FileSelectorComboBox::browse);

    m_matcher = std::make_unique<FileMatcher>(mode);
    m_listingStep.setSingleShot(true);
    // An interval of 0 fires once pending events are handled. Single-shot means that each step has
    // to ask for the next one.
    m_listingStep.setInterval(0);
    connect(&m_listingStep, &QTimer::timeout, this, &FileSelectorComboBox::continueListing);
}

FileSelectorComboBox::~FileSelectorComboBox() = default;

AmbrelLineEdit *FileSelectorComboBox::lineEdit() const
{
    return m_searchBox->lineEdit;
}

void FileSelectorComboBox::setBrowseDialog(BrowseDialog dialog)
{
    browseDialog() = std::move(dialog);
}

void FileSelectorComboBox::setText(const QString &text)
{
    setLineEditText(text);
    m_matchList->hide();
}

QString FileSelectorComboBox::text() const
{
    return lineEdit()->text();
}

void FileSelectorComboBox::setLineEditText(const QString &text)
{
    // Without the blocker, textChanged would rebuild the list, deleting the very item whose text
    // is being taken.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
}

void FileSelectorComboBox::textChanged()
{
    // Text put in by setText or from a row does not get here, since its signals are blocked;
    // browse() sets m_edited itself.
    refreshMatches();
    m_edited = true;
}

void FileSelectorComboBox::refreshMatches()
{
    // A step still waiting belongs to the previous pattern and must not run on.
    m_listingStep.stop();
    // Names on this system are case-sensitive: the typed directory is kept as typed, and the
    // matcher compares the name part without regard to case.
    const QString pattern = lineEdit()->text().trimmed();
    m_rowChosen = false;
    m_matchList->clear();
    if (!m_matcher)
        return;
    if (auto *stepwise = dynamic_cast<IncrementalMatchIterator *>(m_matcher.get())) {
        // The first step runs at once, so the first rows show without waiting for the timer.
        stepwise->startMatch(pattern);
        appendListingStep();
    } else {
        // Filling may make a row current; unblocked, the highlight signal would write that row
        // over the user's text.
        const QSignalBlocker blocker(m_matchList.get());
        const QList<MatchData> matches = m_matcher->match(pattern);
        // The list box takes ownership of each new item.
        for (const MatchData &match : matches)
            new MatchListBoxItem(m_matchList.get(), match);
    }
    placeMatchList();
}

void FileSelectorComboBox::appendListingStep()
{
    auto *stepwise = dynamic_cast<IncrementalMatchIterator *>(m_matcher.get());
    if (!stepwise)
        return;
    QList<MatchData> matches;
    const bool more = stepwise->nextMatches(matches, ListingBudget);
    {
        const QSignalBlocker blocker(m_matchList.get());
        for (const MatchData &match : matches)
            new MatchListBoxItem(m_matchList.get(), match);
    }
    // Runs again only while the matcher reports more; an empty step does not end the listing.
    if (more)
        m_listingStep.start();
}

void FileSelectorComboBox::continueListing()
{
    // A list the user closed (or a hidden selector) stays closed: the listing ends there.
    if (!isVisible() || (m_matchList->count() > 0 && !m_matchList->isVisible()))
        return;
    // Taken before the step, since it tells whether the new rows can still change the list's
    // height.
    const int before = int(m_matchList->count());
    appendListingStep();
    // Rows past the last visible one change nothing that shows.
    if (before < MaximumVisibleMatches)
        placeMatchList();
}

void FileSelectorComboBox::placeMatchList()
{
    const int rows = int(m_matchList->count());
    // Three rows of 18 pixels with a frame of 1 give 3 * 18 + 2 = 56, as long as the maximum is
    // not below three. With no rows, itemHeight(0) is not asked.
    const int height = rows == 0
                               ? 0
                               : m_matchList->itemHeight(0) * qMin(rows, int(MaximumVisibleMatches))
                                         + 2 * m_matchList->frameWidth();
    m_matchList->setFixedHeight(height);
    m_matchList->setMinimumWidth(width());
    m_matchList->ensureCurrentVisible();
    if (rows > 0) {
        m_matchList->move(mapToGlobal(rect().bottomLeft()));
        m_matchList->show();
        // Showing a window can move the focus, so it is given back to the edit for further typing.
        lineEdit()->setFocus();
    } else {
        m_matchList->hide();
    }
}

bool FileSelectorComboBox::takeMatch(Q3ListBoxItem *item)
{
    // No item, or one of another kind, gives null: the text stays and the caller learns that
    // nothing was taken.
    auto *match = dynamic_cast<MatchListBoxItem *>(item);
    if (!match)
        return false;
    setLineEditText(match->text());
    return true;
}

void FileSelectorComboBox::matchActivated(int index)
{
    itemClicked(m_matchList->item(index));
}

void FileSelectorComboBox::itemClicked(Q3ListBoxItem *item)
{
    // A click settles the choice and closes the list, while a highlight takes the text and leaves
    // the list open for further moves.
    if (takeMatch(item))
        m_matchList->hide();
}

void FileSelectorComboBox::itemHighlighted(Q3ListBoxItem *item)
{
    if (takeMatch(item))
        m_rowChosen = true;
}

void FileSelectorComboBox::makeCurrent(int row)
{
    if (row < 0 || row >= int(m_matchList->count()))
        return;
    m_rowChosen = true;
    // The row may be the list's current one without having been chosen. No change of row would
    // then be signalled, so its text is taken directly; otherwise setCurrentItem leads to
    // itemHighlighted.
    if (m_matchList->currentItem() == row)
        takeMatch(m_matchList->item(row));
    else
        m_matchList->setCurrentItem(row);
    m_matchList->ensureCurrentVisible();
}

int FileSelectorComboBox::chosenRow() const
{
    // -1 means no choice yet, even if the list box has a current row, so that the first Down or
    // Tab lands on row 0.
    return m_rowChosen ? m_matchList->currentItem() : -1;
}

bool FileSelectorComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit() || event->type() != QEvent::KeyPress)
        return AmbrelFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const int count = int(m_matchList->count());
    const int current = chosenRow();
    switch (key) {
    case Qt::Key_Escape:
        m_matchList->hide();
        // Returning false lets the line edit have the key as well.
        return false;
    case Qt::Key_Tab:
        // Wraps round: with 3 rows, Tab goes from -1 to 0 and from 2 back to 0, and Backtab goes
        // from -1 or 0 to 2. Both keys are swallowed even with an empty list, so they don't move
        // the focus away.
        if (count > 0)
            makeCurrent(current + 1 >= count ? 0 : current + 1);
        return true;
    case Qt::Key_Backtab:
        if (count > 0)
            makeCurrent(current <= 0 ? count - 1 : current - 1);
        return true;
    default:
        return false;
    }
}

// Gets the keys that the focused child leaves unhandled and passes up. Unlike Tab, the arrows stop
// at the ends of the list.
void FileSelectorComboBox::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_matchList->count());
    const int current = chosenRow();
    // Read before makeCurrent, which may scroll the list; the paging below has to start from the
    // old top row.
    const int top = m_matchList->topItem();
    const int visible = m_matchList->numItemsVisible();
    const bool editFocused = lineEdit()->hasFocus();
    switch (event->key()) {
    case Qt::Key_Up:
        if (current > 0)
            makeCurrent(current - 1);
        break;
    case Qt::Key_Down:
        if (current + 1 < count)
            makeCurrent(current + 1);
        break;
    case Qt::Key_Home:
        // While the edit has the focus, Home and End belong to its text cursor and not to the
        // list.
        if (editFocused) {
            event->ignore();
            return;
        }
        makeCurrent(0);
        break;
    case Qt::Key_End:
        if (editFocused) {
            event->ignore();
            return;
        }
        makeCurrent(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no row chosen the typed text stands, and fileSelected is emitted either way.
        if (current >= 0 && takeMatch(m_matchList->item(current)))
            m_matchList->hide();
        emit fileSelected();
        break;
    case Qt::Key_PageDown:
        if (count > 0) {
            // With 20 rows and 8 visible, row 3 goes to 11 and row 15 stops at 19. With no row
            // chosen, -1 + 8 gives row 7.
            makeCurrent(qMin(current + visible, count - 1));
            m_matchList->setTopItem(qMin(top + visible, count - 1));
        }
        break;
    case Qt::Key_PageUp:
        if (count > 0) {
            makeCurrent(qMax(current - visible, 0));
            m_matchList->setTopItem(qMax(top - visible, 0));
        }
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void FileSelectorComboBox::hideEvent(QHideEvent *event)
{
    m_matchList->hide();
    AmbrelFrame::hideEvent(event);
}

void FileSelectorComboBox::browse()
{
    const QString start = text();
    const BrowseDialog &dialog = browseDialog();
    const QString answer
            = dialog ? dialog(m_mode, this, start) : runFileDialog(m_mode, this, start);
    // A cancelled dialog leaves the text and m_edited as they were.
    if (answer.isEmpty())
        return;
    setText(answer);
    // Set by hand because setText blocks the signal that would lead to textChanged.
    m_edited = true;
}
