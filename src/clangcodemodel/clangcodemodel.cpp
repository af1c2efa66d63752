/*
 * Turns code model queries into requests for one worker thread and brings the answers back to the
 * model's own thread. A request method fills a ClangRequest and a Pending with the caller's
 * destinations; send queues the first and files the second under the request's kind. The worker
 * loop runs the request through the session and posts a call to deliver, which moves the results
 * into the destinations. Queue, running request, finished answers and stop flag are shared under
 * m_mutex, while the Pending table needs no lock because the worker never touches it.
 */
#include "clangcodemodel/clangcodemodel.h"

#include "clangcodemodel/clangsession.h"
#include "clangcodemodel/libclang.h"

#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <signal.h>

#include <utility>

namespace {

// What libclang gives the threads it parses on: deeply nested code recurses deeply.
const uint workerStackSize = 16 * 1024 * 1024;

} // namespace

std::unique_ptr<ClangCodeModel> ClangCodeModel::create(QObject *parent)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ClangCodeModel>(new ClangCodeModel(parent));
}

ClangCodeModel::ClangCodeModel(QObject *parent)
    : CodeModel(parent)
{}

ClangCodeModel::~ClangCodeModel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        if (m_running)
            m_running->cancelled = true;
    }
    // The stop flag was set under the mutex, so the worker either sees it before it sleeps or is
    // woken here.
    m_wake.notify_all();
    // The worker uses the mutex, the queue and this object until it returns, so the members may go
    // only after the wait. Without a first request there is no thread to wait for.
    if (m_thread)
        m_thread->wait();
}

// Holding only delays the start of the worker: once the thread exists, the flag changes nothing.
// Letting go starts it if requests were queued meanwhile; with an empty queue the next send does
// so.
void ClangCodeModel::setHeld(bool held)
{
    m_held = held;
    if (held || m_thread)
        return;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        waiting = !m_queue.empty();
    }
    if (waiting)
        startWorker();
}

void ClangCodeModel::startWorker()
{
    // libclang would parse on a thread of its own for every request, only to have a stack large
    // enough; the worker is that thread. (Those threads also end with an alternate signal stack
    // that libclang set up, which a sanitizer build cannot take down.)
    if (!qEnvironmentVariableIsSet("LIBCLANG_NOTHREADS"))
        qputenv("LIBCLANG_NOTHREADS", "1");
    m_thread.reset(QThread::create([this]() {
        // libclang gives the thread it parses on an alternate signal stack of its own; the
        // thread ends with the one it began with, which is what the C library (and a sanitizer)
        // takes down.
        stack_t original{};
        // With a null first argument sigaltstack changes nothing and just reports the current
        // stack.
        const bool hadStack = sigaltstack(nullptr, &original) == 0;
        {
            // The library is opened here, off the GUI thread, by the first request.
            ClangSession session;
            if (!session.isValid()) {
                // Copied into the posted call, since the session and this local may be gone when
                // it runs.
                const QString problem
                        = Libclang::instance().isLoaded()
                                  ? QStringLiteral("The C and C++ code model is off: "
                                                   "libclang could not make an index.")
                                  : Libclang::instance().problem();
                // Posted events of an object die with it, so this cannot outlive the model.
                QMetaObject::invokeMethod(
                        this,
                        [this, problem]() {
                            // Runs on the model's thread, so m_problem needs no lock.
                            m_problem = problem;
                            emit unavailable(problem);
                        },
                        Qt::QueuedConnection);
            }
            // Without an index every request is answered at once with nothing.
            work(session);
        }
        // The block above has ended, so the session is already destroyed, on the thread that made
        // it, when the first stack comes back.
        if (hadStack)
            sigaltstack(&original, nullptr);
    }));
    m_thread->setObjectName(QStringLiteral("code model"));
    // A stack size set after start would not affect the running thread.
    m_thread->setStackSize(workerStackSize);
    m_thread->start();
}

// Takes requests in queue order until told to stop. The lock is held to pick a request and to file
// its answer but not during the run, so the GUI thread can queue or cancel while a parse is under
// way.
void ClangCodeModel::work(ClangSession &session)
{
    for (;;) {
        std::shared_ptr<ClangRequest> request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is tested before sleeping, so requests queued before the thread got
            // here are not missed, and a spurious wake-up goes back to sleep. Stopping wins over
            // requests still queued.
            m_wake.wait(lock, [this]() { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            request = m_queue.front();
            m_queue.pop_front();
            // Set under the same lock as the removal from the queue, so isBusy sees no gap and a
            // cancel always finds the request in one place or the other.
            m_running = request;
        }
        ClangAnswer answer = session.run(*request);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running.reset();
            // cancel and send set the flag under this mutex too, so a request cancelled before
            // this point leaves no answer. The call posted below then finds nothing of it to
            // deliver.
            if (!request->cancelled.load())
                m_finished.push_back(std::move(answer));
        }
        // Posted events of an object die with it, so this cannot outlive the model.
        QMetaObject::invokeMethod(
                this, [this]() { deliver(); }, Qt::QueuedConnection);
    }
}

