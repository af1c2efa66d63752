#pragma once

#include "foundation/xml/xmlpp2.h"
#include "properties/propertyclass.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;
class ProjectSystem;
class XMLElement;

// A choice property of project elements defined in a property group file: an enumeration
// whose entries are the group's "groupEntry" elements. It points into the preprocessed
// document of its file and lives as long as that file.
class PropertyValueGroupClass : public PropertyClass
{
public:
    PropertyValueGroupClass(XMLElement *element, bool fromDirectory);
    ~PropertyValueGroupClass() override;

    // The first "groupEntry" whose "name" is the name, or null.
    XMLElement *findEntry(const QString &name) const;

    XMLElement *element() const { return m_element; }
    bool fromDirectory() const { return m_fromDirectory; }

private:
    XMLElement *m_element;
    bool m_fromDirectory;
};

// One loaded property group file: its preprocessed document and the groups made from it,
// followed, for a file named by a project, by the groups of the library, target and sample
// directories.
class PropertyValueGroupFile : public XMLPP2
{
public:
    // A null name makes the empty file, which is never loaded and has no groups.
    explicit PropertyValueGroupFile(const QString &fileName = QString());
    ~PropertyValueGroupFile() override;

    // Reads and preprocesses the file and makes its groups. False, with errorText() saying
    // why, when it cannot be read or parsed or has no root.
    bool load(bool fromDirectory);
    // Whether the file's modification time on disk is still the one it was loaded with.
    bool isUpToDate() const;
    PropertyValueGroupClass *findGroup(const QString &name) const;

    // Enters each group's value on the element in the configuration, and the macros of the
    // chosen entries whose conditions hold, in the table.
    void addMacros(ProjectSystem *system,
                   ProjectElement *element,
                   const QString &configuration,
                   QMap<QString, QString> &table) const;

    // Appends the chosen entries' definitions, include directories, libraries and macros to
    // the element's properties (recorded), for the groups of this file itself.
    void applyToElement(ProjectSystem *system,
                        ProjectElement *element,
                        const QString &configuration) const;
    // Appends the packages that the chosen entries require, "$" names expanded.
    void requiredPackages(ProjectSystem *system,
                          ProjectElement *element,
                          const QString &configuration,
                          QStringList &list) const;

    const QString &fileName() const { return m_fileName; }
    const QDateTime &lastModified() const { return m_lastModified; }
    const QList<PropertyValueGroupClass *> &groups() const { return m_groups; }
    // Lists groups that another file owns (the groups of a directory file).
    void appendSharedGroup(PropertyValueGroupClass *group);

    void reportWarning(const QString &message) override;

private:
    QString m_fileName;
    QDateTime m_lastModified;
    QList<PropertyValueGroupClass *> m_groups;
    // The groups this file made and deletes; shared groups of directory files are not here.
    std::vector<std::unique_ptr<PropertyValueGroupClass>> m_ownGroups;
};

// Whether a setting of a chosen entry (cdefine, cinclude, library, macro, package) applies to
// the element in the configuration: by its "configuration" attribute, directly or through the
// configurations the configuration inherits, and by its "property"/"property_value" pair.
bool groupSettingApplies(ProjectSystem *system,
                         ProjectElement *element,
                         const QString &configuration,
                         const XMLElement *setting);

// The loaded group files of a run. Files stay alive once made: values and classes may point
// into a file that a newer load of the same name replaced.
class PropertyValueGroupFileCache
{
public:
    PropertyValueGroupFileCache();
    ~PropertyValueGroupFileCache();
    PropertyValueGroupFileCache(const PropertyValueGroupFileCache &) = delete;
    PropertyValueGroupFileCache &operator=(const PropertyValueGroupFileCache &) = delete;

    const std::vector<std::unique_ptr<PropertyValueGroupFile>> &loaded() const { return m_loaded; }
    const std::vector<std::unique_ptr<PropertyValueGroupFile>> &replaced() const
    {
        return m_replaced;
    }
    const std::vector<std::unique_ptr<PropertyValueGroupFile>> &directoryFiles() const
    {
        return m_directoryFiles;
    }
    PropertyValueGroupFile *emptyFile();

private:
    friend PropertyValueGroupFile *loadPropertyValueGroupFile(PropertyValueGroupFileCache *cache,
                                                              const QString &fileName);
    void retire(const PropertyValueGroupFile *file);
    void scanDirectory(const QString &directory, PropertyValueGroupFile *file);

    std::vector<std::unique_ptr<PropertyValueGroupFile>> m_loaded;
    std::vector<std::unique_ptr<PropertyValueGroupFile>> m_replaced;
    std::vector<std::unique_ptr<PropertyValueGroupFile>> m_directoryFiles;
    std::unique_ptr<PropertyValueGroupFile> m_empty;
};

// The file of that name from the cache, loaded again when it changed on disk; the empty file
// for an empty name or "None"; null when the file cannot be loaded (its reason is traced).
PropertyValueGroupFile *loadPropertyValueGroupFile(PropertyValueGroupFileCache *cache,
                                                   const QString &fileName);
