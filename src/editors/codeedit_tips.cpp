// The code editor's tips, the code model's answers to its cursor queries (go to definition
// and declaration, find references), the diagnostic popup above the caret and the HUD strip
// of commands after a mouse selection. The code model is polled every 15 ms.

#include "codemodel/codemodel.h"
#include "editcore/codecompletion.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "editors/suggestionpopup.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/qtxtooltip.h"
#include "widgets/texticonlabel.h"
#include "widgets/widgetstrip.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QToolTip>

namespace {

bool tipOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toBool() : fallback;
}

// A stopped program counts as debugging too. The answer chooses between data tips and the code
// model in showTip, and picks the command group in showHUD.
bool isDebugging()
{
    const int state = Service<EditorMainWindow>::get().debugState();
    return state == EditorMainWindow::Running || state == EditorMainWindow::Stopped;
}

// One popup is shared by all editors. The QPointer turns null by itself when the strip is deleted,
// for instance after a close, so callers test it before use.
QPointer<WidgetStrip> &shownDiagnosticPopup()
{
    static QPointer<WidgetStrip> popup;
    return popup;
}

// The editor the shown diagnostic popup is about: the popup goes with it.
QPointer<CodeEdit> &diagnosticPopupEditor()
{
    static QPointer<CodeEdit> editor;
    return editor;
}

// The strip of commands shown after a mouse selection, and the editor it acts on.
struct ShownHud
{
    QPointer<WidgetStrip> strip;
    QPointer<CodeEdit> editor;
};

// Shared by all editors as well; hideOwnTips compares the stored editor with itself before it
// closes the strip.
ShownHud &shownHud()
{
    static ShownHud hud;
    return hud;
}

// Asks the editor for a tip wherever the mouse rests.
class CodeEditTip : public QTx::ToolTip
{
public:
    explicit CodeEditTip(CodeEdit *editor)
        : QTx::ToolTip(editor)
        , m_editor(editor)
    {}

protected:
    void maybeTip(const QPoint &position) override { m_editor->showTip(position); }

private:
    CodeEdit *m_editor;
};

} // namespace

// Both poll timers are single-shot: a poll that finds no answer yet starts its timer again, and
// one that is finished simply doesn't. A query that has ended therefore leaves no timer running.
void CodeEdit::initTips()
{
    new CodeEditTip(this);
    m_cursorPollTimer.setSingleShot(true);
    m_cursorPollTimer.setInterval(15);
    // Go-to and find-references queries share one timer and one pending answer, so the flag set by
    // awaitCursorReference decides at the timeout which of them handles it.
    connect(&m_cursorPollTimer, &QTimer::timeout, this, [this] {
        if (m_cursorForReferences)
            pollGetCursorReferencedForFindReferences();
        else
            pollGetCursorReferenced();
    });
    m_evaluationPollTimer.setSingleShot(true);
    m_evaluationPollTimer.setInterval(15);
    connect(&m_evaluationPollTimer, &QTimer::timeout, this, &CodeEdit::pollCursorEvaluateCompleted);
}

// Tips ----------------------------------------------------------------------------------

