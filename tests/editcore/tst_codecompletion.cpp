// The completion rules without widgets: where a request goes out and with which prefix,
// the answer turned into suggestions and signatures, template matching, the order of the list
// and the row that a typed prefix makes current.

#include "editcore/codecompletion.h"
#include "testregistry.h"

#include <QTest>

using namespace CodeCompletion;

// Checks the completion rules as plain functions on strings and lists, so no editor or window
// takes part. The rows follow a request from requestAt, which reads the text before the caret, to
// collate, which turns the code model's answer and the templates into suggestions and signatures.
// Matching templates, sorting and choosing the current row are also called directly, each on small
// hand-made lists. The last two groups cover string helpers outside that path: the expression
// under a column and the split of a diagnostic title. Each test builds its own data, so the tests
// share no state and need no order among themselves.
class tst_CodeCompletion : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
    // "_data", which supplies its rows. Rename both together, or the test runs without its table
    // and QFETCH finds nothing to fetch.
    void requests_data();
    void requests();
    void collationDropsRepeatedNamesButKeepsTheirSignatures();
    void collationWithoutPrefixOffersOnlySignatures();
    void collationOptions();
    void templates_data();
    void templates();
    void aWholeTypedKeyBecomesThePrefix();
    void orderIsByCodeUnits();
    void preferredRow_data();
    void preferredRow();
    void debuggerExpressions_data();
    void debuggerExpressions();
    void diagnosticTitles_data();
    void diagnosticTitles();
};

void tst_CodeCompletion::requests_data()
{
    // The column names and types are matched with the QFETCH calls at run time, not by the
    // compiler, so a change here must be repeated in requests().
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("withoutPrefix");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("prefixStart");

    QTest::newRow("member after a dot") << "point." << true << true << "" << 6;
    QTest::newRow("a blank after the dot") << "point. " << true << true << "" << 7;
    QTest::newRow("prefix after a dot") << "point.x" << true << true << "x" << 6;
    QTest::newRow("preprocessor") << "#" << true << true << "" << 1;
    QTest::newRow("arrow") << "p->" << true << true << "" << 3;
    QTest::newRow("scope") << "std::" << true << true << "" << 5;
    QTest::newRow("scope with prefix") << "std::ve" << true << true << "ve" << 5;
    // Here and after a comma or parenthesis a request goes out although withoutPrefix is false.
    // With an empty prefix, collate then yields signatures but no names.
    QTest::newRow("single colon") << "case 1:" << true << false << "" << 7;
    QTest::newRow("comma") << "f(a, " << true << false << "" << 5;
    QTest::newRow("parenthesis") << "f(" << true << false << "" << 2;
    QTest::newRow("other character, no prefix") << "a = " << false << false << "" << 4;
    QTest::newRow("start of line, no prefix") << "" << false << false << "" << 0;
    QTest::newRow("a name") << "  pri" << true << false << "pri" << 2;
    QTest::newRow("a number is not completed") << "x = 12" << false << false << "12" << 4;
    QTest::newRow("a digit inside a name is") << "x1" << true << false << "x1" << 0;
    // The dot still sets withoutPrefix, but a prefix that begins with a digit calls off the
    // request: "1" starts at 2 and wanted is false.
    QTest::newRow("a number after a dot is not") << "a.1" << false << true << "1" << 2;
    QTest::newRow("minus alone is no arrow") << "a -" << false << false << "" << 3;
    QTest::newRow("greater alone is no arrow") << "a >" << false << false << "" << 3;
    QTest::newRow("underscore and letters") << "_my_var" << true << false << "_my_var" << 0;
    // Positions count QString's UTF-16 units, not bytes: "größe" starts at 4 and its two non-ASCII
    // letters take one unit each.
    QTest::newRow("non-ASCII letters") << "x = größe" << true << false << "größe" << 4;
}

void tst_CodeCompletion::requests()
{
    QFETCH(QString, line);
    QFETCH(bool, wanted);
    QFETCH(bool, withoutPrefix);
    QFETCH(QString, prefix);
    QFETCH(int, prefixStart);
    // The caret is put at the end of the line, so each row's text is exactly what stands before
    // it.
    const Request request = requestAt(line, line.size());
    QCOMPARE(request.wanted, wanted);
    QCOMPARE(request.withoutPrefix, withoutPrefix);
    QCOMPARE(request.prefix, prefix);
    QCOMPARE(request.prefixStart, prefixStart);
}

