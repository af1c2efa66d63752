// Bytes as a source file opened in every language: the text (UTF-8, the first byte choosing
// the tab width and whether white space is shown) is lexed by each built-in highlighter, every
// line's styled text is made and read back, and the comment test is asked at every line's
// start, middle and end. The styled text must hold the line's display characters exactly.
#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditlinelist.h"
#include "editcore/syntaxhighlighter.h"

#include <QString>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        registerBuiltInHighlighters();
        return true;
    }();
    (void)registered;
    if (size == 0)
        return 0;
    const int tabWidth = data[0] & 0x0f;
    const bool showWhiteSpace = (data[0] & 0x10) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    CodeEditLineList document;
    document.setLines(text.split(QLatin1Char('\n')));
    for (const QString &language : SyntaxHighlighter::registeredHighlighterNames()) {
        document.setHighlighter(nullptr);
        QStringList shown;
        for (int line = 0; line < document.count(); ++line)
            shown << QString(document.styledText(line, tabWidth, showWhiteSpace));
        document.setHighlighter(SyntaxHighlighter::highlighterFor(language));
        // Lex the lower half first, as a scrolled view does, then edit and lex it all.
        document.updateLineStates(document.count() / 2);
        for (int line = 0; line < document.count(); ++line) {
            QString characters;
            StyledTextReader reader(document.styledText(line, tabWidth, showWhiteSpace));
            StyledTextReader::Run run;
            while (reader.next(run)) {
                if (run.style < 0 || run.style >= StyledText::StyleLimit)
                    __builtin_trap();
                characters += QString(run.text, run.length);
            }
            if (characters != shown.at(line))
                __builtin_trap(); // the lexer lost, added or changed characters
            const int length = document.lineLength(line);
            for (const int column : {0, length / 2, length, length + 3})
                document.isInComment({line, column});
        }
        if (document.count() > 2) {
            document.insertText({document.count() / 3, 0}, QStringLiteral("/*\"<!--"));
            document.updateLineStates();
            document.deleteText({document.count() / 3, 0}, {document.count() / 3, 7});
        }
    }
    return 0;
}
