#include "editors/editorenvironment.h"

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editors/codeedit.h"

namespace EditorEnvironment {

void start()
{
    CodeEdit::loadSpellChecker();
    registerBuiltInHighlighters();
}

void stop()
{
    CodeEdit::resetSharedState();
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
    EditorColorScheme::current() = EditorColorScheme::builtInColorSchemes().first();
}

} // namespace EditorEnvironment
