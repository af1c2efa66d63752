// The find and tag commands: the word at the caret searched in the document, the active project
// or the solution, the find-in-files dialog, the comment-tag searches, and the choosers of a
// configuration, a project or a symbol.
#include "mainwindow/ambrelwindow.h"

#include "editors/codeedit.h"
#include "explorer/configurationselector.h"
#include "explorer/projectselector.h"
#include "explorer/projectwindow.h"
#include "foundation/findparameters.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "search/findfilesdialog.h"
#include "search/findstringcombobox.h"
#include "search/findwindow.h"
#include "search/gotosymboldialog.h"

namespace {

// Where the find window searches.
enum Context { CurrentDocument = 0, ActiveProject = 2, Solution = 3 };

bool dependenciesIncluded()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::FindInFilesDependencies);
    return option && option->toBool();
}

QStringList tagOption(EnvironmentOption::Position position)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toStringList() : QStringList();
}

// Places a chooser at the top-right corner of the widget, moved left, and gives it the focus.
void showChooser(QWidget *chooser, QWidget *anchor, int left, int width)
{
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint corner = anchor->mapToGlobal(anchor->rect().topRight());
    chooser->move(corner.x() - left, corner.y());
    chooser->setFixedWidth(width);
    chooser->show();
    chooser->activateWindow();
    chooser->setFocus(Qt::PopupFocusReason);
}

// The frameless popup the choosers are made with.
constexpr Qt::WindowFlags chooserFlags = Qt::WindowFlags(0x100C09);

} // namespace

namespace {

// The word at the caret of the editor, and the flags a search for it takes: whole words and
// case when the word came from the caret, case alone for a selected text. Without a word the
// status bar, when given, says why nothing is searched.
bool wordToFind(CodeEdit *editor, QString &word, int &flags, AmbrelStatusBar *status = nullptr)
{
    bool atCaret = false;
    word = editor ? editor->model().getCurrentWord(&atCaret) : QString();
    if (word.isEmpty()) {
        if (status)
            status->note(editor ? QStringLiteral("No word at the caret to find: select a text "
                                                 "or place the caret on a word")
                                : QStringLiteral("No editor to take a word to find from"));
        return false;
    }
    flags = FindParameters::MatchCase | (atCaret ? FindParameters::WholeWords : 0);
    return true;
}

} // namespace

void AmbrelWindow::findInDocument()
{
    FindWindow *find = findWindow();
    FindParameters request;
    if (!find || !wordToFind(currentCodeEdit(1), request.findText, request.flags, m_statusBar))
        return;
    request.context = CurrentDocument;
    find->startFind(request);
    showWindow(find);
}

void AmbrelWindow::findInProject()
{
    FindWindow *find = findWindow();
    FindParameters request;
    if (!find || !wordToFind(currentCodeEdit(1), request.findText, request.flags, m_statusBar))
        return;
    request.context = ActiveProject;
    request.fileTypes = QStringLiteral("*.*");
    if (dependenciesIncluded())
        request.flags |= FindParameters::IncludeDependencies;
    find->startFind(request);
    showWindow(find);
}

void AmbrelWindow::findInSolution()
{
    FindWindow *find = findWindow();
    FindParameters request;
    if (!find || !wordToFind(currentCodeEdit(1), request.findText, request.flags, m_statusBar))
        return;
    request.context = Solution;
    request.fileTypes = QStringLiteral("*.*");
    if (dependenciesIncluded())
        request.flags |= FindParameters::IncludeDependencies;
    find->startFind(request);
    showWindow(find);
}

void AmbrelWindow::findInFiles()
{
    FindWindow *find = findWindow();
    if (!find)
        return;
    FindFilesDialog dialog(find, this);
    QString word;
    int flags = 0;
    if (wordToFind(currentCodeEdit(1), word, flags))
        dialog.findCombo()->setCurrentText(word);
    dialog.focusFindText();
    if (dialog.exec())
        showWindow(find);
}

void AmbrelWindow::findTags(const QStringList &tags)
{
    FindWindow *find = findWindow();
    if (!find || tags.isEmpty())
        return;
    if (m_solutionPath.isEmpty()) {
        m_statusBar->note(QStringLiteral("No solution is open to search for tags"));
        return;
    }
    FindParameters request;
    request.findText = QStringLiteral("(//|/\\*)\\s*\\b(") + tags.join(QLatin1Char('|'))
                       + QStringLiteral(")\\b");
    request.flags = FindParameters::RegularExpression | FindParameters::MatchCase;
    if (dependenciesIncluded())
        request.flags |= FindParameters::IncludeDependencies;
    request.context = Solution;
    request.fileTypes = QStringLiteral("*.*");
    find->startFind(request);
    showWindow(find);
}

void AmbrelWindow::findFixmeTags()
{
    findTags(tagOption(EnvironmentOption::FixmeTags));
}

void AmbrelWindow::findAttentionTags()
{
    findTags(tagOption(EnvironmentOption::AttentionTags));
}

void AmbrelWindow::findLintTags()
{
    findTags(tagOption(EnvironmentOption::LintTags));
}

// The widget a chooser opens at: the editor in use, else the editor area.
QWidget *AmbrelWindow::chooserAnchor() const
{
    if (QWidget *editor = m_editorGroup ? m_editorGroup->currentWindow() : nullptr)
        return editor;
    return m_editorGroup ? static_cast<QWidget *>(m_editorGroup) : centralWidget();
}

void AmbrelWindow::findBuildConfiguration()
{
    QWidget *anchor = chooserAnchor();
    if (m_solutionPath.isEmpty()) {
        m_statusBar->note(QStringLiteral("No solution is open to choose a configuration of"));
        return;
    }
    if (!anchor)
        return;
    showChooser(new ConfigurationSelector(nullptr, "configurationChooser", chooserFlags),
                anchor,
                380,
                350);
}

void AmbrelWindow::findProject()
{
    QWidget *anchor = chooserAnchor();
    if (m_solutionPath.isEmpty()) {
        m_statusBar->note(QStringLiteral("No solution is open to choose a project of"));
        return;
    }
    if (!anchor)
        return;
    auto *chooser = new ProjectSelector(nullptr, "projectChooser", chooserFlags);
    connect(chooser, &ProjectSelector::projectSelected, this, &AmbrelWindow::setActiveProject);
    showChooser(chooser, anchor, 400, 370);
}

void AmbrelWindow::findSymbolClicked()
{
    QWidget *anchor = m_editorGroup ? m_editorGroup->currentWindow() : nullptr;
    if (!anchor)
        return;
    showChooser(new GotoSymbolDialog(QString(), anchor, "symbolChooser", chooserFlags),
                anchor,
                380,
                350);
}

void AmbrelWindow::setActiveProject(const QString &name)
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->setActiveProject(name);
}
