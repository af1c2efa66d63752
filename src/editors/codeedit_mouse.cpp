// The code editor's mouse: caret placement and selection by characters, words and lines, the
// auto-scrolling tick, text drags and drops, the margin's breakpoint clicks, the wheel, the
// context menu request, and the tab and text size commands with their popup.

#include "compat/q3action.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editors/codeedit.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelslider.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Other modifier flags, such as the keypad's, are masked out. Without this the tests below that
// compare with == against a single modifier would fail when such a flag is set.
constexpr int mouseModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

int mouseModifiers(const QInputEvent *event)
{
    return int(event->modifiers()) & mouseModifierMask;
}

// Double clicks and word drags both use this test, so they agree on where a word ends.
bool isEditorWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The local files a drag carries; empty when it carries anything else.
QList<Path> droppedFiles(const QMimeData *data)
{
    QList<Path> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // One URL that is not a local file empties the whole list, so a mixed drag is no file drop
        // and goes on to the text handling.
        if (!url.isLocalFile())
            return {};
        files += Path(url.toLocalFile());
    }
    return files;
}

// One value for all editors, counted from 0: an Alt press in any margin sets it and bookmarkLine()
// reads it. It is -1 until then and may lie outside the document, because marginPressEvent stores
// it before it tests the range.
int sharedBookmarkLine = -1;

// A press as a gesture number: button + 3 x modifier, with buttons 0 left, 1 middle, 2 right
// and modifiers 0 none, 1 Shift, 2 Ctrl, 3 Alt; -1 for other buttons and for two or more
// modifiers.
int mouseGesture(Qt::MouseButton button, int modifiers)
{
    const int buttonIndex = button == Qt::LeftButton     ? 0
                            : button == Qt::MiddleButton ? 1
                            : button == Qt::RightButton  ? 2
                                                         : -1;
    const int modifierIndex = modifiers == 0                     ? 0
                              : modifiers == Qt::ShiftModifier   ? 1
                              : modifiers == Qt::ControlModifier ? 2
                              : modifiers == Qt::AltModifier     ? 3
                                                                 : -1;
    if (buttonIndex < 0 || modifierIndex < 0)
        return -1;
    // Ctrl with the middle button gives 1 + 3 x 2 = 7; the results run from 0 to 11.
    return buttonIndex + 3 * modifierIndex;
}

// The option's text must equal one of these exactly, case included, or the gesture counts as
// unbound.
const char *const gestureCommandNames[] = {"Paste",
                                           "Go To Definition",
                                           "Find References",
                                           "Find in Solution",
                                           "Find Help",
                                           "Go To Method",
                                           "Go To Include"};

} // namespace

// Goes from the gesture to an option position, then to that option's text. An empty result covers
// every failure alike: no position, no settings, no option, or a text that is not in the table.
// mouseCommandFor turns it into a null command.
QString CodeEdit::mouseGestureName(int gesture)
{
    const int position = EnvironmentOption::mouseGestureOption(gesture);
    if (position < 0 || !environmentSettings)
        return QString();
    const EnvironmentPropertyValue *option = environmentSettings->option(position);
    if (!option)
        return QString();
    const QString text = option->effectiveText();
    for (const char *name : gestureCommandNames) {
        if (text == QLatin1String(name))
            return text;
    }
    return QString();
}

Q3Action *CodeEdit::mouseCommandFor(int gesture) const
{
    const QString name = mouseGestureName(gesture);
    if (name.isEmpty())
        return nullptr;
    return Service<EditorMainWindow>::get().mouseGestureCommand(name);
}

// The result tells whether a command was started: a left press then ends there, and a right press
// holds back the context menu. The caret is moved first, so it already stands at the click when
// the command starts.
bool CodeEdit::runMouseGesture(int gesture, const CodeBufferPosition &at, QMouseEvent *event)
{
    Q3Action *command = mouseCommandFor(gesture);
    if (!command)
        return false;
    moveCaretForMouse(at);
    event->accept();
    // The two navigation choosers open at the mouse, as the menus they are.
    const QString name = mouseGestureName(gesture);
    if (name == QLatin1String("Go To Method"))
        gotoMenu(GotoFunctionMenu)->popup(event->globalPos());
    else if (name == QLatin1String("Go To Include"))
        gotoMenu(IncludeFilesMenu)->popup(event->globalPos());
    else
        command->activate();
    return true;
}

int CodeEdit::bookmarkLine()
{
    return sharedBookmarkLine;
}

