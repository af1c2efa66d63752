// The code editor's template expansion over editcore/textcommands/templates.h.

#include "editors/codeedit.h"

// Nothing is expanded or reported when the model refuses changes; otherwise the result is that of
// TextCommands, and a message names the template.
bool CodeEdit::expandTemplate(const TextCommands::TemplateExpansion &expansion)
{
    if (!m_model->canModify())
        return false;
    const bool result = TextCommands::expandTemplate(*m_model, expansion);
    emit message(QStringLiteral("Expanded template '%1'").arg(expansion.name));
    return result;
}
