/*
 * Translates between the macro form that a location field shows and the path it stands for.
 * setText() shortens a chosen path with the first macro directory that contains it, and text()
 * expands the macros again. Both look up a project context from the property value; without one
 * the path passes through as it is.
 */
#include "propertyeditors/filesystemlocationselectorcombobox.h"

#include "foundation/path.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/projectvaluecontext.h"
#include "widgets/ambrellineedit.h"

FileSystemLocationSelectorComboBox::FileSystemLocationSelectorComboBox(PropertyValue *value,
                                                                       int mode,
                                                                       QWidget *parent,
                                                                       const char *name)
    : FileSelectorComboBox(mode, parent, name)
    , m_value(value)
{}

QString FileSystemLocationSelectorComboBox::text() const
{
    const QString typed = lineEdit()->text();
    ProjectValueContext::Context context;
    if (!ProjectValueContext::find(m_value, &context))
        return typed;
    return ProjectValueContext::expandMacros(context, typed);
}

void FileSystemLocationSelectorComboBox::setText(const QString &path)
{
    ProjectValueContext::Context context;
    // A path that already holds a macro reference is shown untouched, so a stored
    // "$(ProjectDir)/a.c" keeps the macro it was written with.
    if (!ProjectValueContext::find(m_value, &context) || path.contains(QLatin1String("$("))) {
        FileSelectorComboBox::setText(path);
        return;
    }
    const QMap<QString, QString> macros
            = ProjectValueContext::macroTable(context.element, context.configuration);
    QStringList candidates;
    if (environmentSettings) {
        if (const PropertyValue *names
            = environmentSettings->option(EnvironmentOption::StoredPathMacroNames))
            candidates = names->toStringList();
    }
    // ProjectDir goes last, so a macro named in the environment option wins when both directories
    // contain the path.
    candidates << QStringLiteral("ProjectDir");

    const Path chosen(path);
    const QString directory = chosen.dirPath();
    for (const QString &candidate : qAsConst(candidates)) {
        const QString macroDirectory = macros.value(candidate);
        // A macro without a value would make every path "relative" to the current directory.
        if (macroDirectory.isEmpty())
            continue;
        QString relative;
        // A result that starts with ".." lies outside this macro's directory, so the next
        // candidate is tried.
        if (!relativeDirPath(macroDirectory, directory, relative)
            || relative.startsWith(QLatin1String("..")))
            continue;
        // Trimming makes the joins below add exactly one slash: "src/" becomes "src" and gives
        // "$(ProjectDir)/src/main.c", while "." becomes empty and gives "$(ProjectDir)/main.c".
        while (relative.endsWith(QLatin1Char('/')))
            relative.chop(1);
        if (relative == QLatin1String("."))
            relative.clear();
        QString shown = QStringLiteral("$(") + candidate + QStringLiteral(")/");
        if (!relative.isEmpty())
            shown += relative + QLatin1Char('/');
        FileSelectorComboBox::setText(shown + chosen.fileName());
        return;
    }
    FileSelectorComboBox::setText(chosen.toString());
}
