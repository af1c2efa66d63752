/*
 * Rewrites lines, words, selections or the whole document, and answers small questions about the
 * text at a position. Edits run inside batches so that one undo takes a command back, and
 * positions read beforehand serve to place the caret afterwards. Where two edits touch the same
 * line, either the later place is changed first or its position is corrected by the length put in
 * before it. Tidying XML sends the text through the external xmllint program and reworks the
 * output as a string, so the document is replaced only once a complete result exists.
 */
#include "editcore/textcommands/linecommands.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/clipboardtext.h"
#include "editcore/textcommands/textcommandsupport.h"
#include "foundation/textutils.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace TextCommands {

namespace {

// transposeWords(), wordSpanAt() and wordOrCharAtCaret() take their word limits from this test, so
// a change here moves all of them.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The character at a position, or the null character past the end of its line.
QChar charAt(const CodeEditModel &model, const CodeBufferPosition &position)
{
    // The null character is no word character, so a search for words treats a line's end like any
    // other gap between words.
    if (position.line < 0 || position.line >= model.lineCount() || position.column < 0)
        return QChar();
    const QString text = model.lines().lineText(position.line);
    return position.column < text.size() ? text.at(position.column) : QChar();
}

// A position on a line moved by a change of delta characters before it.
void shiftOnLine(CodeBufferPosition &position, int line, int delta)
{
    if (position.isSet() && position.line == line)
        position.column += delta;
}

} // namespace

void moveSelectedLines(CodeEditModel &model, bool down)
{
    const bool selected = model.hasSelection();
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const CodeBufferPosition caret = model.caret();
    int first = caret.line;
    // The lines to move run from first up to, but not including, after.
    int after = first + 1;
    if (selected) {
        first = std::min(anchor.line, end.line);
        const int last = std::max(anchor.line, end.line);
        // A last line that both ends touch only at column 0 stays where it is.
        after = anchor.column > 0 || end.column > 0 ? last + 1 : std::max(last, first + 1);
    }
    // The line below the moved lines must exist and must not be the document's last line.
    if (down ? after >= model.lineCount() - 1 : first < 1)
        return;

    // A document that may not change still sees caret and selection move.
    const bool editable = model.okToEdit();
    CodeEditBatch batch(model, 0, editable ? CodeEditTransaction::Move : 0);
    if (editable) {
        model.addCaretRestorePoint();
        if (selected)
            model.addSelectionRestorePoint();
    }
    if (editable) {
        // Running from column 0 to column 0, the text ends with its line feed and can go in at the
        // start of another line as it is.
        const QString text = model.lines().text({first, 0}, {after, 0});
        model.deleteText({first, 0}, {after, 0});
        model.insertText({down ? first + 1 : first - 1, 0}, text);
    }
    const int step = down ? 1 : -1;
    // The lines move as a whole by one, so the columns stay and the step alone is added to the
    // caret and to both ends.
    model.setCaretPosition({caret.line + step, caret.column}, true);
    if (selected) {
        model.setSelectionEndpoint(0, {anchor.line + step, anchor.column});
        model.setSelectionEndpoint(1, {end.line + step, end.column});
    }
    batch.end(Support::RepaintAll);
}

void transposeLines(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::TransposeLines);
    const int lines = model.lineCount();
    const int line = model.caret().line;
    // Two lines are needed, and the caret must stand on one of them.
    if (lines < 2 || line >= lines || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::TransposeLines);
    // The upper of the two lines goes below the lower one. Moving the upper line (with its
    // line feed) keeps a last line without a line feed whole.
    const int upper = line == 0 ? 0 : line - 1;
    const QString text = model.lines().lineText(upper);
    model.deleteText({upper, 0}, {upper + 1, 0});
    // Read after the deletion, when the lower line has moved up to the index upper.
    const QString lower = model.lines().lineText(upper);
    // The line feed goes before the text, not after it: "a" and "b" at the document's end become
    // "b" and "a" without an extra line.
    model.insertText({upper, lower.size()}, QLatin1Char('\n') + text);
    model.setCaretPosition({upper + 1, 0});
    batch.end(0);
}