void tst_CodeCompletion::collationDropsRepeatedNamesButKeepsTheirSignatures()
{
    // Two overloads share the name "add", and only these two carry signature parts; the others
    // leave the parts empty and use -1 for the parameter index. Four results must therefore give
    // three suggestions and two signatures.
    CodeModelCompletions results{
            {"add",
             "int add(int a, int b)",
             {"int ", "add", "(", "int a", ", ", "int b", ")"},
             3,
             8},
            {"add", "double add(double a)", {"double ", "add", "(", "double a", ")"}, 3, 8},
            {"adder", "struct adder", {}, -1, 2},
            {"ADD_ONE", "#define ADD_ONE", {}, -1, 501},
    };
    // The prefix is a named variable because collate may write a new one back, as
    // aWholeTypedKeyBecomesThePrefix() shows.
    QString prefix = "ad";
    Suggestions suggestions;
    Signatures signatures;
    collate("x = ad", 6, prefix, false, results, {}, CollateOptions(), suggestions, signatures);

    // collate uses up the results it is given. A caller that wants a second pass has to fill the
    // list again, as the tests below do.
    QVERIFY(results.isEmpty());
    // QCOMPARE leaves the function when it fails, so checking the size first keeps the at() calls
    // below within range.
    QCOMPARE(suggestions.size(), 3);
    QCOMPARE(suggestions.at(0).name, QString("add"));
    // Of the repeated name, the first overload's declaration is the one shown in the list.
    QCOMPARE(suggestions.at(0).detail, QString("int add(int a, int b)"));
    QCOMPARE(suggestions.at(0).replaceBefore, 2);
    QCOMPARE(suggestions.at(0).kind, 8);
    // ADD_ONE is kept although its case differs from "ad", and it stays last as in the input. By
    // code units it would come before "add", so collate itself doesn't sort; that is left to
    // sortByName.
    QCOMPARE(suggestions.at(2).kind, 501);
    QCOMPARE(signatures.size(), 2);
    QCOMPARE(signatures.at(1).parts.at(3), QString("double a"));
    QCOMPARE(signatures.at(1).currentParameter, 3);
}

void tst_CodeCompletion::collationWithoutPrefixOffersOnlySignatures()
{
    CodeModelCompletions results{
            {"add", "int add(int a)", {"int ", "add", "(", "int a", ")"}, 3, 8}};
    QString prefix;
    Suggestions suggestions;
    Signatures signatures;
    collate("add(", 4, prefix, false, results, {}, CollateOptions(), suggestions, signatures);
    QVERIFY(suggestions.isEmpty());
    QCOMPARE(signatures.size(), 1);

    results = {{"first", "int first", {}, -1, 6}};
    // The same output lists are passed again on purpose: the signature left from the first call
    // must be gone, so collate clears old contents rather than appending. With withoutPrefix true
    // an empty prefix does offer names, and there is nothing before the caret to replace.
    collate("p.", 2, prefix, true, results, {}, CollateOptions(), suggestions, signatures);
    QCOMPARE(suggestions.size(), 1);
    QCOMPARE(suggestions.at(0).replaceBefore, 0);
    QVERIFY(signatures.isEmpty());
}

void tst_CodeCompletion::collationOptions()
{
    CodeModelCompletions results{{"print", "void print(int)", {}, -1, 8}};
    QString prefix = "pr";
    Suggestions suggestions;
    Signatures signatures;
    CollateOptions options;
    options.replaceTrailingIdentifier = true;
    options.spaceBeforeParenthesis = true;
    // The caret stands inside "printer": the rest of the name goes when a row is accepted.
    collate("printer();", 2, prefix, false, results, {}, options, suggestions, signatures);
    QCOMPARE(suggestions.size(), 1);
    // The caret is at 2 in "printer();", so "inter", five characters, follows it up to the
    // parenthesis, which isn't part of the name.
    QCOMPARE(suggestions.at(0).replaceAfter, 5);
    // The space is added to the displayed declaration only through the option; the default options
    // below leave the text as it came.
    QCOMPARE(suggestions.at(0).detail, QString("void print (int)"));

    results = {{"print", "void print(int)", {}, -1, 8}};
    collate("printer();", 2, prefix, false, results, {}, CollateOptions(), suggestions, signatures);
    QCOMPARE(suggestions.at(0).replaceAfter, 0);
    QCOMPARE(suggestions.at(0).detail, QString("void print(int)"));
}

