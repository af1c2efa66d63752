#pragma once

#include "projects/projectelement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Small builders of project trees for the tests: elements with their own properties and
// configuration children holding project options.
namespace ProjectTree {

inline ProjectElement *add(ProjectElement *parent,
                           const char *tag,
                           const QString &name = QString(),
                           const QString &fileName = QString())
{
    auto *element = new ProjectElement(tag);
    if (!name.isNull())
        element->setProperty("Name", name);
    if (!fileName.isNull())
        element->setProperty("file_name", fileName);
    if (parent)
        parent->addChild(element);
    return element;
}

// The configuration child of that name, made when missing.
inline ProjectElement *configuration(ProjectElement *element, const QString &name)
{
    if (ProjectElement *existing = element->configuration(name))
        return existing;
    return add(element, "configuration", name);
}

inline void set(ProjectElement *element,
                const QString &configurationName,
                const QString &property,
                const QString &value)
{
    configuration(element, configurationName)->setProperty(property, value);
}

// Declares the configurations the solution's configuration inherits.
inline void inherit(ProjectElement *solution, const QString &name, const QStringList &inherited)
{
    set(solution, name, "inherited_configurations", inherited.join(';'));
    solution->updateInheritedConfigurations();
}

// Writes the file, making its directory; the path, or empty when it cannot be written.
inline QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

} // namespace ProjectTree
