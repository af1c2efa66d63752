#pragma once

#include "foundation/xml/xmlpp2.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class ProjectLoadProgressInterface;
class ProjectSystem;
class ProjectTemplates;
class XMLElement;
class XMLNode;

// Template elements kept sorted by name (case-sensitive, ordinal). Among equal names the one
// added last comes first, so that a later template file wins. The list does not own the
// elements.
class ProjectTemplateNodeList
{
public:
    virtual ~ProjectTemplateNodeList();

    void add(const QString &name, XMLElement *element);
    // The element of the first entry with that name, or null.
    XMLElement *find(const QString &name) const;
    // Every name once, in order; empty names left out.
    QStringList names() const;
    int count() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString name;
        XMLElement *element;
    };
    std::vector<Entry> m_entries;
};

// One template file, read through the XML preprocessor with no defines. A file that cannot
// be read stays empty.
class ProjectTemplateFile : public XMLPP2
{
public:
    explicit ProjectTemplateFile(const QString &fileName);
    ~ProjectTemplateFile() override;

    bool isLoaded() const { return m_loaded; }
    const QString &fileName() const { return m_fileName; }

    void reportWarning(const QString &message) override;

private:
    QString m_fileName;
    bool m_loaded = false;
};

// Asked while a solution opens for a project whose template name is empty; may fill the name.
// False stops the open.
class TemplateNotFoundErrorHandler
{
public:
    virtual ~TemplateNotFoundErrorHandler();
    virtual bool
    chooseTemplate(ProjectTemplates *templates, const QString &projectName, QString &templateName)
            = 0;
};

// The index of the project and configuration templates of a list of template files, and the
// expansion of templated projects from them. Lives only while a solution is being opened.
class ProjectTemplates
{
public:
    // fileList: paths separated by ';', each of which may hold the wildcards '*' and '?'.
    explicit ProjectTemplates(const QString &fileList, ProjectSystem *system);
    virtual ~ProjectTemplates();

    const std::vector<std::unique_ptr<ProjectTemplateFile>> &files() const { return m_files; }
    const ProjectTemplateNodeList &projectTemplates() const { return m_projectTemplates; }
    const ProjectTemplateNodeList &configurationTemplates() const
    {
        return m_configurationTemplates;
    }
    // The names a user may choose from.
    QStringList templateNames() const { return m_projectTemplates.names(); }

    // Fills the project from the template: its type, then the template's nodes.
    void expandProject(ProjectElement *solution,
                       ProjectElement *project,
                       XMLElement *projectTemplate,
                       const QStringList &configurations);
    // False when no configuration template has that name. Templates that name each other
    // through "inherited_configurations" are applied once each.
    bool applyConfigurationTemplate(ProjectElement *solution,
                                    ProjectElement *project,
                                    const QString &name);

    // The loading steps of a solution that concern templates; each throws SolutionLoadError
    // when the open has to stop.
    //
    // Refuses a solution whose "target" names another product family.
    static void checkSolutionTarget(ProjectElement *solution, const QString &filePath);
    // Expands the system's templated projects from its template files, then clears every
    // modified flag and the change history. On failure the solution is closed.
    static void expandTemplatedProjects(ProjectSystem *system,
                                        TemplateNotFoundErrorHandler *handler,
                                        ProjectLoadProgressInterface *progress);

private:
    void indexElement(XMLElement *element);
    void walk(ProjectElement *element, XMLNode *first, const QStringList &configurations);
    // Apply a folder or file node; each gives the element its children are walked below, or
    // null when they are not walked.
    ProjectElement *walkFolder(ProjectElement *element, XMLElement *node);
    ProjectElement *walkFile(ProjectElement *element, XMLElement *node);
    void
    applyProperty(ProjectElement *element, XMLElement *node, const QStringList &configurations);
    void applyConfigurationNode(XMLElement *node, const QStringList &configurations);
    bool applyConfigurationTemplate(ProjectElement *solution,
                                    ProjectElement *project,
                                    const QString &name,
                                    QSet<QString> &applied);
    void applyConfigurationList(const QString &list, QSet<QString> &applied);

    ProjectSystem *m_system;
    std::vector<std::unique_ptr<ProjectTemplateFile>> m_files;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectTemplateNodeList m_projectTemplates;
    ProjectTemplateNodeList m_configurationTemplates;
};
