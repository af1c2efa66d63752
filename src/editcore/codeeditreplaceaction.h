#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditaction.h"

#include <QString>

class CodeEditModel;

// Text at a position that was replaced by another text.
class CodeEditReplaceAction : public CodeEditAction
{
public:
    CodeEditReplaceAction(const QString &oldText,
                          const QString &newText,
                          const CodeBufferPosition &position);
    // The new text at position becomes the old one again; the caret goes to position.
    void revert(CodeEditModel &model) override;
    // The old text at position becomes the new one; the caret goes after it.
    void apply(CodeEditModel &model) override;
    QString description() const override;

    const QString &oldText() const { return m_oldText; }
    const QString &newText() const { return m_newText; }
    CodeBufferPosition position() const { return m_position; }

private:
    QString m_oldText;
    QString m_newText;
    CodeBufferPosition m_position;
};