void transposeWords(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::TransposeWords);
    if (!model.okToEdit() || model.lineCount() == 0)
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::TransposeWords);
    // Kept so that the caret can go back when there are no two words to swap.
    const CodeBufferPosition start = model.caret();
    // Back to a word character, then to the start of that word.
    CodeBufferPosition at = model.boundedPosition(start);
    at.line = std::min(at.line, model.lineCount() - 1);
    at.column = std::min(at.column, int(model.lines().lineText(at.line).size()));
    // Steps back over white space, punctuation and line breaks. Without a word before the caret it
    // stops at (0, 0).
    while (!isWordChar(charAt(model, at)) && at != CodeBufferPosition(0, 0)) {
        if (at.column > 0) {
            --at.column;
        } else {
            --at.line;
            at.column = model.lines().lineText(at.line).size();
        }
    }
    while (at.column > 0 && isWordChar(charAt(model, {at.line, at.column - 1})))
        --at.column;

    // The first word at or after that point.
    const QRegExp word(QStringLiteral("[\\w_]+"));
    int line = at.line;
    int column = at.column;
    // line and column come back as the place of the match. Started at a word's first character the
    // search finds that word; started at (0, 0) without one, it finds the document's first word.
    if (!model.findInLines(word, true, column, line, model.lineCount())) {
        model.setCaretPosition(start);
        batch.end(Support::RepaintAll);
        return;
    }
    const CodeBufferPosition firstStart(line, column);
    const QString firstWord = model.lines().lineText(line).mid(column, word.matchedLength());

    // The word before it.
    CodeBufferPosition back = firstStart;
    bool found = false;
    while (!found) {
        // Ends on the last character of the previous word, which may be on an earlier line. The
        // step to a line's end tests nothing, as no character stands there; the next round moves
        // onto the line's last one.
        if (back.column > 0) {
            --back.column;
            found = isWordChar(charAt(model, back));
        } else if (back.line > 0) {
            --back.line;
            back.column = model.lines().lineText(back.line).size();
        } else {
            break;
        }
    }
    if (!found) {
        // The document's first word has no partner before it, so the text stays.
        model.setCaretPosition(start);
        batch.end(Support::RepaintAll);
        return;
    }
    CodeBufferPosition secondStart = back;
    while (secondStart.column > 0 && isWordChar(charAt(model, {back.line, secondStart.column - 1})))
        --secondStart.column;
    const QString secondWord = model.lines().lineText(back.line).mid(
            secondStart.column, back.column + 1 - secondStart.column);

    // The later word first, so that the earlier position stays valid.
    CodeBufferPosition target = firstStart;
    model.deleteText(firstStart, {firstStart.line, firstStart.column + firstWord.size()});
    model.insertText(firstStart, secondWord);
    model.deleteText(secondStart, {secondStart.line, secondStart.column + secondWord.size()});
    model.insertText(secondStart, firstWord);
    // When both words share a line, changing the earlier one moves the later place. In "foo quux"
    // with the caret in "quux", the front word grows by 4 - 3 = 1, so the caret goes from 4 to 5,
    // the start of the moved "foo".
    shiftOnLine(target, secondStart.line, firstWord.size() - secondWord.size());
    model.setCaretPosition(target);
    batch.end(Support::RepaintAll);
}

QString camelCased(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Holds back an underscore until the next character decides what becomes of it.
    bool pending = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('_')) {
            // Of several underscores in a row one is dropped and the others stay: "a__b" becomes
            // "a_B".
            if (pending)
                result += c;
            pending = true;
            continue;
        }
        // "foo_bar" becomes "fooBar". Before a digit the underscore goes as well, though nothing
        // is raised: "x_1" becomes "x1".
        result += pending && c.isLetter() ? c.toUpper() : c;
        pending = false;
    }
    // An underscore at the very end has no character after it to raise, so it is kept.
    if (pending)
        result += QLatin1Char('_');
    return result;
}