void CodeEdit::showTip(const QPoint &point)
{
    // A tip comes by one of three routes. Over the margin, marginTipRequested asks for it; over
    // the text while debugging, dataTipRequested does; otherwise the code model evaluates the
    // place and pollCursorEvaluateCompleted shows the answer later.
    const bool inMargin = point.x() < textLeft();
    if (inMargin || isDebugging()) {
        if (inMargin) {
            const int line = point.y() / qMax(1, lineHeight()) + topLine();
            // The text is read back right after the signal, so the receivers have to fill it
            // during the emit. Clearing it first keeps an earlier tip from showing when nobody
            // answers.
            m_tipText.clear();
            // A receiver may delete this editor, so no member may be touched after the emit until
            // the pointer has been checked.
            const QPointer<CodeEdit> alive(this);
            emit marginTipRequested(this, line);
            if (!alive)
                return;
            if (!m_tipText.isEmpty()) {
                // The rectangle covers this row of the margin: Qt takes the tip down once the
                // mouse leaves it.
                const int y = (line - topLine()) * lineHeight();
                const QRect row(0, y, textLeft(), lineHeight());
                QToolTip::showText(mapToGlobal(point), m_tipText, this, row);
            }
            return;
        }
        m_tipText.clear();
        const CodeBufferPosition position = positionAt(point);
        const CodeEditLine *record = m_model->lines().record(position.line);
        if (!record)
            return;
        QString expression;
        int start = position.column;
        const CodeEditSelection selection(m_model->anchor(), m_model->selectionEnd());
        const CodeBufferPosition selectionStart = selection.begin();
        const CodeBufferPosition selectionEnd = selection.end();
        // A selection on one line that covers the hovered column is itself the expression, which
        // lets the user ask for more or less than expressionAt would pick. The end is exclusive: a
        // selection of columns 4 to 10 counts for columns 4 to 9.
        if (m_model->hasSelection() && selectionStart.line == selectionEnd.line
            && selectionStart.line == position.line && selectionStart.column <= position.column
            && position.column < selectionEnd.column) {
            expression = m_model->getSelectedText();
            start = selectionStart.column;
        } else {
            expression = CodeCompletion::expressionAt(record->text, position.column, &start);
        }
        if (expression.isEmpty())
            return;
        const QPointer<CodeEdit> alive(this);
        emit dataTipRequested(this, position.line, expression);
        // The order matters: m_tipText is a member and may be read only once the editor is known
        // to be alive.
        if (!alive || m_tipText.isEmpty())
            return;
        // Document columns are turned into visual ones before they become pixels. The resulting
        // area spans the whole expression, at least one pixel wide, so the tip stays while the
        // mouse moves along it.
        const int left = xOfPosition(m_model->visualPosition({position.line, start}));
        const int right = xOfPosition(
                m_model->visualPosition({position.line, start + int(expression.size())}));
        const int y = (position.line - topLine()) * lineHeight();
        const QRect area(textLeft() + left, y, qMax(1, right - left), lineHeight());
        QToolTip::showText(mapToGlobal(point), m_tipText, this, area);
        return;
    }

    CodeModel *model = codeModel();
    // A busy model is not waited for: this hover gets no tip, and the next request asks again.
    if (!model || model->isBusy() || !tipOption(EnvironmentOption::EditorHoverEvaluation, true))
        return;
    const CodeBufferPosition position = positionAt(point);
    const QRect word = wordRectAt(position);
    if (!word.isValid())
        return;
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    // Each query gets a new string, handed to the model to receive the answer. It starts out null,
    // which the poll takes for "nothing to show".
    m_evaluation = std::make_shared<QString>();
    model->evaluateCursor(m_filePath.toString(),
                          position.line + 1,
                          position.column + 1,
                          codeModelBuffers(),
                          mainWindow.codeModelArguments(this),
                          m_evaluation);
    // Point and word are kept for the poll, because the answer comes later, when the mouse may be
    // elsewhere; the tip still belongs to the word that was asked about.
    m_evaluationPoint = point;
    m_evaluationRect = word;
    m_evaluationPollTimer.start();
}

void CodeEdit::pollCursorEvaluateCompleted()
{
    CodeModel *model = codeModel();
    if (!model || !m_evaluation)
        return;
    if (!model->cursorEvaluated()) {
        m_evaluationPollTimer.start();
        return;
    }
    // Moving the pointer out leaves m_evaluation empty, which ends the query even when there is no
    // text to show.
    const std::shared_ptr<QString> text = std::move(m_evaluation);
    if (!text->isNull())
        QToolTip::showText(mapToGlobal(m_evaluationPoint), *text, this, m_evaluationRect);
}

// Cursor queries -------------------------------------------------------------------------

void CodeEdit::awaitCursorReference(bool definitionWanted,
                                    const QString &word,
                                    const std::shared_ptr<std::optional<CodeModelCursor>> &answer,
                                    bool forReferences)
{
    // A new query replaces the pending one: its answer, word and flags overwrite the old ones, and
    // starting the timer again restarts the wait.
    m_definitionWanted = definitionWanted;
    m_cursorWord = word;
    m_cursorAnswer = answer;
    m_cursorForReferences = forReferences;
    m_cursorPollTimer.start();
}

// Gives a failed query's message a place, the caret's line and column counted from 1, and passes
// it to the main window as a bookmark.
void CodeEdit::reportAtCaret(const QString &text)
{
    const CodeBufferPosition caret = m_model->caret();
    // Path::toString() is the cleaned path.
    Bookmark place(m_filePath.toString(), caret.line + 1, caret.column + 1, text, 3);
    Service<EditorMainWindow>::get().locateBookmark(place);
}

// False has two meanings: nothing is pending, and polling ends, or the model isn't ready, and the
// timer has been started again. After true, m_cursorAnswer can be dereferenced, but the optional
// inside may still be empty when no cursor was recognized.
bool CodeEdit::cursorAnswerArrived()
{
    CodeModel *model = codeModel();
    if (!model || !m_cursorAnswer)
        return false;
    if (!model->cursorReferencedReady()) {
        m_cursorPollTimer.start();
        return false;
    }
    return true;
}

