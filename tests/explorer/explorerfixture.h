/*
 * Builds a small solution tree over real files in a temporary directory and supplies test doubles
 * that answer from tables and record what they are asked. The free helpers create elements and
 * their per-configuration values; Solution uses them to assemble its tree, hands the tree to the
 * project system and keeps raw pointers to the elements. A test fills the public tables of the
 * doubles, using those pointers or paths as keys, and afterwards reads the counters and lists.
 * Some SpyQueries answers come wholly from its tables, while others are passed on to the base
 * class. OptionsGuard stands apart and protects the global explorer options.
 */
#pragma once

// What the explorer's tests share: a small solution on a real project system, with spies in
// place of the project system's output queries, the section-size reader and the main window.

#include "explorer/explorermainwindow.h"
#include "explorer/exploreroptions.h"
#include "explorer/explorerservices.h"
#include "explorer/sectionsizereader.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyvalue.h"
#include "widgets/mainwindowinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace ExplorerFixture {

// Null and empty strings differ here: a null name or file name leaves the property unset, while an
// empty but non-null one is stored. Without a parent the new element is attached to nothing and
// the caller has to take care of it.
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

// Finds before it creates, so repeated calls for one name share a child. In Solution, the first
// set() on lib for "Common" adds that configuration and the second puts project_type on the same
// one.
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

// True only when the file opened and the whole content was accepted. The parent directories come
// first because QFile does not create them; an existing file is overwritten.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The project system's answers about outputs, with a count of every question.
class SpyQueries : public ExplorerServices::ProjectQueries
{
public:
    // Ignores the configuration, so Debug and Release get the same path. An element without an
    // entry yields an empty string, but is still counted and remembered in asked.
    QString outputFile(ProjectElement *element, const QString &) override
    {
        ++outputQuestions;
        asked.insert(element);
        return outputs.value(element);
    }
    // An entry in extraOutputs replaces the one from outputs and is not added to it: with "a.o" in
    // outputs and "b.o", "b.map" in extraOutputs, the answer is just the latter two. With neither
    // entry the list is empty. The call raises outputQuestions but leaves asked alone.
    QStringList outputFiles(ProjectElement *element, const QString &) override
    {
        ++outputQuestions;
        const QString file = outputs.value(element);
        return extraOutputs.value(element, file.isEmpty() ? QStringList() : QStringList(file));
    }
    QStringList dependencies(ProjectElement *element, const QString &, bool) override
    {
        ++dependencyQuestions;
        return dependencyLists.value(element);
    }
    // The table can only turn the answer to false. An element outside unbuilt gets the base
    // class's verdict, so leaving it out does not by itself make it built.
    bool isBuilt(ProjectElement *element, const QString &configuration) override
    {
        return !unbuilt.contains(element) && ProjectQueries::isBuilt(element, configuration);
    }
    // Counts the question and passes on the base class's answer, as fileType does too; neither has
    // a table to override it.
    std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *element,
                                                      const QString &configuration) override
    {
        ++optionQuestions;
        return ProjectQueries::propertyValues(element, configuration);
    }
    QString fileType(ProjectElement *element, const QString &configuration) override
    {
        ++typeQuestions;
        return ProjectQueries::fileType(element, configuration);
    }

    QHash<ProjectElement *, QString> outputs;
    QHash<ProjectElement *, QStringList> extraOutputs;
    QHash<ProjectElement *, QStringList> dependencyLists;
    QSet<ProjectElement *> unbuilt;
    // Filled by outputFile alone. Being a set, it tells whether an element was asked about, not
    // how often.
    QSet<ProjectElement *> asked;
    int outputQuestions = 0;
    int dependencyQuestions = 0;
    int optionQuestions = 0;
    int typeQuestions = 0;
};

// Section sizes by path; a path not listed cannot be read.
class StubSizes : public ExplorerServices::SectionSizeReader
{
public:
    // A path missing from the table leaves sizes untouched. The attempt is counted either way, so
    // reads includes the failures.
    bool read(const QString &path, ExplorerServices::SectionSizes &sizes) override
    {
        ++reads;
        if (!table.contains(path))
            return false;
        sizes = table.value(path);
        return true;
    }
    QMap<QString, ExplorerServices::SectionSizes> table;
    int reads = 0;
};

