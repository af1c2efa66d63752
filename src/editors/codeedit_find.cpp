// The code editor's find, replace and mark-all commands: the environment's find request, the
// find dialog from the search layer, the find bar, the function jumps and the reports.

#include "editors/codeedit.h"

#include "editcore/codeeditfind.h"
#include "editors/codeeditfindincrementaldialog.h"
#include "editors/codeeditwidgetmodel.h"
#include "editors/editorfinddialogs.h"
#include "editors/editormainwindow.h"
#include "foundation/findparameters.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/palettestrip.h"

#include <QDialog>

#include <algorithm>
#include <climits>

namespace {

// The editor's message, note and error signals as the searches' reports.
class EditorFindReports : public CodeEditFindReporter
{
public:
    explicit EditorFindReports(CodeEdit *editor)
        : m_editor(editor)
    {}
    void message(const QString &text) override { emit m_editor->message(text); }
    void note(const QString &text) override { emit m_editor->note(text); }
    void error(const QString &text) override { emit m_editor->error(text); }

private:
    CodeEdit *m_editor;
};

void addFindHistory(const QString &text)
{
    if (!environmentSettings)
        return;
    if (EnvironmentPropertyValue *history
        = environmentSettings->option(EnvironmentOption::FindHistory))
        history->addHistoryItem(text, false);
}

} // namespace

bool CodeEditWidgetModel::findDialogOpen() const
{
    return m_editor->activeFindDialog() || m_editor->incrementalFindBar();
}

QDialog *CodeEdit::activeFindDialog() const
{
    return m_activeFindDialog;
}

CodeEditFindIncrementalDialog *CodeEdit::incrementalFindBar() const
{
    return m_incrementalFindBar;
}

FindParameters CodeEdit::environmentFindParameters()
{
    FindParameters parameters;
    if (environmentSettings)
        environmentSettings->findOptions(parameters);
    return parameters;
}

bool CodeEdit::find(const CodeBufferPosition &position,
                    const QString &text,
                    const FindParameters &parameters)
{
    EditorFindReports reports(this);
    return CodeEditFind::find(*m_model, position, text, parameters, &reports);
}

int CodeEdit::countMatches(bool *complete) const
{
    return complete ? CodeEditFind::countMatches(*m_model, countedLines, complete)
                    : CodeEditFind::countMatches(*m_model);
}

int CodeEdit::currentMatchNumber() const
{
    return CodeEditFind::currentMatchNumber(*m_model);
}

void CodeEdit::find()
{
    if (Service<EditorMainWindow>::get().compactMode())
        findIncremental();
    else
        findDialog();
}

void CodeEdit::findDialog()
{
    runFindDialog(false);
}

int CodeEdit::replace()
{
    return runFindDialog(true);
}

int CodeEdit::runFindDialog(bool replaceMode)
{
    if (m_activeFindDialog)
        return 0;
    QDialog *dialog = Service<EditorFindDialogs>::get().createFindDialog(this, replaceMode, this);
    if (!dialog)
        return 0;
    m_activeFindDialog = dialog;
    dialog->setObjectName(QStringLiteral("find-dialog"));
    dialog->setModal(true);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    connect(dialog, SIGNAL(findNext()), this, SLOT(findNext()));
    connect(dialog, SIGNAL(findPrev()), this, SLOT(findPrev()));
    connect(dialog, SIGNAL(replace()), this, SLOT(replaceNext()));
    connect(dialog, SIGNAL(markAll()), this, SLOT(markAll()));
    connect(dialog, SIGNAL(replaceAll()), this, SLOT(replaceAll()));
    dialog->activateWindow();
    const int result = dialog->exec();
    // The editor may have gone with the dialog's parent chain; the guard tells.
    delete m_activeFindDialog.data();
    m_activeFindDialog = nullptr;
    return result;
}

void CodeEdit::findIncremental()
{
    if (macroState() == 1)
        return;
    if (m_incrementalFindBar)
        m_incrementalFindBar->close();
    // The find bar takes the place under the caret that the suggestion popup had.
    hideSuggestions();
    auto *bar = new CodeEditFindIncrementalDialog(this, this, "incremental-find");
    // The guarded pointer forgets the bar when it is deleted; a connection to its destroyed()
    // signal would reach this editor after its members are gone when the editor deletes it.
    m_incrementalFindBar = bar;
    bar->move(mapToGlobal(rect().topRight()) - QPoint(380, 0));
    bar->setFixedWidth(350);
    if (!hasSelection())
        selectWord();
    if (!hasSelection() || m_model->anchor().line == m_model->selectionEnd().line) {
        const QString word = m_model->getCurrentWord();
        if (!word.isEmpty())
            bar->setFindText(word);
    }
    bar->show();
    bar->setFocus(Qt::PopupFocusReason);
}

