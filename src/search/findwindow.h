#pragma once

#include "foundation/findparameters.h"
#include "search/findinfilesengine.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

class BuildLog;
class BuildLogItem;
class DisclosureWidget;
class FileSelectorComboBox;
class FindStringComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QThread;
class ReplaceStringComboBox;
class SearchBox;

// The find-in-files window: the find and replace texts, where to search, the options, a
// find/stop button and replace all above a results log with one group per file and one row
// per matching line. Files are read on a worker thread; the window stays responsive and takes
// the results as they come. A refine field narrows the rows shown and carries the status line.
class FindWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FindWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~FindWindow() override;

    // The contexts of a request.
    enum Context {
        CurrentEditor = 0,
        OpenEditors,
        CurrentProject,
        Solution,
        Folder,
        FolderAndSubfolders,
        AllWindows
    };

    // Starts a search of the request; false while one runs. The results arrive later: the
    // signal findFinished() tells when the search ended.
    bool startFind(const FindParameters &request);
    // The request the controls make.
    FindParameters requestFromControls() const;
    // The folder a request names when the folder field is left empty: the solution's folder.
    static QString solutionFolder();
    // The request of a find-in-files form: the flags of its checked boxes, the dependencies
    // flag, the greedy option's flag, and the folder (solutionFolder() for an empty field).
    static FindParameters formRequest(int context,
                                      const QString &findText,
                                      const QCheckBox *regularExpression,
                                      const QCheckBox *matchCase,
                                      const QCheckBox *wholeWord,
                                      bool includeDependencies,
                                      const QString &fileTypes,
                                      const QString &folder);

    bool isBusy() const { return m_busy; }
    bool isInterrupted() const { return m_interrupted; }
    int filesWithMatches() const { return m_filesWithMatches; }
    int matchCount() const { return m_matchCount; }
    int filteredOut() const { return m_filteredOut; }
    QString patternText() const { return m_patternText; }
    // The status line: "Search complete -- 3 matches in 2 files".
    QString statusText() const;

    BuildLog *log() const { return m_log; }
    SearchBox *refineField() const { return m_refine; }
    FindStringComboBox *findCombo() const { return m_findCombo; }
    ReplaceStringComboBox *replaceCombo() const { return m_replaceCombo; }
    QComboBox *contextCombo() const { return m_contextCombo; }
    QComboBox *fileTypesCombo() const { return m_fileTypesCombo; }
    QWidget *fileTypesRow() const { return m_fileTypesRow; }
    FileSelectorComboBox *folderSelector() const { return m_folderSelector; }
    QLabel *folderLabel() const { return m_folderLabel; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }
    DisclosureWidget *options() const { return m_options; }
    QCheckBox *regularExpressionBox() const { return m_regularExpression; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wholeWordBox() const { return m_wholeWord; }
    QCheckBox *dependenciesBox() const { return m_dependencies; }

    // The labels of the seven contexts, in the order of their numbers.
    static QStringList contextLabels();

public slots:
    void stopFind();
    void findAllOrStop();
    void findAll();
    void replaceAll();
    void findStringChanged(const QString &text);
    void findStringReturnPressed();
    void refineResultsConcealed();
    void refineResultsRevealed();
    void filterResults();
    void updateTitle();
    void updateAppearance();
    void contextChanged();
    void fileTypeChanged();
    void optionsRevealed();
    void optionsConcealed();

signals:
    // A search ended, completed or stopped.
    void findFinished();
    // The files with matches so far; for tests and the status bar.
    void fileSearched(int filesWithMatches);

private:
    void beginSearch();
    // Leaves a solution's build output and the editor's backups out of a folder walk.
    static void skipBuildOutput(FindInFiles::Request &work, const QStringList &outputFolders);
    void endSearch();
    void loadControls(const FindParameters &request);
    void searchAllWindows();
    void startWorker(FindInFiles::Request request, bool showProgress);
    void addFileMatches(const FindInFiles::FileMatches &file);
    void workerProgress(int run, int searched);
    void workerFinished(int run);
    void updateStatus();
    void finishThreads(bool wait);
    QString environmentText(const char *name, const QString &fallback) const;
    void setEnvironmentText(const char *name, const QString &value);

    FindStringComboBox *m_findCombo = nullptr;
    ReplaceStringComboBox *m_replaceCombo = nullptr;
    QComboBox *m_contextCombo = nullptr;
    QComboBox *m_fileTypesCombo = nullptr;
    QWidget *m_fileTypesRow = nullptr;
    FileSelectorComboBox *m_folderSelector = nullptr;
    QLabel *m_folderLabel = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_dependencies = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    SearchBox *m_refine = nullptr;
    DisclosureWidget *m_options = nullptr;
    QWidget *m_optionsPanel = nullptr;
    BuildLog *m_log = nullptr;

    bool m_busy = false;
    bool m_interrupted = false;
    int m_filesWithMatches = 0;
    int m_matchCount = 0;
    int m_filteredOut = 0;
    int m_filesToSearch = 0;
    int m_filesSearched = 0;
    FindParameters m_request;
    QString m_patternText;
    bool m_flatResults = false;
    bool m_collapseGroups = false;
    bool m_loading = false;

    // The run whose results are taken; results of older runs are dropped.
    int m_run = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // Worker threads that may still be finishing their current file.
    QList<QThread *> m_threads;
};
