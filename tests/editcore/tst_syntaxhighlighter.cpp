// The syntax highlighters: the style of every character of a line, the state a line leaves
// for the next one and the nesting it opens or closes, for C, C++, Java, JavaScript, XML and
// assembly; and the registry that chooses a highlighter by language and file name.

#include "editcore/asmhighlighter.h"
#include "editcore/builtinhighlighters.h"
#include "editcore/clikehighlighter.h"
#include "editcore/syntaxhighlighter.h"
#include "editcore/xmlhighlighter.h"
#include "testregistry.h"

#include <QTest>
#include <QVector>

#include <memory>

// Scans single lines with each highlighter and checks the outcome against tables of expected
// values. lineStyles() does the work for the style and nesting tests: it sets a state, scans into
// a buffer of the promised size, reads the styled text back and returns one letter for each
// character. The state after the line and the nesting change come back through pointers, so a row
// can start in the middle of a comment or string without scanning the lines before it. The
// registry test works on static data shared by the whole process, and therefore clears it both
// before and after use.
class tst_SyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void stylesOfALine_data();
    void stylesOfALine();
    void nestingOfALine_data();
    void nestingOfALine();
    void theLanguageWordsHaveTheirOwnStyle();
    void hostileLinesStayWithinTheBuffer();
    void theRegistryChoosesByNameThenExtension();
    void commentFactsOfTheLanguages();
};

namespace {

// One letter per style, so that a line's styles read like the line.
QChar styleLetter(int style)
{
    // The position of a letter is the style's number, so the order must follow the style numbers
    // of the highlighters: 0 is '.', 1 is 's', 2 is 'c' and 16 is 'D'. Inserting a letter in the
    // middle would shift the ones behind it and break the expected strings.
    static const char letters[] = ".sckowpinfEMedt?D";
    // sizeof counts the closing zero byte, hence the minus one: 17 letters make an array of 18,
    // and the valid styles are 0 to 16. A style outside that range becomes '#', which no expected
    // string contains, so it shows up as a mismatch.
    return style >= 0 && style < int(sizeof letters) - 1 ? QLatin1Char(letters[style])
                                                         : QLatin1Char('#');
}

// Makes a new highlighter for each caller, so no state or word list passes from one row to the
// next. The registry is not involved, and the tests using this work whether or not it is filled.
std::unique_ptr<SyntaxHighlighter> makeHighlighter(const QString &language)
{
    if (language == QLatin1String("C"))
        return std::make_unique<CLikeHighlighter>(language, CLikeHighlighter::C);
    if (language == QLatin1String("C++"))
        return std::make_unique<CLikeHighlighter>(language, CLikeHighlighter::Cpp);
    if (language == QLatin1String("Java"))
        return std::make_unique<CLikeHighlighter>(language, CLikeHighlighter::Java);
    if (language == QLatin1String("JavaScript"))
        return std::make_unique<CLikeHighlighter>(language, CLikeHighlighter::JavaScript);
    if (language == QLatin1String("XML"))
        return std::make_unique<XmlHighlighter>(language);
    // Any name not matched above ends here. A misspelt language in a table row therefore gives an
    // assembly highlighter, not a null pointer.
    return std::make_unique<AsmHighlighter>(language);
}

// Scans a line from a state: its style letters; the state after it and the nesting change
// go to the out arguments. The styled text must hold exactly the line's characters.
QString lineStyles(SyntaxHighlighter &highlighter,
                   const QString &line,
                   int state,
                   int *endState = nullptr,
                   int *nesting = nullptr)
{
    // Exactly the capacity promised for the line's length, with no slack, so that a scan writing
    // more than promised leaves the buffer.
    QVector<QChar> buffer(StyledText::capacityFor(line.size()));
    // The state must be set before the scan, which starts from it; afterwards the same member
    // holds the state for the next line.
    highlighter.setState(state);
    // Starts at zero, so the result is the change made by this line alone.
    int delta = 0;
    highlighter.scan(line.constData(), line.size(), buffer.data(), delta);
    if (endState)
        *endState = highlighter.state();
    if (nesting)
        *nesting = delta;
    // The styled text is taken apart into two strings of equal length, the plain text and its
    // style letters. The first proves that the second belongs to the right characters.
    QString styles;
    QString text;
    // The reader gets only the start of the buffer and no length, so the end of the text has to be
    // found from what the scan wrote.
    StyledTextReader reader(buffer.constData());
    StyledTextReader::Run run;
    while (reader.next(run)) {
        text.append(run.text, run.length);
        // Repeats the letter for the length of the run: a run of 3 characters in style 3 adds
        // "kkk". How the scan divides equal styles into runs therefore makes no difference to the
        // result.
        styles += QString(run.length, styleLetter(run.style));
    }
    // Two characters are expected to come back changed: the escape character of the styled text as
    // U+FFFD, and a zero character as U+2400. The replacements are one for one, so the length of
    // the line stays the same.
    QString shown = line;
    shown.replace(QChar(StyledText::Escape), QChar(QChar::ReplacementCharacter));
    shown.replace(QChar(0), QChar(0x2400));
    // The changed text is returned in place of the styles, so that the caller's comparison fails
    // and prints what came out.
    if (text != shown)
        return QStringLiteral("<text changed: ") + text + QLatin1Char('>');
    return styles;
}

} // namespace

