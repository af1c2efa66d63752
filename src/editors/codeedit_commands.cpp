// The code editor's line, word and conversion commands and the text queries around the caret
// (their rules: editcore/textcommands/linecommands.h and markup.h).

#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/linecommands.h"
#include "editcore/textcommands/markup.h"
#include "editors/codeedit.h"

#include <QStringLiteral>
#include <QTextCodec>

// Most of these commands pass the editor's model to a function in TextCommands and keep no text
// logic of their own. The markup commands go through tagSelection() with a tag name, and the two
// join commands also consume the pending repeat count. The queries at the end only read the model;
// wordRectAt() adds the step from text columns to widget pixels.
void CodeEdit::moveSelectedLineUp()
{
    TextCommands::moveSelectedLines(*m_model, false);
}

void CodeEdit::moveSelectedLineDown()
{
    TextCommands::moveSelectedLines(*m_model, true);
}

void CodeEdit::transposeLines()
{
    TextCommands::transposeLines(*m_model);
}

void CodeEdit::transposeWords()
{
    TextCommands::transposeWords(*m_model);
}

void CodeEdit::underline()
{
    tagSelection(QStringLiteral("u"));
}

void CodeEdit::subscript()
{
    tagSelection(QStringLiteral("sub"));
}

void CodeEdit::superscript()
{
    tagSelection(QStringLiteral("sup"));
}

void CodeEdit::numberedList()
{
    tagSelection(QStringLiteral("ol"));
}

void CodeEdit::listItem()
{
    tagSelection(QStringLiteral("li"));
}

void CodeEdit::textStart()
{
    TextCommands::textStart(*m_model);
}

void CodeEdit::tidyDocument()
{
    if (!canTidyDocument())
        return;
    // The declaration names the encoding the next save writes the document in.
    QTextCodec *codec = writingCodec();
    // Without a codec the declaration says UTF-8, which agrees with savingCodec(): it falls back
    // to MIB 106, the same encoding.
    TextCommands::tidyDocument(
            *m_model, codec ? QString::fromLatin1(codec->name()) : QStringLiteral("UTF-8"));
}

void CodeEdit::camelcase()
{
    TextCommands::camelcase(*m_model);
}

void CodeEdit::cast(const QString &type)
{
    TextCommands::cast(*m_model, type);
}

void CodeEdit::joinLines()
{
    // The count is taken and cleared before the join, so one numeric argument serves one command
    // and is not left over for the next.
    const int count = m_repeatCount;
    m_repeatCount = 0;
    TextCommands::joinLines(*m_model, count, false);
}

void CodeEdit::joinLinesWithoutSpace()
{
    const int count = m_repeatCount;
    m_repeatCount = 0;
    TextCommands::joinLines(*m_model, count, true);
}

void CodeEdit::duplicateLine()
{
    TextCommands::duplicateLine(*m_model);
}

void CodeEdit::convertToHTML()
{
    TextCommands::convertToHtml(*m_model);
}

void CodeEdit::convertToString()
{
    TextCommands::convertToString(*m_model);
}

QString CodeEdit::wordOrCharAtCaret() const
{
    return TextCommands::wordOrCharAtCaret(*m_model);
}

// The result is in widget coordinates; a position without a word, reported as a negative start
// column, gives a null rectangle.
QRect CodeEdit::wordRectAt(const CodeBufferPosition &position) const
{
    const auto span = TextCommands::wordSpanAt(*m_model, position);
    if (span.first < 0)
        return QRect();
    const int start = xOfPosition(m_model->visualPosition({position.line, span.first}));
    const int end = xOfPosition(m_model->visualPosition({position.line, span.second}));
    const int y = (position.line - topLine()) * m_lineHeight;
    return QRect(QPoint(textLeft() + start, y), QPoint(textLeft() + end - 1, y + m_lineHeight - 1));
}

QChar CodeEdit::charAtCaret() const
{
    return TextCommands::charAtCaret(*m_model);
}

QString CodeEdit::blockText(const CodeBufferPosition &from, const CodeBufferPosition &to) const
{
    return TextCommands::blockText(*m_model, from, to);
}

QStringList CodeEdit::getContents() const
{
    return TextCommands::contents(*m_model);
}
