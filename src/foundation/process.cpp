/*
 * Turns an argument vector into a running child and its raw pipe bytes into lines. start() opens
 * the redirection files and launches the child; a waiting run loops there over readPipes() and
 * idle(), while an asynchronous one is driven by the owner calling readOutput() until it returns
 * false. Both ways pass bytes through deliver(), which writes to a redirection file or splits
 * lines for output(), and finish with flush(). The subclasses differ in what they do with a line
 * and in how they spend the wait.
 */
#include "foundation/process.h"

#include "foundation/projectloadprogressinterface.h"
#include "platform/childprocess.h"
#include "platform/monotonicclock.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

namespace {

// Children take their arguments as UTF-8, the encoding of file names and texts here.
QList<QByteArray> processArguments(const QStringList &arguments)
{
    QList<QByteArray> result;
    result.reserve(arguments.size());
    for (const QString &argument : arguments)
        result.append(argument.toUtf8());
    return result;
}

FILE *openRedirection(const QByteArray &name, const QByteArray &workingDirectory, bool append)
{
    // A relative name "log" with working directory "/w" opens "/w/log"; with no working directory
    // it is taken in our own current directory.
    const QByteArray path = name.startsWith('/') || workingDirectory.isEmpty()
                                    ? name
                                    : workingDirectory + '/' + name;
    // Not inherited by other children ("e").
    return std::fopen(path.constData(), append ? "abe" : "wbe");
}

} // namespace

Process::Process() = default;

Process::~Process()
{
    closeRedirections();
}

void Process::idle()
{
    Platform::sleepMilliseconds(1);
}

// The whole argument must equal an operator: ">" matches, ">log" is an ordinary argument.
bool Process::isRedirectionOperator(const QByteArray &argument)
{
    static const char *const operators[] = {">", "1>", ">>", "1>>", "2>", "2>>", "&>", "&>>"};
    for (const char *op : operators) {
        if (argument == op)
            return true;
    }
    return false;
}

// Cuts at the first operator and takes the tail whole. {"cc", "a.c", ">", "log", "-v"} leaves
// {"cc", "a.c"} and returns {">", "log", "-v"}, whose unpaired "-v" openRedirections() then
// ignores.
QList<QByteArray> Process::takeRedirections(QList<QByteArray> &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (isRedirectionOperator(arguments.at(i))) {
            const QList<QByteArray> redirections = arguments.mid(i);
            arguments.erase(arguments.begin() + i, arguments.end());
            return redirections;
        }
    }
    return QList<QByteArray>();
}

void Process::openRedirections(const QList<QByteArray> &redirections,
                               const QByteArray &workingDirectory)
{
    // A trailing operator without a file name is ignored; a file that cannot be opened stays
    // unopened, so a later redirection of the same stream may still take effect.
    for (int i = 0; i + 1 < redirections.size(); i += 2) {
        const QByteArray &op = redirections.at(i);
        const QByteArray &name = redirections.at(i + 1);
        // The first file opened for a stream keeps it: a later operator for that stream is skipped
        // without opening, and so without truncating, its file. The combined operators need both
        // streams still free.
        if (!m_output.file && (op == ">" || op == "1>")) {
            m_output.file = openRedirection(name, workingDirectory, false);
        } else if (!m_output.file && (op == ">>" || op == "1>>")) {
            m_output.file = openRedirection(name, workingDirectory, true);
        } else if (!m_error.file && op == "2>") {
            m_error.file = openRedirection(name, workingDirectory, false);
        } else if (!m_error.file && op == "2>>") {
            m_error.file = openRedirection(name, workingDirectory, true);
        } else if (!m_output.file && !m_error.file && (op == "&>" || op == "&>>")) {
            m_output.file = openRedirection(name, workingDirectory, op == "&>>");
            m_error.file = m_output.file;
        }
    }
}

void Process::closeRedirections()
{
    if (m_output.file)
        std::fclose(m_output.file);
    // After "&>" both streams hold the same FILE, which must be closed only once.
    if (m_error.file && m_error.file != m_output.file)
        std::fclose(m_error.file);
    // Cleared pointers make a repeated call harmless; start(), flush() and the destructor all call
    // this.
    m_output.file = nullptr;
    m_error.file = nullptr;
}