void tst_CodeCompletion::templates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expansion");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("replaceBefore"); // 0: no suggestion

    QTest::newRow("key at the start of a line") << "for"
                                                << "for"
                                                << "for (|;;)" << 2 << 3;
    QTest::newRow("key after blanks") << "    fo"
                                      << "for"
                                      << "for" << 2 << 2;
    // A tail of the typed text counts only if no letter runs into it: "for" is there, but the "x"
    // before it rules it out. In "(sw" further down, the parenthesis does no harm.
    QTest::newRow("key right after a letter") << "xfor"
                                              << "for"
                                              << "for" << 2 << 0;
    QTest::newRow("key right after #") << "#inc"
                                       << "include"
                                       << "include" << 2 << 0;
    // After "#" only a key that begins with a letter is refused, so "<i" still matches and its two
    // characters are replaced.
    QTest::newRow("key after #, key not a letter") << "#<i"
                                                   << "<i"
                                                   << "<i>" << 2 << 2;
    QTest::newRow("ignores case") << "FOR"
                                  << "for"
                                  << "for" << 2 << 3;
    QTest::newRow("two typed of minimum 3") << "fo"
                                            << "for"
                                            << "for" << 3 << 0;
    QTest::newRow("three typed of minimum 3") << "for"
                                              << "for"
                                              << "for" << 3 << 3;
    QTest::newRow("longest tail wins") << "(sw"
                                       << "switch"
                                       << "s" << 1 << 2;
    QTest::newRow("no key: on the expansion, shortest tail") << "a /"
                                                             << ""
                                                             << "/* | */" << 1 << 1;
    QTest::newRow("no key and no expansion") << "a"
                                             << ""
                                             << "" << 1 << 0;
    // The tail must be the beginning of the key, not the other way round: "forx" is longer than
    // "for", and the shorter tail "x" doesn't begin it.
    QTest::newRow("typed longer than the key") << "x = forx"
                                               << "for"
                                               << "for" << 1 << 0;
}

void tst_CodeCompletion::templates()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, expansion);
    QFETCH(int, minimum);
    QFETCH(int, replaceBefore);
    const Suggestions matches = matchTemplates(typed, {{key, "Template", expansion}}, minimum);
    if (replaceBefore == 0) {
        QVERIFY(matches.isEmpty());
        return;
    }
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.at(0).replaceBefore, replaceBefore);
    QCOMPARE(matches.at(0).replaceAfter, 0);
    // The text is the key as the template spells it, even where "FOR" was typed.
    QCOMPARE(matches.at(0).text, key);
    QCOMPARE(matches.at(0).name, QString("Template"));
    QCOMPARE(matches.at(0).detail, expansion);
    // Template rows have no kind from the code model; they carry NotImplemented and are told apart
    // by isTemplate.
    QCOMPARE(matches.at(0).kind, int(CodeModelKind::NotImplemented));
    QVERIFY(matches.at(0).isTemplate);
}

void tst_CodeCompletion::aWholeTypedKeyBecomesThePrefix()
{
    const QList<Template> templates{{"while", "while loop", "while (|) {\n}"},
                                    {"wh", "short", "wh"}};
    CodeModelCompletions results;
    QString prefix = "wh";
    Suggestions suggestions;
    Signatures signatures;
    // The line holds "while" before the caret while the prefix passed in is only "wh". The key
    // "while" matches in full and replaces the prefix; the key "wh" drops out because the typed
    // word is longer than it.
    collate("  while",
            7,
            prefix,
            false,
            results,
            templates,
            CollateOptions(),
            suggestions,
            signatures);
    QCOMPARE(suggestions.size(), 1);
    QCOMPARE(prefix, QString("while"));

    CollateOptions off;
    off.templateSuggestions = false;
    collate("  while", 7, prefix, false, results, templates, off, suggestions, signatures);
    QVERIFY(suggestions.isEmpty());
}

void tst_CodeCompletion::orderIsByCodeUnits()
{
    Suggestions suggestions;
    // The escapes spell "été" in UTF-8. The "t" may follow directly because it is no hex digit and
    // so ends the escape before it.
    for (const char *name : {"beta", "Beta", "alpha", "_x", "Zeta", "\xc3\xa9t\xc3\xa9"})
        suggestions.append({name, QString::fromUtf8(name), {}, 0, 0, 0});
    sortByName(suggestions);
    QStringList names;
    for (const Suggestion &entry : suggestions)
        names << entry.name;
    // Capitals come before the underscore, the underscore before small letters, and é (U+00E9)
    // after all of ASCII. A locale-aware or case-blind comparison would put "Beta" beside "beta".
    QCOMPARE(names, QStringList({"Beta", "Zeta", "_x", "alpha", "beta", QString::fromUtf8("été")}));
}

