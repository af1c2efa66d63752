/*
 * Runs a search in the editor while the user types and reports the result as a badge in the search
 * field. Typing, option buttons and step keys all end in find(), which searches from a remembered
 * start position, marks and counts the matches, then sets the badge and the step buttons. Typing
 * keeps that start, so a longer text is looked up from the same place, while stepping moves it. An
 * event filter on the field turns keys into steps or into closing the bar, which then deletes
 * itself. The editor is checked before use, since the bar can be without one.
 */
#include "editors/codeeditfindincrementaldialog.h"

#include "editcore/codeeditfind.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/findparameters.h"
#include "foundation/findpattern.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellineedit.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"
#include "widgets/svgiconengine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The look of the badge when nothing matches.
constexpr int NoMatchLook = 3841;

// An option that cannot be found counts as off.
bool optionIsOn(int position)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value && value->toBool();
}

// The buttons take no focus, so the keyboard stays with the search field and its event filter
// after a click.
QToolButton *makeBarButton(QWidget *parent, const QIcon &icon, const QString &tip, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The caret's place at opening becomes the first start position: searches begin there, and the
// caret returns there when nothing is found.
CodeEditFindIncrementalDialog::CodeEditFindIncrementalDialog(CodeEdit *editor,
                                                             QWidget *parent,
                                                             const char *name)
    : AmbrelFrame(parent, name, Qt::Popup | Qt::FramelessWindowHint)
    , m_editor(editor)
    , m_startPosition(editor ? editor->caret() : CodeBufferPosition(0, 0))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::NoFrame);

    m_searchBox = new SearchBox(this, "incremental-find-box", SearchBox::CloseButton);
    m_findText = m_searchBox->lineEdit;
    m_findText->description = QStringLiteral("Find");
    // The filter sees the keys before the line edit does, which is how Tab and Return get a
    // meaning of their own here.
    m_findText->installEventFilter(this);
    setFocusProxy(m_findText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_searchBox);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);

    connect(m_findText, &QLineEdit::textChanged, this, &CodeEditFindIncrementalDialog::textChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &QWidget::close);

    m_matchCaseButton
            = makeBarButton(this, QIcon(*matchCasePixmap()), QStringLiteral("Match Case"), true);
    m_wholeWordButton = makeBarButton(
            this, QIcon(*wholeWordPixmap()), QStringLiteral("Match Whole Word"), true);
    m_regularExpressionButton = makeBarButton(this,
                                              QIcon(*regularExpressionPixmap()),
                                              QStringLiteral("Use Regular Expressions"),
                                              true);
    m_matchCaseButton->setChecked(optionIsOn(EnvironmentOption::FindMatchCase));
    m_wholeWordButton->setChecked(optionIsOn(EnvironmentOption::FindWholeWord));
    m_regularExpressionButton->setChecked(optionIsOn(EnvironmentOption::FindRegularExpression));
    // Connected after the initial setChecked calls, so that loading the options neither writes
    // them back nor starts a search.
    connect(m_matchCaseButton,
            &QToolButton::toggled,
            this,
            &CodeEditFindIncrementalDialog::editMatchCaseToggled);
    connect(m_wholeWordButton,
            &QToolButton::toggled,
            this,
            &CodeEditFindIncrementalDialog::editMatchWholeWordToggled);
    connect(m_regularExpressionButton,
            &QToolButton::toggled,
            this,
            &CodeEditFindIncrementalDialog::editUseRegularExpressionToggled);
    m_previousButton
            = makeBarButton(this, *arrowLeftIcon(), QStringLiteral("Find Previous"), false);
    m_nextButton = makeBarButton(this, *arrowRightIcon(), QStringLiteral("Find Next"), false);
    connect(m_previousButton,
            &QToolButton::clicked,
            this,
            &CodeEditFindIncrementalDialog::findPrev);
    connect(m_nextButton, &QToolButton::clicked, this, &CodeEditFindIncrementalDialog::findNext);
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(false);

    row->addWidget(m_matchCaseButton);
    row->addWidget(m_wholeWordButton);
    row->addWidget(m_regularExpressionButton);
    row->addStretch();
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
}

