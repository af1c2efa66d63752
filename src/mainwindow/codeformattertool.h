#pragma once

#include "properties/tool.h"

#include <QPointer>

class BuildLog;

// The external tool that stands for the code formatter: it owns the build log the code
// editor's format command writes clang-format's complaints to. The main window offers that
// log while the tool is the first formatter of its first tools list.
class CodeFormatterTool : public Tool
{
    Q_OBJECT

public:
    CodeFormatterTool(QObject *parent, const char *name);
    ~CodeFormatterTool() override;

    // The tool's log, made with the tool and deleted with it.
    BuildLog *buildLog() const;

private:
    QPointer<BuildLog> m_log;
};
