#pragma once

#include "foundation/path.h"
#include "foundation/xml/xmlelement.h"

#include <QDateTime>
#include <QLinkedList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class ProjectElement;
class PropertyClass;
class XMLNode;

// Where a looked-up property value was found: the text, the configuration and the element
// (none for the class default).
struct PropertySource
{
    QString value;
    QString configuration;
    ProjectElement *element = nullptr;
};
using PropertySourceList = QLinkedList<PropertySource>;

// Appends one record at the end of the list; a null list is left alone.
void appendPropertySource(PropertySourceList *list,
                          ProjectElement *element,
                          const QString &configuration,
                          const QString &value);

// A node of a solution's tree: a solution, a configuration, a project, a folder or a file.
// Its own attributes are its property map; the project options of each configuration live
// on its configuration children. File elements resolve their "file_name" to an absolute path
// per configuration, through the project macros and the enclosing project's directory.
class ProjectElement : public XMLElement
{
public:
    enum Kind { Solution = 0, Configuration = 1, Project = 2, Folder = 3, File = 4, Other = -1 };

    // The kind follows the tag name.
    explicit ProjectElement(const QByteArray &tagName);
    // Takes the kind and a copy of the own properties; nothing else.
    ProjectElement(const ProjectElement &other);
    ProjectElement &operator=(const ProjectElement &) = delete;
    ~ProjectElement() override;

    static QByteArray tagName(Kind kind);
    // "Solution", "Configuration", "Project", "Folder" or "File"; empty for other kinds and
    // for no element.
    static QString kindName(const ProjectElement *element);

    Kind kind() const { return m_kind; }
    bool isSolution() const { return m_kind == Solution; }
    bool isConfiguration() const { return m_kind == Configuration; }
    bool isProject() const { return m_kind == Project; }
    bool isFolder() const { return m_kind == Folder; }
    bool isFile() const { return m_kind == File; }

    // The parent when it is a project element, else null.
    ProjectElement *parentElement() const;
    // The child nodes that are project elements, in document order.
    QList<ProjectElement *> children() const;
    // The nearest solution or project at or above this element, or null.
    ProjectElement *nearestSolution() const { return nearest(Solution); }
    ProjectElement *nearestProject() const { return nearest(Project); }

    // Appends the child, cutting its link to any following sibling; a configuration child is
    // entered in the configuration map under its "Name". Marks this element modified.
    void addChild(ProjectElement *child);
    // Unlinks the child (dropping it from the configuration map) without destroying it.
    void detachChild(ProjectElement *child);
    // The XML unlinking operations, overridden to forget the remembered last child, which lets
    // addChild append in constant time.
    void removeChild(XMLNode *child) override;
    void replaceChild(XMLNode *oldChild, XMLNode *newNode) override;

    // The display name: "Name", else the file name of "file_name", else "<NULL>". (The
    // inherited name() is the XML tag.)
    QString displayName();
    // The raw "file_name", null when absent.
    QString fileName() const;

    // The own property map (the element's attributes in the solution file).
    const QMap<QString, QString> &properties() const { return m_properties; }
    QStringList propertyNames() const { return m_properties.keys(); }
    // The own property, null when absent.
    QString property(const QString &name) const { return m_properties.value(name); }
    bool hasProperty(const QString &name) const { return m_properties.contains(name); }
    void setProperty(const QString &name, const QString &value);
    void removeProperty(const QString &name);

    const QMap<QString, ProjectElement *> &configurations() const { return m_configurations; }
    ProjectElement *configuration(const QString &name) const
    {
        return m_configurations.value(name);
    }

    // Looks the property up in that one configuration of this element. When found, the value
    // becomes the found text, or the found text, ';' and the old value when that was not
    // empty, and a source record is appended.
    bool findProperty(const QString &configuration,
                      const QString &name,
                      QString &value,
                      PropertySourceList *sources = nullptr);
    // Appends one item to a ';'-joined property of this element in the configuration, through
    // the project system's recorded setProperty. The item is escaped as encodeStringList
    // does, since these lists are read back with the escaped split.
    void appendToProperty(const QString &configuration,
                          const PropertyClass *propertyClass,
                          const QString &item);