CodeEditFindIncrementalDialog::~CodeEditFindIncrementalDialog() = default;

// Presets the text without searching: the blocked signal keeps textChanged from moving the caret.
// Matches are still marked and counted, and the text is selected so that typing replaces it.
void CodeEditFindIncrementalDialog::setFindText(const QString &text)
{
    {
        const QSignalBlocker blocker(m_findText);
        m_findText->setText(text);
    }
    m_findText->selectAll();
    if (!m_editor)
        return;
    m_editor->model().setFindMarks(FindPattern(text, 0));
    m_matchCount = m_editor->countMatches(&m_countComplete);
    m_editor->update();
    showCount();
}

void CodeEditFindIncrementalDialog::showCount()
{
    // An incomplete count is a lower bound, so it says nothing against further matches, and both
    // step buttons are enabled whatever the number is.
    if (!m_countComplete) {
        // A document too long to count at each keystroke: the matches of its first lines.
        m_findText->setStatus(QStringLiteral("%1+ matches").arg(m_matchCount));
        m_previousButton->setEnabled(true);
        m_nextButton->setEnabled(true);
        return;
    }
    if (m_matchCount > 0) {
        m_findText->setStatus(QStringLiteral("%1 of %2")
                                      .arg(m_editor ? m_editor->currentMatchNumber() : 0)
                                      .arg(m_matchCount));
    } else {
        m_findText->setStatus(QStringLiteral("0 of 0"));
    }
    // With a complete count, stepping needs at least two matches; from a single one it would lead
    // back to the same place.
    m_previousButton->setEnabled(m_matchCount > 1);
    m_nextButton->setEnabled(m_matchCount > 1);
}

void CodeEditFindIncrementalDialog::resetCaret()
{
    if (m_editor)
        m_editor->setCaretPosition(m_startPosition);
}

// The bar floats over the editor's top rows: a match found there would be hidden under it, so
// the view scrolls until the match's line is the first one below the bar.
void CodeEditFindIncrementalDialog::keepMatchInSight()
{
    // m_editor is used unchecked here: find() has tested it before it calls this.
    const int lineHeight = m_editor->lineHeight();
    if (!isVisible() || lineHeight <= 0)
        return;
    // The bar's lower edge in the editor's coordinates, rounded up to whole rows: an edge at 50
    // with a line height of 20 gives (50 + 19) / 20 = 3 covered rows.
    const int barBottom = m_editor->mapFromGlobal(mapToGlobal(QPoint(0, height()))).y();
    const int rowsCovered = (barBottom + lineHeight - 1) / lineHeight;
    const int row = m_editor->model().caret().line - m_editor->topLine();
    // Nothing to do for a match above the view or already below the bar, nor when the bar covers
    // the whole view and scrolling could not uncover the line.
    if (row < 0 || row >= rowsCovered || rowsCovered >= m_editor->visibleLines())
        return;
    m_editor->setTopLine(std::max(0, m_editor->model().caret().line - rowsCovered));
    m_editor->update();
}

