/*
 * Builds and drives the completion popup: a signature bar, a short diagnostic list and a
 * suggestion list stacked in one frame. A caller fills the sections and sizes the lists with
 * fitLists; the movement slots then treat the visible lists as one ring of rows, or switch
 * signatures when neither list is visible. The selected row, not merely the current one, says
 * where the user is, so a move between the lists clears the selection it leaves. Selecting a
 * diagnostic highlights its ranges in the editor, and a double click on a suggestion is turned
 * into a Return key for the editor. One guarded pointer remembers the program's popup.
 */
#include "editors/suggestionpopup.h"

#include "codemodel/codemodelrecords.h"
#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"
#include "widgets/ambrellistbox.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/imagecatalogue.h"
#include "widgets/texticonlabel.h"
#include "widgets/widgetseparator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Holds the program's single popup pointer. As a QPointer it turns null by itself when the popup
// is destroyed by other means, such as by its parent, so current() and dismiss() never meet a
// dangling pointer.
QPointer<SuggestionPopup> &shownPopup()
{
    static QPointer<SuggestionPopup> popup;
    return popup;
}

// A list box can have a current row that is not selected, so the moves ask for the selected item
// rather than for currentItem().
bool hasSelection(const Q3ListBox *box)
{
    return box->selectedItem() != nullptr;
}

// Makes a row current and selected, and shows it.
void selectRow(Q3ListBox *box, int row)
{
    // Rows out of range are ignored, which lets callers pass count() - 1 for an empty list (-1)
    // without a check of their own.
    if (row < 0 || row >= int(box->count()))
        return;
    box->setCurrentItem(row);
    box->setSelected(row, true);
    box->ensureCurrentVisible();
}

// One row down (up), from the last row to the first (the first to the last).
void stepRow(Q3ListBox *box, int step)
{
    const int count = int(box->count());
    if (count == 0)
        return;
    // A list without a selection starts at its first (last) row.
    const int current = box->selectedItem() ? box->currentItem() : -1;
    // The count is added before the remainder because % keeps the sign of a negative left side.
    // With three rows, a step down from row 2 gives (2 + 1 + 3) % 3 = 0, and a step up from row 0
    // gives (0 - 1 + 3) % 3 = 2.
    int row;
    if (current < 0)
        row = step > 0 ? 0 : count - 1;
    else
        row = (current + step + count) % count;
    selectRow(box, row);
}

// Answers the index of the selected row, or -1 when none is selected, even if the list still has a
// current row.
int selectedRow(const Q3ListBox *box)
{
    return hasSelection(box) ? box->index(box->selectedItem()) : -1;
}

} // namespace

// Several kinds share a picture, and a kind without a case of its own gets the grey square, so a
// new kind still shows up in the list.
QPixmap suggestionPixmap(int kind)
{
    switch (kind) {
    case CodeModelKind::Field:
    case CodeModelKind::Variable:
        return *symbolFieldPixmap();
    case CodeModelKind::Enumerator:
        return *symbolYellowSquarePixmap();
    case CodeModelKind::Function:
    case CodeModelKind::Method:
        return *symbolMethodPixmap();
    case CodeModelKind::Typedef:
        return *symbolBlueSquarePixmap();
    case CodeModelKind::NotImplemented:
        return *completionPixmap();
    case CodeModelKind::MacroDefinition:
        return *symbolLinesPixmap();
    default:
        return *symbolGreySquarePixmap();
    }
}

// Passing the box to the base constructor inserts the row, so the box owns it and callers drop the
// pointer from new. The suggestion is copied, so the row stays usable after the caller's list is
// gone.
SuggestionBoxText::SuggestionBoxText(Q3ListBox *box,
                                     const QPixmap &picture,
                                     const CodeCompletion::Suggestion &suggestion)
    : Q3ListBoxPixmap(box, picture, QStringLiteral("  ") + suggestion.name)
    , m_suggestion(suggestion)
{}

