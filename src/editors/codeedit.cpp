// The code editor's construction and destruction, the Edit interface, its state queries, the
// events that belong to no other concern and the state shared by every editor.

#include "editors/codeedit.h"

#include "compat/q3frame.h"
#include "editcore/autorecoveryfile.h"
#include "editcore/debuggerservice.h"
#include "editcore/keystrokemacro.h"
#include "editcore/spellchecker.h"
#include "editcore/syntaxhighlighter.h"
#include "editors/codeeditwidgetmodel.h"
#include "editors/editorbreakpoints.h"
#include "editors/editormainwindow.h"
#include "foundation/directories.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelscrollbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

struct SharedEditorState
{
    QList<CodeEdit *> openEditors;
    CodeEdit *current = nullptr;
    bool overwrite = false;
    int typingUndoGrouping = 1;
    int cutCopyWithoutSelection = 1;
    bool dragAndDrop = true;
    std::unique_ptr<SpellChecker> spellChecker;
};

SharedEditorState &shared()
{
    static SharedEditorState state;
    return state;
}

} // namespace

// Program-wide state --------------------------------------------------------------------

CodeEdit *CodeEdit::currentCodeEdit()
{
    return shared().current;
}

const QList<CodeEdit *> &CodeEdit::openCodeEdits()
{
    return shared().openEditors;
}

bool CodeEdit::isOverwriteMode()
{
    return shared().overwrite;
}

void CodeEdit::setOverwriteMode(bool overwrite)
{
    shared().overwrite = overwrite;
}

int CodeEdit::macroState()
{
    return KeystrokeMacro::state();
}

void CodeEdit::setMacroState(int state)
{
    KeystrokeMacro::setState(state);
}

int CodeEdit::typingUndoGrouping()
{
    return shared().typingUndoGrouping;
}

int CodeEdit::cutCopyWithoutSelection()
{
    return shared().cutCopyWithoutSelection;
}

bool CodeEdit::dragAndDropEditing()
{
    return shared().dragAndDrop;
}

void CodeEdit::setSharedOptions(const CodeEditSharedOptions &options)
{
    shared().dragAndDrop = options.dragAndDrop;
    shared().cutCopyWithoutSelection = options.cutCopyWithoutSelection;
    shared().typingUndoGrouping = options.typingUndoGrouping;
}

SpellChecker *CodeEdit::spellChecker()
{
    return shared().spellChecker.get();
}

void CodeEdit::loadSpellChecker()
{
    const QString bin = installDirectory() + QLatin1String("/bin");
    shared().spellChecker = std::make_unique<SpellChecker>(bin + QLatin1String("/en_us.aff"),
                                                           bin + QLatin1String("/en_us.dic"));
}

void CodeEdit::resetSharedState()
{
    SharedEditorState &state = shared();
    state.spellChecker.reset();
    state.overwrite = false;
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
    setSharedOptions(CodeEditSharedOptions());
}

// Construction and destruction ----------------------------------------------------------

CodeEdit::CodeEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, int editorType)
    : QWidget(parent, flags)
    , m_model(std::make_unique<CodeEditWidgetModel>(this))
    , m_editorType(editorType)
{
    Q_UNUSED(name)
    setObjectName(QStringLiteral("$code-edit"));
    shared().openEditors.append(this);

    if (!shared().spellChecker)
        loadSpellChecker();

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);

    // The font loadSettings sets when the options name none, drawn as it will draw it: the
    // faces measured here are the ones the editor keeps.
    m_textFont = defaultFont(10);
    applyTextSizeStrategy(m_textFont);
    m_smallFont = m_textFont;
    m_smallFont.setPointSize(8);
    updateFontMetrics();
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);

    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_verticalScrollBar = new AmbrelScrollBar(Qt::Vertical, this);
    m_verticalScrollBar->setCursor(Qt::ArrowCursor);
    m_verticalScrollBar->setFixedWidth(extent);
    m_verticalScrollBar->setMinimum(0);
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalScrollBar->setCursor(Qt::ArrowCursor);
    m_horizontalScrollBar->setFixedHeight(extent);
    m_horizontalScrollBar->setRange(0, 1000);
    m_horizontalScrollBar->setPageStep(50);
    m_cornerFrame = new Q3Frame(this);
    m_cornerFrame->setFixedSize(extent, extent);
    m_cornerFrame->setAutoFillBackground(true);

    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setTopLine);
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setLeftColumn);
    m_blinkTimer.setSingleShot(true);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CodeEdit::blinkSlot);
    connect(m_model.get(), &CodeEditModel::finished, this, &CodeEdit::finished);
    connect(m_model.get(), &CodeEditModel::readOnlyFileEdit, this, &CodeEdit::readOnlyFileEdit);
    connect(m_model.get(),
            &CodeEditModel::numberOfLinesChanged,
            this,
            &CodeEdit::numberOfLinesChanged);
    connect(this, &CodeEdit::numberOfLinesChanged, this, [this] { linesChanged(); });
    connect(this, &CodeEdit::numberOfLinesChanged, this, &CodeEdit::setNumberOfLinesChanged);

    // The timers of the mouse, suggestions, auto-recovery, skipped ranges and code-model
    // polls: their concerns connect them. The code-model poll runs every 15 ms, never as a
    // zero-interval loop that would keep the GUI thread busy while the model works.
    m_mouseTickTimer.setInterval(50);
    connect(&m_mouseTickTimer, &QTimer::timeout, this, &CodeEdit::mouseTick);
    m_suggestionTimer.setSingleShot(true);
    m_autoRecoveryTimer.setSingleShot(true);
    m_skippedRangesTimer.setSingleShot(true);
    m_skippedRangesTimer.setInterval(1000);
    connect(&m_skippedRangesTimer, &QTimer::timeout, this, &CodeEdit::skippedRangesRefreshTimeout);
    m_completionPollTimer.setInterval(15);
    initCompletion();

    layoutScrollBars();
    loadSettings();
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &CodeEdit::settingChanged);
    }
}

