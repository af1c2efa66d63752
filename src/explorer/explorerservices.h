#pragma once

// What the project explorer asks of the project system, as a small interface behind Service<>:
// the default object answers from the loaded project system (ProjectSystem::instance()); tests
// register spies. The explorer's other services beside it: SectionSizeReader
// (sectionsizereader.h) and FileDialogs (filedialogs.h). GUI thread only.

#include <QString>
#include <QStringList>

#include <memory>

class ProjectElement;
class PropertyValueList;

namespace ExplorerServices {

// The project system's answers about one element in one configuration, as the explorer's rows
// and their background refresh use them.
class ProjectQueries
{
public:
    virtual ~ProjectQueries();
    // The absolute path of the element's built output; empty when it builds none.
    virtual QString outputFile(ProjectElement *element, const QString &configuration);
    // Every file the element's build makes, for the "Output Files" group.
    virtual QStringList outputFiles(ProjectElement *element, const QString &configuration);
    // The files the element's output depends on (its last compilation's record); scan also
    // lists headers outside the project.
    virtual QStringList
    dependencies(ProjectElement *element, const QString &configuration, bool scan);
    // Whether the project system builds the element in that configuration.
    virtual bool isBuilt(ProjectElement *element, const QString &configuration);
    // Whether the element is something that builds at all (an externally built project and a
    // file no tool compiles are not).
    virtual bool isBuildable(ProjectElement *element);
    // "C", "C++", "Assembly", "Header" or empty.
    virtual QString fileType(ProjectElement *element, const QString &configuration);
    // The element's property values in that configuration; the caller owns the list.
    virtual std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *element,
                                                              const QString &configuration);
    // Closes the loaded solution.
    virtual void closeSolution();
};

} // namespace ExplorerServices
