#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QString>

class CodeEditModel;

// Text that was deleted between start and end.
class CodeEditDeleteAction : public CodeEditAction
{
public:
    CodeEditDeleteAction(const QString &text,
                         const CodeBufferPosition &start,
                         const CodeBufferPosition &end);
    // Inserts the text at start; the caret goes to end.
    void revert(CodeEditModel &model) override;
    // Deletes start .. end; the caret goes to start.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &text() const { return m_text; }
    CodeBufferPosition start() const { return m_start; }
    CodeBufferPosition end() const { return m_end; }

private:
    QString m_text;
    CodeBufferPosition m_start;
    CodeBufferPosition m_end;
};
