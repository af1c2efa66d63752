/*
 * Builds the list of property values that an element offers for editing in one configuration.
 * Files and folders get the settings that compiling reads; a project also gets its link settings
 * and one value for each group in its property group file. Each value is made here and passes
 * through appendValue into the list, which the caller receives as a raw pointer and has to own.
 */
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/propertyvaluegroupfile.h"
#include "projects/propertyvaluegroupvalue.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"

#include <initializer_list>
#include <memory>

namespace {

void appendValue(PropertyValueList *list, std::unique_ptr<PropertyValue> value)
{
    // The list takes over a value only when it accepts it; a refused one is destroyed with the
    // unique_ptr on return.
    if (list->appendUnique(value.get()))
        value.release();
}

} // namespace

PropertyValueList *StandardProjectSystem::generalPropertyValues(ProjectElement *element,
                                                                const QString &configuration)
{
    auto list = std::make_unique<PropertyValueList>();
    // A null element, or one of another kind such as a solution, gives an empty list, not a null
    // pointer.
    if (!element || !(element->isProject() || element->isFolder() || element->isFile()))
        return list.release();

    // What compiling a file reads; projects and folders pass them on to their files.
    const PropertyClass *compiling[] = {toolChainClass,
                                        preprocessorDefinitionsClass,
                                        includeDirectoriesClass,
                                        compilerOptionsClass};
    for (const PropertyClass *propertyClass : compiling) {
        if (propertyClass)
            appendValue(
                    list.get(),
                    std::make_unique<ProjectPropertyValue>(propertyClass, configuration, element));
    }
    if (!element->isProject())
        return list.release();
    for (const PropertyClass *propertyClass : {librariesClass, linkerOptionsClass}) {
        if (propertyClass)
            appendValue(
                    list.get(),
                    std::make_unique<ProjectPropertyValue>(propertyClass, configuration, element));
    }

    // The project's property groups, chosen per configuration.
    if (propertyGroupFileClass) {
        // The file name may hold macros, so it is expanded for this element and configuration
        // before loading.
        const QString fileName
                = replaceMacros(element,
                                propertyValue(element, propertyGroupFileClass, configuration),
                                configuration);
        // A null result adds no groups; the values gathered so far are still returned.
        if (PropertyValueGroupFile *file
            = loadPropertyValueGroupFile(propertyGroupFiles(), fileName)) {
            for (PropertyValueGroupClass *group : file->groups())
                appendValue(
                        list.get(),
                        std::make_unique<PropertyValueGroupValue>(group, configuration, element));
        }
    }
    return list.release();
}