void CodeEdit::moveCaretForMouse(const CodeBufferPosition &position)
{
    m_model->beginEdit(CodeEditModel::NoScroll);
    m_model->setCaretPosition(position);
    m_model->endEdit(0);
}

// Presses ------------------------------------------------------------------------------------

void CodeEdit::mousePressEvent(QMouseEvent *event)
{
    m_mousePoint = event->pos();
    CodeBufferPosition at = positionAt(event->pos());
    // Negative lines and columns are raised to 0; there is no upper limit here, so code that
    // indexes the text must check its length itself.
    at.line = std::max(at.line, 0);
    at.column = std::max(at.column, 0);
    const int modifiers = mouseModifiers(event);
    const int gesture = mouseGesture(event->button(), modifiers);
    switch (event->button()) {
    case Qt::LeftButton:
        // Ctrl and Alt presses may be bound to a command; plain and Shift presses never are.
        if ((modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
            && runMouseGesture(gesture, at, event))
            return;
        break;
    case Qt::RightButton:
        // The caret goes to the click in any case, before the context menu opens; a press
        // that ran a command keeps the menu from opening.
        moveCaretForMouse(at);
        m_suppressContextMenu = runMouseGesture(gesture, at, event);
        return;
    case Qt::MiddleButton:
        // The caret moves even when no command is bound to the button.
        moveCaretForMouse(at);
        runMouseGesture(gesture, at, event);
        return;
    default:
        return;
    }

    if (event->pos().x() < textLeft()) {
        // The release reads this flag and leaves the selection alone after a margin press, so
        // every left press that gets this far must set it one way or the other.
        m_marginPress = true;
        marginPressEvent(event);
        return;
    }
    m_marginPress = false;
    // Shift with a press inside the selection moves the selection's end, it drags nothing.
    if (dragAndDropEditing() && !(modifiers & Qt::ShiftModifier) && m_model->isInSelection(at)) {
        startTextDrag();
        return;
    }
    // Only a Ctrl press with no command bound gets here. It selects as a double click does, and
    // the drag that follows goes by words or lines.
    if (modifiers == Qt::ControlModifier) {
        mouseDoubleClickEvent(event);
        return;
    }
    m_model->beginEdit(CodeEditModel::NoScroll);
    m_dragState = DragCharacters;
    m_mouseMoved = false;
    if (modifiers & Qt::ShiftModifier) {
        // Without a selection the old caret becomes endpoint 0, so a Shift press at column 9 with
        // the caret at 4 selects 4 to 9. An existing selection keeps endpoint 0 and only its other
        // end moves.
        if (!m_model->hasSelection())
            m_model->setSelectionEndpoint(0, m_model->caret());
        m_model->setCaretPosition(at);
        m_model->setSelectionEndpoint(1, m_model->caret());
        m_model->endEdit(CodeEditModel::RepaintAll);
    } else {
        m_model->deselectMultiLineBlock();
        m_model->deselect();
        // Alt reaches this point when its press ran no command, and then starts a block selection.
        m_model->setSelectionMode(modifiers & Qt::AltModifier ? CodeEditModel::BlockSelection
                                                              : CodeEditModel::StreamSelection);
        m_model->setCaretPosition(at);
        // Read back from the model rather than taken from the click, so the selection starts
        // exactly where the caret was placed. mouseTick sets the other end once the mouse moves.
        m_model->setSelectionEndpoint(0, m_model->caret());
        m_model->endEdit(0);
    }
    m_mouseTickTimer.start(50);
}

void CodeEdit::startTextDrag()
{
    m_dragState = DragText;
    m_mouseMoved = false;
    auto *data = new QMimeData;
    data->setText(m_model->getSelectedText());
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object when it is done, so
    // neither is deleted here.
    drag->setMimeData(data);
    // exec returns only when the drag is over, and events are handled meanwhile. A drop into this
    // editor therefore runs dropEvent before the next line.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move into another widget: the selection leaves this document. A drop into this editor
    // has handled everything and reset the state.
    if (action == Qt::MoveAction && m_dragState == DragText) {
        m_model->beginEdit(0, CodeEditTransaction::Move);
        m_model->deleteSelection();
        m_model->endEdit(0);
    }
    // Still true after a move elsewhere, a copy elsewhere or a cancelled drag; in each case the
    // selection is given up and the state must be cleared by hand, since mouseReleaseEvent does
    // not reset DragText.
    if (m_dragState == DragText) {
        m_model->deselect();
        m_dragState = NoDrag;
    }
}

// Selects by what stands at the caret: the whole line on a space or past the line's end, a run of
// word characters, or else one single character. In "ab + c_1" column 6 gives 5 to 8 and column 3
// gives 3 to 4. It also serves Ctrl presses from mousePressEvent.
void CodeEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_mousePoint = event->pos();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->pos().x() < textLeft()) {
        m_marginPress = true;
        marginPressEvent(event);
        return;
    }
    CodeBufferPosition at = positionAt(event->pos());
    at.line = std::max(at.line, 0);
    at.column = std::max(at.column, 0);
    m_model->beginEdit(0);
    m_model->setCaretPosition(at);
    const CodeBufferPosition caret = m_model->caret();
    const QString text = m_model->lines().lineText(caret.line);
    // The length test has to come first, because at() must not be called past the end of the text.
    if (caret.column >= text.size() || text.at(caret.column).isSpace()) {
        CodeEditMovement::selectLine(*m_model);
        m_dragState = DragLines;
    } else {
        int start = caret.column;
        int end = caret.column + 1;
        if (isEditorWordChar(text.at(caret.column))) {
            while (start > 0 && isEditorWordChar(text.at(start - 1)))
                --start;
            while (end < text.size() && isEditorWordChar(text.at(end)))
                ++end;
        }
        m_model->setSelection({caret.line, start}, {caret.line, end});
        // mouseTick keeps this stretch selected whichever way the drag goes, so it must be stored
        // before the first tick that acts.
        m_wordDragOrigin = CodeEditSelection({caret.line, start}, {caret.line, end});
        m_dragState = DragWords;
    }
    // Until the mouse moves mouseTick returns at once, so the word or line selected here is not
    // replaced by a selection up to the pointer.
    m_mouseMoved = false;
    m_mouseTickTimer.start(50);
    m_model->endEdit(CodeEditModel::RepaintAll);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent *event)
{
    m_mousePoint = event->pos();
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_marginPress && m_model->hasSelection()) {
        // A selection whose two ends meet holds nothing, so it is dropped and neither copied nor
        // given the command strip.
        if (m_model->anchor() == m_model->selectionEnd())
            m_model->deselect();
        else {
            if (m_copyOnSelect)
                // Through the clipboard ring, so that a block selection is pasted as a block.
                setClipboardText(m_model->getSelectedText(),
                                 false,
                                 m_model->selectionMode() == CodeEditModel::BlockSelection);
            // The strip of commands after a selection made with the mouse (codeedit_tips.cpp).
            if (m_dragState >= DragCharacters && m_dragState <= DragLines)
                showHUD(event->globalPos());
        }
    }
    // This must stay last: the test for the command strip above still needs the drag state.
    if (m_dragState >= DragCharacters && m_dragState <= DragLines) {
        m_mouseTickTimer.stop();
        m_dragState = NoDrag;
    }
}