SuggestionPopup::SuggestionPopup(QWidget *parent,
                                 const char *name,
                                 Qt::WindowFlags flags,
                                 CodeEdit *editor)
    : AmbrelFrame(parent, name, flags)
    , m_editor(editor)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The popup must neither take focus nor activate its window when shown: typing has to go on in
    // the editor while the popup is open.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_diagnosticList = new AmbrelListBox(this);
    m_diagnosticList->setFrameStyle(QFrame::NoFrame);
    m_diagnosticList->setBackgroundRole(QPalette::Base);
    m_diagnosticList->setVScrollBarMode(Q3ScrollView::AlwaysOff);
    m_diagnosticList->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    m_diagnosticList->setFocusPolicy(Qt::NoFocus);
    // The viewport and the scroll bar are widgets of their own with their own focus policies, so
    // setting the policy on the list box alone would not cover them.
    m_diagnosticList->viewport()->setFocusPolicy(Qt::NoFocus);
    m_diagnosticList->hide();
    // The signal carries only a row number, which diagnosticSelected uses as an index into
    // m_diagnostics; the rows and that list must therefore stay in the same order.
    connect(m_diagnosticList,
            QOverload<int>::of(&Q3ListBox::highlighted),
            this,
            &SuggestionPopup::diagnosticSelected);

    m_separator1 = new WidgetSeparator(this);
    m_separator1->setFixedHeight(5);
    m_separator1->hide();
    m_separator2 = new WidgetSeparator(this);
    m_separator2->setFixedHeight(5);
    m_separator2->hide();

    m_signatureBar = new QWidget(this);
    m_signatureBar->hide();
    auto *barLayout = new QHBoxLayout(m_signatureBar);
    barLayout->setContentsMargins(3, 3, 3, 3);
    barLayout->setSpacing(0);
    m_signatureLabel = new TextIconLabel(m_signatureBar);
    barLayout->addWidget(m_signatureLabel, 100);
    barLayout->addSpacing(5);
    m_previousSignatureButton = new AmbrelToolButton(m_signatureBar);
    QIcon back(*backPixmap());
    back.addPixmap(*backDisabledPixmap(), QIcon::Disabled);
    m_previousSignatureButton->setIcon(back);
    m_previousSignatureButton->setToolTip(QStringLiteral("Previous Signature"));
    m_nextSignatureButton = new AmbrelToolButton(m_signatureBar);
    QIcon forward(*forwardPixmap());
    forward.addPixmap(*forwardDisabledPixmap(), QIcon::Disabled);
    m_nextSignatureButton->setIcon(forward);
    m_nextSignatureButton->setToolTip(QStringLiteral("Next Signature"));
    // A click may give a button the focus. Key events that the button ignores then travel up to
    // the popup, whose key handlers pass them to the editor.
    for (AmbrelToolButton *button : {m_previousSignatureButton, m_nextSignatureButton}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::ClickFocus);
        barLayout->addWidget(button);
    }
    connect(m_previousSignatureButton,
            &QAbstractButton::clicked,
            this,
            &SuggestionPopup::prevPrototype);
    connect(m_nextSignatureButton,
            &QAbstractButton::clicked,
            this,
            &SuggestionPopup::nextPrototype);

    m_suggestionList = new AmbrelListBox(this);
    m_suggestionList->fitsContents = true;
    m_suggestionList->setFrameStyle(QFrame::NoFrame);
    m_suggestionList->setHScrollBarMode(Q3ScrollView::AlwaysOff);
    m_suggestionList->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->viewport()->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->hide();
    connect(m_suggestionList,
            &Q3ListBox::doubleClicked,
            this,
            &SuggestionPopup::suggestionDoubleClicked);

    // The order here is the order on screen. Hidden widgets take no room in the layout, so a popup
    // with suggestions alone shows no gap for the other sections.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_signatureBar);
    layout->addWidget(m_separator1);
    layout->addWidget(m_diagnosticList);
    layout->addWidget(m_separator2);
    layout->addWidget(m_suggestionList);
    // The popup is registered when it is built, so current() answers it even before it is shown.
    // An earlier popup is only replaced in the pointer, not hidden or deleted; that takes a
    // dismiss() beforehand.
    shownPopup() = this;
}

SuggestionPopup::~SuggestionPopup() = default;

SuggestionPopup *SuggestionPopup::current()
{
    return shownPopup().data();
}