void tst_CodeCompletion::preferredRow_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("row");

    const QStringList names{"first", "String", "status"};
    // "st" is at position 3 in "first" and at 0 in "status", so the later row wins. "String" is
    // passed over because a match with the right case exists elsewhere.
    QTest::newRow("with case, earliest position") << names << "st" << 2;
    QTest::newRow("without case when none has it") << names << "STR" << 1;
    QTest::newRow("empty prefix") << names << "" << -1;
    QTest::newRow("found nowhere") << names << "zz" << -1;
    QTest::newRow("equal positions: the earlier row") << QStringList{"xab", "yab"} << "ab" << 0;
}

void tst_CodeCompletion::preferredRow()
{
    QFETCH(QStringList, names);
    QFETCH(QString, prefix);
    QFETCH(int, row);
    Suggestions suggestions;
    for (const QString &name : names)
        suggestions.append({name, name, {}, 0, 0, 0});
    // The namespace has to be written out: inside this class the plain name finds the test slot,
    // which hides the function despite the using directive.
    QCOMPARE(CodeCompletion::preferredRow(suggestions, prefix), row);
}

void tst_CodeCompletion::debuggerExpressions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("start");

    // Positions in this line: p is 4, the arrow 5 and 6, a 7, the dot 8, b 9, and the length is
    // 15. From any tested column within the chain the whole chain comes back, starting at 4.
    const QString chain = "x = p->a.b + 1;";
    QTest::newRow("on the member after the arrow") << chain << 7 << "p->a.b" << 4;
    QTest::newRow("on the pointer") << chain << 4 << "p->a.b" << 4;
    QTest::newRow("on the arrow's minus") << chain << 5 << "p->a.b" << 4;
    QTest::newRow("on the arrow's greater") << chain << 6 << "p->a.b" << 4;
    QTest::newRow("on the last member") << chain << 9 << "p->a.b" << 4;
    QTest::newRow("on a blank") << chain << 10 << "" << 10;
    QTest::newRow("on an operator") << chain << 11 << "" << 11;
    // A column beyond the text is brought back to its end, so the start is 15 and not 40. On a
    // blank or an operator the start is the column itself.
    QTest::newRow("past the end") << chain << 40 << "" << 15;
    QTest::newRow("a minus alone is no arrow") << "a-b" << 0 << "a" << 0;
    // The walk to the left stops at "]", so the expression keeps its leading dot at 6 and loses
    // "buf[i]".
    QTest::newRow("a bracket stops it") << "buf[i].len" << 8 << ".len" << 6;
}

void tst_CodeCompletion::debuggerExpressions()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, expression);
    QFETCH(int, start);
    // No row expects -1, so the check below also notices when the start was never written.
    int from = -1;
    QCOMPARE(expressionAt(line, column, &from), expression);
    QCOMPARE(from, start);
}

void tst_CodeCompletion::diagnosticTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("category");

    QTest::newRow("option in brackets") << "unused variable 'x' [-Wunused-variable]"
                                        << "unused variable 'x'"
                                        << "-Wunused-variable";
    QTest::newRow("no brackets") << "expected ';'"
                                 << "expected ';'"
                                 << "";
    QTest::newRow("ends with ] without [") << "a]"
                                           << "a]"
                                           << "";
    // A bracket at the very beginning isn't split off, which would leave an empty message.
    QTest::newRow("[ only first") << "[x]"
                                  << "[x]"
                                  << "";
    QTest::newRow("the last [ counts") << "a [b] c [d]"
                                       << "a [b] c"
                                       << "d";
    // Even an empty pair of brackets is cut off along with the blank before it; only the message
    // tells this row from one without brackets.
    QTest::newRow("empty category") << "m []"
                                    << "m"
                                    << "";
}

void tst_CodeCompletion::diagnosticTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, category);
    QString gotMessage;
    QString gotCategory;
    splitDiagnosticTitle(title, &gotMessage, &gotCategory);
    QCOMPARE(gotMessage, message);
    QCOMPARE(gotCategory, category);
}

// This main sets up a QCoreApplication only, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_CodeCompletion)
#include "tst_codecompletion.moc"