// Moves and the tick -------------------------------------------------------------------------

void CodeEdit::mouseMoveEvent(QMouseEvent *event)
{
    m_mousePoint = event->pos();
    // Set before the early returns, so that mouseTick may act on the stored point even when the
    // pointer has left the text and this handler does not call it.
    m_mouseMoved = true;
    const QPoint point = event->pos();
    if (point.x() < textLeft() || point.x() > width() || point.y() > height()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // The arrow over a selection shows that a press there would drag the text; during a selection
    // gesture the test is off.
    const bool overSelection = dragAndDropEditing() && m_dragState == NoDrag
                               && m_model->isInSelection(positionAt(point));
    setCursor(overSelection || !m_ibeamCursor ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (mouseModifiers(event) == Qt::ControlModifier)
        ctrlMoveHook(event);
    // Only a selection gesture that started here follows the mouse.
    if (m_dragState < DragCharacters || m_dragState > DragLines)
        return;
    const int rows = visibleLines();
    const int line = positionAt(point).line;
    const CodeEditModel::ScrollMargins &margins = CodeEditModel::scrollMargins();
    if (rows < 1) {
        setTopLine(line - (margins.enabled ? margins.top : 0));
        mouseTick();
        return;
    }
    const int top = topLine() + (margins.enabled ? margins.top : 0);
    const int bottom = topLine() + rows - (margins.enabled ? margins.bottom : 0);
    if (line < top || line > bottom)
        return;
    mouseTick();
}

// Refits the selection to the last mouse point, by characters, words or lines. It works from
// m_mousePoint and not from an event, so it can run while the mouse rests.
void CodeEdit::mouseTick()
{
    // The range test relies on the enum's order: of the drag states only characters, words and
    // lines may lie between these two, since the last branch below takes whatever is left as
    // lines.
    if (!m_mouseMoved || m_dragState < DragCharacters || m_dragState > DragLines)
        return;
    CodeBufferPosition at = positionAt(m_mousePoint);
    at.line = std::max(at.line, 0);
    at.column = std::max(at.column, 0);
    m_model->beginEdit(0);
    const CodeBufferPosition oldAnchor = m_model->anchor();
    const CodeBufferPosition oldEnd = m_model->selectionEnd();
    if (m_dragState == DragCharacters) {
        m_model->setCaretPosition(at);
        m_model->setSelectionEndpoint(1, m_model->caret());
    } else if (m_dragState == DragWords) {
        const CodeBufferPosition begin = m_wordDragOrigin.begin();
        const CodeBufferPosition end = m_wordDragOrigin.end();
        const QString text = m_model->lines().lineText(at.line);
        // The column may lie past the line's end, and the length test keeps at() within the text.
        const auto wordAt = [&text](int column) {
            return column < text.size() && isEditorWordChar(text.at(column));
        };
        // Before the first word, the selection runs from the start of the word under the mouse to
        // the first word's end. With a first word at 10 to 14 and the mouse at 5 in a word at 3 to
        // 7, it becomes 3 to 14.
        if (at < begin) {
            if (wordAt(at.column)) {
                while (at.column > 0 && isEditorWordChar(text.at(at.column - 1)))
                    --at.column;
            }
            m_model->setCaretPosition(at);
            m_model->setSelectionEndpoint(0, m_model->caret());
            m_model->setSelectionEndpoint(1, end);
        } else if (at > end) {
            // After the first word the mirror case holds: with the mouse at 20 in a word at 18 to
            // 23, the first word at 10 to 14 grows to 10 to 23. Off a word, the mouse position
            // itself is the end.
            if (wordAt(at.column)) {
                while (wordAt(at.column))
                    ++at.column;
            }
            m_model->setCaretPosition(at);
            m_model->setSelectionEndpoint(0, begin);
            m_model->setSelectionEndpoint(1, m_model->caret());
        } else {
            // Back on the first word, the selection shrinks to just that word again.
            m_model->setCaretPosition(end);
            m_model->setSelectionEndpoint(0, begin);
            m_model->setSelectionEndpoint(1, end);
        }
    } else {
        m_model->setCaretPosition(at);
        const CodeBufferPosition anchor = m_model->anchor();
        const int caretLine = m_model->caret().line;
        if (at < anchor) {
            m_model->setSelectionEndpoint(
                    0, {anchor.line, int(m_model->lines().lineText(anchor.line).size())});
            m_model->setSelectionEndpoint(1, {caretLine, 0});
        } else {
            m_model->setSelectionEndpoint(0, {anchor.line, 0});
            m_model->setSelectionEndpoint(1, {caretLine + 1, 0});
        }
    }
    m_model->updateSelectionMarks();
    // Ticks that leave both ends in place ask for no repaint.
    const bool changed = m_model->anchor() != oldAnchor || m_model->selectionEnd() != oldEnd;
    m_model->endEdit(changed ? CodeEditModel::RepaintAll : 0);
}

// The margin -------------------------------------------------------------------------------

void CodeEdit::marginPressEvent(QMouseEvent *event)
{
    const int line = positionAt(event->pos()).line;
    if (event->modifiers() & Qt::AltModifier) {
        sharedBookmarkLine = line;
        event->accept();
        if (line >= 0 && line < lineCount())
            showBookmarkPalette(event->globalPos());
        return;
    }
    if (line < 0 || line >= lineCount())
        return;
    bool enabled = false;
    const int state = breakpointState(line, nullptr, &enabled);
    // A plain press asks for 2 when the state is below 2, and for 1 otherwise.
    int request = state < 2 ? 2 : 1;
    // Ctrl swaps 2 and 3 instead, still asks for 2 when the state is below 2, and asks for any
    // higher state again unchanged.
    if (event->modifiers() & Qt::ControlModifier) {
        if (state < 2)
            request = 2;
        else if (state == 2)
            request = 3;
        else if (state == 3)
            request = 2;
        else
            request = state;
    }
    // Lines count from 0 here, while the request takes them from 1.
    Service<EditorBreakpoints>::get().setBreakpoint(debuggerPath(), line + 1, request);
    // This belongs between the request and the repaint, so that the margin is not drawn from
    // states remembered before the change.
    forgetBreakpointStates();
    m_model->requestFullRepaint();
}

void CodeEdit::marginMenu(const QPoint &point)
{
    Q_UNUSED(point)
}

void CodeEdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // The flag holds back one menu only. Cleared here, it cannot block a later request, such as
    // one from the keyboard.
    if (m_suppressContextMenu) {
        m_suppressContextMenu = false;
        return;
    }
    if (event->pos().x() < textLeft())
        marginMenu(event->pos());
    else
        textMenu(event);
}

// The wheel and small events ----------------------------------------------------------------

void CodeEdit::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A slanted movement counts as vertical; its sideways part is dropped.
    const bool horizontal = angle.x() != 0 && angle.y() == 0;
    const int delta = horizontal ? angle.x() : angle.y();
    const int modifiers = mouseModifiers(event);
    if (modifiers == Qt::AltModifier) {
        event->accept();
        if (delta < 0)
            pageDown();
        else
            pageUp();
        return;
    }
    if (modifiers == Qt::ControlModifier) {
        if (!m_ctrlWheelZoom) {
            // Ignoring the event lets Qt offer it to the parent widget; on every other path it is
            // accepted.
            event->ignore();
            return;
        }
        event->accept();
        createTextSizePopup(event->position().toPoint());
        if (delta < 0)
            decreaseTextSize();
        else
            increaseTextSize();
        return;
    }
    event->accept();
    if (modifiers != 0)
        return;
    if (horizontal) {
        // One notch, a delta of 120, moves the view by one column, and the left column never goes
        // below 0.
        setLeftColumn(std::max(leftColumn() - delta / 120, 0));
        return;
    }
    int lines = QApplication::wheelScrollLines();
    // A setting of 0 would make every step 0 and leave the wheel dead, and a negative one would
    // reverse it.
    if (lines <= 0)
        lines = 3;
    // Small deltas of fine-grained wheels add up until they make a whole line.
    m_wheelRemainder += delta;
    // With 3 lines a notch, a delta of 30 makes 0.75 lines, so nothing moves and 30 is kept. A
    // second one makes 60, or 1.5 lines: one line is scrolled, 40 is taken off and 20 stays for
    // the next event.
    const int step = int(std::trunc(m_wheelRemainder / 120.0 * lines));
    if (step != 0) {
        m_wheelRemainder -= int(std::trunc(double(step) / lines * 120.0));
        scrollWindow(-step);
    }
}