// Each row gives the state before the line, the line, one style letter per character and the state
// left behind. The style strings are split where the style changes, so the pieces can be counted
// against the line. Rows that start in a state other than 0 stand for the second line of a
// construct.
void tst_SyntaxHighlighter::stylesOfALine_data()
{
    QTest::addColumn<QString>("language");
    // The state columns are of type int, and Qt Test checks the type of every value streamed into
    // a row. That is why the enumerators in the rows are cast to int.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("styles");
    QTest::addColumn<int>("endState");

    const int blockComment = CLikeHighlighter::InBlockComment;
    QTest::newRow("C include") << "C" << 0 << "#include <stdio.h>"
                               << "pppppppp"
                                  "."
                                  "sssssssss"
                               << 0;
    // The blanks before '#' are plain, but those between '#' and the word belong to the directive:
    // "#  define" is 9 characters, all 'p'.
    QTest::newRow("C indented define") << "C" << 0 << "  #  define MAX 10"
                                       << ".."
                                          "ppppppppp"
                                          "."
                                          "iii"
                                          "."
                                          "nn"
                                       << 0;
    // The backslash and the letter after it take the escape style, while the "%d" of the format
    // stays ordinary string. The name takes the call style because a parenthesis follows it.
    QTest::newRow("C call with escapes") << "C" << 0 << "printf(\"a\\n%d\", x);"
                                         << "ffffff"
                                            "o"
                                            "sseesss"
                                            "o"
                                            "."
                                            "i"
                                            "oo"
                                         << 0;
    // Only the four letters of the marker change style; the colon and the rest go back to the
    // comment style.
    QTest::newRow("C line comment with a marker") << "C" << 0 << "n = 0x1F; // TODO: fix"
                                                  << "i"
                                                     "."
                                                     "o"
                                                     "."
                                                     "nnnn"
                                                     "o"
                                                     "."
                                                     "ccc"
                                                     "MMMM"
                                                     "ccccc"
                                                  << 0;
    QTest::newRow("C block comment opens") << "C" << 0 << "x = 1; /* open"
                                           << "i"
                                              "."
                                              "o"
                                              "."
                                              "n"
                                              "o"
                                              "."
                                              "ccccccc"
                                           << blockComment;
    QTest::newRow("C block comment closes") << "C" << blockComment << "still */ y"
                                            << "cccccccc"
                                               "."
                                               "i"
                                            << 0;
    QTest::newRow("C documentation comment") << "C" << 0 << "/** Doc */ int"
                                             << "DDDDDDDDDD"
                                                "."
                                                "kkk"
                                             << 0;
    QTest::newRow("C empty comment is no documentation") << "C" << 0 << "/**/"
                                                         << "cccc" << 0;
    // A closing mark with no comment open is an error on both its characters, and the scan goes on
    // normally after it.
    QTest::newRow("C stray comment end") << "C" << 0 << "a */ b"
                                         << "i"
                                            "."
                                            "EE"
                                            "."
                                            "i"
                                         << 0;
    QTest::newRow("C pointer before a comment") << "C" << 0 << "int*/**/p"
                                                << "kkk"
                                                   "o"
                                                   "cccc"
                                                   "i"
                                                << 0;
    // The backslash at the end of the line has no character to escape, so it keeps the string
    // style; its effect is the state, which carries the string to the next line.
    QTest::newRow("C string continued") << "C" << 0 << "s = \"abc\\"
                                        << "i"
                                           "."
                                           "o"
                                           "."
                                           "sssss"
                                        << int(CLikeHighlighter::InString);
    QTest::newRow("C string goes on") << "C" << int(CLikeHighlighter::InString) << "def\";"
                                      << "ssss"
                                         "o"
                                      << 0;
    // Without a backslash at the end the string stops with the line and the state is 0. One
    // missing quote thus does not turn the following lines into strings.
    QTest::newRow("C unclosed string ends with the line") << "C" << 0 << "\"abc"
                                                          << "ssss" << 0;
    // The escaped quote must not close the literal: of the four characters '\'' the outer two are
    // string and the inner two are the escape.
    QTest::newRow("C character literal") << "C" << 0 << "c = '\\'';"
                                         << "i"
                                            "."
                                            "o"
                                            "."
                                            "sees"
                                            "o"
                                         << 0;
    // The minus sign after the exponent letter belongs to the number, so "1.5e-3f" is 7 letters
    // 'n'. A number may also begin with a point, and the suffixes f and u are part of it.
    QTest::newRow("C numbers") << "C" << 0 << "1.5e-3f + .5 + 0b101u"
                               << "nnnnnnn"
                                  "."
                                  "o"
                                  "."
                                  "nn"
                                  "."
                                  "o"
                                  "."
                                  "nnnnnn"
                               << 0;
    // A parenthesis follows "if" as well as "f", but a keyword keeps its own style; only the other
    // name becomes a call. The x is followed by a closing parenthesis and stays an identifier.
    QTest::newRow("C keywords and calls") << "C" << 0 << "if (f(x)) return;"
                                          << "kk"
                                             "."
                                             "o"
                                             "f"
                                             "o"
                                             "i"
                                             "oo"
                                             "."
                                             "kkkkkk"
                                             "o"
                                          << 0;
    // A backslash at the end continues a line comment too, and the state says so.
    QTest::newRow("C line comment continued") << "C" << 0 << "// a \\"
                                              << "cccccc" << int(CLikeHighlighter::InLineComment);
    // This line is comment only because of the state it starts in. It has no backslash at its end,
    // so the comment stops here.
    QTest::newRow("C line comment goes on") << "C" << int(CLikeHighlighter::InLineComment) << "b"
                                            << "c" << 0;
    // The prefix letter is part of the literal and is not styled as a name of its own.
    QTest::newRow("C wide string prefix") << "C" << 0 << "L\"w\""
                                          << "ssss" << 0;
    // The delimiter here is x, so the first )" inside the text does not close the string; only )x"
    // does. All ten characters from R to the last quote are string.
    QTest::newRow("C++ raw string") << "C++" << 0 << "auto s = R\"x(a)\")x\";"
                                    << "kkkk"
                                       "."
                                       "i"
                                       "."
                                       "o"
                                       "."
                                       "ssssssssss"
                                       "o"
                                    << 0;
    QTest::newRow("C++ raw string over lines") << "C++" << 0 << "R\"(abc"
                                               << "ssssss" << int(CLikeHighlighter::InRawString);
    // The highlighter is new and has seen no opening line, so the state number is all it knows of
    // the raw string. That number stands for an empty delimiter, and )" closes the string.
    QTest::newRow("C++ raw string ends") << "C++" << int(CLikeHighlighter::InRawString) << ")\" + 1"
                                         << "ss"
                                            "."
                                            "o"
                                            "."
                                            "n"
                                         << 0;
    // An apostrophe between digits stays inside the number and opens no character literal.
    QTest::newRow("C++ digit separators") << "C++" << 0 << "1'000'000"
                                          << "nnnnnnnnn" << 0;
    // "vector" is followed by an angle bracket, not a parenthesis, and stays an identifier. The
    // brackets and the double colon are operators.
    QTest::newRow("C++ names and templates") << "C++" << 0 << "std::vector<int> v = nullptr;"
                                             << "iii"
                                                "oo"
                                                "iiiiii"
                                                "o"
                                                "kkk"
                                                "o"
                                                "."
                                                "i"
                                                "."
                                                "o"
                                                "."
                                                "kkkkkkk"
                                                "o"
                                             << 0;
    // The annotation takes the preprocessor style together with its at-sign, 9 characters in all.
    QTest::newRow("Java annotation") << "Java" << 0 << "@Override public void run() {"
                                     << "ppppppppp"
                                        "."
                                        "kkkkkk"
                                        "."
                                        "kkkk"
                                        "."
                                        "fff"
                                        "oo"
                                        "."
                                        "o"
                                     << 0;
    // Three quotes open a text block; they are not read as an empty string followed by an unclosed
    // one, which would leave state 0.
    QTest::newRow("Java text block opens") << "Java" << 0 << "String s = \"\"\""
                                           << "iiiiii"
                                              "."
                                              "i"
                                              "."
                                              "o"
                                              "."
                                              "sss"
                                           << int(CLikeHighlighter::InTextBlock);
    // The blanks at the start of the line are inside the block, so they are string and not plain:
    // 2 blanks, 4 letters and 3 quotes give 9 letters 's'.
    QTest::newRow("Java text block closes")
            << "Java" << int(CLikeHighlighter::InTextBlock) << "  text\"\"\";"
            << "sssssssss"
               "o"
            << 0;
    // After '=' a slash opens a regular expression. The escaped slash does not end it, no escape
    // style is used inside it, and the flag g after the closing slash still belongs to it, which
    // makes 7 characters.
    QTest::newRow("JavaScript regular expression") << "JavaScript" << 0 << "let r = /a\\/b/g; // c"
                                                   << "kkk"
                                                      "."
                                                      "i"
                                                      "."
                                                      "o"
                                                      "."
                                                      "sssssss"
                                                      "o"
                                                      "."
                                                      "cccc"
                                                   << 0;
    // The counterpart of the row above: after a name a slash is a division. Taking it for a
    // regular expression would turn " b " and both slashes into string.
    QTest::newRow("JavaScript division") << "JavaScript" << 0 << "x = a / b / c;"
                                         << "i"
                                            "."
                                            "o"
                                            "."
                                            "i"
                                            "."
                                            "o"
                                            "."
                                            "i"
                                            "."
                                            "o"
                                            "."
                                            "i"
                                            "o"
                                         << 0;
    // The substitution inside the template is not scanned as code; "${b}" has the string style
    // like the text around it.
    QTest::newRow("JavaScript template literal") << "JavaScript" << 0 << "t = `a${b}`;"
                                                 << "i"
                                                    "."
                                                    "o"
                                                    "."
                                                    "sssssss"
                                                    "o"
                                                 << 0;
    QTest::newRow("JavaScript template over lines") << "JavaScript" << 0 << "`abc"
                                                    << "ssss" << int(CLikeHighlighter::InTemplate);
    QTest::newRow("JavaScript template ends")
            << "JavaScript" << int(CLikeHighlighter::InTemplate) << "d` + 1"
            << "ss"
               "."
               "o"
               "."
               "n"
            << 0;
    // Single quotes hold a whole string here, and the escaped quote in the middle does not end it.
    QTest::newRow("JavaScript quoted string") << "JavaScript" << 0 << "'it\\'s'"
                                              << "sssees"
                                                 "s"
                                              << 0;
    // Covers the parts of an element: angle brackets, slash and '=' are delimiters, the element
    // name is a tag, the attribute name an identifier. The reference inside the value has the
    // escape style from '&' to ';', 5 characters.
    QTest::newRow("XML element with a reference")
            << "XML" << 0 << "<item name=\"a&amp;b\">text</item>"
            << "d"
               "tttt"
               "."
               "iiii"
               "d"
               "ss"
               "eeeee"
               "ss"
               "d"
               "...."
               "dd"
               "tttt"
               "d"
            << 0;
    QTest::newRow("XML comment opens") << "XML" << 0 << "<!-- note"
                                       << "ccccccccc" << int(XmlHighlighter::InComment);
    // Once the comment has ended, the rest of the line is scanned as markup, so the empty element
    // gets its tag style.
    QTest::newRow("XML comment closes") << "XML" << int(XmlHighlighter::InComment) << "end --> <a/>"
                                        << "ccccccc"
                                           "."
                                           "d"
                                           "t"
                                           "dd"
                                        << 0;
    // The state names the kind of quote that is open, because only the same kind can close the
    // value on a later line.
    QTest::newRow("XML value over lines") << "XML" << 0 << "<b c=\"one"
                                          << "d"
                                             "t"
                                             "."
                                             "i"
                                             "d"
                                             "ssss"
                                          << int(XmlHighlighter::InDoubleQuoted);
    // The quote ends the value but not the tag it stands in: the d after it is an attribute name,
    // where outside a tag it would be plain text. The state 0 comes only after the closing
    // bracket.
    QTest::newRow("XML value ends")
            << "XML" << int(XmlHighlighter::InDoubleQuoted) << "two\" d='x'>"
            << "ssss"
               "."
               "i"
               "d"
               "sss"
               "d"
            << 0;
    // The declaration is one style throughout; its version value is not styled as a string. The
    // expected text is built from its length of 21 characters.
    QTest::newRow("XML declaration")
            << "XML" << 0 << "<?xml version=\"1.0\"?>" << QString(21, QLatin1Char('p')) << 0;
    // A bracket with no name after it opens no tag: it alone is an error, and the text around it
    // stays plain.
    QTest::newRow("XML lone angle bracket") << "XML" << 0 << "a < b"
                                            << ".."
                                               "E"
                                               ".."
                                            << 0;
    // The colon belongs to the label, and the word after the label is still recognised as the
    // mnemonic. Registers use the style of the language words, and '#' before a digit is part of
    // the number.
    QTest::newRow("Assembly label and operands")
            << "Assembly" << 0 << "loop:  ldr r0, [r1, #4] ; load"
            << "fffff"
               ".."
               "kkk"
               "."
               "ww"
               "o"
               "."
               "o"
               "ww"
               "o"
               "."
               "nn"
               "o"
               "."
               "cccccc"
            << 0;
    // The at-sign stands directly before a name here and is an operator, whereas in the row with
    // the x86 line it starts a comment.
    QTest::newRow("Assembly directive") << "Assembly" << 0 << "    .section .text,\"ax\",@progbits"
                                        << "...."
                                           "pppppppp"
                                           "."
                                           "iiiii"
                                           "o"
                                           "ssss"
                                           "o"
                                           "o"
                                           "iiiiiiii"
                                        << 0;
    // '#' can start either a directive or a comment in assembly. A known directive word makes it a
    // preprocessor line; the next row shows the other case.
    QTest::newRow("Assembly preprocessor line") << "Assembly" << 0 << "#include \"regs.h\""
                                                << "pppppppp"
                                                   "."
                                                   "ssssssss"
                                                << 0;
    QTest::newRow("Assembly hash comment")
            << "Assembly" << 0 << "# comment line" << QString(14, QLatin1Char('c')) << 0;
    // The hexadecimal number starts with a digit and ends in h, and all 4 characters belong to it.
    // The at-sign stands between blanks and starts a comment that runs to the end of the line.
    QTest::newRow("Assembly x86 with an at-sign comment")
            << "Assembly" << 0 << "mov eax, 0FFh @ note"
            << "kkk"
               "."
               "www"
               "o"
               "."
               "nnnn"
               "."
               "cccccc"
            << 0;
    // The first word after the comment is still the mnemonic, although it is not the first thing
    // on the line.
    QTest::newRow("Assembly block comment closes before a mnemonic")
            << "Assembly" << int(AsmHighlighter::InBlockComment) << "b */ nop"
            << "cccc"
               "."
               "kkk"
            << 0;
}

