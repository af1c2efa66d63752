/*
 * Collects the property values of one project element into a list that the caller owns and that is
 * never null. General values come first, then a switch adds what belongs to the element's kind:
 * fixed texts such as path and times, and values bound to the element. Additions made here go
 * through append(), which keeps one value per class, so an earlier value wins over a later one.
 * The classes of the fixed texts are registered by makeListClasses(), which has to run before
 * those rows can be listed.
 */
#include "foundation/datetext.h"
#include "foundation/path.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"

#include <initializer_list>
#include <memory>

namespace {

using ProjectNames::commonName;

// Gives a text property without a default, in the "General" group and on the "General" page. It is
// read-only because its values are texts computed for the list, with no stored setting behind
// them.
std::unique_ptr<PropertyClass>
fixedTextClass(const QString &name, const QString &shortText, const QString &longText)
{
    auto made = std::make_unique<PropertyClass>(name,
                                                QStringLiteral("General"),
                                                shortText,
                                                longText,
                                                QString(),
                                                QStringLiteral("General"),
                                                PropertyClass::String);
    made->setReadOnly(true);
    return made;
}

// Takes the value into the list unless the list has one of that class already.
void append(PropertyValueList &list, std::unique_ptr<PropertyValue> value)
{
    // When appendUnique() returns true the list holds the pointer, so the unique_ptr must let go
    // of it or the value would be deleted twice. On false the unique_ptr still owns the duplicate
    // and deletes it on return.
    if (value && value->propertyClass() && list.appendUnique(value.get()))
        value.release();
}

// A null class adds nothing, which lets propertyValues() name its classes without testing each
// one. The same holds for appendProject().
void appendFixed(PropertyValueList &list, const PropertyClass *propertyClass, const QString &text)
{
    if (propertyClass)
        append(list, std::make_unique<SimplePropertyValue>(propertyClass, text));
}

void appendProject(PropertyValueList &list,
                   const PropertyClass *propertyClass,
                   const QString &configuration,
                   ProjectElement *element)
{
    if (propertyClass)
        append(list, std::make_unique<ProjectPropertyValue>(propertyClass, configuration, element));
}

} // namespace

void ProjectSystem::makeListClasses()
{
    // The registry takes over the class, and the member keeps a plain pointer by which
    // propertyValues() names the row.
    resolvedPathClass = addPropertyClass(fixedTextClass(QStringLiteral("(ResolvedPath)"),
                                                        QStringLiteral("Full Path"),
                                                        QStringLiteral("The file's full path.")));
    rawFileNameClass = addPropertyClass(
            fixedTextClass(QStringLiteral("(FileName)"),
                           QStringLiteral("File Name"),
                           QStringLiteral("The file name as the solution stores it.")));
    creationTimeClass
            = addPropertyClass(fixedTextClass(QStringLiteral("(Created)"),
                                              QStringLiteral("Created"),
                                              QStringLiteral("When the file was created.")));
    modificationTimeClass
            = addPropertyClass(fixedTextClass(QStringLiteral("(Modified)"),
                                              QStringLiteral("Modified"),
                                              QStringLiteral("When the file was last changed.")));
    resolvedProjectDirectoryClass = addPropertyClass(
            fixedTextClass(QStringLiteral("(ResolvedProjectDirectory)"),
                           QStringLiteral("Full Project Directory"),
                           QStringLiteral("The project directory with its macros expanded.")));
}

std::unique_ptr<PropertyValueList> ProjectSystem::propertyValues(ProjectElement *element,
                                                                 const QString &configuration)
{
    std::unique_ptr<PropertyValueList> list;
    ProjectElement *parent = element ? element->parentElement() : nullptr;
    // A child of a dynamic folder starts without the general values, but still passes through the
    // switch and gets the rows of its kind.
    if (!element || isDynamicFolder(parent))
        list = std::make_unique<PropertyValueList>();
    else
        list.reset(generalPropertyValues(element, configuration));
    // A null from generalPropertyValues() is replaced here, because the code below dereferences
    // the list.
    if (!list)
        list = std::make_unique<PropertyValueList>();
    if (!element)
        return list;

    const auto appendTimes = [&](const Path &path) {
        // Refreshed first, so that the times are read again and not taken from what the path
        // object may have remembered.
        path.refresh();
        appendFixed(*list, creationTimeClass, dateTimeText(path.created()));
        appendFixed(*list, modificationTimeClass, dateTimeText(path.lastModified()));
    };
    // The order in the braces is the order of the rows. If the general values already hold
    // excludeFromBuildClass, for example, that value stays and no second one is added.
    const auto appendFurther = [&](std::initializer_list<const PropertyClass *> classes) {
        for (const PropertyClass *propertyClass : classes)
            appendProject(*list, propertyClass, configuration, element);
    };
    const auto appendMacros = [&]() {
        // Needs its own null test, since the value is made directly and not through
        // appendProject().
        if (macroListClass)
            append(*list,
                   std::make_unique<ProjectMacrosProjectPropertyValue>(
                           macroListClass, configuration, element));
    };

    switch (element->kind()) {
    case ProjectElement::File: {
        const Path path = elementPath(element, configuration);
        appendFixed(*list, resolvedPathClass, path.filePath());
        appendFixed(*list, rawFileNameClass, element->fileName());
        appendTimes(path);
        appendFurther({excludeFromBrowsingClass, excludeFromBuildClass});
        break;
    }
    case ProjectElement::Folder:
        if (isDynamicFolder(element)) {
            // Dynamic folder settings use a value type that takes no configuration, so they are
            // the same whichever one was requested.
            for (const PropertyClass *setting : {dynamicFolderSourceClass,
                                                 dynamicFolderFilterClass,
                                                 dynamicFolderRecurseClass,
                                                 dynamicFolderExcludeClass}) {
                if (setting)
                    append(*list, std::make_unique<DynamicFolderPropertyValue>(setting, element));
            }
        } else {
            // Bound to the common configuration whatever configuration was requested.
            appendProject(*list, folderFilterClass, commonName, element);
        }
        appendFurther({excludeFromBrowsingClass, excludeFromBuildClass});
        break;
    case ProjectElement::Project:
        appendProject(*list, projectTypeClass, configuration, element);
        if (projectDirectoryClass)
            append(*list,
                   std::make_unique<ProjectDirectoryProjectPropertyValue>(
                           projectDirectoryClass, configuration, element));
        // The directory has two rows: the value bound to the element above, and here the text that
        // projectDirectory() returns.
        appendFixed(*list, resolvedProjectDirectoryClass, projectDirectory(element));
        appendMacros();
        appendFurther({projectDependenciesClass,
                       configurationPatternsClass,
                       buildInParallelClass,
                       excludeFromBuildClass,
                       excludeFromBrowsingClass,
                       packageDependenciesClass,
                       propertyGroupFileClass,
                       fileEncodingClass,
                       environmentClass});
        break;
    case ProjectElement::Solution: {
        // A solution's path is taken in the common configuration, while a file's follows the
        // requested one.
        const Path path = elementPath(element, commonName);
        appendFixed(*list, resolvedPathClass, path.filePath());
        appendTimes(path);
        appendMacros();
        appendFurther({environmentClass,
                       projectDependenciesClass,
                       configurationPatternsClass,
                       buildInParallelClass,
                       excludeFromBuildClass,
                       excludeFromBrowsingClass,
                       packageDependenciesClass,
                       propertyGroupFileClass,
                       fileEncodingClass,
                       configurationFilterClass});
        break;
    }
    // Other kinds keep just the values the list started with.
    default:
        break;
    }
    return list;
}