void CodeEdit::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
}

void CodeEdit::leaveEvent(QEvent *event)
{
    m_mouseInside = false;
    QWidget::leaveEvent(event);
}

// Drag and drop ------------------------------------------------------------------------------

void CodeEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Files are taken even when drag and drop editing is off, since dropping them opens them and
    // leaves this document's text alone.
    if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The flag makes this happen once per drag, so the saved caret is not overwritten by one that
    // the drag has already moved. Leaving or dropping clears it.
    if (dragAndDropEditing() && !m_dropCaretShown) {
        m_caretBeforeDrop = m_model->caret();
        m_dropCaretShown = true;
        restartCaretBlink();
        m_mouseTickTimer.start(50);
    }
}

void CodeEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    if (!event->mimeData()->hasText() || !dragAndDropEditing()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    CodeBufferPosition at = positionAt(event->pos());
    at.line = std::max(at.line, 0);
    at.column = std::max(at.column, 0);
    m_model->beginEdit(0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (at.line == topLine() && at.line > 0 && now - m_dragScrollTime > 50) {
        scrollDown();
        --at.line;
        m_dragScrollTime = now;
    }
    m_model->setCaretPosition(at);
    m_model->endEdit(0);
}

// Undoes what dragEnterEvent started for text. Without the flag nothing was started, so the timer,
// which selection drags share, is left alone.
void CodeEdit::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    if (!m_dropCaretShown)
        return;
    m_mouseTickTimer.stop();
    m_dropCaretShown = false;
    restartCaretBlink();
}

