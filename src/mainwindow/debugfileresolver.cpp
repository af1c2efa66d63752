#include "mainwindow/debugfileresolver.h"

#include <QDir>

bool DebugFileResolver::s_questionOpen = false;

DebugFileResolver::Host::~Host() = default;

namespace {

// A name no file can have: empty, or with a NUL in it.
bool isUnusable(const QString &name)
{
    return name.isEmpty() || name.contains(QChar(0));
}

} // namespace

QString DebugFileResolver::joinInside(const QString &directory, const QString &relative)
{
    if (directory.isEmpty() || isUnusable(relative))
        return QString();
    const QString root = QDir::cleanPath(directory);
    const QString joined = QDir::cleanPath(root + QLatin1Char('/') + relative);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!joined.startsWith(prefix) || joined.size() == prefix.size())
        return QString();
    return joined;
}

Path DebugFileResolver::localFileName(const Path &debugName)
{
    const QString text = debugName.toString();
    if (isUnusable(text))
        return Path();
    // 1. The file map: an empty local file means "ignored"; a stale one is passed over.
    Path mapped;
    if (map.lookup(debugName, mapped) && (mapped.isEmpty() || m_host.exists(mapped)))
        return mapped;
    // 2. The name itself.
    const bool absolute = QDir::isAbsolutePath(text);
    if (absolute && m_host.exists(debugName))
        return debugName;
    // A relative name is no file of its own: read as it stands it would name a file of
    // whatever folder the program runs in. It is a candidate only once joined to a folder.
    Path candidate = absolute ? debugName : Path();
    // 3. The project.
    const Path inProject = m_host.projectFile(debugName);
    if (!inProject.isEmpty()) {
        candidate = inProject;
        if (m_host.exists(inProject))
            return inProject;
    }
    // 4. The solution folder.
    const QString inSolution = joinInside(m_host.solutionDirectory(), text);
    if (!inSolution.isEmpty()) {
        candidate = Path(inSolution);
        if (m_host.exists(candidate))
            return candidate;
    }
    // 5. The mapped root directories.
    if (useMatchingRootDirectories) {
        const QString rewritten = map.mapThroughRoots(debugName);
        if (!rewritten.isEmpty()) {
            candidate = Path(rewritten);
            if (m_host.exists(candidate))
                return candidate;
        }
    }
    // 6. The session's search path, then the global one.
    Path found;
    if (findInSearchPath(debugName, searchPath, found)
        || findInSearchPath(debugName, m_host.globalSearchPath(), found))
        return found;
    // 7. The user.
    if (m_host.ignoreMissingSources()) {
        map.addMapping(debugName, candidate, false);
        return candidate;
    }
    if (!s_questionOpen)
        return ask(debugName, candidate);
    // 8.
    return candidate;
}

Path DebugFileResolver::ask(const Path &debugName, const Path &candidate)
{
    s_questionOpen = true;
    struct Reset
    {
        ~Reset() { s_questionOpen = false; }
    } reset;
    const QString chosen = m_host.askForFile(QStringLiteral("Locate ") + debugName.filePath(),
                                             debugName.fileName());
    if (chosen.isEmpty()) {
        if (m_host.askIgnore(debugName.toString()) == 3)
            map.addMapping(debugName, Path(), false);
        return candidate;
    }
    const Path file(chosen);
    map.addMapping(debugName, file, useMatchingRootDirectories);
    return file;
}

bool DebugFileResolver::findInSearchPath(const Path &debugName,
                                         const QStringList &directories,
                                         Path &found) const
{
    const QString text = debugName.toString();
    if (isUnusable(text))
        return false;
    const QString fileName = debugName.fileName();
    for (const QString &entry : directories) {
        if (entry.isEmpty())
            continue;
        const QString directory = m_host.expandMacros(entry);
        for (const QString &tail : {text, fileName}) {
            const QString joined = joinInside(directory, tail);
            if (!joined.isEmpty() && m_host.exists(Path(joined))) {
                found = Path(joined);
                return true;
            }
        }
    }
    return false;
}

QStringList DebugFileResolver::reverseRules() const
{
    return QStringList{m_host.solutionDirectory(),
                       useMatchingRootDirectories ? QStringLiteral("roots") : QString()}
           + searchPath + m_host.globalSearchPath() + map.toStringList();
}

Path DebugFileResolver::debugFileName(const Path &localFile, const QStringList &debugNames)
{
    // An editor asks for every line it paints: the answers hold while the names and the
    // rules that resolve them stay as they were.
    const QStringList rules = reverseRules();
    if (debugNames != m_reverseNames || rules != m_reverseRules) {
        m_reverse.clear();
        m_reverseNames = debugNames;
        m_reverseRules = rules;
    }
    const auto known = m_reverse.constFind(localFile.toString());
    if (known != m_reverse.constEnd())
        return *known;
    Path found = localFile;
    {
        // Every name the program has is looked at, most of which the user never asked to
        // see: a name that is not found is passed over without asking for it.
        struct Quiet
        {
            const bool wasOpen = s_questionOpen;
            Quiet() { s_questionOpen = true; }
            ~Quiet() { s_questionOpen = wasOpen; }
        } quiet;
        for (const QString &name : debugNames) {
            const Path local = localFileName(Path(name));
            if (!local.isEmpty() && local == localFile) {
                found = Path(name);
                break;
            }
        }
    }
    // Resolving may have added to the map (missing sources ignored without asking).
    m_reverseRules = reverseRules();
    m_reverse.insert(localFile.toString(), found);
    return found;
}

void DebugFileResolver::forgetDebugNames()
{
    m_reverse.clear();
    m_reverseNames.clear();
    m_reverseRules.clear();
}
