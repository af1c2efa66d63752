// The code editor's language: the language settings chosen by the file's suffix, smart
// indentation after typing, the markup and line comment commands, and the case, sort and
// tabify commands (their rules: editcore/textcommands and editcore/languagesettings.h).

#include "editcore/keystrokemacro.h"
#include "editcore/languagesettings.h"
#include "editcore/textcommands/casecommands.h"
#include "editcore/textcommands/indentation.h"
#include "editcore/textcommands/markup.h"
#include "editcore/textcommands/sortlines.h"
#include "editors/codeedit.h"

#include "editcore/syntaxhighlighter.h"
#include "editors/codeeditwidgetmodel.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QLatin1String>

#include <algorithm>

// Connects the editor to the language rules and the text commands. The suffix of the file's path
// picks a language, and applyLanguageSettings copies that language's record from the environment's
// options into the model, the indent rules, the word list and the column guides. Typing reaches
// smartIndent through the widget model, and smartIndent works with those indent rules. The markup,
// comment, sort and tabify commands pass straight on to TextCommands with the editor's model. Four
// of the case commands first record a macro step and ask whether the document may be edited.
static_assert(EnvironmentOption::languageSettingPosition(LanguageSettings::LanguageCount, 0)
                      == EnvironmentOption::LanguageSettingsLast + 1,
              "the option table holds every language setting");
// The step from one language's first setting to the next language's must equal the size of a
// record. With a smaller step, the last settings of one language would share positions with the
// first settings of the next.
static_assert(EnvironmentOption::languageSettingPosition(1, 0)
                              - EnvironmentOption::languageSettingPosition(0, 0)
                      == LanguageSettings::SettingCount,
              "a language record has every setting");

// Language settings ------------------------------------------------------------------------

void CodeEdit::applyLanguageSettings()
{
    using namespace LanguageSettings;
    const Language chosen = languageForSuffix(m_filePath.extension(false));
    // Set before the table is looked at, so the flag follows the suffix even when there is no
    // settings record to apply.
    m_isAssemblyFile = chosen == Assembly;
    // Finds one setting of the chosen language and may give null. Only TabSize is tested for that
    // below; the other lookups rely on a table that holds the first setting of a record holding
    // the rest too.
    const auto setting = [chosen](int which) -> EnvironmentPropertyValue * {
        return environmentOption(EnvironmentOption::languageSettingPosition(chosen, which));
    };
    // Without the environment's table there is no record: the editor keeps its settings.
    if (!setting(TabSize)) {
        // Records count from 0, so -1 can stand for no language record.
        m_language = -1;
        return;
    }
    m_language = chosen;
    // Widths below 1 give 1; widths beyond any real use are held to 32, so that a damaged
    // setting cannot make a Tab write megabytes of blanks.
    const auto width = [](int value) {
        // A stored 0 comes out as 1, 4 stays 4 and 5000 becomes 32.
        return std::clamp(value, 1, 32);
    };
    m_model->setTabSize(width(setting(TabSize)->toInt()));
    m_model->setIndentSize(width(setting(IndentSize)->toInt()));
    m_model->setUseTabs(setting(UseTabs)->toBool());
    m_indentRules.indentMode = setting(IndentMode)->toInt();
    m_indentRules.braceOptions[0] = setting(BraceOption0)->toBool();
    m_indentRules.braceOptions[1] = setting(BraceOption1)->toBool();
    // A negative look-back counts as 0; no upper limit is set here.
    m_indentRules.smartIndentLookBack = std::max(setting(LookBack)->toInt(), 0);
    // Kept in the editor as well, so the list is there even when the document has no highlighter.
    m_languageWords = setting(WordList)->toStringList();
    // The highlighting language's word list too; it serves every editor of the language.
    if (SyntaxHighlighter *highlighter = syntaxHighlighter())
        highlighter->setWords(m_languageWords);
    // The guides are applied from the setting's text, then the setting itself is handed over,
    // because toggleColumnGuide writes changed guides back to it. A toggle therefore changes the
    // guides of the language, not just those of this file.
    setColumnGuides(parseColumnGuides(setting(ColumnGuides)->effectiveText()));
    setColumnGuideSetting(setting(ColumnGuides));
}

// Smart indentation ------------------------------------------------------------------------

void CodeEdit::smartIndent(bool always)
{
    TextCommands::smartIndent(*m_model, m_indentRules, always);
}

void CodeEditWidgetModel::afterTyping(const QString &text)
{
    // smartIndent gets the model, the rules and a flag but not the typed text, so its decision has
    // to come from the document itself.
    Q_UNUSED(text)
    m_editor->smartIndent(false);
}

// Markup and line comments -----------------------------------------------------------------

void CodeEdit::surround(const QString &left, const QString &right)
{
    TextCommands::surround(*m_model, left, right);
}

void CodeEdit::tagSelection(const QString &tag)
{
    // Takes the bare element name, such as "b" or "h1", without brackets. The nine commands from
    // bold to heading6 all come through here.
    TextCommands::tagSelection(*m_model, tag);
}

void CodeEdit::bold()
{
    tagSelection(QStringLiteral("b"));
}

void CodeEdit::italic()
{
    tagSelection(QStringLiteral("i"));
}