CodeEdit::~CodeEdit()
{
    // Options stored while the editor's window group lets it go must not reach it.
    if (environmentSettings)
        disconnect(environmentSettings, nullptr, this, nullptr);
    shared().openEditors.removeAll(this);
    if (shared().current == this)
        shared().current = nullptr;
    cancelCodeModelRequest();
    hideOwnTips();
    // The model's hooks call back into this widget; nothing may reach them from here on.
    m_model->blockSignals(true);
}

void CodeEdit::hideEvent(QHideEvent *event)
{
    // A tip over an editor that is no longer shown (another perspective, another editor in
    // front) would stand over whatever took its place.
    if (!event->spontaneous())
        hideOwnTips();
    QWidget::hideEvent(event);
}

// Edit ------------------------------------------------------------------------------------

void CodeEdit::setModState(ModState state, bool force)
{
    m_model->setModState(state, force);
}

bool CodeEdit::close(bool alsoDelete)
{
    // A save under way ends first: the window repaints and takes requests while it writes.
    if (m_writing)
        return false;
    const int answer = maybeSave();
    if (answer == -1)
        return false;
    if (answer == 0)
        m_model->resetModified();
    if (HistoryManager *history = Service<EditorMainWindow>::get().recentFiles()) {
        if (history->isEnabled()) {
            Bookmark visit = bookmark();
            history->addVisit(visit);
        }
    }
    m_closing = true;
    setAttribute(Qt::WA_DeleteOnClose, alsoDelete);
    return QWidget::close();
}

bool CodeEdit::isActionEnabled(int command) const
{
    switch (command) {
    case 1:
    case 28:
    case 29:
    case 124:
    case 125:
    case 126:
    case 127:
        return false;
    case UndoCommand:
    case UndoAllCommand:
        return m_model->canUndo();
    case RedoCommand:
    case RedoAllCommand:
        return m_model->canRedo();
    case SaveCommand:
        return isSaved();
    case CompileCommand:
        return canCompile();
    case TidyCommand:
        return canTidyDocument();
    default:
        break;
    }
    static const int modifying[] = {7,  8,  9,  10,  11,  12,  13,  14,  15,  16,  30,  45, 46, 70,
                                    71, 73, 74, 75,  76,  88,  89,  90,  91,  92,  93,  94, 95, 96,
                                    97, 98, 99, 100, 110, 113, 114, 116, 117, 118, 121, 122};
    for (const int number : modifying) {
        if (number == command)
            return canModify();
    }
    return true;
}

Bookmark CodeEdit::bookmark() const
{
    const int line = m_model->caret().line;
    return Bookmark(m_filePath, line + 1, -1, m_model->lines().lineText(line).trimmed());
}

// State queries ---------------------------------------------------------------------------

bool CodeEdit::isSaved() const
{
    return m_savedOnce && m_filePath.exists();
}

Path CodeEdit::debuggerPath() const
{
    return m_debugPath.isEmpty() ? m_filePath : m_debugPath;
}

Path CodeEdit::displayPath() const
{
    return m_alternatePath.isEmpty() ? m_filePath : m_alternatePath;
}

bool CodeEdit::canTidyDocument() const
{
    const QString suffix = m_filePath.extension(false);
    return suffix == QLatin1String("xml")
           || suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("wyn"), Qt::CaseInsensitive) == 0;
}

bool CodeEdit::canToggleBreakpointEnable() const
{
    bool enabled = false;
    return const_cast<CodeEdit *>(this)->breakpointState(m_model->caret().line, nullptr, &enabled)
           > 1;
}

bool CodeEdit::canCompile() const
{
    return Service<EditorMainWindow>::get().canBuildFile(m_filePath);
}

