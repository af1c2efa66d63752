#include "mainwindow/buildexclusions.h"

#include "projects/projectrevision.h"
#include "projects/projectsystem.h"

BuildExclusions::BuildExclusions(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("build-exclusions"));
}

BuildExclusions &BuildExclusions::of(QObject *window)
{
    auto *helper = window->findChild<BuildExclusions *>(QString(), Qt::FindDirectChildrenOnly);
    return helper ? *helper : *new BuildExclusions(window);
}

bool BuildExclusions::excluded(const Path &file, const QString &configuration, const Lookup &lookup)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (system != m_system)
        watch(system);
    if (file.isEmpty() || !system || !system->hasSolution()) {
        clear();
        return lookup(file);
    }
    // A solution that replaced the one answered about (its address may be the same as a
    // closed one's: the load signal drops the answers too), or another configuration.
    // Also a tree changed without a signal (a file added or removed, a property text set).
    if (system->solution() != m_solution || configuration != m_configuration
        || ProjectRevision::current() != m_revision) {
        clear();
        m_solution = system->solution();
        m_configuration = configuration;
        m_revision = ProjectRevision::current();
    }
    const QString key = file.toString();
    const auto kept = m_answers.constFind(key);
    if (kept != m_answers.constEnd())
        return *kept;
    const bool answer = lookup(file);
    ++m_lookups;
    // A walk that changed the tree (a path resolved into a property) leaves nothing to keep.
    if (ProjectRevision::current() == m_revision)
        m_answers.insert(key, answer);
    return answer;
}

void BuildExclusions::clear()
{
    m_answers.clear();
    m_solution = nullptr;
    m_configuration.clear();
}

void BuildExclusions::watch(ProjectSystem *system)
{
    if (m_system)
        disconnect(m_system, nullptr, this, nullptr);
    m_system = system;
    clear();
    if (!system)
        return;
    connect(system, &ProjectSystem::solutionLoaded, this, &BuildExclusions::clear);
    connect(system, &ProjectSystem::fileSaved, this, &BuildExclusions::clear);
    connect(system, &ProjectSystem::configurationsChanged, this, &BuildExclusions::clear);
    connect(system, &ProjectSystem::projectChanged, this, &BuildExclusions::clear);
    connect(system, &ProjectSystem::propertyChanged, this, &BuildExclusions::clear);
}
