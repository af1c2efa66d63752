// The code editor's completion: deciding to ask the code model, polling for its answer,
// collating it with the code templates and the caret line's diagnostics, and showing the one
// suggestion popup (editors/suggestionpopup.h) under the caret. The rules without widgets
// are editcore/codecompletion.h.

#include "codemodel/codemodel.h"
#include "editcore/codecompletion.h"
#include "editcore/codeedittransaction.h"
#include "editcore/languagesettings.h"
#include "editors/codeedit.h"
#include "editors/codeeditwidgetmodel.h"
#include "editors/editormainwindow.h"
#include "editors/suggestionpopup.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/guibuilder.h"
#include "widgets/ambrellistbox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// The fallback counts only when the option does not exist; an option set to false wins over a
// fallback of true.
bool completionFlag(int position, bool fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toBool() : fallback;
}

QString completionText(int position, const QString &fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toString() : fallback;
}

int completionNumber(int position, int fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toInt() : fallback;
}

// Without a guiBuilder the list is empty, and collating goes on with the code model's results
// alone.
QList<CodeCompletion::Template> codeTemplates()
{
    QList<CodeCompletion::Template> templates;
    if (guiBuilder) {
        for (const GUIBuilder::CodeTemplate &entry : guiBuilder->templates())
            templates.append({entry.key, entry.name, entry.expansion});
    }
    return templates;
}

} // namespace

void CodeEditWidgetModel::hideSuggestionPopup()
{
    m_editor->hideSuggestions();
}

bool CodeEdit::takesPartInCodeCompletion(const Path &file)
{
    const QString name = file.toString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < name.lastIndexOf(QLatin1Char('/')))
        return false;
    return LanguageSettings::languageForSuffix(name.mid(dot + 1)) == LanguageSettings::CAndCpp;
}

// Must run before anything that touches the diagnostics: completionDiagnostics(),
// findSuggestions() and collateSuggestions() dereference m_diagnostics without a check.
void CodeEdit::initCompletion()
{
    m_diagnostics = std::make_shared<QList<Bookmark>>();
    connect(&m_suggestionTimer, &QTimer::timeout, this, &CodeEdit::findSuggestions);
    connect(&m_completionPollTimer, &QTimer::timeout, this, &CodeEdit::pollCodeCompletion);
    initTips();
}

const QList<Bookmark> &CodeEdit::completionDiagnostics() const
{
    return *m_diagnostics;
}

// There is one current popup for all editors, so it is dismissed only when it belongs to this one.
void CodeEdit::hideSuggestions()
{
    SuggestionPopup *popup = SuggestionPopup::current();
    if (popup && popup->editor() == this)
        SuggestionPopup::dismiss();
}

// Adds this editor's text to the unsaved files only if it is modified and not listed yet. Names
// are compared as Path objects, not as plain strings, so that one file does not go in twice.
CodeModelUnsavedFiles CodeEdit::codeModelBuffers()
{
    CodeModelUnsavedFiles buffers = Service<EditorMainWindow>::get().unsavedFiles(this);
    if (!isModified())
        return buffers;
    const QString name = m_filePath.toString();
    for (const CodeModelUnsavedFile &buffer : qAsConst(buffers)) {
        if (Path(buffer.fileName) == m_filePath)
            return buffers;
    }
    buffers.prepend({name, text()});
    return buffers;
}

// Only notes the request and starts a zero timer: findSuggestions() runs from the event loop,
// after the current key event is done.
void CodeEdit::showSuggestions()
{
    m_suggestionsAsked = true;
    m_suggestionTimer.setSingleShot(true);
    m_suggestionTimer.start(0);
}

