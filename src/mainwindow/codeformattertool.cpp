#include "mainwindow/codeformattertool.h"

#include "output/buildlog.h"

CodeFormatterTool::CodeFormatterTool(QObject *parent, const char *name)
    : Tool(parent, name)
    , m_log(new BuildLog(nullptr, "codeFormatterLog"))
{}

CodeFormatterTool::~CodeFormatterTool()
{
    // The log may have been handed to a window that deleted it already.
    delete m_log.data();
}

BuildLog *CodeFormatterTool::buildLog() const
{
    return m_log;
}
