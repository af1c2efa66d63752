// The code editor's settings pass: the environment options into the editor, at construction
// and on every changed option.

#include "editors/codeedit.h"

#include "editcore/editorcolorscheme.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

namespace {

// Where environmentOption supplies no option, the caller's fallback stands in, so the default of
// each option is written at its point of use in loadSettings.
bool boolOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toBool() : fallback;
}

int intOption(int position, int fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->toInt() : fallback;
}

QString textOption(int position, const QString &fallback)
{
    const EnvironmentPropertyValue *option = environmentOption(position);
    return option ? option->effectiveText() : fallback;
}

} // namespace

// Builds the style from words found in the text, compared case-sensitively. "Vertical Bar
// Blinking" gives BarCaret with BlinkingCaret, "Block" gives BlockCaret alone, and a text with
// none of the words leaves UnderlineCaret.
int CodeEdit::caretStyleFromText(const QString &text)
{
    int style = UnderlineCaret;
    if (text.contains(QLatin1String("Vertical")))
        style = BarCaret;
    else if (text.contains(QLatin1String("Block")))
        style = BlockCaret;
    if (text.contains(QLatin1String("Blinking")))
        style |= BlinkingCaret;
    return style;
}

// settingChanged runs this whole pass whichever option changed, so it must be repeatable. Values
// whose change costs a repaint or new marks are compared with the current ones first.
void CodeEdit::loadSettings()
{
    using namespace EnvironmentOption;
    CodeEditModel &model = *m_model;

    m_insertCaretStyle = caretStyleFromText(
            textOption(EditorInsertCaretStyle, QStringLiteral("Vertical Bar Blinking")));
    m_overwriteCaretStyle = caretStyleFromText(
            textOption(EditorOverwriteCaretStyle, QStringLiteral("Block Blinking")));

    m_ibeamCursor = boolOption(EditorIBeamCursor, true);
    m_hideMouseWhileTyping = boolOption(EditorHideMouseWhileTyping, false);
    m_showHorizontalScrollBar = boolOption(EditorHorizontalScrollBar, true);
    m_showVerticalScrollBar = boolOption(EditorVerticalScrollBar, true);
    model.setVirtualSpace(boolOption(EditorVirtualSpace, false));
    model.setEditReadOnlyFiles(boolOption(EditorEditReadOnlyFiles, false));
    model.setDelimiterHighlightMode(intOption(EditorDelimiterHighlight, 2));
    m_highlightOffScreenDelimiters = boolOption(EditorOffScreenDelimiters, false);
    model.setCurrentLineHighlight(boolOption(EditorCurrentLineHighlight, true));
    m_viewWhitespace = boolOption(EditorViewWhitespace, false);
    m_buildMarks = boolOption(EditorBuildMarks, true);
    m_copyOnSelect = boolOption(EditorCopyOnSelect, false);
    m_ctrlWheelZoom = boolOption(EditorCtrlWheelZoom, true);
    m_antiAliasingThreshold = intOption(EditorAntiAliasingThreshold, 0);
    m_fontPitch = textOption(EditorFontPitch, QStringLiteral("Auto"));

    // An overridden font size holds against the configured font: while the flag is set, a settings
    // pass does not call setFont.
    if (!m_fontSizeOverridden) {
        const EnvironmentPropertyValue *option = environmentOption(EditorFont);
        setFont(option ? option->toFont(defaultFont(10)) : defaultFont(10));
    }
    m_smallFont = m_textFont;
    m_smallFont.setPointSize(8);

    const int margin = boolOption(EditorIconMargin, true) ? 30 : 0;
    if (margin != m_iconMarginWidth) {
        m_iconMarginWidth = margin;
        update();
    }

    const bool occurrences = boolOption(EditorOccurrenceHighlight, true);
    // Acts on a switch of the option, not on each pass. A selection that already exists has its
    // marks brought in line at once: computed when highlighting was turned on, replaced by an
    // empty pattern when it was turned off.
    if (occurrences != model.occurrenceHighlight()) {
        model.setOccurrenceHighlight(occurrences);
        if (model.hasSelection()) {
            model.beginEdit();
            if (occurrences)
                model.updateSelectionMarks();
            else
                model.setFindMarks(QString(), false);
            model.endEdit(CodeEditModel::RepaintAll);
        }
    }

    // The colour scheme every editor paints with.
    const EnvironmentPropertyValue *scheme
            = environmentOption(EnvironmentOption::EditorColorScheme);
    ::EditorColorScheme::current() = ::EditorColorScheme::colorSchemeFromSetting(
            scheme && !scheme->effectiveText().isEmpty() ? scheme->toStringList(true)
                                                         : QStringList());

    // Percent becomes an alpha from 0 to 255 in whole numbers: 50 * 255 / 100 is 127. Multiplying
    // first matters, because 50 / 100 alone would be 0. With dimming off the alpha is 255, fully
    // opaque.
    m_skippedTextAlpha = boolOption(EditorDimSkippedCode, true)
                                 ? intOption(EditorSkippedCodeOpacity, 50) * 255 / 100
                                 : 255;

    setMarginsEnabled(boolOption(EditorScrollMarginsEnabled, false));
    setLeftMargin(intOption(EditorLeftScrollMargin, 10));
    setRightMargin(intOption(EditorRightScrollMargin, 10));
    setTopMargin(intOption(EditorTopScrollMargin, 5));
    setBottomMargin(intOption(EditorBottomScrollMargin, 5));

    // Mode 5 is left alone: the environment option replaces the other modes, and repaints when the
    // mode really differs.
    if (m_lineNumberingMode != 5) {
        const int numbering = intOption(EditorLineNumbering, 2);
        if (numbering != m_lineNumberingMode) {
            m_lineNumberingMode = numbering;
            update();
        }
    }

    // The behaviours every editor shares.
    CodeEditSharedOptions options;
    options.dragAndDrop = boolOption(EditorDragAndDrop, true);
    options.cutCopyWithoutSelection = intOption(EditorCutCopyWithoutSelection, 1);
    options.typingUndoGrouping = intOption(EditorTypingUndoGrouping, 1);
    setSharedOptions(options);

    setCursor(m_ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);

    // The key handling's options and the language settings of the file.
    loadKeySettings();
    applyLanguageSettings();
}

void CodeEdit::settingChanged(const QString &name)
{
    // Read before the caret is stopped and hidden, since it decides at the end whether blinking
    // starts again.
    const bool caretWasEnabled = m_model->caretEnabled();
    // The caret leaves the screen before loadSettings can change its style, so that no caret of
    // the old shape stays behind.
    stopCaretBlink();
    m_model->setCaretShown(false);
    loadSettings();
    // Dimming switched or its strength changed: the skipped ranges are shown, asked for or
    // dropped now.
    for (const int position :
         {EnvironmentOption::EditorDimSkippedCode, EnvironmentOption::EditorSkippedCodeOpacity}) {
        // The changed name is compared with both dimming options. refreshSkippedRanges stands last
        // in the condition, so it runs for a matching name only, and its result decides on the
        // repaint.
        const EnvironmentOption::OptionDefinition *definition
                = EnvironmentOption::optionDefinition(position);
        if (definition && name == QLatin1String(definition->name) && refreshSkippedRanges())
            update();
    }
    // The delimiter marks follow the highlight mode and the off-screen rule.
    hideDelimiterHighlight();
    highlightMatchingDelimiter(charAtCaret());
    if (caretWasEnabled)
        startCaretBlink();
    // The scroll bar switches may have changed in loadSettings.
    layoutScrollBars();
    update();
}