void CodeEdit::findSuggestions()
{
    // The flag is consumed at once, so that a later run started by typing does not pass for an
    // explicit request.
    const bool asked = m_suggestionsAsked;
    m_suggestionsAsked = false;
    CodeModel *model = codeModel();
    if (!model || !includeInCodeCompletion())
        return;
    // A running poll counts as busy too: a second request would replace m_completionResults while
    // the first answer is still awaited.
    if (model->isBusy() || m_completionPollTimer.isActive()) {
        // The code model is parsing: a request the user made in so many words waits for it
        // rather than being lost; a suggestion offered while typing is simply skipped.
        if (asked) {
            // Set again because it was cleared above; otherwise the retry in 100 ms would count as
            // a suggestion offered while typing.
            m_suggestionsAsked = true;
            m_suggestionTimer.start(100);
        }
        return;
    }
    if (Service<EditorMainWindow>::get().excludedFromBuild(m_filePath))
        return;

    const CodeBufferPosition caret = m_model->caret();
    // pollCodeCompletion() compares this position with the caret to tell whether the answer still
    // fits.
    m_completionLine = caret.line;
    m_completionColumn = caret.column;
    const CodeEditLine *record = m_model->lines().record(caret.line);
    const QString lineText = record ? record->text : QString();
    CodeCompletion::Request request = CodeCompletion::requestAt(lineText, caret.column);
    // Asked for in so many words: every name the place allows, also without a prefix.
    if (asked && !request.wanted
        && (request.prefix.isEmpty() || !request.prefix.at(0).isNumber())) {
        // A prefix that starts with a digit, such as the 12 of a number, does not get here and
        // stays unwanted.
        request.wanted = true;
        request.withoutPrefix = true;
    }
    m_completionPrefix = request.prefix;
    m_suggestWithoutPrefix = request.withoutPrefix;
    if (!request.wanted) {
        // Nothing is asked of the code model here, but the popup may still have diagnostics of the
        // caret line to show.
        m_suggestions.clear();
        m_signatures.clear();
        m_diagnostics->clear();
        presentSuggestions();
        return;
    }
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    m_completionResults = std::make_shared<CodeModelCompletions>();
    // The code model counts lines and columns from 1, the editor from 0. The column is the start
    // of the prefix, not the caret: for foo.ba with the prefix starting at 4, column 5 is sent and
    // ba goes along as the prefix.
    model->requestCompletions(m_filePath.toString(),
                              caret.line + 1,
                              request.prefixStart + 1,
                              codeModelBuffers(),
                              mainWindow.codeModelArguments(this),
                              m_completionPrefix,
                              m_suggestWithoutPrefix,
                              completionFlag(EnvironmentOption::EditorCompletionMacros, true),
                              m_completionResults);
    m_completionPollTimer.start();
}

// While the answer is pending the timer is left alone, so the next tick looks again. It stops once
// the answer is there or the code model is gone.
void CodeEdit::pollCodeCompletion()
{
    CodeModel *model = codeModel();
    if (!model) {
        m_completionPollTimer.stop();
        return;
    }
    if (model->completionPending())
        return;
    m_completionPollTimer.stop();
    // If the caret moved meanwhile, the answer belongs to another place, and findSuggestions()
    // works out prefix and column afresh.
    if (m_model->caret() == CodeBufferPosition(m_completionLine, m_completionColumn))
        presentSuggestions();
    else
        findSuggestions();
}

