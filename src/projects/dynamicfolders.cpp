#include "foundation/trace.h"
#include "foundation/xml/xmlnode.h"
#include "projects/elementwalk.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderWalk {

// Deeper than any source tree a folder is meant to show; it stops walks that the ancestor
// check alone cannot (a file system that keeps making new directories).
constexpr int maximumDepth = 64;

// A directory can be reached a second time, through a symbolic link to it; both ways are
// shown. Links that each lead twice to the next level would double the walk at every level, so
// what directories walked before add is bounded: as many entries as the first walks found,
// and this many more.
constexpr qint64 repeatedEntryAllowance = 10000;

// The wildcard patterns of one population, made once instead of once per name: the same
// matching as matchesWildcardList (whole name, case-sensitive, '*' and '?').
class WildcardList
{
public:
    explicit WildcardList(const QStringList &patterns)
    {
        m_expressions.reserve(patterns.size());
        for (const QString &pattern : patterns)
            m_expressions.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard));
    }

    bool isEmpty() const { return m_expressions.isEmpty(); }

    bool matches(const QString &name) const
    {
        for (const QRegExp &expression : m_expressions) {
            if (expression.exactMatch(name))
                return true;
        }
        return false;
    }

private:
    QVector<QRegExp> m_expressions;
};

// Which directory a handle is open on, whatever name led to it.
struct DirectoryIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const DirectoryIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

uint qHash(const DirectoryIdentity &identity, uint seed = 0)
{
    return ::qHash(quint64(identity.inode), seed) ^ ::qHash(quint64(identity.device), seed);
}

bool identify(int descriptor, DirectoryIdentity &identity)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return false;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return true;
}

int openDirectory(int parent, const char *name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct ListedEntry
{
    std::string encodedName;
    QString name;
    // The name in lower case, made only for names that are not plain ASCII: those are ordered
    // byte by byte with ASCII letters lowered, which gives the same order without a copy.
    QString key;
    bool ascii = true;
    bool directory = false;
};

bool isAscii(const char *text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

// The listing's order: by name ignoring case, then by the name itself.
bool listedBefore(const ListedEntry &a, const ListedEntry &b)
{
    if (a.ascii && b.ascii) {
        const std::string &x = a.encodedName;
        const std::string &y = b.encodedName;
        const size_t length = std::min(x.size(), y.size());
        for (size_t i = 0; i < length; ++i) {
            const int p = (x[i] >= 'A' && x[i] <= 'Z') ? x[i] + 32 : x[i];
            const int q = (y[i] >= 'A' && y[i] <= 'Z') ? y[i] + 32 : y[i];
            if (p != q)
                return p < q;
        }
        if (x.size() != y.size())
            return x.size() < y.size();
        return x < y;
    }
    const QString x = a.ascii ? a.name.toLower() : a.key;
    const QString y = b.ascii ? b.name.toLower() : b.key;
    const int order = x.compare(y);
    return order != 0 ? order < 0 : a.name < b.name;
}

QString decodedName(const char *name, bool ascii)
{
    if (ascii)
        return QString::fromLatin1(name);
    static const bool utf8
            = QTextCodec::codecForLocale() && QTextCodec::codecForLocale()->mibEnum() == 106;
    return utf8 ? QString::fromUtf8(name) : QFile::decodeName(name);
}

// Lists an open directory as a file dialog would: files, and directories when asked; names
// beginning with '.' are hidden; a symbolic link counts as what it leads to, and broken links,
// pipes, sockets and devices are left out. Sorted by name ignoring case. The kind of an entry
// comes from the listing itself; only links and file systems that do not say cost a stat.
std::vector<ListedEntry> listDirectory(DIR *directory, bool withDirectories)
{
    std::vector<ListedEntry> entries;
    const int descriptor = ::dirfd(directory);
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        bool isDirectory = false;
        switch (entry->d_type) {
        case DT_REG:
            break;
        case DT_DIR:
            isDirectory = true;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat status;
            if (::fstatat(descriptor, entry->d_name, &status, 0) != 0)
                continue;
            if (S_ISDIR(status.st_mode))
                isDirectory = true;
            else if (!S_ISREG(status.st_mode))
                continue;
            break;
        }
        default:
            continue;
        }
        if (isDirectory && !withDirectories)
            continue;
        entries.emplace_back();
        ListedEntry &listed = entries.back();
        listed.encodedName = entry->d_name;
        listed.ascii = isAscii(entry->d_name);
        listed.name = decodedName(entry->d_name, listed.ascii);
        if (!listed.ascii)
            listed.key = listed.name.toLower();
        listed.directory = isDirectory;
    }
    std::sort(entries.begin(), entries.end(), listedBefore);
    return entries;
}

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

} // namespace FolderWalk

