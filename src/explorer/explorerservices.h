#pragma once

// What the project explorer asks of the project system and of the build outputs, as small
// interfaces behind Service<>: the default objects answer from the loaded project system
// (ProjectSystem::instance()) and read no section sizes; the start-up registers the ELF section
// reader, and tests register spies. GUI thread only.

#include <QString>
#include <QStringList>

#include <memory>

class ProjectElement;
class PropertyValueList;
class QWidget;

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

// The three sizes of a built file, in bytes.
struct SectionSizes
{
    qint32 code = 0;
    qint32 data = 0;
    qint32 readOnly = 0;
};

// Reads the code, data and read-only data sizes of a built file. By default nothing can be read.
class SectionSizeReader
{
public:
    virtual ~SectionSizeReader();
    // False when the file cannot be read as a built file.
    virtual bool read(const QString &path, SectionSizes &sizes);
};

// The file dialogs of the explorer's commands; tests register answers.
class FileDialogs
{
public:
    virtual ~FileDialogs();
    // The chosen existing file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &directory,
                                 const QString &filter);
};

} // namespace ExplorerServices