void CodeEdit::pollGetCursorReferenced()
{
    if (!cursorAnswerArrived())
        return;
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    // A reference into the shared answer, so m_cursorAnswer may be reset only once record is no
    // longer read.
    const std::optional<CodeModelCursor> &record = *m_cursorAnswer;
    bool found = false;
    Bookmark target;
    if (record) {
        // A macro's definition is accepted on its kind and spelling, without relying on
        // isDefinition.
        const bool macroDefinition = m_definitionWanted
                                     && record->kind == CodeModelKind::MacroDefinition
                                     && record->spelling == m_cursorWord;
        // The record must be of the wanted sort. A definition found where a declaration was wanted
        // is not a hit and has no second source to try: it goes on to the switch below.
        if (record->isDefinition == m_definitionWanted || macroDefinition) {
            target = Bookmark(record->file, record->line, record->column);
            found = true;
        } else if (m_definitionWanted) {
            // A declaration where the definition was wanted: the debug information, or the
            // source browser's index once it has one.
            if (mainWindow.sourceBrowserState() != 2) {
                found = mainWindow.debugSymbolLocation(
                        {record->spelling, record->secondName, m_cursorWord}, &target);
                if (found)
                    target.column = -1;
            } else {
                found = mainWindow.sourceBrowserSymbol(record->key, m_cursorWord, &target);
            }
        }
    }
    if (found) {
        // The query is closed before the jump, so that nothing stays pending in this editor while
        // another one is opened.
        m_cursorAnswer.reset();
        CodeEdit *opened = Service<EditorMainWindow>::get().goToBookmarkWithSnapback(target);
        // Another editor is told which file the jump came from; a jump within this editor needs no
        // such note.
        if (opened && opened != this)
            opened->setOpenedFrom(m_filePath);
        return;
    }
    // State 1 returns with the answer kept, so the next timeout goes through the same record again
    // and can then use the index. The other states break out to the reset at the end, which
    // finishes the query.
    switch (mainWindow.sourceBrowserState()) {
    case 1:
        // Indexing: try again once the index is there.
        m_cursorPollTimer.start();
        return;
    case 2:
        reportAtCaret(QStringLiteral("Symbol '%1' not found").arg(m_cursorWord));
        break;
    default: {
        // An empty caption: the box shows the product's title.
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Question,
                QApplication::activeWindow(),
                QString(),
                QStringLiteral("Can't find symbol"),
                QStringLiteral("Can't find the symbol '%1' do you want to index the project?")
                        .arg(m_cursorWord.toHtmlEscaped()),
                AmbrelDialog::Yes | AmbrelDialog::Default,
                AmbrelDialog::No | AmbrelDialog::Escape | AmbrelDialog::SkipAnswerIfFalse,
                0,
                environmentOption(EnvironmentOption::EditorOfferProjectIndexing));
        if (answer == AmbrelDialog::Yes)
            mainWindow.showSourceBrowser();
        break;
    }
    }
    m_cursorAnswer.reset();
}

void CodeEdit::pollGetCursorReferencedForFindReferences()
{
    if (!cursorAnswerArrived())
        return;
    // Copied, not referenced, because the shared answer is released on the next line, before the
    // record is used.
    const std::optional<CodeModelCursor> record = *m_cursorAnswer;
    m_cursorAnswer.reset();
    if (record)
        Service<EditorMainWindow>::get().findReferences(record->key, record->spelling);
    else
        reportAtCaret(QStringLiteral("Unrecognized source element"));
}

// Diagnostic popup and HUD ---------------------------------------------------------------

QWidget *CodeEdit::diagnosticPopup()
{
    return shownDiagnosticPopup().data();
}

void CodeEdit::hideDiagnosticPopup()
{
    diagnosticPopupEditor() = nullptr;
    if (WidgetStrip *popup = shownDiagnosticPopup().data()) {
        // The shared pointer is cleared first, so code that runs during hide() already finds no
        // popup. Hiding does not trigger WA_DeleteOnClose, hence deleteLater, which also lets a
        // popup finish an event it is still handling.
        shownDiagnosticPopup() = nullptr;
        popup->hide();
        popup->deleteLater();
    }
}

void CodeEdit::hideOwnTips()
{
    // A popup whose editor is gone (the pointer cleared) goes too.
    if (diagnosticPopupEditor() == this || (shownDiagnosticPopup() && !diagnosticPopupEditor()))
        hideDiagnosticPopup();
    // The tip label keeps the widget it was shown for and follows its mouse events: it must
    // not outlive this editor, nor stay over it once hidden.
    if (QToolTip::isVisible())
        QToolTip::hideText();
    // A strip that belongs to another editor stays open.
    if (shownHud().strip && shownHud().editor == this) {
        shownHud().strip->close();
        shownHud() = ShownHud();
    }
}