void CodeEdit::collateSuggestions()
{
    using namespace EnvironmentOption;
    const CodeBufferPosition caret = m_model->caret();
    const CodeEditLine *record = m_model->lines().record(caret.line);
    const QString lineText = record ? record->text : QString();
    CodeCompletion::CollateOptions options;
    options.replaceTrailingIdentifier = completionFlag(EditorCompletionReplaceIdentifier, false);
    options.spaceBeforeParenthesis = completionText(EditorCompletionSpaceBeforeParens, QString())
                                     == QLatin1String("Always");
    options.templateSuggestions = completionFlag(EditorTemplateSuggestions, true);
    options.minimumTemplateLength = completionNumber(EditorTemplateMinimumLength, 2);
    CodeModelCompletions results;
    // The results are taken out and the pointer is dropped, so an answer is collated once; a call
    // without a new request works with an empty list.
    if (m_completionResults)
        results.swap(*m_completionResults);
    m_completionResults.reset();
    CodeCompletion::collate(lineText,
                            caret.column,
                            m_completionPrefix,
                            m_suggestWithoutPrefix,
                            results,
                            codeTemplates(),
                            options,
                            m_suggestions,
                            m_signatures);

    // The diagnostics are the main build log's warnings and errors located on the caret line.
    m_diagnostics->clear();
    BuildLog *log = Service<EditorMainWindow>::get().buildLog();
    if (log && !m_filePath.isEmpty()) {
        for (int index = 0; index < log->locatedCount(); ++index) {
            const Bookmark &entry = log->locatedBookmark(index);
            // Log lines count from 1, the caret's from 0. The cheap tests come first, so a Path is
            // built only for entries that pass them.
            if (entry.line == caret.line + 1 && entry.severity >= 2
                && Path(entry.location) == m_filePath)
                m_diagnostics->append(entry);
        }
    }
}

// Replaces this editor's popup, if it has one, with a new one; when there are no suggestions,
// signatures or diagnostics, none is shown.
void CodeEdit::presentSuggestions()
{
    hideSuggestions();
    collateSuggestions();
    if (m_suggestions.isEmpty() && m_signatures.isEmpty() && m_diagnostics->isEmpty())
        return;
    CodeCompletion::sortByName(m_suggestions);

    auto *popup = new SuggestionPopup(
            this, "SuggestionPopup", Qt::ToolTip | Qt::FramelessWindowHint, this);
    // The popup deletes itself on closing, so no pointer to it is kept here; other methods ask
    // SuggestionPopup::current().
    popup->setAttribute(Qt::WA_DeleteOnClose);
    for (const Bookmark &diagnostic : *m_diagnostics)
        popup->addDiagnostic(diagnostic);
    // A separator shows only between two filled parts: diagnostics and suggestions without
    // signatures need just the second one.
    const bool diagnostics = !m_diagnostics->isEmpty();
    popup->firstSeparator()->hide();
    if (!m_signatures.isEmpty()) {
        popup->firstSeparator()->setVisible(diagnostics);
        popup->setSignatures(m_signatures);
    }
    popup->secondSeparator()->hide();
    if (!m_suggestions.isEmpty()) {
        popup->secondSeparator()->setVisible(!m_signatures.isEmpty() || diagnostics);
        popup->suggestionList()->show();
        popup->setSuggestions(m_suggestions, m_completionPrefix);
    }
    // Comes before the placement below, which works from the popup's size.
    popup->fitLists();

    // Under the start of the word before the caret; above the caret line when there is no
    // room below it.
    const CodeBufferPosition caret = m_model->caret();
    const CodeEditLine *record = m_model->lines().record(caret.line);
    const QString lineText = record ? record->text : QString();
    // The caret may stand beyond the end of the text, hence the qMin. For "x = cou" with the caret
    // at 7, the loop stops at 4, the start of cou.
    int start = qMin(caret.column, int(lineText.size()));
    while (start > 0 && CodeCompletion::isIdentifierChar(lineText.at(start - 1)))
        --start;
    const CodeBufferPosition visual
            = m_model->visualPosition(CodeBufferPosition(caret.line, start));
    const int x = xOfPosition(visual) + textLeft() - 1;
    const int rowTop = (caret.line - topLine()) * lineHeight();
    const QPoint anchor = mapToGlobal(QPoint(x, rowTop + lineHeight() + 1));
    const int caretLineTop = mapToGlobal(QPoint(0, rowTop)).y();
    // No screen may lie under the editor's centre; then the primary screen serves, and without
    // that a rectangle of the popup's own size at the anchor.
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor, popup->size());
    popup->move(SuggestionPopup::placement(anchor, caretLineTop, popup->size(), available));
    popup->show();
    if (window()->isActiveWindow())
        setFocus();
}