void SuggestionPopup::dismiss()
{
    // The pointer is cleared before hiding, so code that runs because of the hiding already finds
    // no current popup and a second dismiss() does nothing. The deletion is deferred because the
    // call can come from within one of the popup's own events.
    if (SuggestionPopup *popup = shownPopup().data()) {
        shownPopup() = nullptr;
        popup->hide();
        popup->deleteLater();
    }
}

QWidget *SuggestionPopup::firstSeparator() const
{
    return m_separator1;
}

QWidget *SuggestionPopup::secondSeparator() const
{
    return m_separator2;
}

void SuggestionPopup::addDiagnostic(const Bookmark &diagnostic,
                                    const QList<CodeEditSelection> &ranges)
{
    // The list is shown before the limit is checked; a diagnostic beyond the limit is dropped
    // without a trace.
    m_diagnosticList->show();
    if (m_diagnostics.size() >= MaximumDiagnostics)
        return;
    m_diagnostics.append({diagnostic, ranges});
    // The picture is asked from a local copy, since the parameter is const and the stored entry
    // should stay as it was given.
    Bookmark copy = diagnostic;
    QPixmap picture = copy.choosePixmap(Bookmark::SeverityColumn);
    if (picture.isNull()) {
        // Without the package layer's pictures: the line marks' own.
        picture = diagnostic.severity >= 4   ? *errorPixmap()
                  : diagnostic.severity == 3 ? *warningPixmap()
                                             : *infoPixmap();
    }
    // The box takes the row. It is added right after the entry in m_diagnostics, so row i always
    // belongs to entry i.
    new Q3ListBoxPixmap(m_diagnosticList, picture, diagnostic.title);
}

// Starts again at the first signature, and showSignature makes the bar visible too. An empty list
// only resets the stored state: the label and the bar stay as they were.
void SuggestionPopup::setSignatures(const CodeCompletion::Signatures &signatures)
{
    m_signatures = signatures;
    m_signatureIndex = 0;
    if (!m_signatures.isEmpty())
        showSignature(m_signatures.first());
}

void SuggestionPopup::showSignature(const CodeCompletion::Signature &signature)
{
    // All slots are emptied first, or a signature with fewer parts would keep the last parts of
    // the one shown before.
    for (int i = 0; i < TextIconLabel::EntryCount; ++i) {
        m_signatureLabel->texts[i].clear();
        m_signatureLabel->pixmaps[i] = QPixmap();
        m_signatureLabel->bold[i] = false;
    }
    m_signatureLabel->updateGeometry();
    // Parts beyond the label's slots are left out. The current parameter is compared with the slot
    // number, so with four parts and currentParameter 2 the third slot is bold, and a value that
    // matches no slot leaves all of them plain.
    const int parts = qMin(int(signature.parts.size()), int(TextIconLabel::EntryCount));
    for (int i = 0; i < parts; ++i) {
        m_signatureLabel->setText(i, signature.parts.at(i));
        m_signatureLabel->setBold(i, i == signature.currentParameter);
    }
    m_signatureLabel->updateGeometry();
    m_signatureLabel->update();
    m_signatureBar->show();
}

void SuggestionPopup::setSuggestions(const CodeCompletion::Suggestions &suggestions,
                                     const QString &prefix)
{
    // Clearing deletes the old rows and with them the suggestions they hold, so a pointer obtained
    // from chosenSuggestion() must not be kept across this call.
    m_suggestionList->clear();
    for (const CodeCompletion::Suggestion &entry : suggestions)
        new SuggestionBoxText(m_suggestionList, suggestionPixmap(entry.kind), entry);
    const int row = CodeCompletion::preferredRow(suggestions, prefix);
    if (row >= 0) {
        m_suggestionList->setCurrentItem(row);
        m_suggestionList->setSelected(row, true);
        // Four rows are left above the preferred one where there are that many: row 10 makes row 6
        // the top, while row 2 would give -2 and is held at 0.
        m_suggestionList->setTopItem(qMax(0, row - 4));
    } else {
        // Without a preferred row nothing is selected, so chosenSuggestion() answers null until
        // the user moves into the list.
        m_suggestionList->clearSelection();
    }
}