void tst_SyntaxHighlighter::stylesOfALine()
{
    QFETCH(QString, language);
    QFETCH(int, state);
    QFETCH(QString, line);
    QFETCH(QString, styles);
    QFETCH(int, endState);
    const std::unique_ptr<SyntaxHighlighter> highlighter = makeHighlighter(language);
    // No row expects -1, so an end state that was not written cannot pass by chance.
    int end = -1;
    // This call also fills in the end state, so it has to come before the comparison of that
    // state. If the styles differ, the test returns here and the state is not compared.
    QCOMPARE(lineStyles(*highlighter, line, state, &end), styles);
    QCOMPARE(end, endState);
}

// The nesting value is the net change over the line: openings count 1 and closings count -1.
void tst_SyntaxHighlighter::nestingOfALine_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("nesting");

    QTest::newRow("C opening brace") << "C"
                                     << "int main(void) {" << 1;
    // The closing and the opening brace cancel each other, -1 + 1 = 0, although the line does
    // both.
    QTest::newRow("C closing and opening") << "C"
                                           << "} else {" << 0;
    // Three braces stand in a string, a block comment and a line comment. Counting them would give
    // 3.
    QTest::newRow("C braces in strings and comments") << "C"
                                                      << "s = \"{\"; /* { */ // {" << 0;
    // The change may be negative: a line knows nothing of the depth before it, so the value is not
    // cut off at zero.
    QTest::newRow("C two closings") << "C"
                                    << "}}" << -2;
    QTest::newRow("XML start tag") << "XML"
                                   << "<a b=\"1\">" << 1;
    // The element opens and closes itself, so the slash before the bracket has to undo the step
    // that a start tag makes.
    QTest::newRow("XML empty element") << "XML"
                                       << "<a/>" << 0;
    QTest::newRow("XML start and end") << "XML"
                                       << "<a>x</a>" << 0;
    QTest::newRow("XML end tag") << "XML"
                                 << "</a>" << -1;
    QTest::newRow("XML comment holds no tags") << "XML"
                                               << "<!-- <a> -->" << 0;
}

