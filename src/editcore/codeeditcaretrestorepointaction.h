#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QString>

class CodeEditModel;

// Where the caret stood, so that undoing a step puts it back.
class CodeEditCaretRestorePointAction : public CodeEditAction
{
public:
    explicit CodeEditCaretRestorePointAction(const CodeBufferPosition &caret);
    void revert(CodeEditModel &model) override;
    // "Caret positioned at <column>, <line>", 0-based, column first.
    QString description() const override;

    CodeBufferPosition caret() const { return m_caret; }

private:
    CodeBufferPosition m_caret;
};