void camelcase(CodeEditModel &model)
{
    // Without a selection the word at the caret is taken; if that selects nothing either, the
    // command ends.
    if (!model.hasSelection())
        CodeEditMovement::selectWord(model, false);
    if (!model.hasSelection() || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
    model.replaceSelection(camelCased(model.getSelectedText()));
    batch.end(0);
}

void cast(CodeEditModel &model, const QString &type)
{
    // Refused while a macro is being recorded, since the command hands over no step that a replay
    // could repeat.
    if (KeystrokeMacro::state() == KeystrokeMacro::Recording || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    if (!model.hasSelection()) {
        model.insertAtCaret(type + QLatin1Char(' '));
    } else {
        const CodeEditSelection selection(model.anchor(), model.selectionEnd());
        const CodeBufferPosition begin = selection.begin();
        CodeBufferPosition end = selection.end();
        model.insertText(begin, QLatin1Char('(') + type + QLatin1String(")("));
        // The opening part puts type.size() + 3 characters before the end: "(", the type and ")(".
        // For "int" around "x+y" at columns 0 to 3 the end moves to 9, and the line reads
        // "(int)(x+y)". An end on a later line keeps its column.
        if (begin.line == end.line)
            end.column += type.size() + 3;
        model.insertText(end, QStringLiteral(")"));
    }
    batch.end(Support::Deselect | Support::RepaintAll);
}

void joinLines(CodeEditModel &model, int count, bool withoutSpace)
{
    CodeEditBatch batch(model, 0, CodeEditTransaction::Macro);
    model.setSelectionMode(CodeEditModel::StreamSelection);
    int joins = std::max(count, 1);
    if (!model.okToEdit())
        return;
    const bool selected = model.hasSelection();
    if (selected) {
        const CodeEditSelection selection(model.anchor(), model.selectionEnd());
        joins = selection.end().line - selection.begin().line;
        if (selection.end().column == 0)
            --joins;
        joins = std::max(joins, 1);
    }
    // Taken before deselect(), which drops the ends it is read from.
    const CodeBufferPosition at
            = selected ? CodeEditSelection(model.anchor(), model.selectionEnd()).begin()
                       : model.caret();
    model.deselect();
    for (int i = 0; i < joins; ++i) {
        // The same line in each round, because a join pulls the next line up into it.
        const int line = at.line;
        // The last line has no next line to join.
        if (line < 0 || line + 1 >= model.lineCount())
            break;
        const QString text = model.lines().lineText(line);
        const QString next = model.lines().lineText(line + 1);
        int indent = 0;
        while (indent < next.size() && next.at(indent).isSpace())
            ++indent;
        // One blank stands in for the line break and the next line's indentation: "a" and "    b"
        // become "a b". None is added after an empty line or after white space. The test for an
        // empty text has to come before back(), which needs a character.
        const bool blank = !text.isEmpty() && !withoutSpace && !text.back().isSpace();
        model.deleteText({line, int(text.size())}, {line + 1, indent});
        if (blank)
            model.insertText({line, int(text.size())}, QStringLiteral(" "));
    }
    model.setCaretPosition(at, true);
    batch.end(Support::RepaintAll);
}

void duplicateLine(CodeEditModel &model)
{
    const CodeBufferPosition caret = model.caret();
    if (caret.line >= model.lineCount() || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    // The copy goes in above the line, so moving the caret down by one keeps it on the original
    // text at the same column.
    model.insertText({caret.line, 0}, model.lines().lineText(caret.line) + QLatin1Char('\n'));
    model.setCaretPosition({caret.line + 1, caret.column}, true);
    batch.end(0);
}

void convertToHtml(CodeEditModel &model)
{
    // The step is handed over even when there is no selection to convert.
    KeystrokeMacro::record(KeystrokeMacro::ConvertToHtml);
    if (!model.hasSelection() || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    model.replaceSelection(escapeHtml(model.getSelectedText()));
    batch.end(0);
}

void convertToString(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::ConvertToString);
    if (!model.hasSelection() || !model.okToEdit())
        return;
    if (model.selectionMode() == CodeEditModel::BlockSelection)
        model.setSelection(model.anchor(), model.selectionEnd(), true);
    CodeEditBatch batch(model, 0, Support::MacroStep);
    // Built before the deletion, after which the selected text can no longer be read.
    const QString literal = makeString(model.getSelectedText());
    model.deleteSelection();
    if (model.okToEdit())
        model.insertAtCaret(literal);
    batch.end(0);
}

void textStart(CodeEditModel &model)
{
    CodeEditBatch batch(model, 0);
    const int line = model.caret().line;
    const QString text = model.lines().lineText(line);
    int column = 0;
    while (column < text.size() && text.at(column).isSpace())
        ++column;
    // On an empty line or one of white space alone the caret goes to column 0, not to the line's
    // end.
    model.setCaretPosition({line, column == text.size() ? 0 : column});
    batch.end(0);
}

namespace {

// Used for xmllint's own output and for the attributes wrapped afterwards, so that both indent by
// the same step.
constexpr int tidyIndent = 2;
// A tag of exactly this width still stays on one line.
constexpr int tidyLineWidth = 75;

// A start tag at the start of a line of the tidier's output, its attributes one a line
// indented one level deeper when the line's indentation, "<", the name and every attribute
// (its name, its value and 4) exceed the line width and there are two attributes or more.
// Breaking between attributes inside a tag changes nothing that an XML reader sees.
QString wrappedStartTag(const QString &line)
{
    int at = 0;
    while (at < line.size() && line.at(at) == QLatin1Char(' '))
        ++at;
    const int indentation = at;
    if (at + 1 >= line.size() || line.at(at) != QLatin1Char('<'))
        return line;
    const QChar first = line.at(at + 1);
    // End tags, processing instructions, comments, CDATA sections and the document type are not
    // start tags and stay as they are.
    if (first == QLatin1Char('/') || first == QLatin1Char('?') || first == QLatin1Char('!'))
        return line;
    int nameEnd = at + 1;
    while (nameEnd < line.size() && !line.at(nameEnd).isSpace()
           && line.at(nameEnd) != QLatin1Char('>') && line.at(nameEnd) != QLatin1Char('/'))
        ++nameEnd;
    struct Attribute
    {
        QString text;
        int width;
    };
    QVector<Attribute> attributes;
    int i = nameEnd;
    // Reads a name, "=" and a quoted value in turn. Whatever does not fit this form returns the
    // line unchanged, so a tag is rewritten only when it was read to its end. The loop is left
    // with i on the closing ">" or "/".
    for (;;) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i >= line.size())
            return line; // a tag that does not end on its line: left as it is
        if (line.at(i) == QLatin1Char('>') || line.at(i) == QLatin1Char('/'))
            break;
        const int nameStart = i;
        while (i < line.size() && line.at(i) != QLatin1Char('=') && !line.at(i).isSpace())
            ++i;
        const int nameLength = i - nameStart;
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i + 1 >= line.size() || line.at(i) != QLatin1Char('='))
            return line;
        ++i;
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i >= line.size())
            return line;
        const QChar quote = line.at(i);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            return line;
        const int close = line.indexOf(quote, i + 1);
        if (close < 0)
            return line;
        // The 4 stands for the blank before the attribute, the "=" and the two quotes: id="a1"
        // counts 2 + 2 + 4 = 8. The text is copied with its own quotes and spacing.
        attributes.append(
                {line.mid(nameStart, close + 1 - nameStart), nameLength + (close - i - 1) + 4});
        i = close + 1;
    }
    if (attributes.size() < 2)
        return line;
    // Starts with the indentation, the "<" and the name; the tag's end is not counted. Two blanks,
    // "item" and id="a1" give 2 + 1 + 4 + 8 = 15.
    int width = indentation + 1 + (nameEnd - at - 1);
    for (const Attribute &attribute : qAsConst(attributes))
        width += attribute.width;
    if (width <= tidyLineWidth)
        return line;
    QString wrapped = line.left(nameEnd);
    const QString deeper(indentation + tidyIndent, QLatin1Char(' '));
    for (const Attribute &attribute : qAsConst(attributes))
        wrapped += QLatin1Char('\n') + deeper + attribute.text;
    // The copied text ends with the last quote, so the blank before "/>" is put back here.
    if (line.at(i) == QLatin1Char('/'))
        wrapped += QLatin1Char(' ');
    // From i on, the tag's end and any content behind it on the same line are kept unchanged.
    return wrapped + line.mid(i);
}

} // namespace