// Scans every line twice, once with a buffer and once without, and expects the same nesting from
// both.
void tst_SyntaxHighlighter::nestingOfALine()
{
    QFETCH(QString, language);
    QFETCH(QString, line);
    QFETCH(int, nesting);
    const std::unique_ptr<SyntaxHighlighter> highlighter = makeHighlighter(language);
    int delta = 0;
    lineStyles(*highlighter, line, 0, nullptr, &delta);
    QCOMPARE(delta, nesting);
    // Without an output buffer the scan answers the same.
    highlighter->setState(0);
    // A counter of its own, so that the second scan cannot pass on the value left by the first.
    // The state was set back to 0 for the same reason, as the first scan has left its end state in
    // the highlighter.
    int bare = 0;
    // A null buffer asks for the state and the nesting only; no styled text is written.
    highlighter->scan(line.constData(), line.size(), nullptr, bare);
    QCOMPARE(bare, nesting);
}

// The same line is scanned before and after the words are set. Only the listed name may change
// style, and the change must reach a highlighter that has already been used.
void tst_SyntaxHighlighter::theLanguageWordsHaveTheirOwnStyle()
{
    CLikeHighlighter c(QStringLiteral("C"), CLikeHighlighter::C);
    const QString line = QStringLiteral("uint8_t b;");
    QCOMPARE(lineStyles(c, line, 0), QStringLiteral("iiiiiii.io"));
    // The second entry is empty; it must not disturb the other styles of the line.
    c.setWords({QStringLiteral("uint8_t"), QString()});
    QCOMPARE(lineStyles(c, line, 0), QStringLiteral("wwwwwww.io"));
}