// The result tells whether diagnostic popups are switched on, not whether one appeared: a severity
// of 1 or less returns true with nothing shown. A popup from before is gone in either case.
bool CodeEdit::showDiagnostic(const Bookmark &diagnostic)
{
    hideDiagnosticPopup();
    const bool shown = tipOption(EnvironmentOption::EditorDiagnosticPopups, true);
    if (!shown || diagnostic.severity <= 1)
        return shown;
    SuggestionPopup::dismiss();

    const CodeBufferPosition caret = m_model->caret();
    // xOfPosition measures from the start of the text, so the margin's width is added to get a
    // widget coordinate.
    const int x = xOfPosition(m_model->visualPosition(caret)) + textLeft();
    const int y = (caret.line - topLine()) * lineHeight();

    QWidget *parent = Service<MainWindowInterface>::get().window();
    // The window flags and WA_ShowWithoutActivating work together to keep the keyboard in the
    // editor, so that typing goes on while the popup is up.
    auto *strip
            = new WidgetStrip(parent,
                              "DiagnosticPopup",
                              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    strip->setAttribute(Qt::WA_ShowWithoutActivating);
    strip->setAttribute(Qt::WA_DeleteOnClose);
    strip->rowsLayout->setContentsMargins(3, 3, 3, 3);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    strip->setBackgroundRole(QPalette::Base);
    strip->setAutoFillBackground(true);
    strip->rowLayout->addSpacing(3);

    QString message;
    QString category;
    CodeCompletion::splitDiagnosticTitle(diagnostic.title, &message, &category);
    auto *label = new TextIconLabel(strip);
    if (tipOption(EnvironmentOption::EditorBoldDiagnostics, false)) {
        QFont bold = strip->font();
        bold.setWeight(75);
        label->setFont(bold);
    }
    label->setText(0, message);
    // Severities of 1 and below have already returned, so what is left for the error picture is 4
    // and above.
    label->setPixmap(0,
                     diagnostic.severity == 2   ? *infoPixmap()
                     : diagnostic.severity == 3 ? *warningPixmap()
                                                : *errorPixmap());
    strip->rowLayout->addWidget(label);
    if (!category.isEmpty()) {
        auto *button = new AmbrelToolButton(strip, "tool-no-background");
        const AmbrelLinearGradient look(AmbrelLinearGradient::Fill(33));
        // One gradient serves all the looks, so the category does not change under the mouse.
        button->normalLook = look;
        button->hoverLook = look;
        button->auxiliaryLook = look;
        button->checkedLook = look;
        button->setAutoRaise(true);
        button->setText(category);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::NoFocus);
        QFont smaller = strip->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
        button->setFont(smaller);
        strip->rowLayout->addWidget(button);
    }
    strip->rowLayout->addSpacing(5);
    strip->adjustSize();
    // The popup starts 20 pixels right of the caret and 32 above the top of its line: a line at y
    // = 100 puts it at 68. Its size plays no part in this.
    strip->move(mapToGlobal(QPoint(x + 20, y - 32)));
    strip->show();
    strip->setFocusPolicy(Qt::NoFocus);
    shownDiagnosticPopup() = strip;
    diagnosticPopupEditor() = this;
    // Focus is taken back only within an active window, so a diagnostic does not pull the keyboard
    // away from elsewhere.
    if (window()->isActiveWindow())
        setFocus();
    return true;
}

void CodeEdit::showHUD(const QPoint &globalPoint)
{
    if (!tipOption(EnvironmentOption::EditorShowHUD, true))
        return;
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    const bool multiLine = m_model->anchor().line != m_model->selectionEnd().line;
    // A selection over several lines takes group 0 even while debugging; within one line it is
    // group 2 when debugging and 1 otherwise. Group 3 is added to whichever was chosen.
    const int group = multiLine ? 0 : (isDebugging() ? 2 : 1);
    QList<QAction *> actions = mainWindow.editorHudActions(group);
    actions += mainWindow.editorHudActions(3);
    if (actions.isEmpty())
        return;
    // Without a parent no widget deletes the strip, so its life hangs on being closed: by a
    // command, by the editor's destruction or by hideOwnTips.
    auto *strip
            = new WidgetStrip(nullptr,
                              "EditorHUD",
                              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    strip->setAttribute(Qt::WA_ShowWithoutActivating);
    strip->setAttribute(Qt::WA_DeleteOnClose);
    strip->rowsLayout->setContentsMargins(2, 2, 2, 2);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    strip->setBackgroundRole(QPalette::Base);
    strip->setAutoFillBackground(true);
    for (QAction *action : actions) {
        auto *button = new QToolButton(strip);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // A chosen command closes the strip.
        connect(button, &QToolButton::triggered, strip, &QWidget::close);
        strip->rowLayout->addWidget(button);
    }
    // The strip goes when the editor is hidden or gone.
    connect(this, &QObject::destroyed, strip, &QWidget::close);
    // From here on hideOwnTips can find the strip and close it with this editor.
    shownHud() = ShownHud{strip, this};
    strip->adjustSize();
    strip->move(globalPoint - QPoint(0, 46));
    strip->show();
    if (window()->isActiveWindow())
        setFocus();
}
