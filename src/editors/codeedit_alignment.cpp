// The code editor's alignment and column commands over editcore/textcommands/alignment.h.

#include "editors/codeedit.h"

#include "editcore/textcommands/alignment.h"

// Each command passes the editor's model to the matching TextCommands function, which does the
// text work; nothing is checked, recorded or repainted on this side.
void CodeEdit::alignLeft()
{
    TextCommands::alignLeft(*m_model);
}

void CodeEdit::alignRight()
{
    TextCommands::alignRight(*m_model);
}

void CodeEdit::center()
{
    TextCommands::alignCenter(*m_model);
}

void CodeEdit::columnize()
{
    TextCommands::columnize(*m_model);
}

void CodeEdit::columnTidy()
{
    TextCommands::columnTidy(*m_model);
}