void tst_SyntaxHighlighter::hostileLinesStayWithinTheBuffer()
{
    // Every character switching style is the worst case for the buffer: "a+" repeated.
    QString alternating;
    // Name and operator alternate over 10000 characters, so there are as many runs as characters.
    for (int i = 0; i < 5000; ++i)
        alternating += QStringLiteral("a+");
    // The other lines are quotes that open and close endlessly, backslashes with nothing else to
    // escape, and a raw string whose delimiter has 40 characters and no parenthesis, where C++
    // allows 16. The last holds a noncharacter, a control character, two lone surrogates and a
    // zero; its explicit length of 6 keeps the zero and leaves out the x.
    const QStringList lines = {alternating,
                               QString(10000, QLatin1Char('"')),
                               QString(3000, QLatin1Char('\\')),
                               QStringLiteral("R\"") + QString(40, QLatin1Char('x')),
                               QString::fromUtf16(u"\xFDD0\x0001\xD800 \xDC00\x0000x", 6)};
    for (const QString &language : {QStringLiteral("C++"),
                                    QStringLiteral("JavaScript"),
                                    QStringLiteral("XML"),
                                    QStringLiteral("Assembly")}) {
        // One highlighter takes all the lines of a language in turn. lineStyles() sets the state
        // to 0 before each, so an unfinished string does not run on into the next line.
        const std::unique_ptr<SyntaxHighlighter> highlighter = makeHighlighter(language);
        for (const QString &line : lines) {
            // The buffer is exactly the promised size; the sanitizer build catches overruns.
            const QString styles = lineStyles(*highlighter, line, 0);
            // Which styles such lines get is left open; required is one for each character.
            QCOMPARE(styles.size(), line.size());
        }
    }
}