    void resolvePath(const QString &configuration);
    // The project's directory (projects) or the directory a file's name is relative to,
    // resolved for "Common".
    QString projectDirectory();
    bool matchesPath(const Path &path, const QString &configuration);
    // Clears the cached path so that the next resolution computes it again.
    void invalidatePath() { m_resolved = false; }
    // For the solution reader: the solution was read from this file.
    void setLoadedFrom(const Path &path);

    const Path &resolvedPath() const { return m_resolvedPath; }
    const QString &expandedFileName() const { return m_expandedFileName; }
    // Whether the resolved file lies in its project's folder or below it; worked out when
    // first asked, since most resolutions (a row's name) do not ask.
    bool inProjectDirectory() const;
    bool fileNameHasMacro() const { return m_fileNameHasMacro; }
    bool isResolved() const { return m_resolved; }

    QStringList inheritedConfigurations(const QString &configuration) const
    {
        return m_inheritedConfigurationLists.value(configuration);
    }
    void updateInheritedConfigurations();
    // False for "Common" and for a name this element's configurations already use.
    bool renameConfiguration(const QString &oldName, const QString &newName);

    // Copies every attribute of the XML element into the property map.
    void readAttributes(const XMLElement *element);
    // Sets one attribute per property, in map order. A property that still holds what a
    // macro of the file's preprocessor expanded to is written as it was written in the file.
    void writeAttributes(XMLElement *element) const;
    // For the solution reader: the value as written of an attribute that the preprocessor
    // expands (the first one, when it is expanded more than once). readAttributes notes what
    // it expanded to.
    void keepWrittenValue(const QString &name, const QString &written);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool isImported() const { return m_imported; }
    void setImported(bool imported) { m_imported = imported; }
    bool canModify() const { return m_canModify; }
    void setCanModify(bool canModify) { m_canModify = canModify; }
    // An imported solution's link as its importing file wrote it: every attribute of the
    // "import" element in its order, so that the link is written back with what the writer
    // does not know of ("macros" and the like). Empty for a link made in the explorer.
    const QVector<XMLAttribute> &linkAttributes() const { return m_linkAttributes; }
    void setLinkAttributes(const QVector<XMLAttribute> &attributes)
    {
        m_linkAttributes = attributes;
    }
    const QDateTime &fileTime() const { return m_fileTime; }
    void setFileTime(const QDateTime &time) { m_fileTime = time; }
    void *explorerItem() const { return m_explorerItem; }
    void setExplorerItem(void *item) { m_explorerItem = item; }
    // Solutions only: project names (with their import suffixes) to projects.
    QMap<QString, ProjectElement *> &nameIndex() { return m_nameIndex; }

private:
    // The rename at this element only, without the elements below it.
    bool renameOwnConfiguration(const QString &oldName, const QString &newName);

    ProjectElement *nearest(Kind kind) const;
    static Kind kindOf(const QByteArray &tagName);
    void resolveFilePath(const QString &configuration);
    void resolveProjectPath(const QString &configuration);

    QMap<QString, ProjectElement *> m_configurations;
    Kind m_kind;
    QMap<QString, QString> m_properties;
    bool m_modified = false;
    bool m_resolved = false;
    Path m_resolvedPath;
    QString m_projectDirectory;
    QString m_expandedFileName;
    mutable bool m_inProjectDirectory = false;
    // False while m_inProjectDirectory waits to be worked out from the resolved path.
    mutable bool m_inProjectDirectoryKnown = true;
    bool m_fileNameHasMacro = false;
    bool m_imported = false;
    QMap<QString, ProjectElement *> m_nameIndex;
    QMap<QString, QStringList> m_inheritedConfigurationLists;
    QDateTime m_fileTime;
    void *m_explorerItem = nullptr;
    bool m_canModify = true;
    QVector<XMLAttribute> m_linkAttributes;
    // Attributes whose macros the preprocessor expanded: the value as written, and what it
    // expanded to.
    QMap<QString, QPair<QString, QString>> m_writtenValues;
    // The last child node as addChild last saw it; checked before use, since the chain can
    // also grow through the XML operations.
    XMLNode *m_lastChild = nullptr;
};

Q_DECLARE_METATYPE(ProjectElement *)