// Searches from m_startPosition, not from the caret, which an earlier match may have moved. Typing
// "f", then "fo", therefore looks twice from the same place instead of drifting onwards.
void CodeEditFindIncrementalDialog::find(const QString &text, bool backwards)
{
    if (!m_editor)
        return;
    CodeEditModel &model = m_editor->model();
    m_findText->setToolTip(QString());
    // An emptied field undoes the search: no selection, no marks, no badge, and the caret back at
    // the start position.
    if (text.isEmpty()) {
        m_findText->setStatus(QString());
        m_editor->deselect();
        resetCaret();
        model.setFindMarks(FindPattern());
        m_matchCount = 0;
        m_countComplete = true;
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        m_editor->update();
        return;
    }
    // Only the flags that shape the pattern are taken from the environment. Wrapping and direction
    // are set here, so the bar wraps around whatever the stored search options say.
    FindParameters parameters = CodeEdit::environmentFindParameters();
    parameters.flags &= FindParameters::MatchCase | FindParameters::WholeWords
                        | FindParameters::RegularExpression | FindParameters::Greedy;
    parameters.flags |= FindParameters::WrapAround | (backwards ? FindParameters::Backwards : 0);
    bool found = false;
    {
        // The inner scope ends the batch before the caret is put back or the match's row is
        // compared with the bar.
        CodeEditBatch batch(model, CodeEditModel::CentreFarJumps);
        found = m_editor->find(m_startPosition, text, parameters);
        // A search the user stopped is not followed by a count of the same lines.
        m_matchCount
                = found || !m_editor->findStopped() ? m_editor->countMatches(&m_countComplete) : 0;
    }
    if (found)
        keepMatchInSight();
    else
        resetCaret();
    // A reference to the model's own pattern, so its error has to be read before setFindMarks
    // replaces the pattern further down.
    const FindPattern &pattern = model.findMarks();
    if (!found && m_editor->findStopped()) {
        // The user stopped the search (Escape in its progress dialog): no verdict.
        m_findText->setStatus(QStringLiteral("Stopped"), NoMatchLook);
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        m_editor->update();
        return;
    }
    // The count may be 0 although a match was found, when it lies beyond the lines that were
    // counted. That is still a success and shows as "0+ matches".
    if (m_matchCount > 0 || (found && !m_countComplete)) {
        showCount();
        return;
    }
    // Nothing matches: say so in the red look, and why when the pattern cannot be used.
    if (!pattern.isValid()) {
        m_findText->setStatus(QStringLiteral("Invalid pattern"), NoMatchLook);
        m_findText->setToolTip(pattern.errorString());
    } else if (pattern.limitReached()) {
        m_findText->setStatus(QStringLiteral("Too complex"), NoMatchLook);

    } else {
        m_findText->setStatus(QStringLiteral("No match"), NoMatchLook);
    }
    // The marks go last, after the pattern has given its reason for the failure.
    model.setFindMarks(FindPattern());
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    m_editor->update();
}

// Called on stepping and on leaving by most keys, not on each change, so the history does not
// collect the beginnings of a word.
void CodeEditFindIncrementalDialog::rememberText()
{
    const QString text = m_findText->text();
    if (text.isEmpty() || !environmentSettings)
        return;
    if (EnvironmentPropertyValue *history
        = environmentSettings->option(EnvironmentOption::FindHistory))
        history->addHistoryItem(text, false);
}

void CodeEditFindIncrementalDialog::step(bool backwards)
{
    if (m_matchCount <= 0 || !m_editor)
        return;
    const CodeEditModel &model = m_editor->model();
    // Starts one column beside the anchor, or beside the caret without one, so that the current
    // match is not found again. From column 8, forwards begins at 9 and backwards at 7; column 0
    // is the lower limit.
    CodeBufferPosition from = model.anchor().isSet() ? model.anchor() : model.caret();
    from.column = std::max(from.column + (backwards ? -1 : 1), 0);
    // The start position moves along, so text typed after a step is searched from there and a
    // failed search returns there.
    m_startPosition = from;
    m_editor->setCaretPosition(from);
    rememberText();
    find(m_findText->text(), backwards);
}

void CodeEditFindIncrementalDialog::findNext()
{
    step(false);
}

void CodeEditFindIncrementalDialog::findPrev()
{
    step(true);
}

void CodeEditFindIncrementalDialog::textChanged()
{
    // The selection of the last match is dropped and the caret put back before the new text is
    // tried.
    if (m_editor) {
        m_editor->deselect();
        resetCaret();
    }
    find(m_findText->text(), false);
}