// The main window's action table and the explorer's notices, as recorded.
class FakeMainWindow : public NullMainWindowInterface, public NullExplorerMainWindow
{
public:
    QString buildConfiguration() const override { return configuration; }
    int debugState() const override { return state; }
    // The parameter hides the map of the same name, hence the explicit this.
    void setActionEnabled(int entry, bool enabled) override { this->enabled[entry] = enabled; }
    void setActionTextArgument(int entry, const QString &argument) override
    {
        arguments[entry] = argument;
    }
    void activeProjectChanged(ProjectElement *project) override { activeProject = project; }
    // Counts repeats for the same element as well, which toolsElement alone would not reveal.
    void setExternalToolsProjectElement(ProjectElement *element) override
    {
        toolsElement = element;
        ++toolNotices;
    }
    void checkPackageDependencies() override { ++packageChecks; }
    // All the opening methods append to the one list, so it also keeps their order. A bare path
    // marks this method; others put a word such as "text" or "quick" in front.
    void openFile(const Path &file, int) override { opened << file.filePath(); }
    void setActionChecked(int entry, bool on) override { checked[entry] = on; }
    bool externalEditorSpecified() const override { return externalEditor; }
    void openWithExternalEditor(const Path &file) override
    {
        opened << QStringLiteral("external ") + file.filePath();
    }

    // With an empty kind the entry is the bare path, the same as openFile leaves; with kind "hex"
    // it would be "hex " and the path.
    void openFileWithEditor(const Path &file, const QString &editorKind) override
    {
        opened << (editorKind.isEmpty() ? file.filePath() : editorKind + ' ' + file.filePath());
    }
    void
    openTextFile(const Path &file, int, const QByteArray &, const QPixmap *, QWidget *) override
    {
        opened << QStringLiteral("text ") + file.filePath();
    }
    void editFile(const Path &file, bool) override
    {
        opened << QStringLiteral("edit ") + file.filePath();
    }
    void quickView(const Path &file) override
    {
        opened << QStringLiteral("quick ") + file.filePath();
    }
    void refreshState() override { ++stateRefreshes; }
    void showStatusMessage(const QString &text) override { statusMessages << text; }
    void setBuildConfiguration(const QString &name) override { configuration = name; }

    QString configuration = QStringLiteral("Debug");
    int state = 0;
    int stateRefreshes = 0;
    QStringList statusMessages;
    QMap<int, bool> enabled;
    QMap<int, QString> arguments;
    ProjectElement *activeProject = nullptr;
    ProjectElement *toolsElement = nullptr;
    int toolNotices = 0;
    int packageChecks = 0;
    QStringList opened;
    QMap<int, bool> checked;
    bool externalEditor = false;
};

// A solution "Demo" (configurations Debug and Release) with the projects App (folders Source
// Files with main.c and util.c, Header Files with util.h) and Lib (lib.c), on disk below a
// temporary directory.
struct Solution
{
    Solution()
    {
        system = std::make_unique<StandardProjectSystem>();
        auto root = std::make_unique<ProjectElement>("solution");
        solution = root.get();
        solution->setProperty("Name", "Demo");
        // Only the path is set; this constructor writes no project file there.
        solution->setLoadedFrom(Path(dir.filePath("demo.qvProject")));
        configuration(solution, "Debug");
        configuration(solution, "Release");
        app = add(solution, "project", "App");
        set(app, "Common", "project_directory", "app");
        sources = add(app, "folder", "Source Files");
        mainFile = add(sources, "file", QString(), "main.c");
        utilFile = add(sources, "file", QString(), "util.c");
        headers = add(app, "folder", "Header Files");
        headerFile = add(headers, "file", QString(), "util.h");
        lib = add(solution, "project", "Lib");
        set(lib, "Common", "project_directory", "lib");
        set(lib, "Common", "project_type", "Library");
        libFile = add(lib, "file", QString(), "lib.c");
        for (const char *file : {"app/main.c", "app/util.c", "app/util.h", "lib/lib.c"})
            writeFile(dir.filePath(QLatin1String(file)), "int x;\n");
        // The tree is complete and its source files are on disk before the project system receives
        // it. Moving the unique_ptr leaves root empty but does not relocate the elements, so the
        // raw pointers kept above still address them.
        system->setSolution(std::move(root));
        system->rebuildIndexes();
    }

    // Declared before system so that it is destroyed after it: the directory is still there while
    // the project system shuts down.
    QTemporaryDir dir;
    std::unique_ptr<StandardProjectSystem> system;
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *sources = nullptr;
    ProjectElement *mainFile = nullptr;
    ProjectElement *utilFile = nullptr;
    ProjectElement *headers = nullptr;
    ProjectElement *headerFile = nullptr;
    ProjectElement *lib = nullptr;
    ProjectElement *libFile = nullptr;
};

// Restores the explorer's options when a test changed them.
struct OptionsGuard
{
    // Copies the options as they are now, so the guard has to be created before the test changes
    // anything.
    OptionsGuard()
        : saved(ExplorerOptions::current())
    {}
    ~OptionsGuard() { ExplorerOptions::current() = saved; }
    ExplorerOptions saved;
};

} // namespace ExplorerFixture