struct ProjectSystem::Population
{
    QString sourceName;
    FolderWalk::WildcardList filters;
    FolderWalk::WildcardList excludes;
    bool recurse = false;
    // The directories from the source down to the one being walked: a way back into one of
    // them is a loop.
    QVector<FolderWalk::DirectoryIdentity> ancestors;
    // Every directory walked so far; what a directory walked again adds is bounded.
    QSet<FolderWalk::DirectoryIdentity> walked;
    int repeatDepth = 0;
    qint64 firstEntries = 0;
    qint64 repeatedEntries = 0;
    bool limitReported = false;
    // The elements made or reused so far, of at most dynamicFolderEntryLimit, and the
    // directory entries listed; full once the fill stopped at a limit.
    qint64 elements = 0;
    qint64 listed = 0;
    bool full = false;

    // Whether one more element may be made: the fill stops at the limits.
    bool room()
    {
        if (elements < ProjectSystem::dynamicFolderEntryLimit
            && listed < ProjectSystem::dynamicFolderListingLimit)
            return true;
        full = true;
        return false;
    }

    // Whether one more entry may be added: always, except inside a directory walked before
    // once the bound for those is reached.
    bool takeEntry()
    {
        if (repeatDepth == 0) {
            ++firstEntries;
            return true;
        }
        if (repeatedEntries < firstEntries + FolderWalk::repeatedEntryAllowance) {
            ++repeatedEntries;
            return true;
        }
        if (!limitReported && (traceLevelMask & 2))
            traceMessage("warning",
                         1,
                         "dynamic folder: directories reached again through links were left "
                         "out after %lld entries",
                         repeatedEntries);
        limitReported = true;
        return false;
    }
};