// Finished answers that deliver has not yet taken do not count as busy.
bool ClangCodeModel::isBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || !m_queue.empty();
}

// Drops work at all three stages: queued, running and finished but not delivered.
void ClangCodeModel::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        if (m_running)
            m_running->cancelled = true;
        m_finished.clear();
    }
    // A default Pending counts as answered, so after a cancel indexReady and the other polls
    // report an end, with the callers' containers left as they were.
    for (Pending &pending : m_pending)
        pending = Pending();
}

std::shared_ptr<ClangRequest> ClangCodeModel::makeRequest(ClangRequest::Kind kind,
                                                          const QString &filePath,
                                                          const CodeModelUnsavedFiles &unsavedFiles,
                                                          const QStringList &arguments)
{
    auto request = std::make_shared<ClangRequest>();
    // Ids begin at 1, which leaves 0 to a Pending that belongs to no request.
    request->id = ++m_lastId;
    request->kind = kind;
    request->filePath = filePath;
    request->arguments = arguments;
    for (const CodeModelUnsavedFile &file : unsavedFiles)
        request->unsavedFiles.append({file.fileName, file.contents.toUtf8()});
    return request;
}

// Keeps one outstanding request per kind. If index request 4 is running and 5 is queued when 6 is
// sent, 5 is erased, 4 is marked cancelled and 6 goes to the back of the queue; requests of other
// kinds keep their order.
void ClangCodeModel::send(const std::shared_ptr<ClangRequest> &request, Pending pending)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The request replaces the outstanding one of its kind, queued or under way.
        for (auto queued = m_queue.begin(); queued != m_queue.end();) {
            if ((*queued)->kind == request->kind)
                queued = m_queue.erase(queued);
            else
                ++queued;
        }
        if (m_running && m_running->kind == request->kind)
            m_running->cancelled = true;
        m_queue.push_back(request);
    }
    // The worker, and libclang with it, start with the first request, unless held.
    if (!m_thread && !m_held)
        startWorker();
    m_wake.notify_one();
    // Filing this after the wake-up is no race: deliver runs on this same thread, so even a very
    // quick answer cannot be looked up before send is done.
    pending.id = request->id;
    pending.answered = false;
    m_pending[request->kind] = std::move(pending);
}

// Reached both from the worker's posted call and from the polling methods; whichever comes first
// takes the answers and the other finds none.
void ClangCodeModel::deliver()
{
    std::vector<ClangAnswer> answers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out so that the lock is free again before answered() is emitted: a slot may send
        // a new request, which locks the same mutex.
        answers.swap(m_finished);
    }
    bool arrived = false;
    for (ClangAnswer &answer : answers) {
        Pending &pending = m_pending[answer.kind];
        // An answer can finish just before its request is replaced or cancelled. If 4 is already
        // in m_finished when 6 is sent, its id no longer matches and it is dropped here.
        if (pending.answered || pending.id != answer.id)
            continue;
        // lock gives null when the caller has let go of its list or this kind does not use the
        // field; that part is then discarded. Lists are appended to, while cursor and text are
        // overwritten.
        if (auto list = pending.completions.lock())
            *list += std::move(answer.completions);
        if (auto list = pending.references.lock())
            *list += std::move(answer.references);
        if (auto list = pending.symbols.lock())
            *list += std::move(answer.symbols);
        if (auto list = pending.diagnostics.lock())
            *list += std::move(answer.diagnostics);
        if (auto cursor = pending.cursor.lock())
            *cursor = std::move(answer.cursor);
        if (auto text = pending.text.lock())
            *text = std::move(answer.text);
        if (auto list = pending.skippedRanges.lock())
            *list += std::move(answer.skippedRanges);
        if (auto list = pending.includes.lock())
            *list += std::move(answer.includes);
        if (auto list = pending.functions.lock())
            *list += std::move(answer.functions);
        // Reset before the signal, so a slot that polls finds the request answered.
        pending = Pending();
        arrived = true;
    }
    // Several answers taken together are told by one signal, and a batch of outdated ones by none.
    if (arrived)
        emit answered();
}

// Delivering first lets a caller poll without waiting for the event loop, so answered() may be
// emitted from inside a poll. A kind that was never requested also reads as answered.
bool ClangCodeModel::isAnswered(ClangRequest::Kind kind)
{
    deliver();
    return m_pending[kind].answered;
}