// Answers a pointer into the selected row, valid only as long as that row exists. While a
// diagnostic is selected through the arrow keys the suggestion list has no selection, so the
// answer is null.
const CodeCompletion::Suggestion *SuggestionPopup::chosenSuggestion() const
{
    // isVisibleTo asks whether the list itself is hidden, not whether the popup is on screen, so
    // the answer is also right before the popup is shown.
    if (!m_suggestionList->isVisibleTo(const_cast<SuggestionPopup *>(this)))
        return nullptr;
    auto *row = dynamic_cast<SuggestionBoxText *>(m_suggestionList->selectedItem());
    return row ? &row->suggestion() : nullptr;
}

// Call this after both lists are filled, since the heights come from their row counts. An empty
// list is hidden, but a filled one is not shown here.
void SuggestionPopup::fitLists()
{
    const auto fit = [](AmbrelListBox *box, int rows, int extra) {
        if (box->count() == 0) {
            box->hide();
            return;
        }
        // The first row's height stands for all rows. With rows of 16 pixels and no frame, 12
        // suggestions give 16 * 9 = 144, and three diagnostics give 16 * 3 + 1 = 49. The
        // diagnostic list has no scroll bars, which works because its limit of three entries is
        // below its row limit.
        const int height = box->itemHeight(0) * qMin(int(box->count()), rows)
                           + 2 * box->frameWidth() + extra;
        box->setFixedHeight(height);
    };
    fit(m_suggestionList, SuggestionRows, 0);
    fit(m_diagnosticList, DiagnosticRows, 1);
    adjustSize();
}

QPoint SuggestionPopup::placement(const QPoint &anchor,
                                  int caretLineTop,
                                  const QSize &size,
                                  const QRect &available)
{
    QPoint at = anchor;
    // QRect::right() and bottom() are the last pixels inside, hence the + 1. On a screen 1920 wide
    // starting at 0, a popup 300 wide anchored at 1800 would end at 2100, so it moves to 1620.
    if (at.x() + size.width() > available.right() + 1)
        at.setX(available.right() + 1 - size.width());
    // Checked after the right edge, so a popup wider than the screen starts at the left edge and
    // runs over on the right.
    if (at.x() < available.left())
        at.setX(available.left());
    // With a screen height of 1080, an anchor at 1000, a height of 200 and the caret line at 980,
    // the popup would end at 1200 and goes to 980 - 2 - 200 = 778 instead.
    if (at.y() + size.height() > available.bottom() + 1)
        at.setY(caretLineTop - 2 - size.height());
    return at;
}

// With both lists visible the rows form a ring, diagnostics first. Two diagnostics D0 and D1 and
// three suggestions S0 to S2 are visited as D0, D1, S0, S1, S2 and then D0 again; without a
// selection the walk begins at D0.
void SuggestionPopup::cursorDown()
{
    const bool diagnosticsShown = m_diagnosticList->isVisibleTo(this);
    const bool suggestionsShown = m_suggestionList->isVisibleTo(this);
    if (diagnosticsShown && suggestionsShown) {
        const int diagnostic = selectedRow(m_diagnosticList);
        const int suggestion = selectedRow(m_suggestionList);
        if (diagnostic < 0 && suggestion < 0) {
            stepRow(m_diagnosticList, 1);
        } else if (diagnostic >= 0) {
            if (diagnostic == int(m_diagnosticList->count()) - 1) {
                m_diagnosticList->clearSelection();
                selectRow(m_suggestionList, 0);
            } else {
                stepRow(m_diagnosticList, 1);
            }
        } else if (suggestion == int(m_suggestionList->count()) - 1) {
            // The selection is cleared after the current row went back to 0, so that no suggestion
            // is left selected beside the diagnostic.
            m_suggestionList->setCurrentItem(0);
            m_suggestionList->clearSelection();
            selectRow(m_diagnosticList, 0);
        } else {
            stepRow(m_suggestionList, 1);
        }
    } else if (diagnosticsShown) {
        stepRow(m_diagnosticList, 1);
    } else if (suggestionsShown) {
        stepRow(m_suggestionList, 1);
    } else {
        // With no list on screen the key is free to browse the overloads in the signature bar.
        nextPrototype();
    }
}