void CodeEdit::dropEvent(QDropEvent *event)
{
    const QList<Path> files = droppedFiles(event->mimeData());
    if (!files.isEmpty()) {
        event->acceptProposedAction();
        MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
        QWidget *group = Service<EditorMainWindow>::get().windowGroup(this);
        for (const Path &file : files)
            mainWindow.openTextFile(file, 0, QByteArray(), nullptr, group);
        return;
    }
    if (!dragAndDropEditing())
        return;
    // Cleared before the test for text, so that the drop caret and the timer end even when the
    // drop brings none.
    m_dropCaretShown = false;
    m_mouseTickTimer.stop();
    if (!event->mimeData()->hasText())
        return;
    const QString text = event->mimeData()->text();
    CodeBufferPosition at = positionAt(event->pos());
    at.line = std::max(at.line, 0);
    at.column = std::max(at.column, 0);
    event->acceptProposedAction();
    // A gesture that started here means the drag carries this editor's own selection.
    const bool own = m_dragState != NoDrag;
    // Reset before the text is dropped: startTextDrag, still waiting in exec, then no longer finds
    // DragText and does not delete the moved text a second time.
    m_dragState = NoDrag;
    dropText(text, at, own, event->dropAction() == Qt::MoveAction);
}

// Text from elsewhere is inserted at the position as a paste. This editor's own selection is only
// deselected when dropped on itself, and is otherwise moved or copied within one edit.
void CodeEdit::dropText(const QString &text,
                        const CodeBufferPosition &position,
                        bool ownSelection,
                        bool move)
{
    CodeBufferPosition at = position;
    if (!ownSelection) {
        m_model->beginEdit(0, CodeEditTransaction::Paste);
        m_model->setCaretPosition(at, true);
        m_model->insertAtCaret(text);
        m_model->endEdit(0);
        m_caretBeforeDrop = m_model->caret();
        return;
    }
    if (m_model->isInSelection(at)) {
        m_model->deselect();
        m_caretBeforeDrop = m_model->caret();
        return;
    }
    m_model->beginEdit(0, move ? CodeEditTransaction::Move : CodeEditTransaction::Copy);
    if (move && m_model->hasSelection()) {
        const CodeEditSelection selection(m_model->anchor(), m_model->selectionEnd());
        const CodeBufferPosition start = selection.begin();
        const CodeBufferPosition end = selection.end();
        // Where the target will stand once the selection has gone.
        if (at > start) {
            if (at.line == end.line)
                at.column += start.column - end.column;
            at.line += start.line - end.line;
        }
        m_model->deleteSelection();
    }
    m_model->setCaretPosition(at, true);
    // Set before the insert, while the caret still stands where the dropped text will begin.
    m_model->setSelectionEndpoint(0, m_model->caret());
    m_model->insertAtCaret(text);
    m_model->endEdit(CodeEditModel::Extend);
    m_caretBeforeDrop = m_model->caret();
}

