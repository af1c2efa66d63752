#pragma once

#include "../projects/projecttree.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/outputlog.h"
#include "projects/standardprojectsystem.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// What the build tests share: the rows of a build log as text, and a solution in a temporary
// directory built by the GNU tool chain.
namespace BuildTestTools {

inline void
walkRows(Q3ListViewItem *first, int depth, const std::function<void(BuildLogItem *, int)> &visit)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (auto *row = dynamic_cast<BuildLogItem *>(item))
            visit(row, depth);
        walkRows(item->firstChild(), depth + 1, visit);
    }
}

// Every row in tree order: two blanks per level of nesting, then the message.
inline QStringList rowTexts(BuildLog &log)
{
    QStringList texts;
    walkRows(log.listView()->firstChild(), 0, [&](BuildLogItem *row, int depth) {
        texts << QString(depth * 2, QLatin1Char(' ')) + row->message();
    });
    return texts;
}

// The first row whose message starts with the text, or null.
inline BuildLogItem *findRow(BuildLog &log, const QString &start)
{
    BuildLogItem *found = nullptr;
    walkRows(log.listView()->firstChild(), 0, [&](BuildLogItem *row, int) {
        if (!found && row->message().startsWith(start))
            found = row;
    });
    return found;
}

// The lines of the log's plain text.
inline QStringList plainLines(BuildLog &log)
{
    QStringList lines;
    for (int line = 0; line < log.textView()->lineCount(); ++line)
        lines << log.textView()->lineText(line);
    return lines;
}

// A solution "Sol" with a "Debug" configuration in a temporary directory; projects live in
// directories named after them.
class SolutionFixture
{
public:
    SolutionFixture()
        : system(std::make_unique<StandardProjectSystem>())
    {
        auto root = std::make_unique<ProjectElement>("solution");
        solution = root.get();
        solution->setProperty("Name", "Sol");
        solution->setLoadedFrom(Path(dir.filePath("sol.qvProject")));
        ProjectTree::configuration(solution, "Debug");
        ProjectTree::configuration(solution, "Release");
        system->setSolution(std::move(root));
    }

    ProjectElement *addProject(const QString &name,
                               const QString &type = QStringLiteral("Executable"),
                               const QString &dependencies = QString(),
                               ProjectElement *parent = nullptr)
    {
        ProjectElement *project = ProjectTree::add(parent ? parent : solution, "project", name);
        ProjectTree::set(project, "Common", "project_directory", name);
        ProjectTree::set(project, "Common", "project_type", type);
        if (!dependencies.isEmpty())
            ProjectTree::set(project, "Common", "project_dependencies", dependencies);
        QDir().mkpath(dir.filePath(name));
        system->rebuildIndexes();
        return project;
    }

    ProjectElement *addSource(ProjectElement *project, const QString &name, const QByteArray &text)
    {
        ProjectTree::writeFile(dir.filePath(project->displayName() + '/' + name), text);
        return ProjectTree::add(project, "file", QString(), name);
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    std::unique_ptr<StandardProjectSystem> system;
    ProjectElement *solution = nullptr;
};

} // namespace BuildTestTools
