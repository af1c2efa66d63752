#pragma once

#include "foundation/projectloadprogressinterface.h"

#include <QList>
#include <QString>
#include <QStringList>

// Keeps the groups and messages a load reports, and how many groups are open.
class RecordingProgress : public ProjectLoadProgressInterface
{
public:
    void beginGroup(const QString &text, int kind) override
    {
        groups << text;
        kinds << kind;
        ++open;
    }
    void endGroup() override { --open; }
    void reportMessage(const QString &text) override { lines << text; }
    void idle() override {}
    int depth() const override { return open; }

    QStringList groups;
    QList<int> kinds;
    QStringList lines;
    int open = 0;
};