void CodeEdit::bulletList()
{
    tagSelection(QStringLiteral("ul"));
}

void CodeEdit::heading1()
{
    tagSelection(QStringLiteral("h1"));
}

void CodeEdit::heading2()
{
    tagSelection(QStringLiteral("h2"));
}

void CodeEdit::heading3()
{
    tagSelection(QStringLiteral("h3"));
}

void CodeEdit::heading4()
{
    tagSelection(QStringLiteral("h4"));
}

void CodeEdit::heading5()
{
    tagSelection(QStringLiteral("h5"));
}

void CodeEdit::heading6()
{
    tagSelection(QStringLiteral("h6"));
}

void CodeEdit::horizontalLine()
{
    TextCommands::horizontalLine(*m_model);
}

void CodeEdit::commentSelection()
{
    TextCommands::commentSelection(*m_model);
}

void CodeEdit::uncommentSelection()
{
    TextCommands::uncommentSelection(*m_model);
}

void CodeEdit::swapCommentSelection()
{
    TextCommands::swapCommentSelection(*m_model);
}

// Case -------------------------------------------------------------------------------------

namespace {

using TextCommands::CaseChange;

// The case slots: record the step, then change the selection, or without one the word at the
// caret, which the word form selects first.
bool caseCommandStarts(CodeEditModel &model, int step)
{
    // Recorded ahead of the edit check, so the step is passed to the macro even when this document
    // then refuses the change. A false result means that the caller must leave the text and the
    // selection alone.
    KeystrokeMacro::record(step);
    return model.okToEdit();
}

} // namespace

void CodeEdit::uppercase()
{
    // The recorded step names the command, not whether it took the selection or the word. A replay
    // decides that again from the selection it finds in the playing editor.
    if (caseCommandStarts(*m_model, KeystrokeMacro::Uppercase))
        m_model->hasSelection() ? uppercaseSelection() : uppercaseWord();
}

void CodeEdit::lowercase()
{
    if (caseCommandStarts(*m_model, KeystrokeMacro::Lowercase))
        m_model->hasSelection() ? lowercaseSelection() : lowercaseWord();
}

void CodeEdit::uppercaseHex()
{
    // The check comes before selectWord, so a refused edit leaves the selection as it was.
    if (!caseCommandStarts(*m_model, KeystrokeMacro::UppercaseHex))
        return;
    if (!m_model->hasSelection())
        selectWord();
    uppercaseHexSelection();
}

void CodeEdit::switchcase()
{
    if (caseCommandStarts(*m_model, KeystrokeMacro::Switchcase))
        m_model->hasSelection() ? switchCaseSelection() : switchCaseWord();
}

void CodeEdit::splitcase()
{
    // Unlike the four commands above, this one records no macro step, and the replay tables have
    // no row for it.
    if (!m_model->hasSelection())
        selectWord();
    splitCaseSelection();
}

void CodeEdit::uppercaseSelection()
{
    // The selection, character and word forms from here on neither record a step nor ask okToEdit
    // themselves; the commands above do both before calling them.
    TextCommands::changeSelectionCase(*m_model, CaseChange::Upper);
}

void CodeEdit::lowercaseSelection()
{
    TextCommands::changeSelectionCase(*m_model, CaseChange::Lower);
}

void CodeEdit::uppercaseHexSelection()
{
    TextCommands::changeSelectionCase(*m_model, CaseChange::UpperHex);
}

void CodeEdit::switchCaseSelection()
{
    TextCommands::changeSelectionCase(*m_model, CaseChange::Switch);
}

void CodeEdit::splitCaseSelection()
{
    TextCommands::splitSelectionCase(*m_model);
}

void CodeEdit::uppercaseChar()
{
    TextCommands::changeCharCase(*m_model, CaseChange::Upper);
}

void CodeEdit::lowercaseChar()
{
    TextCommands::changeCharCase(*m_model, CaseChange::Lower);
}

void CodeEdit::switchCaseChar()
{
    TextCommands::changeCharCase(*m_model, CaseChange::Switch);
}

void CodeEdit::uppercaseWord()
{
    // Must come first: uppercaseSelection works on whatever is selected and knows nothing of
    // words.
    selectWord();
    uppercaseSelection();
}

void CodeEdit::lowercaseWord()
{
    selectWord();
    lowercaseSelection();
}

void CodeEdit::switchCaseWord()
{
    selectWord();
    switchCaseSelection();
}

// Sort and tabify --------------------------------------------------------------------------

void CodeEdit::sortAscending()
{
    TextCommands::sortAscending(*m_model);
}

void CodeEdit::sortDescending()
{
    TextCommands::sortDescending(*m_model);
}

void CodeEdit::tabify()
{
    TextCommands::tabify(*m_model);
}

void CodeEdit::tabify(int first, int last)
{
    TextCommands::tabify(*m_model, first, last);
}

void CodeEdit::untabify()
{
    TextCommands::untabify(*m_model);
}

void CodeEdit::untabify(int first, int last)
{
    TextCommands::untabify(*m_model, first, last);
}

void CodeEdit::tabifyLine(int line, const QString &text, bool useTabs)
{
    TextCommands::tabifyLine(*m_model, line, text, useTabs);
}
