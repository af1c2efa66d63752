#pragma once

#include "explorer/projecttemplateentry.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ProjectTemplateNodeList;

// What File > New Project needs without a window: the installed project templates as the
// dialog lists them, the folder a new solution is proposed in, and the solution file that a
// choice makes.
namespace NewProjectCommand {

// One entry per project template of the index, in the order of their "order" attribute. A
// template names its list texts in its attributes "title", "vendor", "group", "detail"
// and "base_name"; missing ones fall back to the template's name and "Generic".
QList<ProjectTemplateEntry> templateEntries(const ProjectTemplateNodeList &templates);

// The top folder of the git work tree that holds the folder, or empty when there is none.
QString repositoryFolder(const QString &folder);

// The text of a solution file that holds one project, made from the template when the
// solution is opened; its sources are in the solution's folder. With a repository folder
// (relative to the solution's folder, "." for the same), source control follows it.
QByteArray solutionText(const QString &name,
                        const QString &templateName,
                        const QString &repositoryFolder = QString());

// Makes the folder and writes a new solution file there. A file of that name is never written
// over. Empty when it was written, else what went wrong, for the user.
QString writeNewSolution(const QString &filePath, const QByteArray &text);

} // namespace NewProjectCommand