void ClangCodeModel::requestCompletions(const QString &filePath,
                                        int line,
                                        int column,
                                        const CodeModelUnsavedFiles &unsavedFiles,
                                        const QStringList &arguments,
                                        const QString &prefix,
                                        bool suggestWithoutPrefix,
                                        bool includeMacros,
                                        const std::shared_ptr<CodeModelCompletions> &results)
{
    auto request = makeRequest(ClangRequest::Completions, filePath, unsavedFiles, arguments);
    request->line = line;
    request->column = column;
    request->text = prefix;
    // The flags are shared by the kinds and mean something different in each: flag1 is keepParse
    // for an index and definitionWanted for a cursor query.
    request->flag1 = suggestWithoutPrefix;
    request->flag2 = includeMacros;
    Pending pending;
    pending.completions = results;
    send(request, std::move(pending));
}

// The opposite sense of the other polls: true while the answer is still to come.
bool ClangCodeModel::completionPending()
{
    return !isAnswered(ClangRequest::Completions);
}

void ClangCodeModel::queryReferences(const QStringList &arguments,
                                     const QString &key,
                                     const std::shared_ptr<CodeModelReferences> &references)
{
    // This query names no file and passes no unsaved contents; the key travels in the text field,
    // which holds the prefix for completions.
    auto request = makeRequest(ClangRequest::References, QString(), {}, arguments);
    request->text = key;
    Pending pending;
    pending.references = references;
    send(request, std::move(pending));
}

bool ClangCodeModel::referencesReady()
{
    return isAnswered(ClangRequest::References);
}

void ClangCodeModel::indexFile(const CodeModelUnsavedFiles &unsavedFiles,
                               const QStringList &arguments,
                               bool keepParse,
                               bool withDetails,
                               bool declarationsOnly,
                               const QString &filePath,
                               const std::shared_ptr<CodeModelSymbols> &symbols,
                               const std::shared_ptr<CodeModelDiagnostics> &diagnostics)
{
    auto request = makeRequest(ClangRequest::Index, filePath, unsavedFiles, arguments);
    request->flag1 = keepParse;
    request->flag2 = withDetails;
    request->flag3 = declarationsOnly;
    // Callers may pass null for diagnostics: the request then does not ask for them, and deliver
    // skips the empty destination.
    request->wantDiagnostics = diagnostics != nullptr;
    Pending pending;
    pending.symbols = symbols;
    pending.diagnostics = diagnostics;
    send(request, std::move(pending));
}

bool ClangCodeModel::indexReady()
{
    return isAnswered(ClangRequest::Index);
}

void ClangCodeModel::queryCursorReferenced(
        const QString &filePath,
        int line,
        int column,
        const CodeModelUnsavedFiles &unsavedFiles,
        const QStringList &arguments,
        bool definitionWanted,
        const std::shared_ptr<std::optional<CodeModelCursor>> &answer)
{
    auto request = makeRequest(ClangRequest::Cursor, filePath, unsavedFiles, arguments);
    request->line = line;
    request->column = column;
    request->flag1 = definitionWanted;
    Pending pending;
    pending.cursor = answer;
    send(request, std::move(pending));
}

bool ClangCodeModel::cursorReferencedReady()
{
    return isAnswered(ClangRequest::Cursor);
}

// Has a kind of its own, so an evaluation and a queryCursorReferenced at the same position do not
// displace each other.
void ClangCodeModel::evaluateCursor(const QString &filePath,
                                    int line,
                                    int column,
                                    const CodeModelUnsavedFiles &unsavedFiles,
                                    const QStringList &arguments,
                                    const std::shared_ptr<QString> &text)
{
    auto request = makeRequest(ClangRequest::Evaluation, filePath, unsavedFiles, arguments);
    request->line = line;
    request->column = column;
    Pending pending;
    pending.text = text;
    send(request, std::move(pending));
}

bool ClangCodeModel::cursorEvaluated()
{
    return isAnswered(ClangRequest::Evaluation);
}

// One request fills three containers. deliver handles them in one pass, so once
// skippedRangesArrived returns true no part is still on its way.
void ClangCodeModel::requestSkippedRanges(const CodeModelUnsavedFiles &unsavedFiles,
                                          const QStringList &arguments,
                                          const QString &filePath,
                                          int lineCount,
                                          const std::shared_ptr<CodeModelLineRanges> &skippedRanges,
                                          const std::shared_ptr<CodeModelNamedLines> &includes,
                                          const std::shared_ptr<CodeModelNamedLines> &functions)
{
    auto request = makeRequest(ClangRequest::SkippedRanges, filePath, unsavedFiles, arguments);
    request->lineCount = lineCount;
    Pending pending;
    pending.skippedRanges = skippedRanges;
    pending.includes = includes;
    pending.functions = functions;
    send(request, std::move(pending));
}

bool ClangCodeModel::skippedRangesArrived()
{
    return isAnswered(ClangRequest::SkippedRanges);
}