// The option is stored before the search, because find() reads its flags from the environment and
// not from the buttons. Without settings the search still runs, with the flags it finds.
void CodeEditFindIncrementalDialog::storeOption(int position, bool on)
{
    if (environmentSettings) {
        if (EnvironmentPropertyValue *value = environmentSettings->option(position))
            value->setBool(on);
    }
    if (m_editor) {
        m_editor->deselect();
        resetCaret();
    }
    find(m_findText->text(), false);
}

void CodeEditFindIncrementalDialog::editMatchCaseToggled(bool on)
{
    storeOption(EnvironmentOption::FindMatchCase, on);
}

void CodeEditFindIncrementalDialog::editMatchWholeWordToggled(bool on)
{
    storeOption(EnvironmentOption::FindWholeWord, on);
}

void CodeEditFindIncrementalDialog::editUseRegularExpressionToggled(bool on)
{
    storeOption(EnvironmentOption::FindRegularExpression, on);
}

// Returning true keeps a key from the search field, and false lets the field have it too. Closing
// does not delete the bar at once, so members can still be used until the handler returns.
bool CodeEditFindIncrementalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_findText
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return AmbrelFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers
            = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    if (event->type() == QEvent::KeyRelease) {
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat()) {
            // Alt pressed and released alone closes the bar (the menu bar gets it next).
            const bool alone = m_altState == 1;
            // m_altState is 0 with Alt up, 1 while Alt is held alone and 2 once another key was
            // pressed with it. Release resets it, so each press of Alt is judged afresh.
            m_altState = 0;
            if (alone) {
                rememberText();
                close();
                return true;
            }
        }
        return false;
    }

    if (key->key() == Qt::Key_Alt) {
        // Auto-repeat of a held Alt comes through here too and must not turn a 2 back into 1.
        if (m_altState == 0)
            m_altState = 1;
        return false;
    }
    if (modifiers & Qt::AltModifier)
        m_altState = 2;

    switch (key->key()) {
    case Qt::Key_Escape:
        rememberText();
        close();
        return false;
    case Qt::Key_F:
        if (modifiers == Qt::ControlModifier) {
            // The pointer is copied because the bar may be deleted by the time the timer fires.
            // The dialog opens from the event loop, after this key event is done with, and not at
            // all if the editor has gone.
            QPointer<CodeEdit> editor = m_editor;
            close();
            QTimer::singleShot(0, editor, [editor] {
                if (editor)
                    editor->findDialog();
            });
            return true;
        }
        if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            close();
            // The main window is looked up when the timer fires, and the call is dropped if none
            // is registered.
            QTimer::singleShot(0, [] {
                if (EditorMainWindow *window = Service<EditorMainWindow>::registered())
                    window->findInFiles();
            });
            return true;
        }
        break;
    // Taken from the field, since Tab would otherwise move the focus on instead of finding the
    // next match.
    case Qt::Key_Tab:
        m_navigated = true;
        findNext();
        return true;
    case Qt::Key_Backtab:
        m_navigated = true;
        findPrev();
        return true;
    case Qt::Key_F3:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            m_navigated = true;
            step(modifiers == Qt::ShiftModifier);
            return true;
        }
        break;
    case Qt::Key_G:
        if (modifiers == Qt::ControlModifier) {
            m_navigated = true;
            findNext();
            return true;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // After a step, Left and Right are meant for the editor, so the bar closes. While the user
        // is still typing, they move the cursor within the field.
        if (m_navigated) {
            rememberText();
            close();
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        rememberText();
        close();
        return false;
    // These keys close the bar like Up and Down do, but are swallowed, so the field does not act
    // on them as well.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        rememberText();
        close();
        return true;
    default:
        break;
    }
    // A key that got this far ends the stepping, so Left and Right belong to the field again.
    m_navigated = false;
    return false;
}
