#include "editors/editorenvironment.h"

#include "editcore/codeeditmodel.h"
#include "editors/codeedit.h"

namespace EditorEnvironment {

void start()
{
    CodeEdit::loadSpellChecker();
}

void stop()
{
    CodeEdit::resetSharedState();
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
}

} // namespace EditorEnvironment