int Process::start(const QList<QByteArray> &arguments,
                   bool wait,
                   const QByteArray &workingDirectory,
                   bool captureOutput,
                   bool captureError,
                   const QList<QByteArray> &redirections)
{
    // Must come before the streams are reset, since overwriting them would lose the FILE pointers
    // of an earlier run unclosed.
    closeRedirections();
    m_output = Stream();
    m_error = Stream();
    openRedirections(redirections, workingDirectory);
    if (arguments.isEmpty()) {
        closeRedirections();
        return -1;
    }

    QList<QByteArray> argv = arguments;
    // A program named from above the working directory is found relative to it.
    if (argv.first().startsWith("..") && !workingDirectory.isEmpty())
        argv.first().prepend(workingDirectory + '/');
    // Capture is all or nothing: asking for just one stream captures neither.
    const bool capture = captureOutput && captureError;
    // Declared outside the condition because its address is handed to the child's start() below.
    QList<QByteArray> environment;
    if (!m_environment.isEmpty())
        environment = Platform::ChildProcess::environmentWith(m_environment);

    m_child = std::make_unique<Platform::ChildProcess>();
    m_child->setOwnProcessGroup(m_ownProcessGroup);
    if (!m_child->start(argv,
                        workingDirectory,
                        capture,
                        m_environment.isEmpty() ? nullptr : &environment)) {
        m_child.reset();
        closeRedirections();
        return -1;
    }
    // The child and any redirection files stay open from here until readOutput() sees the end.
    if (!wait)
        return 0;

    int exitCode = -1;
    if (!capture) {
        exitCode = m_child->waitForEnd();
    } else {
        // The pipes are emptied on every pass, because a child that fills a pipe nobody reads
        // would block and never end.
        for (;;) {
            readPipes();
            idle();
            if (m_child->hasEnded(exitCode))
                break;
        }
        // The child may have written between the last read and its end; without this pass those
        // bytes would be lost.
        readPipes();
    }
    m_child.reset();
    flush();
    return exitCode;
}

// exitCode is left untouched while the result is true. The call that finds the child ended
// releases it, so a further call gives false with -1.
bool Process::readOutput(int &exitCode)
{
    if (!m_child) {
        exitCode = -1;
        return false;
    }
    readPipes();
    int code = -1;
    if (!m_child->hasEnded(code))
        return true;
    readPipes();
    m_child.reset();
    flush();
    exitCode = code;
    return false;
}

QList<int> Process::pipeDescriptors() const
{
    QList<int> descriptors;
    if (!m_child)
        return descriptors;
    for (auto stream :
         {Platform::ChildProcess::StandardOutput, Platform::ChildProcess::StandardError}) {
        const int descriptor = m_child->descriptor(stream);
        if (descriptor >= 0)
            descriptors << descriptor;
    }
    return descriptors;
}

// The child is not released here: readOutput() must still be called to collect the remaining
// output and the exit code.
int Process::terminate()
{
    if (!m_child)
        return ESRCH;
    const int error = m_child->kill();
    return error == 0 ? 1 : error;
}

// Needs a child. Standard output is drained before standard error, so the order in which the child
// interleaved the two is not kept.
void Process::readPipes()
{
    QByteArray bytes;
    m_child->readAvailable(Platform::ChildProcess::StandardOutput, bytes);
    if (!bytes.isEmpty())
        deliver(true, bytes);
    bytes.clear();
    m_child->readAvailable(Platform::ChildProcess::StandardError, bytes);
    if (!bytes.isEmpty())
        deliver(false, bytes);
}