// Walks the ring of cursorDown backwards: from the first suggestion to the last diagnostic, and
// from the first diagnostic to the last suggestion. Without a selection it begins at the last
// suggestion.
void SuggestionPopup::cursorUp()
{
    const bool diagnosticsShown = m_diagnosticList->isVisibleTo(this);
    const bool suggestionsShown = m_suggestionList->isVisibleTo(this);
    if (diagnosticsShown && suggestionsShown) {
        const int diagnostic = selectedRow(m_diagnosticList);
        const int suggestion = selectedRow(m_suggestionList);
        const int lastSuggestion = int(m_suggestionList->count()) - 1;
        if (diagnostic < 0 && suggestion < 0) {
            selectRow(m_suggestionList, lastSuggestion);
        } else if (suggestion >= 0) {
            if (suggestion <= 0) {
                m_suggestionList->clearSelection();
                selectRow(m_diagnosticList, int(m_diagnosticList->count()) - 1);
            } else {
                stepRow(m_suggestionList, -1);
            }
        } else if (diagnostic == 0) {
            m_diagnosticList->clearSelection();
            selectRow(m_suggestionList, lastSuggestion);
        } else {
            stepRow(m_diagnosticList, -1);
        }
    } else if (diagnosticsShown) {
        stepRow(m_diagnosticList, -1);
    } else if (suggestionsShown) {
        stepRow(m_suggestionList, -1);
    } else {
        prevPrototype();
    }
}

// Paging applies to the suggestions alone; while they are hidden, the key acts as a single step of
// cursorDown.
void SuggestionPopup::pageDown()
{
    if (m_suggestionList->isVisibleTo(this)) {
        listBoxPageDown(m_suggestionList);
        // Selects whatever row is current after the paging, since chosenSuggestion() and the arrow
        // moves go by the selection.
        selectRow(m_suggestionList, m_suggestionList->currentItem());
    } else {
        cursorDown();
    }
}

void SuggestionPopup::pageUp()
{
    if (m_suggestionList->isVisibleTo(this)) {
        listBoxPageUp(m_suggestionList);
        selectRow(m_suggestionList, m_suggestionList->currentItem());
    } else {
        cursorUp();
    }
}

// With both lists visible this works in two stages: from suggestion 5 the first call goes to
// suggestion 0 and the next one to the first diagnostic. Once a diagnostic is selected, it goes
// straight to the first diagnostic.
void SuggestionPopup::home()
{
    const bool diagnosticsShown = m_diagnosticList->isVisibleTo(this);
    const bool suggestionsShown = m_suggestionList->isVisibleTo(this);
    const bool diagnosticSelected = hasSelection(m_diagnosticList);
    if (diagnosticsShown && suggestionsShown && !diagnosticSelected) {
        if (m_suggestionList->currentItem() > 0) {
            selectRow(m_suggestionList, 0);
        } else {
            m_suggestionList->clearSelection();
            selectRow(m_diagnosticList, 0);
        }
    } else if (diagnosticsShown) {
        selectRow(m_diagnosticList, 0);
    } else if (suggestionsShown) {
        selectRow(m_suggestionList, 0);
    }
}

// The counterpart of home(): from a diagnostic before the last it goes to the last diagnostic, and
// from anywhere else to the last suggestion.
void SuggestionPopup::end()
{
    const bool diagnosticsShown = m_diagnosticList->isVisibleTo(this);
    const bool suggestionsShown = m_suggestionList->isVisibleTo(this);
    const int lastDiagnostic = int(m_diagnosticList->count()) - 1;
    if (diagnosticsShown && suggestionsShown) {
        const int diagnostic = selectedRow(m_diagnosticList);
        if (diagnostic >= 0 && diagnostic != lastDiagnostic) {
            selectRow(m_diagnosticList, lastDiagnostic);
        } else {
            m_diagnosticList->clearSelection();
            selectRow(m_suggestionList, int(m_suggestionList->count()) - 1);
        }
    } else if (diagnosticsShown) {
        selectRow(m_diagnosticList, lastDiagnostic);
    } else if (suggestionsShown) {
        selectRow(m_suggestionList, int(m_suggestionList->count()) - 1);
    }
}

// The index must be valid for m_signatures; both callers make sure of it with a remainder by a
// count above zero.
void SuggestionPopup::showSignatureAt(int index)
{
    m_signatureIndex = index;
    showSignature(m_signatures.at(index));
}

