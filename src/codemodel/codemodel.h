#pragma once

#include "codemodel/codemodelrecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The parser and indexer of C and C++ sources behind completion, tips, go to definition and
// declaration, references, the source browser, go to symbol, the code outline and the editor's
// skipped ranges. There is one program-wide code model, reached through
// Service<CodeModel>::registered() (foundation/service.h); it is null when the program has
// none, and every feature that needs it then does nothing. The start-up registers the real one
// (clangcodemodel/clangcodemodel.h), which opens libclang at its first request and, without a
// working one, answers nothing and says why (unavailable()).
//
// Protocol. Every call is made on the GUI thread; the work runs elsewhere.
// 1. Test isBusy(): a caller sends nothing while it is true, and tries again later.
// 2. Start a request, giving the lists the answer goes into. The call returns at once.
// 3. Poll the request's readiness operation (every 10-20 ms, or on the answered() signal)
//    until it is true; then the lists hold the answer. Records belong to the caller.
// 4. A caller that gives up calls cancel().
// The answer lists are filled on the GUI thread, never while the caller is not looking: during
// a readiness call or from the event loop before answered() is emitted. They are held weakly:
// a caller that drops its list drops the answer with it, so a caller that goes away with a
// request out leaves nothing behind that could write into freed memory.
// Each kind of request (completions, cursor query, evaluation, index, references, skipped
// ranges) has at most one outstanding request: a new one replaces the earlier of its kind,
// whose lists then stay as they were. A readiness operation is true from the arrival of the
// answer of the last request of its kind until the next request of that kind, and true when
// none was ever made, so that no poll can wait for ever.
//
// Arguments are the compiler's command line without the program: the project's options,
// "-working-directory=" and the project directory, and the file's path (see
// clangcodemodel/codemodelarguments.h). Parse errors and missing headers are not failures:
// they come back as diagnostics, and a file the parser cannot read gives what it could parse.
//
// The base class is the model that has no parser: requests answer nothing at once. Real models
// and test fakes derive from it.
class CodeModel : public QObject
{
    Q_OBJECT

public:
    explicit CodeModel(QObject *parent = nullptr);
    ~CodeModel() override;

    // True while a request is being worked on; no request should be sent then.
    virtual bool isBusy() const;
    // Drops every outstanding request; its lists stay as they were.
    virtual void cancel();
    // While held, requests wait and the model opens nothing of its own (no library, no
    // thread): the program holds it until its window's first paint, which it does not show.
    // Letting go starts on the requests that waited.
    virtual void setHeld(bool held);

    // Completions at a position: line and column of the start of the typed prefix. With a
    // prefix, only names that contain it (ignoring case) come back; suggestWithoutPrefix asks
    // for every name the position allows (after ".", "->", "::" or "#"); includeMacros adds the
    // preprocessor's macros to the names.
    virtual void requestCompletions(const QString &filePath,
                                    int line,
                                    int column,
                                    const CodeModelUnsavedFiles &unsavedFiles,
                                    const QStringList &arguments,
                                    const QString &prefix,
                                    bool suggestWithoutPrefix,
                                    bool includeMacros,
                                    const std::shared_ptr<CodeModelCompletions> &results);
    // True while the last completion request runs.
    virtual bool completionPending();

    // The uses of the symbol with that key in the one file the arguments name, the
    // declarations and definitions among them.
    virtual void queryReferences(const QStringList &arguments,
                                 const QString &key,
                                 const std::shared_ptr<CodeModelReferences> &references);
    virtual bool referencesReady();

    // Parses one file: the file path, or when it is empty the file the arguments name. The
    // symbols are the declarations, macro definitions and include directives of that file
    // (not of the headers it includes), in the order they appear; the diagnostics are all of
    // the parse's (diagnostics may be null when not wanted).
    // keepParse: the file is open in an editor; its parse is kept for the requests that
    //   follow on it.
    // withDetails: the symbols also carry comments, types and, after each function, its
    //   parameters (kind Parameter), as an outline shows them.
    // declarationsOnly: function bodies are skipped, which indexes faster; diagnostics inside
    //   bodies are then not found.
    virtual void indexFile(const CodeModelUnsavedFiles &unsavedFiles,
                           const QStringList &arguments,
                           bool keepParse,
                           bool withDetails,
                           bool declarationsOnly,
                           const QString &filePath,
                           const std::shared_ptr<CodeModelSymbols> &symbols,
                           const std::shared_ptr<CodeModelDiagnostics> &diagnostics);
    virtual bool indexReady();

    // What the symbol at a position refers to. With definitionWanted the answer is its
    // definition when the parse holds it, else a declaration (isDefinition false); without,
    // its first declaration. The answer is left empty when nothing is referred to there.
    virtual void
    queryCursorReferenced(const QString &filePath,
                          int line,
                          int column,
                          const CodeModelUnsavedFiles &unsavedFiles,
                          const QStringList &arguments,
                          bool definitionWanted,
                          const std::shared_ptr<std::optional<CodeModelCursor>> &answer);
    virtual bool cursorReferencedReady();

    // A tip text for the symbol at a position (its declaration, value and documentation); the
    // text is left null when there is nothing to say.
    virtual void evaluateCursor(const QString &filePath,
                                int line,
                                int column,
                                const CodeModelUnsavedFiles &unsavedFiles,
                                const QStringList &arguments,
                                const std::shared_ptr<QString> &text);
    virtual bool cursorEvaluated();

    // The line ranges the preprocessor skips in the file, its include directives and its
    // functions (definitions), each list in line order. lineCount is the document's line
    // count: ranges are clipped to it.
    virtual void requestSkippedRanges(const CodeModelUnsavedFiles &unsavedFiles,
                                      const QStringList &arguments,
                                      const QString &filePath,
                                      int lineCount,
                                      const std::shared_ptr<CodeModelLineRanges> &skippedRanges,
                                      const std::shared_ptr<CodeModelNamedLines> &includes,
                                      const std::shared_ptr<CodeModelNamedLines> &functions);
    virtual bool skippedRangesArrived();

signals:
    // An answer has arrived and is in its lists; emitted on the GUI thread.
    void answered();
    // The model cannot work here (its parser could not be loaded) and answers every request
    // with nothing; the problem is a sentence for the user. Emitted once, on the GUI thread.
    void unavailable(const QString &problem);
};