void CodeEdit::findIncrementalDialogClosed()
{
    m_incrementalFindBar = nullptr;
}

void CodeEdit::findNext()
{
    FindParameters parameters = environmentFindParameters();
    parameters.flags &= ~(FindParameters::Backwards | FindParameters::StartAtPosition);
    parameters.flags |= FindParameters::ReportStatus | FindParameters::WrapAround;
    CodeEditBatch batch(*m_model, CodeEditModel::CentreFarJumps);
    find(m_model->caret(), parameters.findText, parameters);
}

void CodeEdit::findPrev()
{
    FindParameters parameters = environmentFindParameters();
    parameters.flags &= ~FindParameters::StartAtPosition;
    parameters.flags |= FindParameters::Backwards | FindParameters::ReportStatus
                        | FindParameters::WrapAround;
    CodeEditBatch batch(*m_model, CodeEditModel::CentreFarJumps);
    find(m_model->caret(), parameters.findText, parameters);
}

namespace {

void findSelected(CodeEdit &editor, bool backwards)
{
    if (!editor.hasSelection())
        editor.selectWord();
    if (!editor.hasSelection())
        return;
    const QString text = editor.selectedText();
    FindParameters parameters;
    parameters.findText = text;
    parameters.flags = FindParameters::MatchCase | FindParameters::ReportStatus
                       | FindParameters::WrapAround | (backwards ? FindParameters::Backwards : 0);
    {
        CodeEditBatch batch(editor.model(), CodeEditModel::CentreFarJumps);
        editor.find(editor.caret(), text, parameters);
    }
    addFindHistory(text);
}

} // namespace

void CodeEdit::findNextSelected()
{
    findSelected(*this, false);
}

void CodeEdit::findPrevSelected()
{
    findSelected(*this, true);
}

void CodeEdit::findNextFunction()
{
    const int line = functionLine(true);
    if (line == INT_MAX) {
        emit message(QStringLiteral("No next procedure"));
        return;
    }
    CodeEditBatch batch(*m_model, CodeEditModel::CentreFarJumps | CodeEditModel::Deselect);
    m_model->setCaretPosition({line, 0});
}

void CodeEdit::findPrevFunction()
{
    const int line = functionLine(false);
    if (line < 0) {
        emit message(QStringLiteral("No next procedure"));
        return;
    }
    CodeEditBatch batch(*m_model, CodeEditModel::CentreFarJumps | CodeEditModel::Deselect);
    m_model->setCaretPosition({line, 0});
}

void CodeEdit::replaceNext()
{
    EditorFindReports reports(this);
    CodeEditFind::replaceNext(*m_model, environmentFindParameters(), &reports);
}

void CodeEdit::replaceAll()
{
    replaceAll(environmentFindParameters());
}

void CodeEdit::replaceAll(const FindParameters &parameters)
{
    const bool inSelection
            = m_activeFindDialog
              && Service<EditorFindDialogs>::get().replaceInSelection(m_activeFindDialog);
    EditorFindReports reports(this);
    CodeEditFind::replaceAll(*m_model, parameters, inSelection, &reports);
}

void CodeEdit::markAll()
{
    markAll(environmentFindParameters());
}

void CodeEdit::markAll(const FindParameters &parameters)
{
    const bool inSelection
            = m_activeFindDialog
              && Service<EditorFindDialogs>::get().replaceInSelection(m_activeFindDialog);
    int flag = 0;
    if (environmentSettings) {
        if (const EnvironmentPropertyValue *colour
            = environmentSettings->option(EnvironmentOption::BookmarkDefaultFlag))
            flag = PaletteStrip::colorForName(colour->value());
    }
    // A colour name that names no colour still leaves a visible mark.
    flag = std::max(flag, 1);
    EditorFindReports reports(this);
    CodeEditFind::markAll(
            *m_model,
            parameters,
            inSelection,
            [&](int line) { setLineBookmark(line, flag); },
            &reports);
    update();
}

void CodeEdit::markAllSelected()
{
    const FindParameters parameters = CodeEditFind::markAllSelectedParameters(*m_model);
    if (!parameters.findText.isEmpty())
        markAll(parameters);
}