QString tidiedXml(const QString &text, const QString &encoding)
{
    // The reader takes the text as UTF-8 bytes: a NUL inside would cut it short, and a
    // declared encoding names the bytes of a file, not these. The declaration is read as
    // UTF-8 and afterwards names the encoding the document is saved in.
    if (text.trimmed().isEmpty() || text.contains(QChar(0)))
        return QString();
    // Captures the part before the quote, the quote and the encoding's name. The same quote has to
    // close the name, and the third group lets the name alone be replaced.
    static const QRegularExpression declaration(
            QStringLiteral("^(\\s*<\\?xml[^>]*?\\bencoding\\s*=\\s*)([\"'])([^\"']*)\\2"));
    static const QRegularExpression anyDeclaration(QStringLiteral("^\\s*<\\?xml\\s"));
    QString input = text;
    // Tested apart from the encoding, because a declaration may stand without one.
    const bool declared = anyDeclaration.match(text).hasMatch();
    const QRegularExpressionMatch match = declaration.match(text);
    if (match.hasMatch())
        input.replace(match.capturedStart(3), match.capturedLength(3), QStringLiteral("UTF-8"));
    // A null string is the sign of failure throughout, and tidyDocument() relies on it. Without
    // xmllint on the search path there is nothing to run.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QString();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XMLLINT_INDENT"), QString(tidyIndent, QLatin1Char(' ')));
    process.setProcessEnvironment(environment);
    // No network and no external entities: the document cannot make the tidier fetch or read
    // anything.
    process.start(xmllint,
                  {QStringLiteral("--format"),
                   QStringLiteral("--nonet"),
                   QStringLiteral("--encode"),
                   QStringLiteral("UTF-8"),
                   QStringLiteral("-")});
    // These waits block the caller: up to 30 seconds for the start and 60 for the end of the run.
    if (!process.waitForStarted(30000))
        return QString();
    process.write(input.toUtf8());
    // xmllint reads its standard input to the end, so it would go on waiting if the channel stayed
    // open.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        // The process is ended and given a second to finish before its object goes out of scope.
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    // A non-zero exit, as for text that is not well-formed, gives no result, so partial output
    // does not replace the document.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    QString tidied = QString::fromUtf8(process.readAllStandardOutput());
    // Otherwise the final line feed would become an empty last line in the split below.
    if (tidied.endsWith(QLatin1Char('\n')))
        tidied.chop(1);
    QStringList lines = tidied.split(QLatin1Char('\n'));
    // The declaration comes first: kept, naming the encoding of the save, when the document
    // had one, and left out when it had none.
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("<?xml "))) {
        if (!declared) {
            lines.removeFirst();
        } else if (!encoding.isEmpty()) {
            // The output names UTF-8, as --encode asked for. With an empty encoding passed in,
            // that name stays.
            const QRegularExpressionMatch written = declaration.match(lines.first());
            if (written.hasMatch())
                lines.first().replace(
                        written.capturedStart(3), written.capturedLength(3), encoding);
        }
    }
    // Lines that begin inside a comment, a CDATA section or a processing instruction are
    // their text and stay as they are.
    QString closer;
    // closer is the ending that an open comment, CDATA section or processing instruction still
    // waits for, and it carries over to the next line. A line that begins while it is set is not
    // wrapped, even if it looks like a start tag.
    for (QString &line : lines) {
        if (closer.isEmpty())
            line = wrappedStartTag(line);
        int at = 0;
        for (;;) {
            if (!closer.isEmpty()) {
                // Without the ending on this line the rest belongs to the open construct, and
                // closer stays set for the next line.
                const int end = line.indexOf(closer, at);
                if (end < 0)
                    break;
                at = end + closer.size();
                closer.clear();
            }
            const int comment = line.indexOf(QLatin1String("<!--"), at);
            const int cdata = line.indexOf(QLatin1String("<![CDATA["), at);
            const int instruction = line.indexOf(QLatin1String("<?"), at);
            int open = -1;
            // The earliest opener wins, since the others may be text inside it: in "<!-- <? -->"
            // the comment at 0 counts and the "<?" is passed over.
            for (const int candidate : {comment, cdata, instruction}) {
                if (candidate >= 0 && (open < 0 || candidate < open))
                    open = candidate;
            }
            if (open < 0)
                break;
            closer = open == comment ? QStringLiteral("-->")
                     : open == cdata ? QStringLiteral("]]>")
                                     : QStringLiteral("?>");
            at = open + 2;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool tidyDocument(CodeEditModel &model, const QString &encoding)
{
    // The result is complete before the document is touched, so a failed run returns false and
    // leaves the text as it was.
    const QString tidied = tidiedXml(model.text(), encoding);
    if (tidied.isNull() || !model.okToEdit())
        return false;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    // Deleting and inserting share one batch, so a single undo brings the old text back.
    CodeEditMovement::selectAll(model);
    model.deleteSelection();
    model.insertAtCaret(tidied);
    batch.end(0);
    return true;
}

QString wordOrCharAtCaret(const CodeEditModel &model)
{
    const CodeBufferPosition caret = model.caret();
    const QChar c = charAt(model, caret);
    // A null string says that no character stands at the caret, as past the line's end. White
    // space is answered separately below.
    if (c.isNull())
        return QString();
    if (isWordChar(c)) {
        const auto span = wordSpanAt(model, caret);
        return model.lines().lineText(caret.line).mid(span.first, span.second - span.first);
    }
    if (c.isSpace())
        return QLatin1String("");
    return QString(c);
}

std::pair<int, int> wordSpanAt(const CodeEditModel &model, const CodeBufferPosition &position)
{
    // The character at the position itself has to belong to a word; a position just behind one
    // gives {-1, -1}.
    if (!isWordChar(charAt(model, position)))
        return {-1, -1};
    const QString text = model.lines().lineText(position.line);
    int start = position.column;
    while (start > 0 && isWordChar(text.at(start - 1)))
        --start;
    // The end is exclusive: in "int foo_1;" column 5 gives {4, 9}, so second minus first is the
    // word's length.
    int end = position.column;
    while (end < text.size() && isWordChar(text.at(end)))
        ++end;
    return {start, end};
}

QChar charAtCaret(const CodeEditModel &model)
{
    // The null character when the caret stands past its line's end.
    return charAt(model, model.caret());
}

QString
blockText(const CodeEditModel &model, const CodeBufferPosition &from, const CodeBufferPosition &to)
{
    // The edges are compared as visual columns, so the block stays a straight rectangle across
    // lines with different tabs. The columns may come in either order, but from must not be on a
    // line below to, or no line is read.
    const CodeBufferPosition a = model.visualPosition(from);
    const CodeBufferPosition b = model.visualPosition(to);
    const int left = std::min(a.column, b.column);
    const int right = std::max(a.column, b.column);
    QStringList parts;
    for (int line = from.line; line <= to.line; ++line) {
        // The edges are converted for each line, as tabs give them other character columns there.
        // A line that ends before the block yields an empty part, so the result still has one
        // entry per line.
        const int start = model.characterPosition({line, left}).column;
        const int end = model.characterPosition({line, right}).column;
        parts += model.lines().lineText(line).mid(start, end - start);
    }
    return parts.join(QLatin1Char('\n'));
}

QStringList contents(const CodeEditModel &model)
{
    // Entries follow the line order, so an index in the list is a line number; the texts carry no
    // line feeds.
    QStringList result;
    result.reserve(model.lineCount());
    for (int line = 0; line < model.lineCount(); ++line)
        result += model.lines().lineText(line);
    return result;
}

} // namespace TextCommands
