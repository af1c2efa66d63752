#pragma once

#include "foundation/path.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ProjectElement;
class ProjectSystem;

// The answers to "is this file of the solution excluded from the build?", kept per file for one
// build configuration: the code editor asks on every request for suggestions, and each answer
// costs a walk over the solution. The answers are dropped when the solution is opened, reloaded
// or closed, another configuration is asked about, the project system reports a change of
// properties, configurations or paths or a written project file, or any element of the tree
// changed (projects/projectrevision.h).
class BuildExclusions : public QObject
{
    Q_OBJECT

public:
    // Answers the question for a file by walking the solution.
    using Lookup = std::function<bool(const Path &file)>;

    explicit BuildExclusions(QObject *parent = nullptr);

    // The helper of the window (a child of it), made on first use.
    static BuildExclusions &of(QObject *window);

    // The kept answer for the file in the configuration, else the lookup's (kept). Without a
    // solution the lookup answers and nothing is kept.
    bool excluded(const Path &file, const QString &configuration, const Lookup &lookup);
    // Drops every kept answer.
    void clear();

    // How many answers the lookups gave since the helper was made.
    int lookups() const { return m_lookups; }
    int size() const { return int(m_answers.size()); }

private:
    // Follows the project system's changes; a new system drops the answers.
    void watch(ProjectSystem *system);

    QPointer<ProjectSystem> m_system;
    const ProjectElement *m_solution = nullptr;
    QString m_configuration;
    quint64 m_revision = 0;
    QHash<QString, bool> m_answers;
    int m_lookups = 0;
};
