#pragma once

#include <QMap>
#include <QString>

#include <functional>

class ProjectElement;
class PropertyValue;

// What the editors need to know of a project property value: the element and configuration
// it belongs to, and the macros that apply there. Project property values are recognised
// unless another recogniser is set (tests set one for values of their own).
namespace ProjectValueContext {

struct Context
{
    ProjectElement *element = nullptr;
    QString configuration;
};

// Answers whether the value is a project property value, filling the context when it is.
using Recogniser = std::function<bool(const PropertyValue *value, Context *context)>;
// An empty function restores the default.
void setRecogniser(Recogniser recogniser);

// True (and the context filled) for a project property value.
bool find(const PropertyValue *value, Context *context);

// The macros that apply to the element in the configuration: the macro expander's system
// table, its global table over it, and the project's macros over both.
QMap<QString, QString> macroTable(ProjectElement *element, const QString &configuration);

// The text with the macros of the element and configuration expanded.
QString expandMacros(const Context &context, const QString &text);

} // namespace ProjectValueContext
