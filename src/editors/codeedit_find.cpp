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
#include "widgets/ambrelprogressdialog.h"
#include "widgets/palettestrip.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The editor's message, note and error signals as the searches' reports. A search that goes
// on for longer than CodeEdit::longSearchDelay shows its progress in a modal dialog, titled
// and worded as given, and keeps the windows painting while it works; Escape or the dialog's
// Cancel button stops it. Nothing else reaches the windows meanwhile: the dialog is modal.
class EditorFindReports : public CodeEditFindReporter
{
public:
    explicit EditorFindReports(CodeEdit *editor,
                               const QString &title = QString(),
                               const QString &work = QString())
        : m_editor(editor)
        , m_title(title)
        , m_work(work)
    {}
    ~EditorFindReports() override
    {
        m_dialog.reset();
        if (m_findBar) {
            m_findBar->show();
            m_findBar->setFocus(Qt::PopupFocusReason);
        }
    }
    void message(const QString &text) override { emit m_editor->message(text); }
    void note(const QString &text) override { emit m_editor->note(text); }
    void error(const QString &text) override { emit m_editor->error(text); }
    bool stopped() const { return m_dialog && m_dialog->cancelled; }
    bool progress(qint64 done, qint64 total) override
    {
        if (m_title.isEmpty())
            return true;
        if (!m_clock.isValid())
            m_clock.start();
        const qint64 now = m_clock.elapsed();
        // The windows are served about 25 times a second.
        if (now < m_nextLook)
            return !(m_dialog && m_dialog->cancelled);
        m_nextLook = now + 40;
        if (!m_dialog) {
            if (now < CodeEdit::longSearchDelay)
                return true;
            // A popup holds the keyboard and would take the dialog's Escape. The editor's
            // find bar steps aside while the dialog shows and comes back after it; under any
            // other popup the search runs to its end as it is.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                if (popup != m_editor->incrementalFindBar())
                    return true;
                m_findBar = popup;
                popup->hide();
            }
            QWidget *parent = QApplication::activeModalWidget();
            m_dialog = std::make_unique<AmbrelProgressDialog>(
                    m_work + QStringLiteral("\nEscape stops it."),
                    parent ? parent : m_editor->window());
            m_dialog->setObjectName(QStringLiteral("find-progress-dialog"));
            m_dialog->setWindowTitle(m_title);
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->show();
            // Escape goes to the dialog at once.
            m_dialog->activateWindow();
        }
        m_dialog->setValue(total > 0 ? int(done * 100 / total) : 0);
        // The editor is painted whole: parts of it painted as the work moved the caret would
        // show lines of different places side by side.
        m_editor->update();
        QCoreApplication::processEvents();
        return !m_dialog->cancelled;
    }

private:
    CodeEdit *m_editor;
    QString m_title;
    QString m_work;
    QElapsedTimer m_clock;
    qint64 m_nextLook = 0;
    std::unique_ptr<AmbrelProgressDialog> m_dialog;
    // The find bar hidden while the dialog shows.
    QPointer<QWidget> m_findBar;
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

int CodeEdit::longSearchDelay = 400;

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
    EditorFindReports reports(
            this, QStringLiteral("Find"), QStringLiteral("Searching for '%1'...").arg(text));
    const bool found = CodeEditFind::find(*m_model, position, text, parameters, &reports);
    m_findStopped = reports.stopped();
    return found;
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
    EditorFindReports reports(this,
                              QStringLiteral("Replace All"),
                              QStringLiteral("Replacing '%1' by '%2'...")
                                      .arg(parameters.findText, parameters.replaceText));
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
    EditorFindReports reports(
            this,
            QStringLiteral("Mark All"),
            QStringLiteral("Marking the lines that hold '%1'...").arg(parameters.findText));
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
