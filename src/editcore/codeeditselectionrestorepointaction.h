#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QString>

class CodeEditModel;

// The selection as it was, so that undoing a step gives it back.
class CodeEditSelectionRestorePointAction : public CodeEditAction
{
public:
    CodeEditSelectionRestorePointAction(const CodeBufferPosition &anchor,
                                        const CodeBufferPosition &selectionEnd,
                                        int selectionMode);
    void revert(CodeEditModel &model) override;
    // "Text Selected".
    QString description() const override;

private:
    CodeBufferPosition m_anchor;
    CodeBufferPosition m_selectionEnd;
    int m_selectionMode;
};