void SuggestionPopup::nextPrototype()
{
    const int count = int(m_signatures.size());
    if (count > 0)
        showSignatureAt((m_signatureIndex + 1) % count);
}

// Adding the count keeps the index from going negative: with three signatures, index 0 gives (0 -
// 1 + 3) % 3 = 2.
void SuggestionPopup::prevPrototype()
{
    const int count = int(m_signatures.size());
    if (count > 0)
        showSignatureAt((m_signatureIndex - 1 + count) % count);
}

// Turns a diagnostic's ranges into the editor's delimiter highlight, which has room for two. With
// no ranges, or more than two, a default highlight is set in place of the previous row's.
void SuggestionPopup::diagnosticSelected(int index)
{
    if (!m_editor || index < 0 || index >= m_diagnostics.size())
        return;
    const QList<CodeEditSelection> &ranges = m_diagnostics.at(index).ranges;
    CodeEdit::DelimiterHighlight highlight;
    if (ranges.size() == 1 || ranges.size() == 2) {
        const CodeEditModel &model = m_editor->model();
        highlight.shown = true;
        highlight.colour
                = EditorColorScheme::current().roles[EditorColorScheme::DelimiterMatch].foreground;
        const CodeEditSelection &first = ranges.at(0);
        highlight.first = first.begin();
        // The columns come from the model's visualPosition rather than straight from the buffer
        // positions. The end of a range contributes only its column.
        highlight.firstStart = model.visualPosition(first.begin()).column;
        highlight.firstEnd = model.visualPosition(first.end()).column;
        if (ranges.size() == 2) {
            const CodeEditSelection &second = ranges.at(1);
            highlight.second = second.begin();
            highlight.secondStart = model.visualPosition(second.begin()).column;
            highlight.secondEnd = model.visualPosition(second.end()).column;
        } else {
            // The second half is filled with -1 to mark that there is no second range.
            highlight.second = CodeBufferPosition(-1, -1);
            highlight.secondStart = -1;
            highlight.secondEnd = -1;
        }
    }
    m_editor->setDelimiterHighlight(highlight);
}

// Accepts a row by sending the editor a Return key, so that mouse and keyboard go through the same
// code there. The row is selected first because chosenSuggestion() reads the selection.
void SuggestionPopup::suggestionDoubleClicked(Q3ListBoxItem *item)
{
    if (!item || !m_editor)
        return;
    m_suggestionList->setCurrentItem(item);
    m_suggestionList->setSelected(item, true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Handling the key can close the popup and even destroy the editor. The local guarded copy
    // means no member is read after the press, and the release is sent only if the editor is still
    // alive.
    QPointer<CodeEdit> editor = m_editor;
    QApplication::sendEvent(editor, &press);
    if (editor)
        QApplication::sendEvent(editor, &release);
}

bool SuggestionPopup::event(QEvent *event)
{
    // The editor gets the first say on whether a key is its own or a shortcut; its answer stays in
    // the same event object, so the base class is not asked again.
    if (event->type() == QEvent::ShortcutOverride) {
        if (m_editor)
            QApplication::sendEvent(m_editor, event);
        return true;
    }
    if (event->type() == QEvent::DeferredDelete) {
        // A deletion asked for from inside one of the popup's own events (a double click
        // that accepts the row and so closes the popup) waits until that event is over.
        if (m_eventDepth >= 1) {
            // The current request is used up by returning true, so a new one is posted; this
            // repeats until no event of the popup is in progress.
            deleteLater();
            return true;
        }
        // Deletes the popup: nothing of it may be touched afterwards.
        return AmbrelFrame::event(event);
    }
    // A handler may destroy the popup outright. The counter is then gone with it, so it is lowered
    // only while the guard still holds.
    const QPointer<SuggestionPopup> alive(this);
    ++m_eventDepth;
    const bool handled = AmbrelFrame::event(event);
    if (alive)
        --m_eventDepth;
    return handled;
}

// The editor receives the very same event object. Without an editor the key is dropped, as the
// base class is not called.
void SuggestionPopup::keyPressEvent(QKeyEvent *event)
{
    if (m_editor)
        QApplication::sendEvent(m_editor, event);
}

void SuggestionPopup::keyReleaseEvent(QKeyEvent *event)
{
    if (m_editor)
        QApplication::sendEvent(m_editor, event);
}