void ProjectSystem::populate(Population &population,
                             ProjectElement *element,
                             int directoryDescriptor,
                             const QString &written,
                             int depth)
{
    FolderWalk::DirectoryHandle directory(::fdopendir(directoryDescriptor));
    if (!directory) {
        ::close(directoryDescriptor);
        return;
    }
    const std::vector<FolderWalk::ListedEntry> entries
            = FolderWalk::listDirectory(directory.get(), population.recurse);
    population.listed += qint64(entries.size());
    if (entries.empty())
        return;

    // The folders already there, so that a subdirectory reuses the folder of its name without
    // a search through every child.
    QHash<QString, ProjectElement *> folders;
    if (population.recurse) {
        for (ProjectElement *child : element->children()) {
            if (child->isFolder()) {
                const QString name = child->displayName();
                if (!folders.contains(name))
                    folders.insert(name, child);
            }
        }
    }

    const QString prefix = written + QLatin1Char('/');
    for (const FolderWalk::ListedEntry &entry : entries) {
        if (!population.room())
            return;
        if (entry.directory) {
            if (population.excludes.matches(entry.name) || depth >= FolderWalk::maximumDepth)
                continue;
            // A directory that cannot be read is shown, empty.
            const int descriptor = FolderWalk::openDirectory(::dirfd(directory.get()),
                                                             entry.encodedName.c_str());
            FolderWalk::DirectoryIdentity identity;
            if (descriptor >= 0
                && (!FolderWalk::identify(descriptor, identity)
                    || population.ancestors.contains(identity))) {
                ::close(descriptor);
                continue;
            }
            const bool repeated = descriptor >= 0 && population.walked.contains(identity);
            if (repeated)
                ++population.repeatDepth;
            // Once the bound for directories walked before is reached, they are shown unfilled.
            const bool walk = descriptor >= 0 && population.takeEntry();
            if (descriptor >= 0 && !walk)
                ::close(descriptor);
            const QString writtenPath = prefix + entry.name;
            // What addFolder does, with the lookup made once for the whole directory.
            ProjectElement *&folder = folders[entry.name];
            if (!folder)
                folder = newFolder(element, entry.name, QString());
            folder->setCanModify(false);
            folder->setProperty(population.sourceName, writtenPath);
            folder->setModified(true);
            ++population.elements;
            if (walk) {
                population.walked.insert(identity);
                population.ancestors.append(identity);
                populate(population, folder, descriptor, writtenPath, depth + 1);
                population.ancestors.removeLast();
            }
            if (repeated)
                --population.repeatDepth;
        } else {
            if (!population.filters.isEmpty() && !population.filters.matches(entry.name))
                continue;
            if (population.excludes.matches(entry.name) || !population.takeEntry())
                continue;
            addFile(element, prefix + entry.name)->setCanModify(false);
            ++population.elements;
        }
    }
}

