/*
 * Edits the project tree: adds, copies and removes elements, changes their properties and takes
 * such changes back. Property edits pass through recordPropertyChange, which puts the old value
 * and modified flags at the front of changeHistory; revertPropertyChanges takes them off from the
 * front, newest first. Ordinary properties sit on configuration children of an element, while the
 * settings of a dynamic folder sit on the folder itself and are recorded by setDynamicFolder. The
 * history and several other lists hold plain element pointers, so forgetSubtree has to run before
 * an element is deleted.
 */
#include "foundation/fileutils.h"
#include "projects/ambrelcheckedfile.h"
#include "projects/elementwalk.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupfile.h"
#include "properties/propertyclass.h"
#include "properties/stringlistcoding.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

using ProjectNames::commonName;
using ProjectNames::nameKey;

// A filter stored on the folder element itself. In addFile it goes before the one of
// folderFilterClass, even when it is empty.
const QString ownFilterKey = QStringLiteral("filter");

// The lower-cased text after the last '.' of the file-name part; empty without one.
QString lowerExtension(const QString &path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // A dot counts only after the last slash of either kind: "a.b/make" has its dot at 1 and its
    // slash at 3, so it has no extension. With neither, both are -1 and the result is empty too.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot + 1).toLower() : QString();
}

// Gathers plain pointers, so it has to run while the subtree still exists; afterwards they serve
// for comparison only.
void collectSubtree(ProjectElement *element, QSet<const ProjectElement *> &elements)
{
    walkElements(element, [&](ProjectElement *below) {
        elements.insert(below);
        return true;
    });
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// Adds a configuration without looking for one of the same name, so callers that must not make a
// second one look first, as setPropertyText does. The new element starts out modified.
ProjectElement *ProjectSystem::addConfiguration(ProjectElement *element, const QString &name)
{
    if (!element)
        return nullptr;
    auto *configuration
            = new ProjectElement(ProjectElement::tagName(ProjectElement::Configuration));
    configuration->setProperty(nameKey, name);
    configuration->setModified(true);
    element->addChild(configuration);
    return configuration;
}

// Makes the folder without a check for null or for an existing folder of that name; addFolder does
// both before it calls this. The filter goes into the folder's common configuration, where addFile
// looks it up.
ProjectElement *
ProjectSystem::newFolder(ProjectElement *node, const QString &name, const QString &filter)
{
    auto *folder = new ProjectElement(ProjectElement::tagName(ProjectElement::Folder));
    folder->setProperty(nameKey, name);
    folder->setModified(true);
    node->addChild(folder);
    if (!filter.isEmpty() && folderFilterClass) {
        ProjectElement *common = addConfiguration(folder, commonName);
        common->setProperty(folderFilterClass->name(), filter);
    }
    return folder;
}

ProjectElement *
ProjectSystem::addFolder(ProjectElement *node, const QString &name, const QString &filter)
{
    if (!node)
        return nullptr;
    // An existing folder is returned as it is: the filter passed in is not applied to it.
    if (ProjectElement *existing = findFolder(node, name))
        return existing;
    return newFolder(node, name, filter);
}

// Puts a file under the first direct child folder whose filter lists its extension, or under the
// element itself when none does. With the filter "c,cpp;h", "src/Main.CPP" has the extension "cpp"
// and goes into that folder. An element that is a folder takes the file directly, whatever the
// filters say. Folders deeper down are not searched.
ProjectElement *ProjectSystem::addFile(ProjectElement *element, const QString &filePath)
{
    if (!element)
        return nullptr;
    ProjectElement *parent = element;
    if (!element->isFolder()) {
        const QString extension = lowerExtension(filePath);
        static const QRegularExpression separators(QStringLiteral("[,;]"));
        for (ProjectElement *child : element->children()) {
            // Without an extension no filter can match, so the file stays with the element.
            if (extension.isEmpty())
                break;
            if (!child->isFolder())
                continue;
            QString filters;
            if (child->hasProperty(ownFilterKey))
                filters = child->property(ownFilterKey);
            else if (folderFilterClass)
                filters = propertyValue(child, folderFilterClass, commonName);
            // The extension is lower-cased, the filter is not: "S" in a filter takes nothing.
            if (filters.split(separators, Qt::SkipEmptyParts).contains(extension)) {
                parent = child;
                break;
            }
        }
    }
    auto *file = new ProjectElement(ProjectElement::tagName(ProjectElement::File));
    file->setProperty(QStringLiteral("file_name"), filePath);
    parent->addChild(file);
    return file;
}

// Copies an element with everything below it, and the caller owns the result. Each copy is marked
// modified. Siblings keep their order although the list is worked off from its end, because the
// children of one element are all added in a single pass.
std::unique_ptr<ProjectElement> ProjectSystem::cloneElement(ProjectElement *element) const
{
    if (!element)
        return nullptr;
    auto copy = std::make_unique<ProjectElement>(*element);
    // Level by level from a list, so that a deep element costs no stack.
    std::vector<std::pair<ProjectElement *, ProjectElement *>> pending{{element, copy.get()}};
    while (!pending.empty()) {
        // The pair is copied out, not bound by reference, since pop_back destroys the entry it
        // came from.
        const auto [source, made] = pending.back();
        pending.pop_back();
        for (ProjectElement *child : source->children()) {
            auto *childCopy = new ProjectElement(*child);
            made->addChild(childCopy);
            pending.emplace_back(child, childCopy);
        }
        made->setModified(true);
    }
    return copy;
}

// Only takes the child out of the tree: it is neither deleted nor dropped from the change history.
// A child of some other parent is left where it is.
void ProjectSystem::detachChild(ProjectElement *parent, ProjectElement *child)
{
    if (parent && child && child->parentElement() == parent)
        parent->detachChild(child);
}

// Drops the subtree from each list here that refers to elements by pointer: the change history,
// the settings set aside, the limited folders, the dynamic folders and the templated projects.
// Call it before deleting the element, because it walks the subtree to learn the pointers. A new
// member that stores element pointers needs an entry here as well.
void ProjectSystem::forgetSubtree(ProjectElement *element)
{
    QSet<const ProjectElement *> gone;
    collectSubtree(element, gone);
    // A record of an element that no longer exists could not be reverted safely.
    for (auto it = changeHistory.begin(); it != changeHistory.end();) {
        if (gone.contains(it->element))
            it = changeHistory.erase(it);
        else
            ++it;
    }
    for (auto it = m_setAsideSettings.begin(); it != m_setAsideSettings.end();) {
        if (gone.contains(it->first))
            it = m_setAsideSettings.erase(it);
        else
            ++it;
    }
    m_limitedFolders.subtract(gone);
    const auto inSubtree = [&gone](ProjectElement *listed) {
        return gone.contains(listed);
    };
    dynamicFolders.erase(std::remove_if(dynamicFolders.begin(), dynamicFolders.end(), inSubtree),
                         dynamicFolders.end());
    templatedProjects.erase(
            std::remove_if(templatedProjects.begin(), templatedProjects.end(), inSubtree),
            templatedProjects.end());
}

// Takes an element out of the tree and, with destroy, deletes it. Without destroy the detached
// subtree lives on and keeps its history records. For the solution root, a call without destroy
// changes nothing.
void ProjectSystem::removeElement(ProjectElement *element, bool destroy)
{
    if (!element)
        return;
    // Asked now, because the element may be deleted by the time the answer is used.
    const bool indexed = element->isSolution() || element->isProject();
    ProjectElement *parent = element->parentElement();
    if (parent) {
        parent->detachChild(element);
    } else if (element == m_solution.get()) {
        // The root has no parent to leave: removing it closes the solution.
        if (destroy)
            forgetSolution();
        return;
    }
    if (destroy) {
        // The order matters: the records go while the subtree can still be walked, then the
        // element is deleted, and the indexes are rebuilt last, from a tree that no longer holds
        // it.
        forgetSubtree(element);
        delete element;
    }
    if (indexed)
        rebuildIndexes();
}

// Removes the named configuration from the element and from the elements below it. Nothing is
// recorded in the change history, so revertPropertyChanges cannot bring it back.
void ProjectSystem::removeConfiguration(ProjectElement *element, const QString &name)
{
    walkElements(element, [&](ProjectElement *below) {
        // Configurations themselves are not searched for further ones, unless the call started at
        // one.
        if (below != element && below->isConfiguration())
            return false;
        for (ProjectElement *child : below->children()) {
            if (child->isConfiguration() && child->property(nameKey) == name) {
                below->detachChild(child);
                forgetSubtree(child);
                delete child;
            }
        }
        return true;
    });
}

// Compares display names of direct children of any kind, exactly and with regard to case.
bool ProjectSystem::hasChildNamed(ProjectElement *node, const QString &name) const
{
    if (!node)
        return false;
    for (ProjectElement *child : node->children()) {
        if (child->displayName() == name)
            return true;
    }
    return false;
}

void ProjectSystem::invalidatePaths(ProjectElement *element)
{
    // Each folder's signal after the walk below it, so that whoever follows the signal reads
    // fresh paths everywhere below.
    walkElementsChildrenFirst(
            element,
            [](ProjectElement *below) {
                // Files drop their path on the way down, so it is fresh before the signal of the
                // folder around them goes out.
                if (below->isFile())
                    below->invalidatePath();
                return below->isFolder();
            },
            [&](ProjectElement *below) {
                // The starting element gets its signal whatever its kind. Below it only folders
                // do; a nested project is passed over and keeps its path.
                if (below != element && !below->isFolder())
                    return;
                below->invalidatePath();
                emit projectChanged(below);
            });
}

// Writes the text without recording it, which lets revertPropertyChanges use it to put old values
// back. Returns whether the configuration was modified before the edit, not whether the edit
// succeeded; recordPropertyChange stores that answer. For a configuration made here it is true,
// since addConfiguration marks new ones modified.
bool ProjectSystem::setPropertyText(ProjectElement *element,
                                    const QString &name,
                                    const QString &configuration,
                                    const QString &value)
{
    if (!element)
        return false;
    ProjectElement *holder = element->configuration(configuration);
    if (!holder)
        holder = addConfiguration(element, configuration);
    const bool wasModified = holder->isModified();
    holder->setProperty(name, value);
    holder->setModified(true);
    return wasModified;
}

// The counterpart of setPropertyText, with the same meaning of the result: the earlier modified
// flag, or false when there is no such configuration and so nothing to remove.
bool ProjectSystem::removePropertyText(ProjectElement *element,
                                       const QString &name,
                                       const QString &configuration)
{
    if (!element)
        return false;
    ProjectElement *holder = element->configuration(configuration);
    if (!holder)
        return false;
    const bool wasModified = holder->isModified();
    holder->removeProperty(name);
    holder->setModified(true);
    // A configuration that holds nothing but its name goes, except on solutions, whose
    // configurations are the solution's list of configurations.
    if (!element->isSolution() && holder->properties().size() == 1 && holder->hasProperty(nameKey)
        && holder->children().isEmpty()) {
        // With a name and one other property, removing the latter leaves a size of 1 and the
        // configuration goes. History records of property changes name the owning element, not
        // this holder, so they survive its removal.
        element->detachChild(holder);
        forgetSubtree(holder);
        delete holder;
    }
    return wasModified;
}

// The common path of setProperty and removeProperty. The old value and the element's flag are read
// before edit runs, as they could not be recovered afterwards; edit itself reports the
// configuration's earlier flag. The signal comes last, when the value and its record are both in
// place. With a null element or class, edit is not called at all.
void ProjectSystem::recordPropertyChange(ProjectElement *element,
                                         const PropertyClass *propertyClass,
                                         const QString &configuration,
                                         const std::function<bool()> &edit)
{
    if (!element || !propertyClass)
        return;
    PropertyChange change;
    change.element = element;
    change.propertyClass = propertyClass;
    change.configuration = configuration;
    // A null old value stands for no value: reverting then removes the property instead of storing
    // an empty text.
    change.oldValue = elementPropertyText(element, propertyClass, configuration);
    change.elementModifiedBefore = element->isModified();
    change.configurationModifiedBefore = edit();
    change.time = QDateTime::currentDateTime();
    changeHistory.prepend(change);
    emit propertyChanged(element, configuration, propertyClass);
}

// A value equal to the present one is recorded and signalled all the same; nothing is compared
// here.
void ProjectSystem::setProperty(ProjectElement *element,
                                const PropertyClass *propertyClass,
                                const QString &configuration,
                                const QString &value)
{
    recordPropertyChange(element, propertyClass, configuration, [&] {
        return setPropertyText(element, propertyClass->name(), configuration, value);
    });
}

void ProjectSystem::removeProperty(ProjectElement *element,
                                   const PropertyClass *propertyClass,
                                   const QString &configuration)
{
    recordPropertyChange(element, propertyClass, configuration, [&] {
        return removePropertyText(element, propertyClass->name(), configuration);
    });
}

// Takes back the changes made at or after the given time. With records from 10:00, 10:05 and 10:10
// and a time of 10:05, the last two go. Working from the newest back, a value that went from "a"
// to "b" to "c" becomes "b" and then "a". Ordinary properties are done at once; dynamic folders
// only get their settings back in the loop and are filled again after it.
void ProjectSystem::revertPropertyChanges(const QDateTime &since)
{
    // The dynamic folders whose settings went back, each with the modified flags it and its
    // contents had before the oldest of its changes.
    struct FolderBefore
    {
        ProjectElement *folder;
        bool modified;
        bool contentsModified;
    };
    QList<FolderBefore> folders;
    while (!changeHistory.isEmpty() && changeHistory.first().time >= since) {
        // Taken off as a copy first, so the record is gone from the history before the signals
        // below reach anyone.
        const PropertyChange change = changeHistory.takeFirst();
        const QString &name = change.propertyClass->name();
        if (change.folderSetting) {
            if (change.oldValue.isNull())
                change.element->removeProperty(name);
            else
                change.element->setProperty(name, change.oldValue);
            auto found = std::find_if(folders.begin(), folders.end(), [&](const auto &folder) {
                return folder.folder == change.element;
            });
            if (found == folders.end()) {
                folders.append({change.element,
                                change.elementModifiedBefore,
                                change.contentsModifiedBefore});
            } else {
                // Later passes meet older records, so overwriting leaves the flags from before the
                // oldest change taken back.
                found->modified = change.elementModifiedBefore;
                found->contentsModified = change.contentsModifiedBefore;
            }
            emit propertyChanged(change.element, change.configuration, change.propertyClass);
            continue;
        }
        if (change.oldValue.isNull())
            removePropertyText(change.element, name, change.configuration);
        else
            setPropertyText(change.element, name, change.configuration, change.oldValue);
        // The flags go back after the value, because writing it marks the configuration modified.
        // The configuration is looked up afresh, since the edit may have created or deleted it.
        change.element->setModified(change.elementModifiedBefore);
        if (ProjectElement *holder = change.element->configuration(change.configuration))
            holder->setModified(change.configurationModifiedBefore);
        emit propertyChanged(change.element, change.configuration, change.propertyClass);
    }
    // A folder below another one filled again is made anew by that fill.
    const auto below = [&](ProjectElement *element) {
        for (ProjectElement *level = element->parentElement(); level;
             level = level->parentElement()) {
            for (const auto &folder : qAsConst(folders)) {
                if (folder.folder == level)
                    return true;
            }
        }
        return false;
    };
    // Chosen completely before the first fill: filling a folder destroys its contents, so a
    // recorded folder below it would be a dangling pointer by then.
    QList<FolderBefore> filled;
    for (const auto &folder : qAsConst(folders)) {
        if (!below(folder.folder))
            filled << folder;
    }
    // While this is set, setDynamicFolder records nothing, so the refills do not become new
    // changes. The earlier value is restored at the end, not simply false.
    const bool reverting = m_reverting;
    m_reverting = true;
    for (const auto &folder : qAsConst(filled)) {
        QString source;
        QString filter;
        QString exclude;
        bool recurse = false;
        // A folder that is not dynamic with its old settings is not filled; it keeps its present
        // contents and only the flags are restored.
        if (dynamicFolderSettings(folder.folder, source, filter, recurse, exclude))
            DynamicFolderPropertyValue::store(folder.folder, source, filter, recurse, exclude);
        // The fill made the folder's contents as they were: modified only if they were.
        if (!folder.contentsModified) {
            for (ProjectElement *child : folder.folder->children())
                clearModified(child, false);
        }
        // Set last, since setDynamicFolder marks the folder modified.
        folder.folder->setModified(folder.modified);
    }
    m_reverting = reverting;
}

// Stores the four settings on the folder and fills it again from them. Each setting that really
// changes gets its own history record, so a new filter alone makes one record, while the refill
// takes place in any case.
void ProjectSystem::setDynamicFolder(ProjectElement *folder,
                                     const QString &source,
                                     const QString &filter,
                                     bool recurse,
                                     const QString &exclude)
{
    // Only folders: the children it destroys are the folder's contents.
    if (!folder || !folder->isFolder() || !dynamicFolderSourceClass || !dynamicFolderFilterClass
        || !dynamicFolderRecurseClass || !dynamicFolderExcludeClass)
        return;
    // One time for all the records of this call, so that a revert takes back all of them or none.
    // The modified flags are likewise read once, before the first setting is stored.
    const QDateTime now = QDateTime::currentDateTime();
    const bool modifiedBefore = folder->isModified();
    const QList<ProjectElement *> contents = folder->children();
    const bool contentsModifiedBefore
            = std::any_of(contents.cbegin(), contents.cend(), [](const ProjectElement *child) {
                  return isModified(child, false);
              });
    const std::pair<const PropertyClass *, QString> settings[]
            = {{dynamicFolderSourceClass, source},
               {dynamicFolderFilterClass, filter},
               {dynamicFolderRecurseClass, recurse ? QStringLiteral("Yes") : QStringLiteral("No")},
               {dynamicFolderExcludeClass, exclude}};
    for (const auto &setting : settings) {
        const QString &name = setting.first->name();
        // A missing setting differs from an empty one: storing an empty text where there was none
        // is still a change, recorded with a null old value so that a revert removes it.
        if (!m_reverting
            && (!folder->hasProperty(name) || folder->property(name) != setting.second)) {
            PropertyChange change;
            change.element = folder;
            change.propertyClass = setting.first;
            change.time = now;
            change.oldValue = folder->hasProperty(name) ? folder->property(name) : QString();
            change.elementModifiedBefore = modifiedBefore;
            change.contentsModifiedBefore = contentsModifiedBefore;
            change.folderSetting = true;
            changeHistory.prepend(change);
        }
        folder->setProperty(name, setting.second);
    }
    folder->setModified(true);
    refillDynamicFolder(folder, true);
}

// Turns the settings off but leaves the folder's children in place. Unlike setDynamicFolder, it
// records no change that could be reverted.
void ProjectSystem::clearDynamicFolder(ProjectElement *folder)
{
    if (!folder || !folder->isFolder())
        return;
    for (const PropertyClass *setting : {dynamicFolderSourceClass,
                                         dynamicFolderFilterClass,
                                         dynamicFolderRecurseClass,
                                         dynamicFolderExcludeClass}) {
        if (setting)
            folder->removeProperty(setting->name());
    }
    folder->setModified(true);
}

// Returns false, with the output arguments untouched, when the folder is not dynamic. Only the
// exact text "Yes", as setDynamicFolder writes it, counts as recursive.
bool ProjectSystem::dynamicFolderSettings(ProjectElement *folder,
                                          QString &source,
                                          QString &filter,
                                          bool &recurse,
                                          QString &exclude) const
{
    if (!isDynamicFolder(folder))
        return false;
    source = folder->property(dynamicFolderSourceClass->name());
    filter = dynamicFolderFilterClass ? folder->property(dynamicFolderFilterClass->name())
                                      : QString();
    recurse = dynamicFolderRecurseClass
              && folder->property(dynamicFolderRecurseClass->name()) == QLatin1String("Yes");
    exclude = dynamicFolderExcludeClass ? folder->property(dynamicFolderExcludeClass->name())
                                        : QString();
    return true;
}

// Adds the packages that the projects directly below the element need, going down through nested
// solutions. Names join the end of the list in the order they are met; those already in it, also
// from before the call, are not repeated.
void ProjectSystem::collectPackageDependencies(ProjectElement *element,
                                               const QString &configuration,
                                               QStringList &list)
{
    if (!element)
        return;
    for (ProjectElement *child : element->children()) {
        if (child->isSolution()) {
            collectPackageDependencies(child, configuration, list);
            continue;
        }
        if (!child->isProject())
            continue;
        if (packageDependenciesClass) {
            const QStringList names = propertyValue(child, packageDependenciesClass, configuration)
                                              .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString &name : names) {
                if (!list.contains(name))
                    list.append(name);
            }
        }
        // The property groups of the project can ask for more packages, depending on the
        // configuration.
        if (propertyGroupFileClass) {
            const QString fileName
                    = replaceMacros(child,
                                    propertyValue(child, propertyGroupFileClass, configuration),
                                    configuration);
            if (PropertyValueGroupFile *file
                = loadPropertyValueGroupFile(&m_propertyGroupFiles, fileName))
                file->requiredPackages(this, child, configuration, list);
        }
    }
}

