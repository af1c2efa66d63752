#pragma once

// Fakes of the code model, the navigation services and the main window's editor side for the
// references window, the source browser, go to symbol and the outline.

#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "search/navigationservices.h"
#include "search/referenceswindow.h"
#include "search/sourcebrowserwindow.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

// Answers each request when the test says so, from tables the test fills; records what it was
// asked. Answer lists are held weakly, as the real model holds them.
class RecordingCodeModel : public CodeModel
{
public:
    bool busy = false;
    int cancels = 0;
    QList<QStringList> referenceQueries;
    QList<QStringList> indexRequests;
    QStringList indexedFiles;
    // What a file answers, keyed by the last argument (the file) of a request.
    QMap<QString, CodeModelReferences> references;
    QMap<QString, CodeModelSymbols> symbols;
    QMap<QString, CodeModelDiagnostics> diagnostics;
    // Answer at once when the request is made (otherwise answerReferences()/answerIndex()).
    bool immediate = true;

    bool isBusy() const override { return busy; }
    void cancel() override
    {
        ++cancels;
        m_referencesReady = true;
        m_indexReady = true;
    }
    void queryReferences(const QStringList &arguments,
                         const QString &key,
                         const std::shared_ptr<CodeModelReferences> &list) override
    {
        referenceQueries << (QStringList(key) + arguments);
        m_references = list;
        m_referencesFile = arguments.value(arguments.size() - 1);
        m_referencesReady = false;
        if (immediate)
            answerReferences();
    }
    bool referencesReady() override { return m_referencesReady; }
    // Fills the list of the last references query, if its caller still has it.
    void answerReferences(const CodeModelReferences &override = {}, bool useOverride = false)
    {
        if (auto list = m_references.lock())
            *list = useOverride ? override : references.value(m_referencesFile);
        m_referencesReady = true;
    }
    std::weak_ptr<CodeModelReferences> lastReferencesList() const { return m_references; }

    void indexFile(const CodeModelUnsavedFiles &unsavedFiles,
                   const QStringList &arguments,
                   bool keepParse,
                   bool withDetails,
                   bool declarationsOnly,
                   const QString &filePath,
                   const std::shared_ptr<CodeModelSymbols> &symbolList,
                   const std::shared_ptr<CodeModelDiagnostics> &diagnosticList) override
    {
        Q_UNUSED(unsavedFiles)
        Q_UNUSED(keepParse)
        Q_UNUSED(withDetails)
        Q_UNUSED(declarationsOnly)
        indexRequests << arguments;
        m_indexFile = filePath.isEmpty() ? arguments.value(arguments.size() - 1) : filePath;
        indexedFiles << m_indexFile;
        m_symbols = symbolList;
        m_diagnostics = diagnosticList;
        m_indexReady = false;
        if (immediate)
            answerIndex();
    }
    bool indexReady() override { return m_indexReady; }
    void answerIndex()
    {
        if (auto list = m_symbols.lock())
            *list = symbols.value(m_indexFile);
        if (auto list = m_diagnostics.lock())
            *list = diagnostics.value(m_indexFile);
        m_indexReady = true;
    }

private:
    std::weak_ptr<CodeModelReferences> m_references;
    QString m_referencesFile;
    bool m_referencesReady = true;
    std::weak_ptr<CodeModelSymbols> m_symbols;
    std::weak_ptr<CodeModelDiagnostics> m_diagnostics;
    QString m_indexFile;
    bool m_indexReady = true;
};

// The project's files as the test gives them, and the windows the test made.
class FakeNavigationServices : public NavigationServices
{
public:
    bool solution = true;
    bool project = true;
    QList<NavigationFile> files;
    QPointer<ReferencesWindow> references;
    QPointer<SourceBrowserWindow> sourceBrowser;
    QStringList panes;

    bool hasSolution() const override { return solution; }
    QList<NavigationFile> activeProjectFiles(bool *hasProject) const override
    {
        if (hasProject)
            *hasProject = project;
        return project ? files : QList<NavigationFile>();
    }
    ReferencesWindow *referencesWindow() override { return references; }
    SourceBrowserWindow *sourceBrowserWindow() override { return sourceBrowser; }
    void showWindow(QWidget *window) override { Q_UNUSED(window) }
    void addOutputPane(const QString &name, BuildLog *log) override
    {
        Q_UNUSED(log)
        panes << name;
    }

    void addFile(const QString &path, const QString &directory = QString())
    {
        NavigationFile file;
        file.path = path;
        file.workingDirectory = directory;
        file.arguments = QStringList{QStringLiteral("-working-directory=") + directory, path};
        files << file;
    }

    Service<NavigationServices>::Registration registration{this};
};

// Opens files in code editors it makes and keeps; records the places it was sent to.
class FakeEditorWindow : public NullEditorMainWindow
{
public:
    ~FakeEditorWindow() override { qDeleteAll(m_editors); }

    CodeEdit *findEditor(const Path &file) const override
    {
        return m_editors.value(file.filePath());
    }
    CodeEdit *locateTextEditor(const Path &file, int line, int column) override
    {
        located << QStringLiteral("%1:%2:%3").arg(file.filePath()).arg(line).arg(column);
        CodeEdit *editor = m_editors.value(file.filePath());
        if (!editor) {
            editor = new CodeEdit;
            if (!editor->loadFile(file)) {
                delete editor;
                return nullptr;
            }
            m_editors.insert(file.filePath(), editor);
        }
        return editor;
    }
    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override
    {
        visited << QStringLiteral("%1:%2:%3")
                           .arg(bookmark.location)
                           .arg(bookmark.line)
                           .arg(bookmark.column);
        return nullptr;
    }
    CodeEdit *editorOf(const QString &path) const { return m_editors.value(path); }
    void adopt(const QString &path, CodeEdit *editor) { m_editors.insert(path, editor); }

    QStringList located;
    QStringList visited;
    Service<EditorMainWindow>::Registration registration{this};

private:
    QMap<QString, CodeEdit *> m_editors;
};
