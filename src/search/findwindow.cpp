/*
 * Runs a find in files from a pane of controls and shows the matches in a log. The controls become
 * a FindParameters, which startFind turns into a FindInFiles::Request for a worker thread; the
 * worker posts matches, progress and its end back as queued calls, so widgets are touched on the
 * window's own thread alone. m_busy and the run number m_run decide whether a posted call still
 * counts. A search of all windows runs without a worker. Each search that is accepted closes
 * through endSearch, which resets the controls and emits findFinished.
 */
#include "search/findwindow.h"

#include "compat/q3listview.h"
#include "editcore/punctuationprovider.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "editors/spotlightinterface.h"
#include "foundation/findexpressions.h"
#include "foundation/findpattern.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/historymanager.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/propertycheckbox.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "search/findstringcombobox.h"
#include "search/findwindowservices.h"
#include "search/replacestringcombobox.h"
#include "search/resultrows.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/disclosurewidget.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The names of the window's remembered choices among the environment's user settings.
const char contextSetting[] = "FindInFilesContext";
const char fileTypesSetting[] = "FindInFilesFileTypes";
const char optionsShownSetting[] = "FindInFilesOptionsShown";
const char flatResultsSetting[] = "FindInFilesFlatResults";
const char collapseGroupsSetting[] = "FindInFilesCollapseGroups";

// Gives a check box tied to the environment option at this position, or a plain one when there is
// no such option, so the window can be built without the environment's options.
QCheckBox *makeOptionBox(int position, const QString &text, QWidget *parent)
{
    if (EnvironmentPropertyValue *value = environmentOption(position))
        return new PropertyCheckBox(value, text, parent);
    return new QCheckBox(text, parent);
}

// Reads a stored yes or no: "1" and "true" in any case are true, everything else is false,
// including the empty text of a setting that was never stored.
bool isTrue(const QString &text)
{
    return text == QLatin1String("1")
           || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The open code editors in the main window's order; without a main window, in the order they
// were made.
QList<CodeEdit *> openEditors()
{
    if (Service<EditorMainWindow>::registered())
        return Service<EditorMainWindow>::get().codeEdits();
    return CodeEdit::openCodeEdits();
}

// The texts of the open code editors, by the absolute path of their files.
QHash<QString, QString> openEditorTexts()
{
    // Must run on the window's thread, because it reads the editors. The copy it returns goes to
    // the worker, so that unsaved edits are searched and later typing does not disturb the scan.
    QHash<QString, QString> texts;
    for (CodeEdit *editor : openEditors()) {
        const QString path = editor->fileName().filePath();
        // An editor without a file path has no key to be found by and is left out. When two
        // editors show the same path, the later one's text replaces the earlier one's.
        if (!path.isEmpty())
            texts.insert(path, editor->text());
    }
    return texts;
}

} // namespace