// Copies the file that a property names into the project directory and points the property at the
// copy. If the copy fails but a file of that name is already there, the user may choose that one;
// otherwise the property keeps its value.
void ProjectSystem::importLocalFile(QWidget *parent,
                                    ProjectElement *element,
                                    const PropertyClass *propertyClass,
                                    const QString &configuration)
{
    if (!element || !propertyClass)
        return;
    const QString source = replaceMacros(
            element, propertyValue(element, propertyClass, configuration), configuration);
    const QString name = fileNameOf(source);
    const QString destination = projectDirectory(element) + QLatin1Char('/') + name;
    // The stored path keeps the macro, so it does not depend on where the project lies:
    // "/opt/sdk/start.s" imported into "/home/me/demo" is copied to "/home/me/demo/start.s" and
    // stored as "$(ProjectDir)/start.s".
    const QString stored = QStringLiteral("$(ProjectDir)/") + name;
    const auto openFailed = [parent](const QString &path) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                parent,
                                QStringLiteral("Open Failed"),
                                QStringLiteral("Open Failed"),
                                MessageText::compose(QStringLiteral("Failed to open '%1'"), {path}),
                                AmbrelDialog::Ok | AmbrelDialog::Default | AmbrelDialog::Escape);
    };

    QFile input(source);
    // The name is empty when the property is empty or its path ends in a slash.
    if (name.isEmpty() || !input.open(QIODevice::ReadOnly)) {
        // The file that could not be read, which is what the user has to look for.
        openFailed(source);
        return;
    }
    // The file is in the project directory already: nothing to copy, and copying would
    // truncate it.
    const QFileInfo sourceInfo(source);
    const QFileInfo destinationInfo(destination);
    // Canonical paths have links and ".." resolved, so a source that reaches the same file by
    // another route is recognised.
    if (destinationInfo.exists()
        && sourceInfo.canonicalFilePath() == destinationInfo.canonicalFilePath()) {
        setProperty(element, propertyClass, configuration, stored);
        return;
    }

    // Stays false both when writing to the target is not confirmed and when the copy fails; the
    // two cases continue alike below.
    bool copied = false;
    if (confirmWriteTarget(destination, QIODevice::WriteOnly, true)) {
        // Written beside the target and renamed over it: a failed copy leaves the old file,
        // and a link in the project under the name is replaced, never written through.
        copied = saveFileFrom(destination, input);
    }
    if (copied) {
        setProperty(element, propertyClass, configuration, stored);
        return;
    }
    if (!QFileInfo::exists(destination)) {
        // There is no local file to fall back on.
        openFailed(destination);
        return;
    }
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            parent,
            QStringLiteral("Import file"),
            QStringLiteral("Import file"),
            QStringLiteral("Do you wish to import the existing local file?"),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    // No is the default and also the answer to Escape, so the property changes only on an explicit
    // Yes.
    if ((answer & 0xff) == AmbrelDialog::Yes)
        setProperty(element, propertyClass, configuration, stored);
}

// Adds one item to the end of a list property, without looking for duplicates. The item is encoded
// by itself before it is joined with ';': "a;b" and an item "c" that needs no encoding give
// "a;b;c". Storing through setProperty records the change, so it can be reverted.
void ProjectElement::appendToProperty(const QString &configuration,
                                      const PropertyClass *propertyClass,
                                      const QString &item)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !propertyClass)
        return;
    QString value;
    findProperty(configuration, propertyClass->name(), value);
    const QString encoded = encodeStringList({item});
    value = value.isEmpty() ? encoded : value + QLatin1Char(';') + encoded;
    system->setProperty(this, propertyClass, configuration, value);
}