int CodeEdit::breakpointState(int line, CodeEditLine *record, bool *enabled)
{
    bool on = false;
    if (record && (record->flags & CodeEditLine::BreakpointCached)) {
        if (enabled)
            *enabled = (record->flags & CodeEditLine::BreakpointEnabled) != 0;
        return int((record->flags & CodeEditLine::BreakpointKindMask)
                   >> CodeEditLine::BreakpointKindShift);
    }
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    EditorBreakpoints &breakpoints = Service<EditorBreakpoints>::get();
    int state = -1;
    const int debugState = mainWindow.debugState();
    if (debugState == EditorMainWindow::Running || debugState == EditorMainWindow::Stopped) {
        if (!isModified()) {
            DebuggerBreakpoint *breakpoint = nullptr;
            mainWindow.debuggerLocation(QString(), displayPath(), line + 1, &breakpoint);
            if (breakpoint) {
                state = mainWindow.breakpointUnusable(breakpoint)
                                ? 0
                                : (mainWindow.breakpointFlag(breakpoint) ? 2 : 4);
            } else {
                const int stored = breakpoints.state(m_filePath, line + 1, &on);
                if (stored != -1)
                    state = stored == 1 ? 0 : stored;
            }
        }
    }
    if (state == -1) {
        int kind = 1;
        on = false;
        if (!breakpoints.find(m_filePath, line + 1, &kind, &on)) {
            kind = 1;
            on = false;
        }
        state = kind;
    }
    if (enabled)
        *enabled = on;
    if (record) {
        record->flags &= ~(CodeEditLine::BreakpointCached | CodeEditLine::BreakpointKindMask
                           | CodeEditLine::BreakpointEnabled);
        record->flags |= CodeEditLine::BreakpointCached
                         | ((quint32(state) << CodeEditLine::BreakpointKindShift)
                            & CodeEditLine::BreakpointKindMask)
                         | (on ? quint32(CodeEditLine::BreakpointEnabled) : 0u);
        m_model->lines().noteCachedLine(line);
    }
    return state;
}

bool CodeEdit::setNextStatement()
{
    DebuggerService *debugger = Service<DebuggerService>::registered();
    return debugger && debugger->setNextStatement(debuggerPath(), m_model->caret().line + 1);
}

void CodeEdit::linesChanged()
{
    forgetBreakpointStates();
    updateScrollRange();
}

// Events ----------------------------------------------------------------------------------

bool CodeEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Backtab reach the editor instead of moving the focus.
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        keyPressEvent(keyEvent);
        return keyEvent->isAccepted();
    }
    case QEvent::DeferredDelete:
        if (Service<EditorMainWindow>::get().deletionDeferred()) {
            // Asked again shortly: a delete request posted from inside its own handling is
            // not delivered again reliably, and a zero delay would spin while the
            // environment stays busy.
            QTimer::singleShot(50, this, &QObject::deleteLater);
            return true;
        }
        break;
    case QEvent::InputMethod: {
        auto *inputEvent = static_cast<QInputMethodEvent *>(event);
        // Composed text is typed like a key's text: one typing step that joins the one before.
        if (!inputEvent->commitString().isEmpty())
            m_model->typeText(inputEvent->commitString(), isOverwriteMode(), typingUndoGrouping());
        inputEvent->accept();
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CodeEdit::closeEvent(QCloseEvent *event)
{
    // A close that close() started has asked already; one from the window system asks now.
    if (m_closing || close(testAttribute(Qt::WA_DeleteOnClose)))
        event->accept();
    else
        event->ignore();
}

bool CodeEdit::focusNextPrevChild(bool next)
{
    Q_UNUSED(next)
    setFocus();
    return true;
}

void CodeEdit::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    shared().current = this;
    m_model->setCaretEnabled(true);
    startCaretBlink();
    emit editorFocused();
    // Not inside the focus change: the check may ask.
    QTimer::singleShot(0, this, &CodeEdit::checkDiskChange);
}

void CodeEdit::focusOutEvent(QFocusEvent *event)
{
    m_repeatCount = 0;
    QWidget::focusOutEvent(event);
    // The editor's own popups (the incremental find bar, tips, suggestions: widgets it is the
    // parent of) take the focus without taking the caret away.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup->parentWidget() == this || popup->inherits("CodeEditFindIncrementalDialog"))
            return;
    }
    if (m_dragState >= DragCharacters && m_dragState <= DragLines) {
        m_mouseTickTimer.stop();
        m_dragState = NoDrag;
    }
    stopCaretBlink();
    m_model->setCaretEnabled(false);
    repaintCaretLines();
    // Another window becoming active leaves this one's focus here: the editor stays the one
    // the commands act on, so that a key that arrives as the window is activated again finds
    // it.
    if (shared().current == this && event->reason() != Qt::ActiveWindowFocusReason)
        shared().current = nullptr;
}

void CodeEdit::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_mouseInside = true;
}