FindWindow::FindWindow(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Find in Files"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto *findRow = new QHBoxLayout;
    // The find field, the replace field and the check box below are all given the same
    // regular-expression option, while each of the two fields has its own history.
    m_findCombo = new FindStringComboBox(
            environmentOption(EnvironmentOption::FindInFilesHistory),
            environmentOption(EnvironmentOption::FindInFilesRegularExpression),
            this,
            "find-in-files-string:flat");
    findRow->addWidget(m_findCombo, 1);
    m_findButton = new QPushButton(this);
    m_findButton->setObjectName(QStringLiteral("find-button"));
    findRow->addWidget(m_findButton);
    layout->addLayout(findRow);

    // The options fold into one summary line, with the refine box beside it, so that a short
    // find window gives its height to the results.
    auto *optionsRow = new QHBoxLayout;
    m_options = new DisclosureWidget(this, false);
    m_options->initialise(1.0);
    // The heading takes what its text needs; the box gets the rest, so that the summary it
    // shows ("Search complete — 30 matches in 3 files") stays whole in a narrow pane.
    optionsRow->addWidget(m_options);
    layout->addLayout(optionsRow);
    m_optionsPanel = new QWidget(this);
    auto *grid = new QGridLayout(m_optionsPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_replaceCombo = new ReplaceStringComboBox(
            environmentOption(EnvironmentOption::FindInFilesReplaceHistory),
            environmentOption(EnvironmentOption::FindInFilesRegularExpression),
            m_optionsPanel,
            "find-in-files-replace:flat");
    m_replaceAllButton = new QPushButton(QStringLiteral("Replace All"), m_optionsPanel);
    // Four rows: the replacement, where and which files, the folder, the options; each
    // control keeps its own height so that a short find window cuts the results, not them.
    grid->addWidget(m_replaceCombo, 0, 0, 1, 3);
    grid->addWidget(m_replaceAllButton, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Look in:"), m_optionsPanel), 1, 0);
    m_contextCombo = new QComboBox(m_optionsPanel);
    m_contextCombo->addItems(contextLabels());
    m_contextCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(m_contextCombo, 1, 1);

    m_fileTypesRow = new QWidget(m_optionsPanel);
    auto *typesLayout = new QHBoxLayout(m_fileTypesRow);
    typesLayout->setContentsMargins(0, 0, 0, 0);
    typesLayout->addWidget(new QLabel(QStringLiteral("File types:"), m_fileTypesRow));
    m_fileTypesCombo = new QComboBox(m_fileTypesRow);
    m_fileTypesCombo->setEditable(true);
    m_fileTypesCombo->addItems({QStringLiteral("*.*"),
                                QStringLiteral("C/C++ files (*.c;*.cpp;*.h;*.hpp)"),
                                QStringLiteral("Assembler files (*.s;*.asm;*.inc)"),
                                QStringLiteral("Project files (*.xml;*.ini;*.txt)")});
    typesLayout->addWidget(m_fileTypesCombo, 1);
    grid->addWidget(m_fileTypesRow, 1, 2, 1, 2);

    m_folderLabel = new QLabel(QStringLiteral("Folder:"), m_optionsPanel);
    m_folderSelector = new FileSelectorComboBox(
            FileSelectorComboBox::Directory, m_optionsPanel, "find-in-files-folder");
    grid->addWidget(m_folderLabel, 2, 0);
    grid->addWidget(m_folderSelector, 2, 1, 1, 3);

    // Two options a row: each keeps its whole label in a narrow window.
    auto *boxes = new QGridLayout;
    m_regularExpression = makeOptionBox(EnvironmentOption::FindInFilesRegularExpression,
                                        QStringLiteral("Regular &expression"),
                                        m_optionsPanel);
    m_matchCase = makeOptionBox(
            EnvironmentOption::FindInFilesMatchCase, QStringLiteral("Match &case"), m_optionsPanel);
    m_wholeWord = makeOptionBox(EnvironmentOption::FindInFilesWholeWord,
                                QStringLiteral("Match &whole word"),
                                m_optionsPanel);
    m_dependencies = makeOptionBox(EnvironmentOption::FindInFilesDependencies,
                                   QStringLiteral("Include &dependencies"),
                                   m_optionsPanel);
    boxes->addWidget(m_regularExpression, 0, 0);
    boxes->addWidget(m_matchCase, 0, 1);
    boxes->addWidget(m_wholeWord, 1, 0);
    boxes->addWidget(m_dependencies, 1, 1);
    // An empty third column takes the spare width, which keeps the boxes together at the left.
    boxes->setColumnStretch(2, 1);
    grid->addLayout(boxes, 3, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    layout->addWidget(m_optionsPanel);
    m_options->addWidget(m_optionsPanel);

    m_refine = new SearchBox(this, "refine-results", SearchBox::ClearButton);
    m_refine->escapeMode = SearchBox::EscapeClears;
    optionsRow->addWidget(m_refine, 1);
    m_log = new BuildLog(this, "find-results");
    // Ten lines of results and a file row stay in view under the folded options, however short
    // the window is made; at 700 pixels the editor above keeps half the height. Unfolded, the
    // options take their room from the results, down to one line: the pane cannot hold both,
    // and options squeezed over each other cannot be read. Measured as the list makes its
    // rows: a result line in the shared fixed-width font (its own size, not the window's), a
    // file row of two lines of the list's font.
    const Q3ListView *results = m_log->listView();
    const int resultRow = QFontMetrics(sharedFont()).height() + 2 * results->itemMargin();
    const int fileRow = 2 * QFontMetrics(results->font()).height() + 8;
    // With a result row of 16 pixels, a file row of 40 and a frame of 2, folded options give 40 +
    // 160 + 2 = 202. Unfolded options needing 130, with a spacing of 2, leave 70. Options needing
    // 150 would leave 50, so the floor of 40 + 16 + 2 = 58 applies.
    const auto fitResults = [this, layout, resultRow, fileRow]() {
        const int frame = m_log->frameWidth() * 2;
        int height = fileRow + 10 * resultRow + frame;
        if (!m_options->isConcealed()) {
            height = qMax(fileRow + resultRow + frame,
                          height - m_optionsPanel->minimumSizeHint().height() - layout->spacing());
        }
        m_log->setMinimumHeight(height);
    };
    // Connected before the remembered folding is restored below, so a change of state made there
    // also refits the results.
    connect(m_options, &DisclosureWidget::revealed, this, fitResults);
    connect(m_options, &DisclosureWidget::concealed, this, fitResults);
    fitResults();
    layout->addWidget(m_log, 1);
    m_refine->keyTarget = m_log->listView();

    // The remembered choices.
    m_loading = true;
    // The choice is stored as its label, not its number, so a label that is reworded no longer
    // matches what was stored. A missing or unknown label gives -1 and falls back to the folder
    // with its subfolders.
    const int context = contextLabels().indexOf(environmentText(contextSetting, QString()));
    m_contextCombo->setCurrentIndex(context < 0 ? int(FolderAndSubfolders) : context);
    m_fileTypesCombo->setCurrentText(environmentText(fileTypesSetting, QStringLiteral("*.*")));
    // Folded until the user unfolds them: their summary line says what they are.
    m_options->setConcealed(!isTrue(environmentText(optionsShownSetting, QStringLiteral("0"))));
    m_loading = false;

    // The slots are connected after the remembered choices are in place, so restoring them does
    // not run the slots. The four calls at the end of the constructor bring the button, title and
    // status up to date instead.
    connect(m_findButton, &QPushButton::clicked, this, &FindWindow::findAllOrStop);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindWindow::replaceAll);
    connect(m_findCombo, &FindComboBox::textChanged, this, &FindWindow::findStringChanged);
    // Null when the combo box is not editable; Return then starts no search.
    if (QLineEdit *edit = m_findCombo->comboBox()->QComboBox::lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &FindWindow::findStringReturnPressed);
    connect(m_contextCombo,
            QOverload<int>::of(&QComboBox::currentIndexChanged),
            this,
            &FindWindow::contextChanged);
    connect(m_fileTypesCombo, &QComboBox::currentTextChanged, this, &FindWindow::fileTypeChanged);
    connect(m_options, &DisclosureWidget::revealed, this, &FindWindow::optionsRevealed);
    connect(m_options, &DisclosureWidget::concealed, this, &FindWindow::optionsConcealed);
    connect(m_refine->lineEdit, &QLineEdit::textChanged, this, &FindWindow::filterResults);
    for (QCheckBox *box : {m_regularExpression, m_matchCase, m_wholeWord, m_dependencies})
        connect(box, &QCheckBox::toggled, this, &FindWindow::updateTitle);

    findStringChanged(m_findCombo->currentText());
    updateAppearance();
    updateTitle();
    updateStatus();
}

FindWindow::~FindWindow()
{
    // The worker's function holds a pointer to this window, so the window has to outlive every
    // thread it started: cancel, then wait.
    finishThreads(true);
}

// The position of a label is the context number: the combo box index goes straight into
// FindParameters::context. The order here must stay that of the context constants, and the texts
// double as the stored setting.
QStringList FindWindow::contextLabels()
{
    return {QStringLiteral("Current Editor"),
            QStringLiteral("Open Editors"),
            QStringLiteral("Current Project"),
            QStringLiteral("Solution"),
            QStringLiteral("Folder"),
            QStringLiteral("Folder and Subfolders"),
            QStringLiteral("All Windows")};
}

// An empty stored value counts as not set, so a setting cannot be remembered as empty: reading it
// back gives the fallback.
QString FindWindow::environmentText(const char *name, const QString &fallback) const
{
    if (!environmentSettings)
        return fallback;
    const QString text = environmentSettings->userSetting(QString::fromLatin1(name));
    return text.isEmpty() ? fallback : text;
}

// Writes nothing while m_loading is set, so values put into the controls by code do not replace
// the choices the user made.
void FindWindow::setEnvironmentText(const char *name, const QString &value)
{
    if (environmentSettings && !m_loading)
        environmentSettings->setUserSetting(QString::fromLatin1(name), value);
}

FindParameters FindWindow::requestFromControls() const
{
    FindParameters request = formRequest(m_contextCombo->currentIndex(),
                                         m_findCombo->currentText(),
                                         m_regularExpression,
                                         m_matchCase,
                                         m_wholeWord,
                                         m_dependencies->isChecked(),
                                         m_fileTypesCombo->currentText(),
                                         m_folderSelector->text());
    // formRequest knows nothing of a replacement, so it is added here.
    request.replaceText = m_replaceCombo->currentText();
    return request;
}

// Stands for an empty folder box. formRequest puts it in, loadControls turns it back into an empty
// box, and startFind has it expanded through the services before the walk.
QString FindWindow::solutionFolder()
{
    return QStringLiteral("$(SolutionDir)");
}

FindParameters FindWindow::formRequest(int context,
                                       const QString &findText,
                                       const QCheckBox *regularExpression,
                                       const QCheckBox *matchCase,
                                       const QCheckBox *wholeWord,
                                       bool includeDependencies,
                                       const QString &fileTypes,
                                       const QString &folder)
{
    FindParameters request;
    request.context = context;
    request.findText = findText;
    if (regularExpression->isChecked())
        request.flags |= FindParameters::RegularExpression;
    if (matchCase->isChecked())
        request.flags |= FindParameters::MatchCase;
    if (wholeWord->isChecked())
        request.flags |= FindParameters::WholeWords;
    if (includeDependencies)
        request.flags |= FindParameters::IncludeDependencies;
    // Greedy matching has no check box in this window; it comes from the environment option, and
    // without that option the flag stays clear.
    if (const EnvironmentPropertyValue *greedy = environmentOption(EnvironmentOption::FindGreedy)) {
        if (greedy->toBool())
            request.flags |= FindParameters::Greedy;
    }
    request.fileTypes = fileTypes;
    request.folder = folder.isEmpty() ? solutionFolder() : folder;
    return request;
}

// Shows a request in the controls, which matters when it was not made from them. The change slots
// still run during this, but m_loading stops them from storing the values as the user's choices.
void FindWindow::loadControls(const FindParameters &request)
{
    m_loading = true;
    // A number out of range shows the nearest label: -1 the first, 99 the last. Only the box is
    // bounded; startFind goes on with the number in the request.
    m_contextCombo->setCurrentIndex(qBound(0, request.context, int(AllWindows)));
    m_findCombo->setCurrentText(request.findText);
    m_regularExpression->setChecked(request.flags & FindParameters::RegularExpression);
    m_matchCase->setChecked(request.flags & FindParameters::MatchCase);
    m_wholeWord->setChecked(request.flags & FindParameters::WholeWords);
    m_dependencies->setChecked(request.flags & FindParameters::IncludeDependencies);
    m_fileTypesCombo->setCurrentText(request.fileTypes);
    // The reverse of the step in formRequest, so that a request taken from the controls and loaded
    // again leaves the folder box as it was.
    m_folderSelector->setText(request.folder == solutionFolder() ? QString() : request.folder);
    m_loading = false;
    updateAppearance();
}

// Returns false only when a search is already running, and then changes nothing. True means the
// request was taken, also when it ended at once because the expression is not valid or there was
// nothing to search.
bool FindWindow::startFind(const FindParameters &request)
{
    if (m_busy)
        return false;
    m_log->listView()->setEmptyText(QStringLiteral("Searching..."), 0xF21);
    loadControls(request);
    m_log->clear();
    Service<FindWindowServices>::get().showFindWindow(this);
    // Kept for the whole search: the status text and the search of all windows read it after this
    // call has moved on.
    m_request = request;
    // beginSearch resets these too, but an invalid expression or a missing editor goes straight to
    // endSearch, which would otherwise report the counts of the search before.
    m_interrupted = false;
    m_filesWithMatches = m_matchCount = m_filteredOut = 0;
    updateTitle();
    m_patternText = FindInFiles::patternText(request.fileTypes);
    // The layout is read once for each search, so that its rows, its closing row and later
    // filtering agree even if the setting changes meanwhile.
    m_flatResults = isTrue(environmentText(flatResultsSetting, QString()));
    m_collapseGroups = isTrue(environmentText(collapseGroupsSetting, QString()));

    // This matcher only checks the expression before a thread is started; the request carries the
    // text and flags, not the matcher. An empty find text skips the check.
    const FindPattern matcher(request.findText, request.flags);
    if (!request.findText.isEmpty() && !matcher.isValid()) {
        m_log->addError(QStringLiteral("The regular expression is not valid: %1")
                                .arg(matcher.errorString()));
        endSearch();
        return true;
    }

    FindInFiles::Request work;
    work.findText = request.findText;
    work.flags = request.flags;
    const bool dependencies = request.flags & FindParameters::IncludeDependencies;
    const FindWindowServices &services = Service<FindWindowServices>::get();
    // A case that returns has started a worker, and workerFinished ends the search later. A case
    // that breaks has no work left and falls through to endSearch below. A new case must take one
    // of the two ways, or the search either never ends or ends too early.
    switch (request.context) {
    // No patterns are set, so the file types do not apply: the editor's file is searched whatever
    // its name. Its text goes along under the same path, so the worker searches what the editor
    // holds and not the file on disk.
    case CurrentEditor: {
        CodeEdit *editor = CodeEdit::currentCodeEdit();
        if (!editor)
            break;
        const QString path = editor->fileName().filePath();
        work.files = QStringList{path};
        work.openTexts.insert(path, editor->text());
        startWorker(work, false);
        return true;
    }
    case OpenEditors:
        for (CodeEdit *editor : openEditors())
            work.files.append(editor->fileName().filePath());
        work.openTexts = openEditorTexts();
        work.patterns = FindInFiles::patternList(m_patternText);
        startWorker(work, true);
        return true;
    case CurrentProject:
    case Solution: {
        // Set by the services. False means that there is no project or solution to take files
        // from, which is different from one with an empty file list: that one still starts a
        // worker.
        bool loaded = false;
        work.files = request.context == CurrentProject
                             ? services.projectFiles(dependencies, &loaded)
                             : services.solutionFiles(dependencies, &loaded);
        if (!loaded)
            break;
        work.openTexts = openEditorTexts();
        work.patterns = FindInFiles::patternList(m_patternText);
        startWorker(work, true);
        return true;
    }
    case Folder:
    case FolderAndSubfolders: {
        const QString folder = services.expandFolder(request.folder);
        work.walkFolder = true;
        work.recursive = request.context == FolderAndSubfolders;
        // Made absolute and freed of "." and ".." parts, so that the paths in the results do not
        // depend on how the folder was typed. A relative folder is taken from the current
        // directory.
        work.folder = QDir::cleanPath(QDir(folder).absolutePath());
        work.openTexts = openEditorTexts();
        work.patterns = FindInFiles::patternList(m_patternText);
        if (services.solutionLoaded())
            skipBuildOutput(work, services.buildOutputFolders());
        // No progress is shown for a walk, since the number of files is not known before it ends.
        startWorker(work, false);
        return true;
    }
    // Runs to its end inside this call, so it can share the endSearch below. An empty text asks no
    // window.
    case AllWindows:
        if (!request.findText.isEmpty())
            searchAllWindows();
        break;
    default:
        break;
    }
    endSearch();
    return true;
}

void FindWindow::skipBuildOutput(FindInFiles::Request &work, const QStringList &outputFolders)
{
    // What a build wrote and the editor's backups repeat the sources: a walk of the solution's
    // folder leaves them out, unless the user names an output folder (or one inside it) as
    // the folder to search, or asks for backups by a file type.
    const QString root = QFileInfo(work.folder).canonicalFilePath();
    // Both sides are compared as canonical paths, with links resolved, so a folder reached by
    // another path is still recognised. An output folder that does not exist gives an empty path
    // and is passed over.
    for (const QString &output : outputFolders) {
        const QString canonical = QFileInfo(output).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        // The added slash makes this a test on whole folder names: with output in /p/build, a
        // search of /p/build/obj is inside it and /p/build2 is not. Returning here also leaves
        // skipBackups false, so backups are searched as well.
        if (root == canonical || root.startsWith(canonical + QLatin1Char('/')))
            return;
        work.skippedFolders.append(canonical);
    }
    // True when there are no patterns at all. A pattern such as "*.bak" or "*.BAK" makes it false.
    work.skipBackups
            = std::none_of(work.patterns.begin(), work.patterns.end(), [](const QString &pattern) {
                  return pattern.contains(QLatin1String(".bak"), Qt::CaseInsensitive);
              });
}

// Puts the window into the searching state. m_busy is set first, because the button and the status
// text are worked out from it.
void FindWindow::beginSearch()
{
    m_busy = true;
    m_filesWithMatches = m_matchCount = m_filteredOut = 0;
    m_filesToSearch = m_filesSearched = 0;
    m_interrupted = false;
    updateAppearance();
    updateStatus();
    // Clearing the box removes the last search's filter through filterResults, so that new rows
    // are not hidden by an old text.
    m_refine->lineEdit->clear();
}

// Closes a search however it ended. m_busy is cleared before the updates that read it, and
// m_interrupted must already be set by a caller that stopped the search.
void FindWindow::endSearch()
{
    m_busy = false;
    updateAppearance();
    updateStatus();
    if (!m_flatResults) {
        // An interrupted search gets a closing row even with an empty log; a complete one only
        // when the log has rows. Otherwise the list stays empty and shows its "No results" text.
        // The flat layout gets no closing row.
        const QString closing = m_interrupted ? QStringLiteral("Find interrupted")
                                : m_log->listView()->firstChild() ? QStringLiteral("Find complete")
                                                                  : QString();
        if (!closing.isEmpty())
            ResultRows::addClosingRow(m_log, m_interrupted);
        m_log->scrollToTop();
    }
    m_log->listView()->setEmptyText(QStringLiteral("No results"), 0xF21);
    // Comes last, when m_busy is false and the log is closed, so a receiver can start the next
    // search from its slot.
    emit findFinished();
}

// Takes the request by value and moves it into the thread's function, so the worker shares no data
// with the caller. showProgress is for requests with a file list, whose length is the total.
void FindWindow::startWorker(FindInFiles::Request request, bool showProgress)
{
    beginSearch();
    if (showProgress)
        m_filesToSearch = request.files.size();
    // Each run has its own flag, owned jointly by the window and the worker. A stopped worker may
    // still be winding down when the next search replaces m_cancel; with one shared flag, the new
    // search would clear the old worker's cancel.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    // Calls already queued by an earlier run carry a lower number and are dropped when they
    // arrive.
    const int run = ++m_run;
    // This function runs on the worker thread. It uses the window only as the target of queued
    // calls; m_run, m_busy and the widgets are read inside those calls, on the window's thread.
    QThread *thread = QThread::create([this, request = std::move(request), cancel, run]() {
        const auto found = [this, run](FindInFiles::FileMatches &&file) {
            QMetaObject::invokeMethod(
                    this,
                    [this, run, file = std::move(file)]() {
                        // Tested on arrival, not when posted: after a stop the number still
                        // matches, but m_busy is false and the matches are dropped.
                        if (run == m_run && m_busy)
                            addFileMatches(file);
                    },
                    Qt::QueuedConnection);
        };
        const auto progress = [this, run](int searched) {
            QMetaObject::invokeMethod(
                    this,
                    [this, run, searched]() { workerProgress(run, searched); },
                    Qt::QueuedConnection);
        };
        FindInFiles::run(request, *cancel, found, progress);
        // Posted from the same thread as the matches and after them, so Qt delivers it last and no
        // file's rows come after the closing row.
        QMetaObject::invokeMethod(
                this, [this, run]() { workerFinished(run); }, Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("find-in-files"));
    m_threads.append(thread);
    // With the window as context, this runs on the window's thread, where m_threads is used
    // without a lock. Only a thread still in the list is deleted here, so none is freed twice.
    connect(thread, &QThread::finished, this, [this, thread]() {
        if (m_threads.removeOne(thread))
            thread->deleteLater();
    });
    thread->start();
}

// Setting the newest flag is enough: startFind refuses to run beside a busy search, so an earlier
// worker has either finished its work or been cancelled already. Without wait the threads free
// themselves through their finished signal; with it, this call blocks until they end and deletes
// them.
void FindWindow::finishThreads(bool wait)
{
    if (m_cancel)
        m_cancel->store(true);
    if (!wait)
        return;
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
    m_threads.clear();
}

void FindWindow::workerProgress(int run, int searched)
{
    // A total of zero marks a search without progress, and the test also keeps the division below
    // from dividing by zero. After 5 of 20 files the progress is 0.25.
    if (run != m_run || !m_busy || m_filesToSearch == 0)
        return;
    m_filesSearched = searched;
    m_refine->lineEdit->progress = double(m_filesSearched) / m_filesToSearch;
    m_refine->lineEdit->update();
}

// A stopped run has been closed by stopFind already; closing it again here would add a second
// closing row and emit findFinished twice.
void FindWindow::workerFinished(int run)
{
    if (run == m_run && m_busy)
        endSearch();
}

// Adds the rows of one file on the window's thread. A file that stopped early gets an error row
// first and can still have matches, those found before the place where it stopped.
void FindWindow::addFileMatches(const FindInFiles::FileMatches &file)
{
    if (file.stopped) {
        BuildLogItem *row = m_log->addError(
                QStringLiteral("%1: the regular expression needs too much work; the rest "
                               "of the file was not searched")
                        .arg(QDir::toNativeSeparators(file.path)));
        // The file was not searched to its end: its row must not read "Completed".
        if (row)
            row->setStatusText(QStringLiteral("Stopped"));
    }
    // A file that stopped without a match keeps its error row but is not counted among the files
    // with matches.
    if (file.matches.isEmpty())
        return;
    ++m_filesWithMatches;
    const QFileInfo info(file.path);
    if (!m_flatResults) {
        // The group opened here must be closed by the endGroup after the loop, under the same test
        // of m_flatResults; otherwise the next file's rows would land inside it.
        BuildLogItem *group
                = m_log->beginGroup(info.fileName() + QLatin1String(" - ")
                                            + QDir::toNativeSeparators(info.absolutePath()),
                                    BuildLogItem::OpenRow | BuildLogItem::BoldText);
        m_log->setPixmap(group, *targetPixmap());
        if (m_collapseGroups)
            group->setOpen(false);
    }
    for (const FindInFiles::LineMatch &match : file.matches) {
        const ResultRows::Trimmed trimmed
                = ResultRows::trimLine(file.matches.text(match), match.position, match.length);
        Bookmark bookmark;
        bookmark.location = file.path;
        bookmark.line = match.line;
        // Positions in a line count from 0 and bookmark columns from 1, so a match at position 4
        // gets column 5. The bookmark keeps the place in the full line, while trimmed.start and
        // trimmed.length mark the match in the shortened text of the row.
        bookmark.column = match.position + 1;
        bookmark.title = trimmed.text;
        bookmark.severity = 1;
        bookmark.length = match.length;
        const int flags = m_flatResults ? int(BuildLogItem::Compact | BuildLogItem::MonospaceText)
                                        : int(BuildLogItem::MonospaceText);
        m_log->addResult(bookmark, flags, trimmed.start, trimmed.length);
        ++m_matchCount;
    }
    if (!m_flatResults)
        m_log->endGroup(QString(), QStringLiteral("%1 matches"));
    // Updated after each file with matches, so the counts rise while the search is still running.
    updateStatus();
    // Carries the number of files with matches so far, not the number of files searched.
    emit fileSearched(m_filesWithMatches);
}

// Asks the open windows themselves and gathers their answers in a temporary history, then lists
// these in groups by channel. It works on widgets, so it stays on the window's thread and blocks
// it until done; the caller must call endSearch afterwards.
void FindWindow::searchAllWindows()
{
    beginSearch();
    m_log->clear();
    Q3ListView *view = m_log->listView();
    const int sortColumn = view->sortColumn();
    const bool ascending = view->sortOrder() == Qt::AscendingOrder;
    // Sorting is turned off so that the rows stay in the order they are added, which the grouping
    // below depends on. The old column and direction come back at the end.
    view->setSorting(-1);
    HistoryManager results(QString(), 1);
    QList<SpotlightInterface *> offers;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *offer = dynamic_cast<SpotlightInterface *>(top))
            offers.append(offer);
        // findChildren goes through the whole tree below a window, so an offer nested deep in a
        // pane is found too. The list is complete before the first one is asked.
        for (QObject *child : top->findChildren<QObject *>()) {
            if (auto *offer = dynamic_cast<SpotlightInterface *>(child))
                offers.append(offer);
        }
    }
    for (SpotlightInterface *offer : offers)
        offer->spotlightFind(m_request.findText, &results);
    QString channel;
    BuildLogItem *group = nullptr;
    QSet<QString> channels;
    for (const Bookmark &entry : results.sortedEntries(BookmarkSortKeys{16, 1, 0}, 9999)) {
        // A new group starts whenever the channel changes. The test for no group covers the first
        // entry, whose channel may be empty and so equal to the initial value.
        if (!group || entry.channel != channel) {
            if (group)
                m_log->endGroup();
            channel = entry.channel;
            group = m_log->beginGroup(channel, BuildLogItem::OpenRow);
            channels.insert(channel);
        }
        m_log->addResult(entry, 0);
        ++m_matchCount;
    }
    if (group)
        m_log->endGroup();
    // Counts different channels, not groups: entries from A, B and A again make three groups but
    // count as two. The status text shows this number in the place of files.
    m_filesWithMatches = channels.size();
    view->setSorting(sortColumn, ascending);
}

// Ends the search for the user at once without waiting for the worker. m_busy is cleared first, so
// results already queued are dropped, and m_interrupted is set before endSearch chooses the
// closing row.
void FindWindow::stopFind()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_interrupted = true;
    // The worker ends after its current file; what it finds from now on is not shown.
    finishThreads(false);
    updateAppearance();
    endSearch();
}

void FindWindow::findAllOrStop()
{
    if (m_busy)
        stopFind();
    else
        findAll();
}

void FindWindow::findAll()
{
    // The texts enter the histories before the search starts, so they are remembered even when the
    // expression turns out not to be valid.
    if (EnvironmentPropertyValue *history = m_findCombo->history())
        history->addHistoryItem(m_findCombo->currentText(), m_findCombo->keepsEmpty());
    if (EnvironmentPropertyValue *history = m_replaceCombo->history())
        history->addHistoryItem(m_replaceCombo->currentText(), m_replaceCombo->keepsEmpty());
    startFind(requestFromControls());
}

// Replaces directly in open editors, with no worker and no rows in the log. For the other contexts
// nothing is replaced; updateAppearance disables the button for them.
void FindWindow::replaceAll()
{
    if (EnvironmentPropertyValue *history = m_findCombo->history())
        history->addHistoryItem(m_findCombo->currentText(), m_findCombo->keepsEmpty());
    if (EnvironmentPropertyValue *history = m_replaceCombo->history())
        history->addHistoryItem(m_replaceCombo->currentText(), m_replaceCombo->keepsEmpty());
    const FindParameters request = requestFromControls();
    FindWindowServices &services = Service<FindWindowServices>::get();
    if (request.context == CurrentEditor) {
        if (CodeEdit *editor = CodeEdit::currentCodeEdit())
            services.replaceAll(editor, request);
    } else if (request.context == OpenEditors) {
        for (CodeEdit *editor : openEditors())
            services.replaceAll(editor, request);
    }
}

void FindWindow::findStringChanged(const QString &text)
{
    // During a search this is the Stop button, so it must stay usable even when the find text is
    // emptied.
    m_findButton->setEnabled(m_busy || !text.isEmpty());
}

// Return starts a search but does not stop one: while a search runs, startFind turns the new
// request down. Nothing happens when the button is not visible.
void FindWindow::findStringReturnPressed()
{
    if (m_findButton->isVisible())
        findAll();
}

void FindWindow::refineResultsConcealed()
{
    filterResults();
}

void FindWindow::refineResultsRevealed()
{
    m_refine->lineEdit->setFocus(Qt::OtherFocusReason);
    // The old filter is selected, so typing replaces it.
    m_refine->lineEdit->selectAll();
    filterResults();
}

// Applies the refine text to the rows already in the log, without a new search. The number of rows
// it hides goes into the status text.
void FindWindow::filterResults()
{
    m_filteredOut = ResultRows::filter(m_log, m_refine->lineEdit, m_flatResults);
    updateStatus();
}

void FindWindow::updateTitle()
{
    // Unfolded, the heading serves as the label of the replace field, the first row of the panel.
    // Folded, it sums up the options that are out of sight.
    if (!m_options->isConcealed()) {
        m_options->setText(QStringLiteral("Replace with:"));
        return;
    }
    FindParameters options;
    if (environmentSettings) {
        environmentSettings->findInFilesOptions(options);
    } else {
        options = requestFromControls();
    }
    const QString summary = findOptionsSummary(options);
    QString text = summary;
    // The comma is added only after a summary that is not empty: with no options set and the
    // patterns "*.c *.h" the heading reads "Additional options: *.c *.h".
    if (!m_patternText.isEmpty())
        text += (summary.isEmpty() ? QString() : QStringLiteral(", ")) + m_patternText;
    m_options->setText(text.isEmpty() ? QStringLiteral("Additional options")
                                      : QStringLiteral("Additional options: ") + text);
}

// Works out the button and the visible rows from m_busy and the chosen context alone, so it can be
// called at any time and has to be called after either changes.
void FindWindow::updateAppearance()
{
    m_findButton->setIcon(QIcon(m_busy ? *stopPixmap() : *startPixmap()));
    const QString label = m_busy ? QStringLiteral("Stop") : QStringLiteral("Find");
    m_findButton->setText(label);
    m_findButton->setToolTip(label);
    findStringChanged(m_findCombo->currentText());
    const int context = m_contextCombo->currentIndex();
    // These range tests rely on the order of the context constants: open editors, project and
    // solution, then the two folder contexts. A context inserted between them would be taken into
    // the range.
    m_fileTypesRow->setVisible(context >= OpenEditors && context <= FolderAndSubfolders);
    const bool listContext = context >= OpenEditors && context <= Solution;
    m_folderSelector->setVisible(!listContext);
    m_folderLabel->setVisible(!listContext);
    m_replaceAllButton->setEnabled(context == CurrentEditor || context == OpenEditors);
}

// Also runs when loadControls changes the box; the setting is then left alone, but the rows still
// follow the new context.
void FindWindow::contextChanged()
{
    setEnvironmentText(contextSetting, m_contextCombo->currentText());
    updateAppearance();
}

void FindWindow::fileTypeChanged()
{
    setEnvironmentText(fileTypesSetting, m_fileTypesCombo->currentText());
}

void FindWindow::optionsRevealed()
{
    setEnvironmentText(optionsShownSetting, QStringLiteral("1"));
    updateAppearance();
    updateTitle();
}

void FindWindow::optionsConcealed()
{
    setEnvironmentText(optionsShownSetting, QStringLiteral("0"));
    updateAppearance();
    updateTitle();
}

// A running search comes before an interrupted one, so the state left by the last stop is not
// shown while m_busy is set. Hidden rows are mentioned only when there are some, as in "12
// filtered out" after a dash.
QString FindWindow::statusText() const
{
    const QString state = m_busy          ? QStringLiteral("Searching")
                          : m_interrupted ? QStringLiteral("Interrupted")
                                          : QStringLiteral("Search complete");
    QString text = ResultRows::summary(
            state, m_matchCount, m_filesWithMatches, m_request.context != CurrentEditor);
    if (m_filteredOut != 0) {
        text += QLatin1Char(' ') + PunctuationProvider::instance().longDash()
                + QStringLiteral(" %1 filtered out").arg(m_filteredOut);
    }
    return text;
}

// The status has no label of its own: it is the placeholder of the refine box and can be read
// while that box is empty.
void FindWindow::updateStatus()
{
    AmbrelLineEdit *edit = m_refine->lineEdit;
    edit->description = statusText();
    edit->setPlaceholderText(edit->description);
    // During a search the bar keeps what workerProgress set; this is called after each file with
    // matches and would otherwise throw it back to zero.
    if (!m_busy)
        edit->progress = 0.0;
    edit->update();
}
