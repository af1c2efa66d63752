/*
 * Drives the git command-line program and turns its output into file states, folder listings and
 * branch names. claimsDirectory finds a working tree, connect adopts it, and connected() is the
 * gate for work that needs one. Apart from the configuration listing, git is started through
 * run(), which adds the guards and the login and records the command and its error; runChecked()
 * wraps it for commands that may change something and then drops the status cache. queryStatus
 * fills that cache and fileStatus reads it, under m_cacheMutex, which guards nothing else. Between
 * beginBatch and endBatch, commits and updates are only noted.
 */
#include "output/sourcecontrol/gitclient.h"

#include "output/sourcecontrol/sourcecontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <utility>

namespace {

QString decoded(const QByteArray &path)
{
    return QFile::decodeName(path);
}

// A pathspec that git takes literally, whatever characters the name holds.
QString literalPath(const QString &path)
{
    return QStringLiteral(":(literal)") + (path.isEmpty() ? QStringLiteral(".") : path);
}

// Gives the folder part of a path inside the tree, and an empty string for a name at the top.
// Loops that climb the folders count on that as their last step: "a/b/c.txt" gives "a/b", then
// "a", then "".
QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Serves the command text shown to the user; the process gets its arguments as a list and needs no
// quoting. A quote inside is closed, escaped and opened again, so it's becomes 'it'\''s'.
QString quotedArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[\\s'\"]"))))
        return argument;
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// With -z git ends each entry with a zero byte, so splitting "a\0b\0" leaves an empty third part,
// which is dropped here. Empty output gives an empty list, and empty parts in the middle stay, so
// fields that come in pairs keep their positions.
QList<QByteArray> zeroSeparated(const QByteArray &bytes)
{
    QList<QByteArray> parts = bytes.split('\0');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// The first character of the code is the state in the index, the second the state in the working
// tree: "MM" gives both phrases, " M" only the second. An unchanged file has an empty code, and
// its text is empty too unless it is behind upstream.
QString describe(const QByteArray &code, int flags)
{
    if (flags & SourceControlStatus::Conflict)
        return QStringLiteral("Conflict");
    QStringList parts;
    if (code.size() == 2 && code.at(0) != ' ' && code.at(0) != '?')
        parts << QStringLiteral("staged");
    if (code.size() == 2 && code.at(1) != ' ')
        parts << QStringLiteral("changed in the working tree");
    if (flags & SourceControlStatus::UpdateAvailable)
        parts << QStringLiteral("behind upstream");
    return parts.join(QStringLiteral(", "));
}

// Settings that name a program git may start. When the repository's own configuration (or a
// file it includes) sets one, each run overrides it with the user's own value, or with the
// neutral one when the user set none: a repository folder from elsewhere must not make us
// run its programs. Patterns use '*' for one name part.
struct ProgramSetting
{
    // Patterns are written in lower case, because configurationGuards lowers the keys before it
    // looks them up.
    const char *pattern;
    const char *neutral;
};

const ProgramSetting programSettings[] = {
        {"core.fsmonitor", "false"},
        {"core.sshcommand", "ssh"},
        {"core.askpass", ""},
        {"core.gitproxy", ""},
        {"core.pager", "cat"},
        {"core.editor", ":"},
        {"core.alternaterefscommand", ""},
        {"diff.external", ""},
        {"diff.*.command", ""},
        {"diff.*.textconv", ""},
        {"filter.*.clean", ""},
        {"filter.*.smudge", ""},
        {"filter.*.process", ""},
        {"merge.*.driver", "false"},
        {"credential.helper", ""},
        {"credential.*.helper", ""},
        {"gpg.program", "gpg"},
        {"gpg.openpgp.program", "gpg"},
        {"gpg.x509.program", "gpgsm"},
        {"gpg.ssh.program", "ssh-keygen"},
        {"remote.*.uploadpack", "git-upload-pack"},
        {"remote.*.receivepack", "git-receive-pack"},
        {"protocol.ext.allow", "never"},
        {"sequence.editor", ":"},
        {"pager.*", "false"},
};

// The entry of a setting that names a program, or null.
const ProgramSetting *programSetting(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    for (const ProgramSetting &setting : programSettings) {
        // For example diff.my.tool.command has four parts and still matches diff.*.command through
        // its first and last.
        const QStringList pattern = QString::fromLatin1(setting.pattern).split(QLatin1Char('.'));
        // A subsection may hold dots: the first and the last parts decide.
        const bool inSubsection = pattern.size() == 3 && parts.size() >= 3
                                  && parts.first() == pattern.at(0)
                                  && parts.last() == pattern.at(2);
        // The two-part wildcard takes any name of its section: pager.log matches pager.*. An entry
        // without a wildcard, such as core.editor, matches by plain equality.
        const bool anyName = pattern.size() == 2 && pattern.at(1) == QLatin1String("*")
                             && parts.size() == 2 && parts.first() == pattern.at(0);
        if (inSubsection || anyName || pattern == parts)
            return &setting;
    }
    return nullptr;
}

bool namesProgram(const QString &key)
{
    return programSetting(key) != nullptr;
}

// A key without an entry gives an empty string, just as an entry with an empty neutral value does;
// namesProgram is what tells the two apart.
QString neutralValue(const QString &key)
{
    const ProgramSetting *setting = programSetting(key);
    return setting ? QString::fromLatin1(setting->neutral) : QString();
}

// Settings where every value counts (a list): an empty value first clears the list.
bool isList(const QString &key)
{
    return key.startsWith(QLatin1String("credential.")) || key == QLatin1String("core.gitproxy");
}

// Git starts this script with its prompt as the first argument and reads the answer from its
// output. The answers come from the environment that run() sets, so neither name nor password is
// written to the file.
const char askPassScript[] = "#!/bin/sh\n"
                             "case \"$1\" in\n"
                             "Username*) printf '%s\\n' \"$AMBREL_GIT_USER\" ;;\n"
                             "*) printf '%s\\n' \"$AMBREL_GIT_PASSWORD\" ;;\n"
                             "esac\n";

} // namespace

GitClient::GitClient() = default;
GitClient::~GitClient() = default;

QString GitClient::redactCredentials(const QString &text)
{
    // The match covers what stands between "://" and "@" and stops at a slash, so the scheme and
    // the host remain and an "@" further along the path is left alone.
    static const QRegularExpression credentials(QStringLiteral("(\\w+://)[^/@\\s]+@"));
    QString redacted = text;
    redacted.replace(credentials, QStringLiteral("\\1"));
    return redacted;
}

void GitClient::makeAskPass()
{
    // One script serves the client for its lifetime. QTemporaryDir deletes its folder when
    // destroyed, which is why it is kept as a member beside the path.
    if (!m_askPass.isEmpty())
        return;
    m_askPassDirectory = std::make_unique<QTemporaryDir>();
    if (!m_askPassDirectory->isValid())
        return;
    // Only the owner may enter the folder or run the script in it.
    QFile::setPermissions(m_askPassDirectory->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = m_askPassDirectory->filePath(QStringLiteral("askpass"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return;
    script.write(askPassScript);
    // Closing writes out what QFile still buffers, so the script is complete before git can start
    // it.
    script.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    // The path is set last: after an early return above it is still empty, run() goes on without
    // the script, and the next run with a login tries again.
    m_askPass = path;
}

QProcessEnvironment GitClient::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes git fail instead of asking at a terminal. run() waits without a time limit, so a
    // prompt nobody can answer would block it for good.
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Keeps git's messages in English, which identityMissing needs for the phrases it looks for.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Inherited values of these two would point git at another repository than the one the
    // process's working directory is in.
    environment.remove(QStringLiteral("GIT_DIR"));
    environment.remove(QStringLiteral("GIT_WORK_TREE"));
    // No pager and no editor: nobody reads or types at git's terminal here.
    environment.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral(":"));
    environment.insert(QStringLiteral("GIT_SEQUENCE_EDITOR"), QStringLiteral(":"));
    // Settings passed to a git of ours through the environment would bypass the guards.
    environment.remove(QStringLiteral("GIT_CONFIG_PARAMETERS"));
    environment.remove(QStringLiteral("GIT_CONFIG_COUNT"));
    return environment;
}

// Lists the configuration with the scope of each entry and builds "-c key=value" options from it,
// since values on the command line override those in files. The options belong before git's
// subcommand. With hooks false, git is pointed away from any hook. The call has a second result,
// m_uploadPack, so run() must call it before it looks at that member.
QStringList GitClient::configurationGuards(const QString &directory, bool hooks)
{
    // Reading the configuration starts no program; includes are followed, so that a file the
    // repository includes counts as the repository's.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(directory);
    process.start(m_program,
                  {QStringLiteral("config"),
                   QStringLiteral("--show-scope"),
                   QStringLiteral("--includes"),
                   QStringLiteral("--list"),
                   QStringLiteral("-z")});
    // Cleared before any return, so that a value found for one directory does not carry over to a
    // run in another.
    m_uploadPack.clear();
    QStringList guards;
    if (!hooks)
        guards << QStringLiteral("-c") << QStringLiteral("core.hooksPath=/dev/null");
    // This pair has to stay the last one added before the listing is read: when the user has an
    // fsmonitor of their own, the two removeLast calls below take exactly these two entries away.
    guards << QStringLiteral("-c") << QStringLiteral("core.fsmonitor=false");
    // When git cannot start, the basic guards are enough: run() then fails to start it as well and
    // reports the error.
    if (!process.waitForStarted(-1))
        return guards;
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // Entries are "scope\0key\nvalue\0", in the order git reads them.
    const QList<QByteArray> fields = zeroSeparated(process.readAllStandardOutput());
    QHash<QString, QStringList> user;
    QStringList repository;
    bool userFsmonitor = false;
    // Scope and entry alternate, hence the step of two; the test on i + 1 drops a scope left
    // without an entry.
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray scope = fields.at(i);
        const QByteArray &entry = fields.at(i + 1);
        // Only the first line break separates key and value, as a value may hold more of them. An
        // entry without one is a key written without a value.
        const int newline = entry.indexOf('\n');
        const QString key = QString::fromUtf8(newline < 0 ? entry : entry.left(newline)).toLower();
        const QString value = newline < 0 ? QString() : QString::fromUtf8(entry.mid(newline + 1));
        // These two scopes belong to the repository. Its keys are collected once each, because one
        // override per key is enough, while the user's values are all kept in reading order so
        // that the last one, or the whole list, can be restored.
        const bool ours = scope == "local" || scope == "worktree";
        // The hooks path has no entry in the table of program settings, so it is collected before
        // the table is consulted.
        if (key == QLatin1String("core.hookspath")) {
            if (ours && !repository.contains(key))
                repository << key;
            else if (!ours)
                user[key] << value;
            continue;
        }
        if (!namesProgram(key) && key != QLatin1String("protocol.allow"))
            continue;
        if (ours) {
            if (!repository.contains(key))
                repository << key;
        } else if (scope == "system" || scope == "global") {
            user[key] << value;
            if (key == QLatin1String("core.fsmonitor"))
                userFsmonitor = true;
        }
    }
    // The user's own fsmonitor stays.
    if (userFsmonitor) {
        guards.removeLast();
        guards.removeLast();
    }
    for (const QString &key : std::as_const(repository)) {
        if (key == QLatin1String("core.hookspath")) {
            // Without hooks the guard at the head of the list already points the path to
            // /dev/null.
            if (!hooks)
                continue;
            const QStringList values = user.value(key);
            guards << QStringLiteral("-c")
                   << QStringLiteral("core.hooksPath=")
                              + (values.isEmpty() ? QStringLiteral("/dev/null") : values.last());
            continue;
        }
        if (key == QLatin1String("protocol.allow")) {
            // The repository may not open the external transport for itself.
            if (!user.contains(QStringLiteral("protocol.ext.allow")))
                guards << QStringLiteral("-c") << QStringLiteral("protocol.ext.allow=never");
            continue;
        }
        const QStringList values = user.value(key);
        if (key.startsWith(QLatin1String("remote."))
            && key.endsWith(QLatin1String(".uploadpack"))) {
            // The first value read wins here, so no -c can replace the repository's: fetch and
            // pull name the program themselves.
            m_uploadPack = values.isEmpty() ? neutralValue(key) : values.last();
            continue;
        }
        if (isList(key)) {
            // The empty value clears the list and the user's values are then added back in their
            // order. With "store" as the user's only credential.helper this gives
            // "credential.helper=" followed by "credential.helper=store".
            guards << QStringLiteral("-c") << key + QLatin1Char('=');
            for (const QString &value : values)
                guards << QStringLiteral("-c") << key + QLatin1Char('=') + value;
            continue;
        }
        // The user's fsmonitor is stated again because the repository sets one too; values cannot
        // be empty here, as the flag is set in the step that stores a value. Without a user's
        // value the "false" guard from the start still stands, so nothing is added. For other
        // keys, a repository that sets core.editor yields "core.editor=:" when the user set none.
        if (key == QLatin1String("core.fsmonitor") && userFsmonitor)
            guards << QStringLiteral("-c") << key + QLatin1Char('=') + values.last();
        else if (key != QLatin1String("core.fsmonitor"))
            guards << QStringLiteral("-c")
                   << key + QLatin1Char('=')
                              + (values.isEmpty() ? neutralValue(key) : values.last());
    }
    return guards;
}

// Runs one git command and blocks until it ends. An empty directory means the connected root. Each
// call overwrites m_lastCommand and m_lastError, so a caller that wants the error of a run must
// read it before the next one.
GitClient::Result
GitClient::run(const QStringList &arguments, const QByteArray &input, const QString &directory)
{
    Result result;
    QProcess process;
    QProcessEnvironment environment = this->environment();
    // The login goes through the environment rather than the arguments, so it does not become part
    // of the command line or of m_lastCommand.
    if (!m_login.user.isEmpty() || !m_login.password.isEmpty()) {
        makeAskPass();
        if (!m_askPass.isEmpty()) {
            environment.insert(QStringLiteral("GIT_ASKPASS"), m_askPass);
            environment.insert(QStringLiteral("AMBREL_GIT_USER"), QString::fromUtf8(m_login.user));
            environment.insert(QStringLiteral("AMBREL_GIT_PASSWORD"),
                               QString::fromUtf8(m_login.password));
        }
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory.isEmpty() ? m_root : directory);
    QStringList shown;
    shown << QStringLiteral("git");
    for (const QString &argument : arguments)
        shown << quotedArgument(argument);
    // Built from the caller's arguments before the guards are added, so the user sees the plain
    // command.
    m_lastCommand = redactCredentials(shown.join(QLatin1Char(' ')));
    // m_runningCommand is true only while runChecked is at work; the queries, which call run()
    // directly, go without hooks.
    QStringList guarded = configurationGuards(process.workingDirectory(), m_runningCommand);
    guarded << QStringLiteral("--no-pager") << arguments;
    // The index of the subcommand. With four guard entries, "--no-pager" and the arguments
    // "fetch", "--prune" the list holds 7 entries, so 7 - 2 = 5 is "fetch", and the option goes in
    // at 6, behind it.
    const int command = guarded.size() - int(arguments.size());
    if (!m_uploadPack.isEmpty() && !arguments.isEmpty()
        && (arguments.first() == QLatin1String("fetch")
            || arguments.first() == QLatin1String("pull")))
        guarded.insert(command + 1, QStringLiteral("--upload-pack=") + m_uploadPack);
    process.start(m_program, guarded);
    if (!process.waitForStarted(-1)) {
        m_lastError = process.errorString();
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // Closing the input tells git that nothing more comes; a command that reads its paths from
    // standard input would otherwise wait for ever.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    // A process that crashed counts as failed whatever its exit code says.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Warnings of a successful command are kept too, and a silent success clears the previous
    // error. A failure that printed nothing gets a text of its own below, such as "exit code 1".
    m_lastError = redactCredentials(QString::fromUtf8(result.errors).trimmed());
    if (!result.ok && m_lastError.isEmpty())
        m_lastError = process.exitStatus() == QProcess::NormalExit
                              ? QStringLiteral("exit code %1").arg(process.exitCode())
                              : process.errorString();
    return result;
}

// The route for commands that act on the tree. Status is purged after a failure too, because a
// command may have done part of its work before it stopped.
bool GitClient::runChecked(const QStringList &arguments, const QByteArray &input)
{
    if (!connected())
        return false;
    // A command the user gave runs the hooks the user's own settings name.
    m_runningCommand = true;
    const bool ok = run(arguments, input).ok;
    m_runningCommand = false;
    // The command may have changed files, the index or the branch: what the last queries
    // found is no longer at hand, so refreshed rows ask git again.
    purgeStatus();
    return ok;
}

// Returns false so that a caller can record the error and leave in one statement. An empty command
// means that the failure came before any command was run.
bool GitClient::fail(const QString &command, const QString &error)
{
    m_lastCommand = command;
    m_lastError = error;
    return false;
}

bool GitClient::connected()
{
    if (!m_root.isEmpty())
        return true;
    return fail(QString(), QStringLiteral("Not connected to a git working tree"));
}

bool GitClient::claimsDirectory(const QByteArray &directory, QList<QByteArray> &information)
{
    const QString folder = decoded(directory);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(QString(), QStringLiteral("No such folder: ") + folder);
    // The folder is passed along because m_root may be unset or name another tree at this point.
    // Git answers with the top of the tree, so a subfolder claims the whole tree that holds it.
    const Result top = run(
            {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, QByteArray(), folder);
    if (!top.ok)
        return false;
    m_claimedRoot = QString::fromUtf8(top.output).trimmed();
    // A tree without such a remote makes this command fail; that is no reason to refuse the claim,
    // and the second entry below is then empty.
    const Result remote = run({QStringLiteral("config"),
                               QStringLiteral("--get"),
                               QStringLiteral("remote.origin.url")},
                              QByteArray(),
                              m_claimedRoot);
    information = {QFile::encodeName(m_claimedRoot),
                   redactCredentials(QString::fromUtf8(remote.output).trimmed()).toUtf8(),
                   QByteArray()};
    return true;
}

bool GitClient::loadLogin(SourceControlLogin &login)
{
    // Nothing is stored: git's own credential helpers keep what the user chose to keep.
    login = SourceControlLogin();
    return false;
}

bool GitClient::connect(const SourceControlLogin &login, QList<QByteArray> &information)
{
    if (m_claimedRoot.isEmpty())
        return fail(QString(), QStringLiteral("No git working tree was claimed"));
    // Root and login are set before the next run, which takes its directory and credentials from
    // them.
    m_root = m_claimedRoot;
    m_login = login;
    const Result remote = run({QStringLiteral("config"),
                               QStringLiteral("--get"),
                               QStringLiteral("remote.origin.url")});
    information = {QFile::encodeName(m_root),
                   redactCredentials(QString::fromUtf8(remote.output).trimmed()).toUtf8(),
                   QByteArray()};
    return true;
}

void GitClient::disconnect()
{
    // The claimed root is kept, so connect can take up the same tree again without another claim.
    m_root.clear();
    m_login = SourceControlLogin();
    purgeStatus();
}

void GitClient::purgeStatus()
{
    // Both containers are emptied under one lock. A folder still marked as queried without its
    // entries would make fileStatus answer that its files are unknown, instead of that nobody has
    // asked yet.
    QMutexLocker locker(&m_cacheMutex);
    m_status.clear();
    m_queried.clear();
}

// The result says whether the cache covers the file, not whether git knows it. A query covers all
// that lies below its folder, so any queried ancestor will do: for "a/b/c.txt" the folders "a/b",
// "a" and "" are tried in turn.
bool GitClient::fileStatus(const QByteArray &path, ProviderFileStatus *answer)
{
    const QString file = decoded(path);
    QMutexLocker locker(&m_cacheMutex);
    bool atHand = false;
    for (QString folder = directoryOf(file);; folder = directoryOf(folder)) {
        if (m_queried.contains(folder)) {
            atHand = true;
            break;
        }
        if (folder.isEmpty())
            break;
    }
    if (!atHand)
        return false;
    // A covered file without an entry gets a default-made status, which is how an untracked file
    // shows.
    if (answer)
        *answer = m_status.value(file);
    return true;
}

// Asks about the whole folder that holds the path, so one query answers for its neighbours and
// subfolders as well. The tracked files come first, the local changes are laid over them, and the
// upstream changes over both. When either of the first two commands fails, the cache stays as it
// was.
bool GitClient::queryStatus(const QByteArray &path)
{
    if (!connected())
        return false;
    const QString folder = directoryOf(decoded(path));
    const QString folderPattern = literalPath(folder);
    QHash<QString, ProviderFileStatus> found;

    const Result tracked = run({QStringLiteral("ls-files"),
                                QStringLiteral("-z"),
                                QStringLiteral("--"),
                                folderPattern});
    if (!tracked.ok)
        return false;
    // An unchanged file does not appear in the output of git status, so this list is what makes it
    // known.
    for (const QByteArray &name : zeroSeparated(tracked.output)) {
        ProviderFileStatus &status = found[QString::fromUtf8(name)];
        status.flags = SourceControlStatus::Known;
        status.baseRevision = status.headRevision = QStringLiteral("HEAD");
    }

    // The first argument is an option of git itself and has to precede the subcommand. It keeps
    // status from taking the index lock just to store refreshed file times, which could get in the
    // way of another git command.
    const Result changes = run({QStringLiteral("--no-optional-locks"),
                                QStringLiteral("status"),
                                QStringLiteral("--porcelain=v1"),
                                QStringLiteral("-z"),
                                QStringLiteral("--untracked-files=all"),
                                QStringLiteral("--"),
                                folderPattern});
    if (!changes.ok)
        return false;
    const QList<QByteArray> entries = zeroSeparated(changes.output);
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray &entry = entries.at(i);
        // The shortest entry is two state characters, a blank and a name of one character. In " M
        // src/a.cpp" the code is " M" and the name starts at position 3.
        if (entry.size() < 4)
            continue;
        const QByteArray code = entry.left(2);
        const QString name = QString::fromUtf8(entry.mid(3));
        // With -z a rename is written as "R  new", zero byte, "old". The old name must be skipped
        // for copies as well, or the loop would read it as an entry of its own.
        if ((code.at(0) == 'R' || code.at(0) == 'C') && i + 1 < entries.size()) {
            // The original name follows. A rename staged in the index takes it out of the
            // tree: it stays known to the repository, as removed.
            ++i;
            if (code.at(0) == 'R') {
                ProviderFileStatus &original = found[QString::fromUtf8(entries.at(i))];
                original.flags = SourceControlStatus::Known | SourceControlStatus::Removed;
                original.baseRevision = original.headRevision = QStringLiteral("HEAD");
                original.extra = QStringLiteral("D ");
            }
        }
        if (code == "??" || code == "!!") {
            found.remove(name);
            continue;
        }
        ProviderFileStatus &status = found[name];
        int flags = SourceControlStatus::Known;
        const char x = code.at(0);
        const char y = code.at(1);
        // "AA" and "DD" are conflicts that carry no U. Index stage 1 holds the common ancestor and
        // stage 3 the other side; fetchRevision turns ":1" into ":1:path", which git reads as that
        // stage.
        if (x == 'U' || y == 'U' || code == "AA" || code == "DD") {
            flags |= SourceControlStatus::Conflict;
            status.baseRevision = QStringLiteral(":1");
            status.headRevision = QStringLiteral(":3");
        } else {
            if (x == 'A')
                flags |= SourceControlStatus::Added;
            if (x == 'D' || y == 'D')
                flags |= SourceControlStatus::Removed;
            // Both columns count, so "AM" ends up as added and modified.
            if (QByteArray("MRCT").contains(x) || QByteArray("MRCT").contains(y))
                flags |= SourceControlStatus::Modified;
            // A file deleted in the index is missing from the ls-files list and so has no
            // revisions yet.
            if (status.headRevision.isEmpty())
                status.baseRevision = status.headRevision = QStringLiteral("HEAD");
        }
        status.flags = flags;
        status.extra = QString::fromLatin1(code);
    }

    // Files the upstream branch changed since the two histories parted.
    const Result upstream = run({QStringLiteral("rev-parse"),
                                 QStringLiteral("--verify"),
                                 QStringLiteral("-q"),
                                 QStringLiteral("@{upstream}")});
    // A branch without an upstream makes rev-parse fail, which is normal and only skips this step.
    if (upstream.ok) {
        // The three dots compare upstream with the common ancestor, so a file changed only in
        // local commits is not reported as behind.
        const Result incoming = run({QStringLiteral("diff"),
                                     QStringLiteral("--no-ext-diff"),
                                     QStringLiteral("--no-textconv"),
                                     QStringLiteral("--name-only"),
                                     QStringLiteral("-z"),
                                     QStringLiteral("HEAD...@{upstream}"),
                                     QStringLiteral("--"),
                                     folderPattern});
        for (const QByteArray &name : zeroSeparated(incoming.output)) {
            ProviderFileStatus &status = found[QString::fromUtf8(name)];
            // The flag is added to those already there, so a local change stays visible. A file
            // that is new upstream gets its entry here.
            status.flags |= SourceControlStatus::Known | SourceControlStatus::UpdateAvailable;
            // A file in conflict keeps its index stages, which a comparison of the conflict needs.
            if (!(status.flags & SourceControlStatus::Conflict)) {
                status.baseRevision = QStringLiteral("HEAD");
                status.headRevision = QStringLiteral("@{upstream}");
            }
        }
    }
    // Done last, because the flags and the code of an entry may come from different steps above.
    for (auto it = found.begin(); it != found.end(); ++it)
        it->detail = describe(it->extra.toLatin1(), it->flags);

    // The lock is taken only once git has finished, so readers of the cache do not wait for the
    // processes.
    QMutexLocker locker(&m_cacheMutex);
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    // Old entries go first, so that files which have left the repository disappear. The slash in
    // the prefix keeps neighbours apart: "src/" matches "src/a" but not "srcs/a". An empty prefix
    // matches everything.
    for (auto it = m_status.begin(); it != m_status.end();) {
        if (it.key().startsWith(prefix))
            it = m_status.erase(it);
        else
            ++it;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        m_status.insert(it.key(), it.value());
    // Recorded together with the entries, under the same lock, since this mark is what lets
    // fileStatus answer from them.
    m_queried.insert(folder);
    return true;
}

bool GitClient::add(const QByteArray &path)
{
    return runChecked({QStringLiteral("add"), QStringLiteral("--"), literalPath(decoded(path))});
}

bool GitClient::fileSaved(const QByteArray &path)
{
    // The file changed on disk: what the last query found for it, and for the folders that
    // hold it, is no longer at hand, so its next refresh asks git again.
    const QString file = decoded(path);
    QMutexLocker locker(&m_cacheMutex);
    m_status.remove(file);
    // For "a/b/c.txt" the marks of "a/b", "a" and "" go. The marks of other folders stay, as no
    // query on them covered this file.
    for (QString folder = directoryOf(file);; folder = directoryOf(folder)) {
        m_queried.remove(folder);
        if (folder.isEmpty())
            break;
    }
    return true;
}

bool GitClient::update(const QByteArray &path)
{
    Q_UNUSED(path)
    if (m_inBatch) {
        // One pull brings every file of the batch.
        m_batchUpdate = true;
        return true;
    }
    // A pull always concerns the whole branch, hence the unused path. --ff-only makes git refuse
    // when the two histories have parted, instead of creating a merge commit.
    return runChecked({QStringLiteral("pull"), QStringLiteral("--ff-only")});
}

bool GitClient::fetchRevision(const QByteArray &path,
                              const QByteArray &revision,
                              const QByteArray &localFile)
{
    if (!connected())
        return false;
    const QString rev = QString::fromUtf8(revision);
    // "HEAD" and "src/a.c" give "HEAD:src/a.c"; an empty revision gives ":src/a.c", the version in
    // the index.
    const QString object = (rev.isEmpty() ? QString() : rev) + QLatin1Char(':') + decoded(path);
    const Result blob = run({QStringLiteral("cat-file"), QStringLiteral("blob"), object});
    if (!blob.ok)
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing local file untouched.
    QSaveFile file(decoded(localFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(blob.output) != blob.output.size()
        || !file.commit()) {
        return fail(QStringLiteral("write ") + decoded(localFile), file.errorString());
    }
    return true;
}

bool GitClient::revert(const QByteArray &path)
{
    if (!connected())
        return false;
    const QString file = decoded(path);
    // -e prints nothing and answers through the exit code whether the last commit holds the file,
    // which decides between the two ways to revert.
    const bool inHead = run({QStringLiteral("cat-file"),
                             QStringLiteral("-e"),
                             QStringLiteral("HEAD:") + file})
                                .ok;
    if (inHead) {
        // Naming HEAD restores both the index and the working file; without it git would copy the
        // index version and keep what is staged.
        return runChecked({QStringLiteral("checkout"),
                           QStringLiteral("HEAD"),
                           QStringLiteral("--"),
                           literalPath(file)});
    }
    // A file added since the last commit: unstage it and keep the user's copy.
    return runChecked({QStringLiteral("rm"),
                       QStringLiteral("--cached"),
                       QStringLiteral("-q"),
                       QStringLiteral("--"),
                       literalPath(file)});
}

bool GitClient::lock(const QByteArray &path, const QByteArray &comment)
{
    Q_UNUSED(path)
    Q_UNUSED(comment)
    return fail(QString(), QStringLiteral("Git has no file locking"));
}

bool GitClient::unlock(const QByteArray &path)
{
    Q_UNUSED(path)
    return fail(QString(), QStringLiteral("Git has no file locking"));
}

bool GitClient::resolved(const QByteArray &path)
{
    // In git, staging the file is what marks its conflict as settled.
    return add(path);
}

bool GitClient::commit(const QByteArray &path, const QByteArray &comment)
{
    if (m_inBatch) {
        // The files of a batch become one commit.
        m_batchCommits << decoded(path);
        // Each call replaces the comment, so the last one of the batch becomes the message of the
        // common commit.
        m_batchComment = comment;
        return true;
    }
    // The path after "--" limits the commit to this file's current content; other staged files
    // stay staged.
    return runChecked({QStringLiteral("commit"),
                       QStringLiteral("--allow-empty-message"),
                       QStringLiteral("-m"),
                       QString::fromUtf8(comment),
                       QStringLiteral("--"),
                       literalPath(decoded(path))});
}

bool GitClient::markMerged(const QByteArray &path, const QByteArray &revision)
{
    Q_UNUSED(revision)
    return add(path);
}

bool GitClient::remove(const QByteArray &path)
{
    return runChecked({QStringLiteral("rm"),
                       QStringLiteral("-q"),
                       QStringLiteral("--"),
                       literalPath(decoded(path))});
}

QByteArray GitClient::repositoryRoot()
{
    return QFile::encodeName(m_root);
}

bool GitClient::refreshDirectory(const QByteArray &directory)
{
    QString relative;
    // The folder is only checked; the refresh below covers the whole index. It renews the recorded
    // file times, so a file that was touched but not changed no longer looks suspect.
    if (!treePath(directory, relative))
        return false;
    return runChecked(
            {QStringLiteral("update-index"), QStringLiteral("-q"), QStringLiteral("--refresh")});
}

// Turns a folder into its path relative to the root, where an empty result means the root itself,
// as does an empty argument. The folder must lie in the tree and outside git's own top-level
// directory.
bool GitClient::treePath(const QByteArray &directory, QString &relative)
{
    if (!connected())
        return false;
    const QString folder = decoded(directory);
    relative.clear();
    if (!folder.isEmpty() && !sourceControlRelativePath(m_root, folder, relative))
        return fail(QString(), QStringLiteral("Not in the working tree: ") + folder);
    // Splitting at the slashes refuses ".." only as a whole part, so a folder named "a..b" passes.
    if (relative == QLatin1String(".git") || relative.startsWith(QLatin1String(".git/"))
        || relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        return fail(QString(), QStringLiteral("Not in the working tree: ") + folder);
    }
    return true;
}

// Fills m_names for nextName to hand out one by one. A new call drops what remains of the previous
// listing, even when it then fails. Folders are read from the disk and so include untracked ones,
// while files come from git's index.
bool GitClient::listDirectory(const QByteArray &directory, bool directories, int &count)
{
    count = 0;
    m_names.clear();
    m_nextName = 0;
    QString relative;
    if (!treePath(directory, relative))
        return false;
    if (directories) {
        QDir folder(QDir(m_root).filePath(relative.isEmpty() ? QStringLiteral(".") : relative));
        m_lastCommand = QStringLiteral("list ") + folder.path();
        if (!folder.exists())
            return fail(m_lastCommand, QStringLiteral("No such folder"));
        for (const QString &name :
             folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (relative.isEmpty() && name == QLatin1String(".git"))
                continue;
            m_names << name;
        }
    } else {
        const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
        const Result files = run({QStringLiteral("ls-files"),
                                  QStringLiteral("-z"),
                                  QStringLiteral("--"),
                                  literalPath(relative)});
        if (!files.ok)
            return false;
        // A file in conflict is listed once per stage; the names come sorted.
        for (const QByteArray &entry : zeroSeparated(files.output)) {
            // Listing "src" turns "src/a.c" into "a.c", which is kept, and "src/x/b.c" into
            // "x/b.c", whose slash shows that it lies deeper.
            const QString name = QString::fromUtf8(entry).mid(prefix.size());
            if (!name.isEmpty() && !name.contains(QLatin1Char('/'))
                && (m_names.isEmpty() || m_names.last() != name))
                m_names << name;
        }
    }
    count = m_names.size();
    return true;
}

QByteArray GitClient::nextName()
{
    // The empty array marks the end of the listing.
    if (m_nextName >= m_names.size())
        return QByteArray();
    return QFile::encodeName(m_names.at(m_nextName++));
}

bool GitClient::makeDirectory(const QByteArray &directory, const QByteArray &name)
{
    QString relative;
    if (!treePath(directory, relative))
        return false;
    const QString folderName = decoded(name);
    const QString path = QDir(m_root).filePath(
            relative.isEmpty() ? folderName : relative + QLatin1Char('/') + folderName);
    // Set before the checks, so that a refusal below shows the command it belongs to.
    m_lastCommand = QStringLiteral("mkdir ") + quotedArgument(path);
    // The name has to be a single path part; with a slash or ".." the folder would land somewhere
    // other than directly in the given one.
    if (folderName.isEmpty() || folderName == QLatin1String(".")
        || folderName == QLatin1String("..") || folderName.contains(QLatin1Char('/'))
        || folderName == QLatin1String(".git")) {
        return fail(m_lastCommand, QStringLiteral("Not a valid folder name"));
    }
    if (QFileInfo::exists(path))
        return fail(m_lastCommand, QStringLiteral("The folder exists already"));
    // Makes one level only, so the parent must exist. Git does not track empty folders, so no git
    // command runs and the status cache stays valid.
    if (!QDir().mkdir(path))
        return fail(m_lastCommand, QStringLiteral("The folder could not be made"));
    // No run() resets the error on this path, so an older one would otherwise remain.
    m_lastError.clear();
    return true;
}

QString GitClient::lastCommand()
{
    return m_lastCommand;
}

QString GitClient::lastError()
{
    return m_lastError;
}

bool GitClient::beginBatch()
{
    // Ends the effect of single commits and updates; the lists are emptied so that nothing from an
    // earlier batch is carried along.
    m_inBatch = true;
    m_batchCommits.clear();
    m_batchComment.clear();
    m_batchUpdate = false;
    return true;
}

bool GitClient::endBatch()
{
    m_inBatch = false;
    bool ok = true;
    if (!m_batchCommits.isEmpty()) {
        // The paths go to git through standard input, each ended by a zero byte, so neither odd
        // names nor a long list meet the limits of a command line.
        QByteArray pathspecs;
        for (const QString &path : qAsConst(m_batchCommits))
            pathspecs += literalPath(path).toUtf8() + '\0';
        ok = runChecked({QStringLiteral("commit"),
                         QStringLiteral("--allow-empty-message"),
                         QStringLiteral("-m"),
                         QString::fromUtf8(m_batchComment),
                         QStringLiteral("--pathspec-from-file=-"),
                         QStringLiteral("--pathspec-file-nul")},
                        pathspecs);
        // Emptied after a failure too, so that a second endBatch does not repeat the commit.
        m_batchCommits.clear();
    }
    // The pull waits for the commit: when that fails, its error stays the last one and the tree is
    // left alone.
    if (ok && m_batchUpdate)
        ok = runChecked({QStringLiteral("pull"), QStringLiteral("--ff-only")});
    m_batchUpdate = false;
    return ok;
}

void GitClient::extraCommands(QStringList &names)
{
    // These names are also the keys that runExtraCommand compares with, so a new one needs a
    // branch there.
    names = QStringList{QStringLiteral("Fetch"), QStringLiteral("Status"), QStringLiteral("Log")};
}

bool GitClient::runExtraCommand(const QString &name)
{
    QStringList arguments;
    if (name == QLatin1String("Fetch"))
        arguments = QStringList{QStringLiteral("fetch"), QStringLiteral("--prune")};
    else if (name == QLatin1String("Status"))
        arguments = QStringList{QStringLiteral("status")};
    else if (name == QLatin1String("Log"))
        arguments = QStringList{QStringLiteral("log"),
                                QStringLiteral("--oneline"),
                                QStringLiteral("-n"),
                                QStringLiteral("20")};
    else
        return fail(name, QStringLiteral("Unknown command"));
    if (!connected())
        return false;
    // Goes through run() directly, so hooks stay off.
    const Result result = run(arguments);
    QStringList lines;
    // Both streams are shown because git fetch reports what it did on the error stream.
    for (const QByteArray &stream : {result.output, result.errors}) {
        for (const QString &line :
             redactCredentials(QString::fromUtf8(stream)).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines << line;
        }
    }
    SourceControl::instance().registry().appendOutput(lines);
    return result.ok;
}

QString GitClient::branches(QStringList &names)
{
    names.clear();
    if (!connected())
        return QString();
    const Result list = run({QStringLiteral("for-each-ref"),
                             QStringLiteral("--format=%(refname:short)"),
                             QStringLiteral("refs/heads/")});
    for (const QString &line : QString::fromUtf8(list.output).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            names << line;
    }
    // Fails quietly when no branch is checked out, which leaves the result empty. In a repository
    // without commits it names a branch that the list above does not hold yet.
    const Result current = run({QStringLiteral("symbolic-ref"),
                                QStringLiteral("--short"),
                                QStringLiteral("-q"),
                                QStringLiteral("HEAD")});
    return QString::fromUtf8(current.output).trimmed();
}

bool GitClient::validBranchName(const QByteArray &name)
{
    // A name that starts with "-" would be read as an option.
    if (name.isEmpty() || name.startsWith('-'))
        return fail(QStringLiteral("git check-ref-format"),
                    QStringLiteral("Not a valid branch name: ") + QString::fromUtf8(name));
    // Git itself judges the rest of the name, and its message becomes the last error. The callers
    // run their own command only after this succeeds.
    return runChecked({QStringLiteral("check-ref-format"),
                       QStringLiteral("--branch"),
                       QString::fromUtf8(name)});
}

bool GitClient::createBranch(const QByteArray &name)
{
    return validBranchName(name) && runChecked({QStringLiteral("branch"), QString::fromUtf8(name)});
}

bool GitClient::deleteBranch(const QByteArray &name)
{
    // -d refuses a branch whose commits would be lost.
    return validBranchName(name)
           && runChecked({QStringLiteral("branch"), QStringLiteral("-d"), QString::fromUtf8(name)});
}

bool GitClient::switchBranch(const QByteArray &name)
{
    // Without --no-guess, git would answer a missing local name by creating a branch from a remote
    // one of the same name.
    return validBranchName(name)
           && runChecked({QStringLiteral("switch"),
                          QStringLiteral("--no-guess"),
                          QString::fromUtf8(name)});
}

// Judges by the text of the last error, so it has to be asked right after the refused commit,
// before another command overwrites it.
bool GitClient::identityMissing()
{
    static const char *const refusals[] = {"Please tell me who you are",
                                           "identity unknown",
                                           "unable to auto-detect email address",
                                           "empty ident name",
                                           "no email was given",
                                           "no name was given"};
    for (const char *refusal : refusals) {
        if (m_lastError.contains(QLatin1String(refusal)))
            return true;
    }
    return false;
}

bool GitClient::setIdentity(const QString &name, const QString &email)
{
    const QString command = QStringLiteral("git config user.name");
    // Git drops angle brackets and line breaks from an identity, and a name made only of
    // them leaves a commit without author: refuse them here, where the user can see why.
    static const QRegularExpression unfit(QStringLiteral("[<>\\x00-\\x1f\\x7f]"));
    // Both values are trimmed and checked before either is written, so a bad address does not
    // leave a new name behind.
    const QString trimmedName = name.trimmed();
    const QString trimmedEmail = email.trimmed();
    if (trimmedName.isEmpty())
        return fail(command, QStringLiteral("The name is empty."));
    if (trimmedName.contains(unfit))
        return fail(command,
                    QStringLiteral("The name may not hold angle brackets or control characters."));
    if (trimmedEmail.isEmpty() || trimmedEmail.contains(unfit)
        || trimmedEmail.contains(QRegularExpression(QStringLiteral("\\s"))))
        return fail(QStringLiteral("git config user.email"),
                    QStringLiteral("The e-mail address is empty or holds blanks, angle brackets "
                                   "or control characters."));
    // Both go to the working tree's own configuration ("--local"): the user's other
    // repositories keep what they have.
    return runChecked({QStringLiteral("config"),
                       QStringLiteral("--local"),
                       QStringLiteral("user.name"),
                       trimmedName})
           && runChecked({QStringLiteral("config"),
                          QStringLiteral("--local"),
                          QStringLiteral("user.email"),
                          trimmedEmail});
}
