// The code editor's source formatting: the formatting options into a clang-format command
// line, the run on the saved file, and the output as one undo step (editcore/sourceformatter.h
// holds what needs no editor).

#include "editcore/sourceformatter.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectnames.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "properties/stringlistcoding.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace {

// The formatter may take long on a large file; one that hangs is stopped after this.
constexpr int formatterTimeoutMs = 120000;

SourceFormatter::StyleOption styleOption(const PropertyValue &value)
{
    SourceFormatter::StyleOption option;
    option.name = value.propertyClass()->name();
    option.type = value.propertyClass()->type();
    switch (option.type) {
    case PropertyClass::Boolean:
        option.text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case PropertyClass::StringList:
        option.items = value.toStringList();
        break;
    default:
        option.text = value.effectiveText();
        break;
    }
    return option;
}

// Every environment property named with the formatting prefix, by name: the option table's
// and those registered by pages and packages.
QList<SourceFormatter::StyleOption> formattingOptions()
{
    QList<SourceFormatter::StyleOption> options;
    if (!environmentSettings)
        return options;
    const QString prefix = QString::fromLatin1(SourceFormatter::optionPrefix);
    QMap<QString, const PropertyValue *> byName;
    int count = 0;
    const EnvironmentOption::OptionDefinition *definitions
            = EnvironmentOption::optionDefinitions(&count);
    for (int i = 0; i < count; ++i) {
        const PropertyValue *value = environmentSettings->option(definitions[i].position);
        if (value && value->propertyClass()->name().startsWith(prefix))
            byName.insert(value->propertyClass()->name(), value);
    }
    const QMap<QString, PropertyValue *> &registered = environmentSettings->valuesByName();
    for (auto it = registered.lowerBound(prefix); it != registered.end(); ++it) {
        if (!it.key().startsWith(prefix))
            break;
        if (it.value() && !byName.contains(it.key()))
            byName.insert(it.key(), it.value());
    }
    for (const PropertyValue *value : qAsConst(byName))
        options << styleOption(*value);
    return options;
}

// The directory of the project that holds the file, for the configuration "Common"; empty
// for a file outside every loaded project.
QString projectDirectoryOf(const Path &file)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return QString();
    ProjectElement *element = system->findElementByPath(
            system->solution(), ProjectServices::activeConfiguration(), file);
    while (element && !element->isProject())
        element = element->parentElement();
    if (!element)
        return QString();
    element->resolvePath(ProjectNames::commonName);
    return element->projectDirectory();
}

// The error text as one error row of the code formatter's log, completed.
void logFormatterErrors(const QString &text)
{
    BuildLog *log = Service<EditorMainWindow>::get().formatterBuildLog();
    if (!log)
        return;
    BuildLogItem *row = log->addMessage(0, log->groupItem(), text, 4);
    if (row && !row->isCompleted())
        row->markCompleted();
}

} // namespace

QStringList CodeEdit::sourceFormatCommandLine() const
{
    QString program = QString::fromLatin1(SourceFormatter::installedProgram);
    if (MacroExpander *expander = MacroExpander::instance())
        program = expander->expand(program, {}, true, true);
    program = SourceFormatter::findProgram(program);

    const EnvironmentPropertyValue *styleFile
            = environmentOption(EnvironmentOption::FormatterUseStyleFile);
    const EnvironmentPropertyValue *extra
            = environmentOption(EnvironmentOption::FormatterExtraStyle);
    const QString style
            = SourceFormatter::styleArgument(styleFile && styleFile->toBool(),
                                             formattingOptions(),
                                             decodeStringList(extra ? extra->value() : QString()));
    int first = 0;
    int last = 0;
    if (hasSelection()) {
        const CodeEditSelection lines = m_model->selectedLineRange();
        first = lines.begin().line + 1;
        last = std::max(lines.end().line, first);
    }
    return SourceFormatter::commandLine(
            program, style, QFileInfo(m_filePath.toString()).absoluteFilePath(), first, last);
}

void CodeEdit::sourceFormat()
{
    // The formatter reads the file: what the editor shows must be on disk first, and a save
    // that failed or was refused leaves nothing to format.
    if (!canModify() || !save())
        return;
    const QStringList commandLine = sourceFormatCommandLine();
    const bool wholeDocument = !commandLine.last().startsWith(QLatin1String("-lines="));

    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const SourceFormatter::Result result
            = SourceFormatter::run(commandLine, projectDirectoryOf(m_filePath), formatterTimeoutMs);
    QApplication::restoreOverrideCursor();

    if (!result.succeeded()) {
        const QString failure = result.failureText(commandLine.first());
        logFormatterErrors(result.errorLines.isEmpty() ? failure
                                                       : result.errorLines.join(QLatin1Char('\n')));
        emit error(failure);
        return;
    }
    const EnvironmentPropertyValue *trailing
            = environmentOption(EnvironmentOption::FormatterTrailingEmptyLines);
    // Formatting a range keeps the file's ending; the whole document gets the option's
    // count of empty lines after its last line.
    const int emptyLines = !wholeDocument ? -1 : trailing ? std::max(trailing->toInt(), 0) : 1;
    const QString formatted
            = SourceFormatter::formattedText(result.output, writingCodec(), emptyLines);
    if (formatted == text())
        return;
    const CodeBufferPosition caret = m_model->caret();
    CodeEditBatch batch(*m_model, CodeEditModel::RepaintAll);
    m_model->replaceContents(formatted, true);
    m_model->setCaretPosition(caret);
}

void CodeEdit::setFormatterStyle(int index)
{
    EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::FormatterStyle);
    if (!option)
        return;
    const QStringList styles = option->enumerations();
    if (index >= 0 && index < styles.size())
        option->setValue(styles.at(index));
}
