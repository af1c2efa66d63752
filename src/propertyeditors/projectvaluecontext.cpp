/*
 * Ties a property value to its project element and configuration, and resolves macros there. One
 * replaceable function, shared by all callers, decides what counts as a project value; find() runs
 * it, and the context it fills can be passed on to expandMacros().
 */
#include "propertyeditors/projectvaluecontext.h"

#include "projects/macroexpander.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"

namespace ProjectValueContext {

namespace {
// The project layer's own values, unless something else was registered.
bool isProjectPropertyValue(const PropertyValue *value, Context *context)
{
    const auto *projectValue = dynamic_cast<const ProjectPropertyValue *>(value);
    if (!projectValue)
        return false;
    context->element = projectValue->element();
    context->configuration = projectValue->configuration();
    return true;
}

Recogniser &recogniser()
{
    // Created on first use, so it is ready even when a static object elsewhere sets a recogniser
    // during start-up.
    static Recogniser registered = isProjectPropertyValue;
    return registered;
}
} // namespace

void setRecogniser(Recogniser function)
{
    recogniser() = function ? std::move(function) : Recogniser(isProjectPropertyValue);
}

bool find(const PropertyValue *value, Context *context)
{
    const Recogniser &function = recogniser();
    // Filled apart from the caller's context, which may be null and stays untouched when the value
    // is not recognised.
    Context found;
    if (!value || !function || !function(value, &found))
        return false;
    if (context)
        *context = found;
    return true;
}

QMap<QString, QString> macroTable(ProjectElement *element, const QString &configuration)
{
    const MacroExpander *expander = MacroExpander::instance();
    QMap<QString, QString> table = expander->systemMacros();
    const QMap<QString, QString> global = expander->globalMacros();
    // insert() overwrites an existing key, so the order of the loops sets the precedence: a macro
    // that is 1 in the system, 2 in the global and 3 in the project table ends as 3.
    for (auto entry = global.cbegin(); entry != global.cend(); ++entry)
        table.insert(entry.key(), entry.value());
    if (const ProjectSystem *system = ProjectSystem::instance()) {
        const QMap<QString, QString> project = system->macros(element, configuration);
        for (auto entry = project.cbegin(); entry != project.cend(); ++entry)
            table.insert(entry.key(), entry.value());
    }
    return table;
}

QString expandMacros(const Context &context, const QString &text)
{
    // Without a project system the context has no effect and the macro expander works on the text
    // alone.
    if (const ProjectSystem *system = ProjectSystem::instance())
        return system->replaceMacros(context.element, text, context.configuration);
    return MacroExpander::instance()->replaceMacros(text);
}

} // namespace ProjectValueContext
