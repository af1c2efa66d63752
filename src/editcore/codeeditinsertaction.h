#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QString>

class CodeEditModel;

// Text that was inserted between position and end.
class CodeEditInsertAction : public CodeEditAction
{
public:
    CodeEditInsertAction(const QString &text,
                         const CodeBufferPosition &position,
                         const CodeBufferPosition &end);
    // Deletes position .. end; the caret goes to position.
    void revert(CodeEditModel &model) override;
    // Inserts the text at position; the caret goes to end.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &text() const { return m_text; }
    CodeBufferPosition position() const { return m_position; }
    CodeBufferPosition end() const { return m_end; }

private:
    QString m_text;
    CodeBufferPosition m_position;
    CodeBufferPosition m_end;
};