// Tab and text size --------------------------------------------------------------------------

void CodeEdit::increaseTabSize()
{
    // Steps stop at 16 here and at 2 in decreaseTabSize; at the limit setTabSize is not called.
    if (m_model->tabSize() < 16)
        setTabSize(m_model->tabSize() + 1);
}

void CodeEdit::decreaseTabSize()
{
    if (m_model->tabSize() > 2)
        setTabSize(m_model->tabSize() - 1);
}

void CodeEdit::createTextSizePopup(const QPoint &point)
{
    // Each zooming turn of the wheel comes through here, so the popup from the last one goes first
    // and they do not pile up.
    delete m_textSizePopup.data();
    auto *popup = new AmbrelSlider(this, "TextSizePopup", Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("TextSizePopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    m_textSizePopup = popup;
    if (popup->layout())
        popup->layout()->setContentsMargins(3, 3, 3, 3);
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setLineWidth(1);
    popup->setMinimumSize(100, 20);
    popup->slider->setOrientation(Qt::Horizontal);
    popup->slider->setRange(6, 36);
    popup->slider->setPageStep(3);
    // Set before the signal is connected, so that showing the current size does not call
    // setFontSize. A size outside 6 to 36 shows as the nearer end.
    popup->slider->setValue(QWidget::font().pointSize());
    connect(popup->slider, &QSlider::valueChanged, this, &CodeEdit::setFontSize);
    auto *keep = new QToolButton(popup);
    keep->setAutoRaise(true);
    keep->setText(QStringLiteral("OK"));
    keep->setToolTip(QStringLiteral("Make text size change permanent"));
    // Moving the slider changes the size at once; saving it takes this button.
    connect(keep, &QToolButton::clicked, this, &CodeEdit::saveTextSize);
    popup->rowLayout->addWidget(keep, 0);
    // The popup is a window of its own, so it is placed in screen coordinates, 10 pixels right of
    // the point and 40 above it.
    popup->move(mapToGlobal(point) + QPoint(10, -40));
    popup->show();
}