void tst_SyntaxHighlighter::theRegistryChoosesByNameThenExtension()
{
    // The registry is static and may hold entries from elsewhere in the process, so the test
    // starts from an empty one.
    SyntaxHighlighter::clearRegistry();
    QVERIFY(SyntaxHighlighter::registeredHighlighterNames().isEmpty());
    registerBuiltInHighlighters();
    // The names come sorted, whatever the order of registration.
    QCOMPARE(SyntaxHighlighter::registeredHighlighterNames(),
             QStringList({"Assembly", "C", "C++", "Java", "JavaScript", "XML"}));
    // This pointer is kept to compare identity further down: the lookups must return the same
    // object, not an equal one.
    SyntaxHighlighter *cpp = SyntaxHighlighter::highlighterFor(QStringLiteral("C++"));
    QVERIFY(cpp);
    // The directory is ignored, and so is the case of the extension.
    QCOMPARE(SyntaxHighlighter::highlighterForFile(QStringLiteral("/src/MAIN.CPP")), cpp);
    QCOMPARE(SyntaxHighlighter::highlighterForFile(QStringLiteral("board.qvProject")),
             SyntaxHighlighter::highlighterFor(QStringLiteral("XML")));
    QCOMPARE(SyntaxHighlighter::highlighterForFile(QStringLiteral("startup.S")),
             SyntaxHighlighter::highlighterFor(QStringLiteral("Assembly")));
    // No extension and no mapped name gives a null pointer, as does an unknown language below.
    // There is no fallback highlighter, so callers have to check.
    QCOMPARE(SyntaxHighlighter::highlighterForFile(QStringLiteral("README")), nullptr);
    QCOMPARE(SyntaxHighlighter::highlighterFor(QStringLiteral("Cobol")), nullptr);
    // A full file name wins over its extension.
    SyntaxHighlighter::mapFileName(QStringLiteral("Kconfig.h"), QStringLiteral("C"));
    // The mapped name is found with another case and behind a directory, so both are left out of
    // the comparison for full names too.
    QCOMPARE(SyntaxHighlighter::highlighterForFile(QStringLiteral("/x/kconfig.H")),
             SyntaxHighlighter::highlighterFor(QStringLiteral("C")));
    // Registering again keeps the highlighters documents already hold.
    registerBuiltInHighlighters();
    QCOMPARE(SyntaxHighlighter::highlighterFor(QStringLiteral("C++")), cpp);
    // Leaves nothing behind for other tests. The pointers obtained above are not used after this.
    SyntaxHighlighter::clearRegistry();
}