namespace {

QStringList patternList(const ProjectElement *folder, const PropertyClass *propertyClass)
{
    if (!propertyClass)
        return QStringList();
    return folder->property(propertyClass->name()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

void ProjectSystem::populateDirectory(ProjectElement *element,
                                      const QString &directory,
                                      const QString &writtenDirectory,
                                      const QStringList &filters,
                                      bool recurse,
                                      const QStringList &excludes)
{
    if (!element || !dynamicFolderSourceClass || directory.isEmpty())
        return;
    const int descriptor
            = FolderWalk::openDirectory(AT_FDCWD, QFile::encodeName(directory).constData());
    if (descriptor < 0)
        return;
    FolderWalk::DirectoryIdentity identity;
    if (!FolderWalk::identify(descriptor, identity)) {
        ::close(descriptor);
        return;
    }
    Population population{dynamicFolderSourceClass->name(),
                          FolderWalk::WildcardList(filters),
                          FolderWalk::WildcardList(excludes),
                          recurse,
                          {identity},
                          {identity}};
    population.elements = m_fillElements;
    population.listed = m_fillListed;
    populate(population, element, descriptor, writtenDirectory, 0);
    m_fillElements = population.elements;
    m_fillListed = population.listed;
    m_fillStopped = m_fillStopped || population.full;
}

namespace {

bool holdsSettings(const ProjectElement *element)
{
    const QList<ProjectElement *> children = element->children();
    return std::any_of(children.cbegin(), children.cend(), [](ProjectElement *child) {
        return child->isConfiguration();
    });
}

// A subfolder of a dynamic folder is known by the names of the folders from the dynamic
// folder down to it: the fill makes one folder of a name per level, whichever source the
// directory came from.
QString subfolderPath(const ProjectElement *folder, ProjectElement *below)
{
    QStringList names;
    for (ProjectElement *level = below; level && level != folder; level = level->parentElement())
        names.prepend(level->displayName());
    return names.join(QLatin1Char('/'));
}

} // namespace

QList<ProjectElement *> ProjectSystem::dynamicFolderSettingHolders(ProjectElement *folder)
{
    // The files and folders below the folder, in its subfolders too, that hold settings of
    // their own.
    QList<ProjectElement *> holders;
    walkElements(folder, [&](ProjectElement *below) {
        if (below->isConfiguration())
            return false;
        if (below != folder && (below->isFile() || below->isFolder()) && holdsSettings(below))
            holders << below;
        return below == folder || below->isFolder();
    });
    return holders;
}

QList<ProjectElement *> ProjectSystem::dynamicSubfoldersWithSettings(ProjectElement *folder)
{
    QList<ProjectElement *> kept;
    for (ProjectElement *child : folder->children()) {
        if (!child->isFolder())
            continue;
        const QList<ProjectElement *> holders = dynamicFolderSettingHolders(child);
        if (holdsSettings(child)
            || std::any_of(holders.cbegin(), holders.cend(), [](ProjectElement *holder) {
                   return holder->isFolder();
               }))
            kept << child;
    }
    return kept;
}

void ProjectSystem::populateDynamicFolder(ProjectElement *folder)
{
    refillDynamicFolder(folder, false);
}

void ProjectSystem::refillDynamicFolder(ProjectElement *folder, bool replaceContents)
{
    if (!folder || !dynamicFolderSourceClass)
        return;
    // The settings a file or a subfolder of the folder was given (Exclude From Build, options)
    // belong to the file or directory on disk, not to the element that showed it: they are
    // taken from the elements there now, or from those the solution file keeps, and given to
    // the element that shows the same file or directory after the fill.
    QMultiHash<QString, ProjectElement *> fileSettings;
    QMultiHash<QString, ProjectElement *> folderSettings;
    const auto settingsOf
            = [&](ProjectElement *element) -> QMultiHash<QString, ProjectElement *> & {
        return element->isFile() ? fileSettings : folderSettings;
    };
    const auto keyOf = [folder](ProjectElement *element) {
        return element->isFile() ? element->fileName() : subfolderPath(folder, element);
    };
    for (ProjectElement *holder : dynamicFolderSettingHolders(folder)) {
        QMultiHash<QString, ProjectElement *> &settings = settingsOf(holder);
        const QString key = keyOf(holder);
        if (!settings.contains(key)) {
            for (ProjectElement *child : holder->children()) {
                if (!child->isConfiguration())
                    continue;
                holder->detachChild(child);
                settings.insert(key, child);
            }
        }
        // A folder is filled where it is; a file is made again by the fill.
        if (!replaceContents && holder->isFile()) {
            if (ProjectElement *parent = holder->parentElement())
                parent->detachChild(holder);
            forgetSubtree(holder);
            delete holder;
        }
    }
    // What an earlier fill set aside comes back with its file or directory; what an element
    // holds now goes first.
    const auto found = m_setAsideSettings.find(folder);
    if (found != m_setAsideSettings.end()) {
        auto aside = std::move(found->second);
        m_setAsideSettings.erase(found);
        const QSet<QString> held = QSet<QString>(fileSettings.keyBegin(), fileSettings.keyEnd());
        const QSet<QString> heldFolders
                = QSet<QString>(folderSettings.keyBegin(), folderSettings.keyEnd());
        for (auto &entry : aside) {
            const bool file = entry.first.startsWith(QLatin1Char('f'));
            const QString key = entry.first.mid(1);
            if (!(file ? held : heldFolders).contains(key))
                (file ? fileSettings : folderSettings).insert(key, entry.second.release());
        }
    }
    if (replaceContents) {
        for (ProjectElement *child : folder->children()) {
            if (child->isConfiguration())
                continue;
            folder->detachChild(child);
            forgetSubtree(child);
            delete child;
        }
    }
    fillDynamicFolder(folder);
    if (!replaceContents) {
        // A folder the fill did not reach (its directory gone, or no longer walked) that is
        // left empty held only settings: it goes, and they with it.
        walkElementsChildrenFirst(
                folder,
                [](ProjectElement *below) { return below->isFolder(); },
                [&](ProjectElement *below) {
                    if (below == folder || !below->isFolder()
                        || below->hasProperty(dynamicFolderSourceClass->name())
                        || !below->children().isEmpty())
                        return;
                    if (ProjectElement *parent = below->parentElement())
                        parent->detachChild(below);
                    forgetSubtree(below);
                    delete below;
                });
    }
    walkElements(folder, [&](ProjectElement *below) {
        if (below->isConfiguration() || (fileSettings.isEmpty() && folderSettings.isEmpty()))
            return false;
        if (below != folder && (below->isFile() || below->isFolder())) {
            QMultiHash<QString, ProjectElement *> &settings = settingsOf(below);
            const QString key = keyOf(below);
            const QList<ProjectElement *> kept = settings.values(key);
            // values() lists the last inserted first.
            for (auto it = kept.crbegin(); it != kept.crend(); ++it)
                below->addChild(*it);
            settings.remove(key);
        }
        return below == folder || below->isFolder();
    });
    // A file or directory that is no longer shown leaves its settings aside, for a fill that
    // shows it again; the solution file keeps none of them.
    std::vector<std::pair<QString, std::unique_ptr<ProjectElement>>> aside;
    for (const auto &kind : {std::make_pair(QStringLiteral("f"), &fileSettings),
                             std::make_pair(QStringLiteral("d"), &folderSettings)}) {
        for (auto it = kind.second->cbegin(); it != kind.second->cend(); ++it)
            aside.emplace_back(kind.first + it.key(), std::unique_ptr<ProjectElement>(it.value()));
    }
    if (!aside.empty())
        m_setAsideSettings[folder] = std::move(aside);
}

int ProjectSystem::dynamicFolderEntryLimit = 50000;
int ProjectSystem::dynamicFolderListingLimit = 1000000;

QString ProjectSystem::dynamicFolderLimitMessage(ProjectElement *folder) const
{
    if (!folder || !m_limitedFolders.contains(folder))
        return QString();
    return QStringLiteral("The dynamic folder \"%1\" was filled only in part: a fill stops "
                          "after %2 files and folders or %3 directory entries.")
            .arg(folder->displayName())
            .arg(dynamicFolderEntryLimit)
            .arg(dynamicFolderListingLimit);
}

void ProjectSystem::fillDynamicFolder(ProjectElement *folder)
{
    m_fillElements = 0;
    m_fillListed = 0;
    m_fillStopped = false;
    const QStringList sources = folder->property(dynamicFolderSourceClass->name())
                                        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &source : sources) {
        if (m_fillElements >= dynamicFolderEntryLimit
            || m_fillListed >= dynamicFolderListingLimit) {
            m_fillStopped = true;
            break;
        }
        // Project macros are not available here: the folder's files resolve them later.
        QString directory = MacroExpander::instance()->expand(source, {}, true, true);
        if (QDir::isRelativePath(directory)) {
            ProjectElement *project = folder->nearestProject();
            directory = (project ? project->projectDirectory() : solutionDirectory())
                        + QLatin1Char('/') + directory;
        }
        const QFileInfo info(directory);
        if (info.isDir()) {
            const bool recurse = dynamicFolderRecurseClass
                                 && folder->property(dynamicFolderRecurseClass->name())
                                            == QLatin1String("Yes");
            populateDirectory(folder,
                              directory,
                              source,
                              patternList(folder, dynamicFolderFilterClass),
                              recurse,
                              patternList(folder, dynamicFolderExcludeClass));
        } else if (info.exists()) {
            addFile(folder, directory)->setCanModify(false);
            ++m_fillElements;
        }
    }
    if (m_fillStopped) {
        m_limitedFolders.insert(folder);
        if (traceLevelMask & 2)
            traceMessage("warning",
                         1,
                         "dynamic folder: the fill stopped after %lld elements and %lld "
                         "directory entries",
                         static_cast<long long>(m_fillElements),
                         static_cast<long long>(m_fillListed));
    } else {
        m_limitedFolders.remove(folder);
    }
}
