#pragma once

#include "foundation/projectloadprogressinterface.h"

#include <QString>
#include <QStringList>

// The log that solution loading reports into: the build log, as the output layer registers
// it. Groups nest under the current group, and a new group becomes the current one.
class ProjectLoadLog
{
public:
    using Group = void *;

    virtual ~ProjectLoadLog() = default;

    virtual Group beginGroup(const QString &text, int flags) = 0;
    // Closes the current group; its parent becomes the current group.
    virtual void endGroup() = 0;
    // A message row under the current group (top level when none is open).
    virtual void addMessage(const QString &text, int flags) = 0;
    // The group's step count and done count; rows change only where a number differs.
    virtual void setProgress(Group group, int done, int total) = 0;
    virtual void processEvents() {}

    // The log solution loading reports into when none is given; null shows nothing.
    static ProjectLoadLog *global();
    static void setGlobal(ProjectLoadLog *log);
};

// Shows the steps of opening a solution as nested groups of the build log, with the progress
// count on the outermost group, and keeps the messages it is given. Made on the stack for
// one opening.
class AmbrelProjectLoadProgress : public ProjectLoadProgressInterface
{
public:
    // The flags of the groups: every group, and the rate units of the outermost one by kind.
    enum {
        OutermostFlags = 0x406800,
        NestedFlags = 0x402800,
        ProjectUnit = 0x40000,
        FileUnit = 0x20000,
        FolderUnit = 0x80000
    };

    explicit AmbrelProjectLoadProgress(ProjectLoadLog *log = ProjectLoadLog::global());

    void beginGroup(const QString &text, int kind) override;
    void endGroup() override;
    void reportMessage(const QString &text) override;
    void idle() override;
    int depth() const override { return m_depth; }
    void setProgress(int done, int total) override;
    QStringList messages() const override { return m_messages; }

private:
    ProjectLoadLog *m_log;
    int m_depth = 0;
    ProjectLoadLog::Group m_outermost = nullptr;
    QStringList m_messages;
};