void tst_SyntaxHighlighter::commentFactsOfTheLanguages()
{
    CLikeHighlighter c(QStringLiteral("C"), CLikeHighlighter::C);
    QCOMPARE(c.lineCommentMarkers(), QStringList{QStringLiteral("//")});
    QCOMPARE(c.blockCommentStart(), QStringLiteral("/*"));
    // A documentation comment has a state of its own but counts as a block comment; a string state
    // does not.
    QVERIFY(c.isBlockCommentState(CLikeHighlighter::InDocComment));
    QVERIFY(!c.isBlockCommentState(CLikeHighlighter::InString));
    // Every bracket has a backslash before it, so the expected text is 12 characters long for 6
    // brackets.
    QCOMPARE(c.delimiterText(), QStringLiteral("\\(\\)\\[\\]\\{\\}"));
    XmlHighlighter xml(QStringLiteral("XML"));
    // XML has only the block form of comment, so an empty list is the right answer and code asking
    // for a marker must allow for it.
    QVERIFY(xml.lineCommentMarkers().isEmpty());
    QCOMPARE(xml.blockCommentEnd(), QStringLiteral("-->"));
    QVERIFY(xml.delimiterText().contains(QLatin1String("\\<\\>")));
    AsmHighlighter assembly(QStringLiteral("Assembly"));
    QVERIFY(assembly.lineCommentMarkers().contains(QStringLiteral(";")));
    // The case of the letter does not matter, and the highest number depends on it: x30 is a
    // register, r16 is none. A leading zero is refused as well, so "r01" is not another spelling
    // of r1.
    QVERIFY(AsmHighlighter::isRegister(QStringLiteral("R12")));
    QVERIFY(AsmHighlighter::isRegister(QStringLiteral("x30")));
    QVERIFY(!AsmHighlighter::isRegister(QStringLiteral("r16")));
    QVERIFY(!AsmHighlighter::isRegister(QStringLiteral("r01")));
}

// The class with Q_OBJECT is declared in this source file, so the output of moc has to be included
// after it.
QTEST_GUILESS_MAIN(tst_SyntaxHighlighter)
#include "tst_syntaxhighlighter.moc"