// True means the popup used the key up; false leaves the key to the editor, even where the popup
// was just dismissed.
bool CodeEdit::routeKeyToPopups(QKeyEvent *event)
{
    // The diagnostic popup never uses up a key: it is hidden or made nearly transparent, and
    // handling goes on.
    if (QWidget *diagnostic = diagnosticPopup()) {
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            hideDiagnosticPopup();
        else if (event->key() == Qt::Key_Control)
            diagnostic->setWindowOpacity(0.15);
    }
    SuggestionPopup *popup = SuggestionPopup::current();
    if (!popup || popup->editor() != this)
        return false;
    if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        SuggestionPopup::dismiss();
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Home:
        popup->home();
        break;
    case Qt::Key_End:
        popup->end();
        break;
    case Qt::Key_Up:
        popup->cursorUp();
        break;
    case Qt::Key_Down:
        popup->cursorDown();
        break;
    case Qt::Key_PageUp:
        popup->pageUp();
        break;
    case Qt::Key_PageDown:
        popup->pageDown();
        break;
    case Qt::Key_Control:
        popup->setWindowOpacity(0.15);
        break;
    // Shift alone must leave the popup open; in the default branch it would close it before the
    // shifted character arrives.
    case Qt::Key_Shift:
        break;
    default: {
        const bool tabAccepts
                = completionText(EnvironmentOption::EditorSuggestionAcceptKey, QString())
                  == QLatin1String("Tab");
        // With the option at "Tab", Return and Enter no longer accept: they close the popup and
        // act as usual. Otherwise the same holds for Tab.
        const bool acceptKey
                = tabAccepts ? event->key() == Qt::Key_Tab
                             : (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
        // Asking for suggestions while they show asks again: the popup holds the keyboard,
        // so the main window's shortcut for it never sees the key.
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
            SuggestionPopup::dismiss();
            showSuggestions();
            break;
        }
        const CodeCompletion::Suggestion *chosen = popup->chosenSuggestion();
        if (!acceptKey || !chosen || event->modifiers() != Qt::NoModifier) {
            // Any other key closes the popup and does what it does.
            SuggestionPopup::dismiss();
            return false;
        }
        // Copied first, because chosen points to data of the popup that the next line dismisses.
        const CodeCompletion::Suggestion suggestion = *chosen;
        SuggestionPopup::dismiss();
        acceptSuggestion(suggestion);
        break;
    }
    }
    event->accept();
    return true;
}

// Replaces the text around the caret with the suggestion. Only a template can ask for another
// round of suggestions, through the result of expandTemplate().
void CodeEdit::acceptSuggestion(const CodeCompletion::Suggestion &suggestion)
{
    bool again = false;
    if (suggestion.isTemplate) {
        again = expandTemplate({suggestion.name,
                                suggestion.detail,
                                suggestion.replaceBefore,
                                suggestion.replaceAfter});
    } else if (m_model->canModify()) {
        // A name goes in as it is: it is no template body, whose bars would be taken as the
        // caret's mark.
        const CodeBufferPosition caret = m_model->caret();
        m_model->beginEdit(CodeEditModel::Deselect, CodeEditTransaction::TemplateExpansion);
        // The range is clamped to the line: with the caret at 7, replaceBefore 3, replaceAfter 2
        // and a line of 8 characters, it runs from 4 to 8, not to 9.
        const CodeBufferPosition from(caret.line, qMax(0, caret.column - suggestion.replaceBefore));
        const CodeEditLine *record = m_model->lines().record(caret.line);
        const int lineLength = record ? int(record->text.size()) : 0;
        const CodeBufferPosition to(caret.line,
                                    qMin(lineLength, caret.column + suggestion.replaceAfter));
        if (from < to)
            m_model->deleteText(from, to);
        m_model->insertText(from, suggestion.text);
        m_model->endEdit();
    }
    // Stopping the timer drops a search still waiting, so that the popup does not reopen over the
    // name just accepted.
    if (again)
        m_suggestionTimer.start(0);
    else
        m_suggestionTimer.stop();
}