void Process::deliver(bool standardOutput, const QByteArray &bytes)
{
    Stream &stream = standardOutput ? m_output : m_error;
    // A redirected stream is written byte for byte, with no line splitting and no call to
    // output().
    if (stream.file) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream.file);
        return;
    }
    stream.buffer.append(bytes);
    char *data = stream.buffer.data();
    const int size = stream.buffer.size();
    for (int i = stream.consumed; i < size; ++i) {
        // The flag outlives the call, so a CR LF pair split between two reads still ends one line:
        // "a\r" delivers "a", and a following "\nb" drops the line feed and keeps "b" as the
        // unfinished line.
        if (stream.skipLineFeed) {
            stream.skipLineFeed = false;
            // The line feed of a CR LF pair; any other byte after a CR starts the next line.
            if (data[i] == '\n') {
                stream.consumed = i + 1;
                continue;
            }
        }
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        // Terminating the line in place lets output() get a pointer into the buffer, good only
        // during that call. "a\n\n" delivers "a" and then an empty line.
        data[i] = '\0';
        output(standardOutput, data + stream.consumed);
        stream.consumed = i + 1;
        stream.skipLineFeed = c == '\r';
    }
    // Delivered lines are not kept: the buffer holds only the unfinished line.
    stream.buffer.remove(0, stream.consumed);
    stream.consumed = 0;
}

// Delivers a last line that had no line end, then resets both streams so that a pending CR cannot
// affect later input.
void Process::flush()
{
    for (Stream *stream : {&m_output, &m_error}) {
        if (stream->consumed < stream->buffer.size()) {
            const QByteArray rest = stream->buffer.mid(stream->consumed);
            output(stream == &m_output, rest.constData());
        }
        stream->buffer.clear();
        stream->consumed = 0;
        stream->skipLineFeed = false;
    }
    closeRedirections();
}

QTxProcess::QTxProcess(QStringList *outputLines, QStringList *errorLines)
    : m_outputLines(outputLines)
    , m_errorLines(errorLines)
{}

void QTxProcess::output(bool standardOutput, const char *line)
{
    if (QStringList *lines = standardOutput ? m_outputLines : m_errorLines)
        lines->append(QString::fromUtf8(line));
}

// The command runs to its end inside the constructor, so the overrides reached are those of this
// class, not of a class derived from it. m_handler must be set before start(), which calls both of
// them; a null handler just means no reports.
ProjectSystemProcess::ProjectSystemProcess(ProjectLoadProgressInterface *handler,
                                           const QStringList &arguments,
                                           const QString &workingDirectory,
                                           const QStringList &environment)
    : m_handler(handler)
{
    // The settings reach the command only, never our own environment.
    QList<QByteArray> settings;
    for (const QString &setting : environment)
        settings.append(setting.toUtf8());
    setChildEnvironment(settings);
    if (m_handler)
        m_handler->beginGroup(arguments.join(QLatin1Char(' ')), 1);
    exitCode = start(
            processArguments(arguments), true, QFile::encodeName(workingDirectory), true, true);
    if (m_handler)
        m_handler->endGroup();
}

// Both streams are reported alike.
void ProjectSystemProcess::output(bool standardOutput, const char *line)
{
    if (m_handler)
        m_handler->reportMessage(QString::fromUtf8(line));
}

void ProjectSystemProcess::idle()
{
    if (m_handler)
        m_handler->idle();
    // Processing events returns at once; the pause keeps the wait from spinning.
    Process::idle();
}

// Output is captured although unwanted, which keeps it off our own standard output and error. The
// exit code is not kept.
VCSProcess::VCSProcess(const QStringList &arguments)
{
    start(processArguments(arguments), true, QByteArray(), true, true);
}

void VCSProcess::output(bool standardOutput, const char *line) {}

void VCSProcess::idle()
{
    // Painting and timers go on, but user input waits in the queue, so a click cannot start
    // something else in the middle of the command.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Process::idle();
}

int runProcess(const QStringList &arguments,
               bool wait,
               const QString &workingDirectory,
               QStringList *outputLines,
               QStringList *errorLines)
{
    QTxProcess process(outputLines, errorLines);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    if (wait)
        return process.start(processArguments(arguments), true, directory, true, true);
    // Nothing is captured because process is gone on return and nobody would read the pipes; the
    // line lists stay untouched.
    return process.start(processArguments(arguments), false, directory, false, false);
}
