#pragma once

#include "clangcodemodel/clangrequest.h"
#include "codemodel/codemodel.h"

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ClangSession;

// The code model on libclang (Debian's libclang-14). Requests are worked on one at a time by
// a thread of its own, which owns every libclang object; the answers come back to the GUI
// thread and go into the callers' lists there (see CodeModel for the protocol). A cancel stops
// a parse on the way. The parses of the files that editors have open are kept, so that
// completion and the queries on those files do not parse their headers again.
//
// Made and destroyed on the GUI thread; the start-up registers one
// (startup/environmentstartup.cpp).
class ClangCodeModel : public CodeModel
{
    Q_OBJECT

public:
    // The code model. libclang is opened by its first request, on the worker; a libclang that
    // cannot be loaded (or make an index) answers every request with nothing and says why
    // once through unavailable().
    static std::unique_ptr<ClangCodeModel> create(QObject *parent = nullptr);
    // Stops a parse on the way and waits for the worker to end.
    ~ClangCodeModel() override;

    bool isBusy() const override;
    void cancel() override;
    void setHeld(bool held) override;

    void requestCompletions(const QString &filePath,
                            int line,
                            int column,
                            const CodeModelUnsavedFiles &unsavedFiles,
                            const QStringList &arguments,
                            const QString &prefix,
                            bool suggestWithoutPrefix,
                            bool includeMacros,
                            const std::shared_ptr<CodeModelCompletions> &results) override;
    bool completionPending() override;

    void queryReferences(const QStringList &arguments,
                         const QString &key,
                         const std::shared_ptr<CodeModelReferences> &references) override;
    bool referencesReady() override;

    void indexFile(const CodeModelUnsavedFiles &unsavedFiles,
                   const QStringList &arguments,
                   bool keepParse,
                   bool withDetails,
                   bool declarationsOnly,
                   const QString &filePath,
                   const std::shared_ptr<CodeModelSymbols> &symbols,
                   const std::shared_ptr<CodeModelDiagnostics> &diagnostics) override;
    bool indexReady() override;

    void
    queryCursorReferenced(const QString &filePath,
                          int line,
                          int column,
                          const CodeModelUnsavedFiles &unsavedFiles,
                          const QStringList &arguments,
                          bool definitionWanted,
                          const std::shared_ptr<std::optional<CodeModelCursor>> &answer) override;
    bool cursorReferencedReady() override;

    void evaluateCursor(const QString &filePath,
                        int line,
                        int column,
                        const CodeModelUnsavedFiles &unsavedFiles,
                        const QStringList &arguments,
                        const std::shared_ptr<QString> &text) override;
    bool cursorEvaluated() override;

    void requestSkippedRanges(const CodeModelUnsavedFiles &unsavedFiles,
                              const QStringList &arguments,
                              const QString &filePath,
                              int lineCount,
                              const std::shared_ptr<CodeModelLineRanges> &skippedRanges,
                              const std::shared_ptr<CodeModelNamedLines> &includes,
                              const std::shared_ptr<CodeModelNamedLines> &functions) override;
    bool skippedRangesArrived() override;

    // Why the model answers nothing (see unavailable()); empty while it works or has not
    // started.
    const QString &problem() const { return m_problem; }

private:
    explicit ClangCodeModel(QObject *parent);

    // Where the answer of a kind's outstanding request goes, held weakly.
    struct Pending
    {
        quint64 id = 0;
        bool answered = true;
        std::weak_ptr<CodeModelCompletions> completions;
        std::weak_ptr<CodeModelReferences> references;
        std::weak_ptr<CodeModelSymbols> symbols;
        std::weak_ptr<CodeModelDiagnostics> diagnostics;
        std::weak_ptr<std::optional<CodeModelCursor>> cursor;
        std::weak_ptr<QString> text;
        std::weak_ptr<CodeModelLineRanges> skippedRanges;
        std::weak_ptr<CodeModelNamedLines> includes;
        std::weak_ptr<CodeModelNamedLines> functions;
    };

    // Starts the worker thread, which opens libclang.
    void startWorker();
    void work(ClangSession &session);
    // A new request of the kind, which replaces the outstanding one of that kind.
    std::shared_ptr<ClangRequest> makeRequest(ClangRequest::Kind kind,
                                              const QString &filePath,
                                              const CodeModelUnsavedFiles &unsavedFiles,
                                              const QStringList &arguments);
    // Queues the request; pending holds where its answer goes.
    void send(const std::shared_ptr<ClangRequest> &request, Pending pending);
    // Moves the answers that have arrived into their lists.
    void deliver();
    bool isAnswered(ClangRequest::Kind kind);

    // Shared with the worker, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<ClangRequest>> m_queue;
    std::shared_ptr<ClangRequest> m_running;
    std::vector<ClangAnswer> m_finished;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;

    // The GUI thread's own.
    quint64 m_lastId = 0;
    bool m_held = false;
    QString m_problem;
    Pending m_pending[ClangRequest::KindCount];
};
