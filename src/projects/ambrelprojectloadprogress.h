#pragma once

#include "foundation/projectloadprogressinterface.h"
#include "foundation/service.h"
#include "projects/projectservices.h"

#include <QString>
#include <QStringList>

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

    // Reports into the given log; by default into the registered one, without which the steps
    // show nothing and only the messages are kept.
    explicit AmbrelProjectLoadProgress(ProjectLoadLog *log = Service<ProjectLoadLog>::registered());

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
