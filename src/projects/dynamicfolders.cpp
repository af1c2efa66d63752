#include "foundation/xml/xmlnode.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"

#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>
#include <QHash>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace {

using ProjectNames::fileNameKey;
using ProjectNames::nameKey;

// Deeper than any source tree a folder is meant to show; it stops walks that canonical
// directories alone cannot (a file system that keeps making new directories).
constexpr int maximumDepth = 64;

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

// Appends children to one element in constant time each: the element's last node is found
// once, not by walking the whole chain for every child.
class ChildAppender
{
public:
    explicit ChildAppender(ProjectElement *parent)
        : m_parent(parent)
    {
        for (XMLNode *node = parent->firstChild(); node; node = node->nextSibling())
            m_last = node;
    }

    void append(ProjectElement *child)
    {
        child->setNextSibling(nullptr);
        m_parent->insertAfter(m_last, child);
        m_last = child;
        m_parent->setModified(true);
    }

private:
    ProjectElement *m_parent;
    XMLNode *m_last = nullptr;
};

struct Population
{
    QString sourceName;
    WildcardList filters;
    WildcardList excludes;
    bool recurse = false;
    // The canonical directories walked so far. Each is walked once: a link back to a directory
    // being walked would repeat it at every level, and links that each lead twice to the
    // next directory would repeat it twice as often at every level.
    QSet<QString> walked;
};

ProjectElement *makeFile(ChildAppender &appender, const QString &fileName)
{
    auto *file = new ProjectElement("file");
    file->setProperty(fileNameKey, fileName);
    file->setCanModify(false);
    appender.append(file);
    return file;
}

void populate(Population &population,
              ProjectElement *element,
              const QString &directory,
              const QString &written,
              int depth)
{
    QDir::Filters filters = QDir::Files;
    if (population.recurse)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QFileInfoList entries
            = QDir(directory).entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    if (entries.isEmpty())
        return;

    // The folders already there, so that a subdirectory reuses the folder of its name without
    // a search through every child.
    QHash<QString, ProjectElement *> folders;
    for (ProjectElement *child : element->children()) {
        if (child->isFolder()) {
            const QString name = child->displayName();
            if (!folders.contains(name))
                folders.insert(name, child);
        }
    }

    ChildAppender appender(element);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString writtenPath = written + QLatin1Char('/') + name;
        if (entry.isDir()) {
            if (population.excludes.matches(name) || depth >= maximumDepth)
                continue;
            const QString canonical = entry.canonicalFilePath();
            if (canonical.isEmpty() || population.walked.contains(canonical))
                continue;
            ProjectElement *&folder = folders[name];
            if (!folder) {
                folder = new ProjectElement("folder");
                folder->setProperty(nameKey, name);
                folder->setModified(true);
                appender.append(folder);
            }
            folder->setCanModify(false);
            folder->setProperty(population.sourceName, writtenPath);
            folder->setModified(true);
            population.walked.insert(canonical);
            populate(population, folder, entry.filePath(), writtenPath, depth + 1);
        } else {
            if (!population.filters.isEmpty() && !population.filters.matches(name))
                continue;
            if (population.excludes.matches(name))
                continue;
            makeFile(appender, writtenPath);
        }
    }
}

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
    if (!element || !dynamicFolderSourceClass)
        return;
    const QFileInfo info(directory);
    if (!info.isDir())
        return;
    Population population{dynamicFolderSourceClass->name(),
                          WildcardList(filters),
                          WildcardList(excludes),
                          recurse,
                          {}};
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        population.walked.insert(canonical);
    populate(population, element, directory, writtenDirectory, 0);
}

void ProjectSystem::populateDynamicFolder(ProjectElement *folder)
{
    if (!folder || !dynamicFolderSourceClass)
        return;
    const QStringList sources = folder->property(dynamicFolderSourceClass->name())
                                        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &source : sources) {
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
            ChildAppender appender(folder);
            makeFile(appender, directory);
        }
    }
}
