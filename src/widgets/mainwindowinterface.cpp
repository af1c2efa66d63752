#include "widgets/mainwindowinterface.h"

#include "foundation/service.h"

#include <QPointer>

namespace {

QPointer<QObject> &programActionAnchorSlot()
{
    static QPointer<QObject> anchor;
    return anchor;
}

} // namespace

QObject *programActionAnchor()
{
    return programActionAnchorSlot();
}

void setProgramActionAnchor(QObject *anchor)
{
    programActionAnchorSlot() = anchor;
}

CodeTemplateEditor::~CodeTemplateEditor() = default;

MainWindowInterface::~MainWindowInterface() = default;

VariableWindowCommands::~VariableWindowCommands() = default;

LoadedExecutableSource::~LoadedExecutableSource() = default;

ExecutableFile *MainWindowInterface::getExecutableFile(bool flag)
{
    return Service<LoadedExecutableSource>::get().executableFile(flag);
}

void MainWindowInterface::showWatchWindow()
{
    Service<VariableWindowCommands>::get().showWatchWindow();
}

void MainWindowInterface::quickWatch(CodeEdit *editor,
                                     const Path &file,
                                     int line,
                                     const QString &expression)
{
    Service<VariableWindowCommands>::get().quickWatch(editor, file, line, expression);
}

void MainWindowInterface::addWatch(const Path &file,
                                   int line,
                                   const QString &expression,
                                   const QString &text)
{
    Service<VariableWindowCommands>::get().addWatch(file, line, expression, text);
}

void MainWindowInterface::removeWatch(const QString &expression, const Path &file, int line)
{
    Service<VariableWindowCommands>::get().removeWatch(expression, file, line);
}

QObject *MainWindowInterface::actionAnchor() const
{
    return programActionAnchor();
}
