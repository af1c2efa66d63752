/*
 * Checks ClangCodeModel with the real libclang on the files of a GeoSolution. Solution and model
 * are made anew for each data row, so no parse or answer carries over from one to the next. A
 * request takes shared pointers to the caller's containers and returns at once; the test then runs
 * the event loop until the model's query for that kind of request says it is finished, and only
 * then reads the container. Expected places are looked up in the source text. The later tests
 * cover large and odd input, cancelling, replaced requests and a model that is held back.
 */
#include "geosolution.h"
#include "testdeadlines.h"
#include "testregistry.h"

#include "clangcodemodel/clangcodemodel.h"
#include "clangcodemodel/libclang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

using Position = QPair<int, int>;

// The kind is needed beside the name because a class and its constructor are both called "Shape".
// The result points into the given list, so that list has to outlive it and stay unchanged; it is
// null when nothing matches, and the first match wins.
const CodeModelSymbol *symbolNamed(const CodeModelSymbols &symbols, const QString &name, int kind)
{
    for (const CodeModelSymbol &symbol : symbols) {
        if (symbol.name == name && symbol.kind == kind)
            return &symbol;
    }
    return nullptr;
}

// Candidates for a call being typed are left out, since they describe signatures and not names to
// insert. Sorting only makes the failure messages easier to read; the tests ask whether a name is
// contained.
QStringList completionNames(const CodeModelCompletions &completions)
{
    QStringList names;
    for (const CodeModelCompletion &completion : completions) {
        if (completion.kind != CodeModelKind::OverloadCandidate)
            names << completion.name;
    }
    names.sort();
    return names;
}

// count one-line functions "int generated<i>(int a) { return a <operation> <i>; }".
QByteArray generatedFunctions(int count, const char *operation)
{
    QByteArray source;
    // Reserved once: appending each line to a string that grows to its exact size copies the
    // whole text every time.
    source.reserve(count * 48);
    // With a one-character operation and a five-digit number a line takes 13 + 5 + 19 + 1 + 1 + 5
    // + 4 = 48 bytes, so the reserved room is enough for any index up to 99999. The function with
    // index i stands on line i + 1.
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        source.append("int generated").append(number).append("(int a) { return a ");
        source.append(operation).append(' ').append(number).append("; }\n");
    }
    return source;
}

// Gives one line per diagnostic, with the severity number last. It serves as the failure text of
// checks on the number of diagnostics, where the bare count would not show what was reported.
QString describe(const CodeModelDiagnostics &diagnostics)
{
    QStringList lines;
    for (const CodeModelDiagnostic &diagnostic : diagnostics)
        lines << QStringLiteral("%1:%2:%3: %4 (%5)")
                         .arg(diagnostic.file)
                         .arg(diagnostic.line)
                         .arg(diagnostic.column)
                         .arg(diagnostic.message)
                         .arg(diagnostic.severity);
    return lines.join('\n');
}

} // namespace

class tst_ClangCodeModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void symbolsOfAHeader_data();
    void symbolsOfAHeader();
    void symbolsOfASourceAreItsOwnInOrder();
    void diagnosticsCarryFileLineAndText();
    void missingIncludePathIsADiagnostic();
    void completions_data();
    void completions();
    void signatureOfTheCallBeingTyped();
    void definitionAndDeclaration_data();
    void definitionAndDeclaration();
    void referencesAcrossTheSources_data();
    void referencesAcrossTheSources();
    void namesWrittenInsideAMacroCall_data();
    void namesWrittenInsideAMacroCall();
    void evaluation_data();
    void evaluation();
    void skippedRangesIncludesAndFunctions();
    void skippedRangesOfFilesOutsideTheSolution_data();
    void skippedRangesOfFilesOutsideTheSolution();
    void aLargeGeneratedSource();
    void cancelDuringASlowIndex();
    void hostileFilesAndPositions();
    void optionsThatLoadCodeOrWriteFilesAreRefused();
    void aNewerRequestReplacesTheEarlierOfItsKind();
    void anAnswerWhoseListIsGoneIsDropped();
    void aHeldModelStartsNothingUntilLetGo();

private:
    // Asks for the symbols of one solution file and waits for them; a null diagnostics pointer
    // means that none are requested.
    CodeModelSymbols
    index(const QString &relative, bool details, CodeModelDiagnostics *diagnostics);
    // The unsaved text of the user's source with a line put in before its "return" line.
    CodeModelUnsavedFiles userWithLine(const QString &line) const;

    // The model is declared after the solution and so destroyed before it, the same order as in
    // cleanup().
    std::unique_ptr<GeoSolution> m_geo;
    std::unique_ptr<ClangCodeModel> m_model;
};

void tst_ClangCodeModel::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so a missing library shows up
    // once, with its reason, and not as a row of timeouts.
    QVERIFY2(Libclang::instance().isLoaded(), qPrintable(Libclang::instance().problem()));
}

void tst_ClangCodeModel::init()
{
    m_geo = std::make_unique<GeoSolution>();
    // A failed check here keeps the test function from running, so the tests use both pointers
    // without testing them again.
    QVERIFY(m_geo->make());
    m_model = ClangCodeModel::create();
    QVERIFY(m_model);
}

void tst_ClangCodeModel::cleanup()
{
    // The model goes first, so that its worker is not left reading files from a folder that is
    // being removed.
    m_model.reset();
    m_geo.reset();
}

CodeModelSymbols
tst_ClangCodeModel::index(const QString &relative, bool details, CodeModelDiagnostics *diagnostics)
{
    // These pointers must live until the wait is over: the model drops an answer whose list no
    // longer exists, as a later test checks.
    auto symbols = std::make_shared<CodeModelSymbols>();
    auto found = std::make_shared<CodeModelDiagnostics>();
    m_model->indexFile({},
                       m_geo->arguments(relative),
                       false,
                       details,
                       false,
                       QString(),
                       symbols,
                       diagnostics ? found : nullptr);
    // QTRY_VERIFY can't be used here because it leaves the function with a plain return, and this
    // one has a result. A timeout gives a single symbol that has no name, only a parent key that
    // says what happened, so that a caller looking for a name fails and one expecting an empty
    // list does too.
    if (!QTest::qWaitFor([this]() { return m_model->indexReady(); }, eventDeadlineMs)) {
        CodeModelSymbol noAnswer;
        noAnswer.parentKey = QStringLiteral("no answer");
        return {noAnswer};
    }
    if (diagnostics)
        *diagnostics = *found;
    return *symbols;
}

CodeModelUnsavedFiles tst_ClangCodeModel::userWithLine(const QString &line) const
{
    QString text = m_geo->text(GeoSolution::user);
    text.insert(text.indexOf("    return total"), line + '\n');
    return {CodeModelUnsavedFile{m_geo->path(GeoSolution::user), text}};
}

void tst_ClangCodeModel::symbolsOfAHeader_data()
{
    // The kinds are libclang's cursor kind numbers. Access is 0 outside a class and 1, 2 or 3 for
    // public, protected or private, as the member rows show. The line text must contain the name,
    // since the expected column is computed from the name's place in it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line"); // the text the name stands in
    QTest::addColumn<int>("definition");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("parent"); // the name of the enclosing record

    // A macro belongs to no namespace or class, so its parent is empty, and it does not count as a
    // definition. A field does, while a member function that is only declared does not.
    QTest::newRow("macro") << "SCALE" << 501 << "#define SCALE(x)" << 0 << 0 << "";
    QTest::newRow("namespace") << "Geo" << 22 << "namespace Geo {" << 1 << 0 << "";
    QTest::newRow("function") << "area" << 8 << "int area(" << 0 << 0 << "Geo";
    QTest::newRow("parameter") << "height" << 10 << "int height)" << 1 << 0 << "area";
    QTest::newRow("class") << "Shape" << 4 << "class Shape" << 1 << 0 << "Geo";
    QTest::newRow("constructor") << "Shape" << 24 << "    Shape();" << 0 << 1 << "Shape";
    QTest::newRow("destructor") << "~Shape" << 25 << "~Shape();" << 0 << 1 << "Shape";
    QTest::newRow("public method") << "sides" << 21 << "int sides()" << 0 << 1 << "Shape";
    QTest::newRow("field") << "colour" << 6 << "int colour" << 1 << 1 << "Shape";
    QTest::newRow("protected method") << "grow" << 21 << "void grow(" << 0 << 2 << "Shape";
    QTest::newRow("private field") << "m_size" << 6 << "int m_size" << 1 << 3 << "Shape";
    QTest::newRow("template") << "largest" << 30 << "T largest(" << 1 << 0 << "Geo";
}

void tst_ClangCodeModel::symbolsOfAHeader()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, line);
    QFETCH(int, definition);
    QFETCH(int, access);
    QFETCH(QString, parent);

    // Details are switched on for the sake of the "parameter" row, as parameters are left out of
    // an index without them.
    const CodeModelSymbols symbols = index(GeoSolution::header, true, nullptr);
    const CodeModelSymbol *symbol = symbolNamed(symbols, name, kind);
    QVERIFY2(symbol, qPrintable(name));
    const Position expected
            = m_geo->position(GeoSolution::header, line, 0, int(line.indexOf(name)));
    QCOMPARE(symbol->file, m_geo->path(GeoSolution::header));
    QCOMPARE(Position(symbol->line, symbol->column), expected);
    QCOMPARE(symbol->isDefinition, definition);
    QCOMPARE(symbol->access, access);
    // parentKey holds the key of the enclosing record, so the parent's name has to be looked up in
    // the same list. When nothing matches, the null string used here compares equal to the empty
    // parent of the row.
    const CodeModelSymbol *enclosing = nullptr;
    for (const CodeModelSymbol &candidate : symbols) {
        if (candidate.key == symbol->parentKey)
            enclosing = &candidate;
    }
    QCOMPARE(enclosing ? enclosing->name : QString(), parent);
}

void tst_ClangCodeModel::symbolsOfASourceAreItsOwnInOrder()
{
    const CodeModelSymbols symbols = index(GeoSolution::user, true, nullptr);
    QStringList names;
    for (const CodeModelSymbol &symbol : symbols) {
        QCOMPARE(symbol.file, m_geo->path(GeoSolution::user));
        names << symbol.name;
    }
    // The header's declarations are the header's; the include directive is this file's.
    QCOMPARE(names, QStringList({"shapes.h", "counter", "useAll"}));
    // The comparison of the names has fixed the size of the list at three, so the entries 1 and 2
    // exist.
    const CodeModelSymbol &counter = symbols.at(1);
    QCOMPARE(counter.kind, int(CodeModelKind::Variable));
    QCOMPARE(counter.type, QString("int"));
    // Columns count characters: the comment before it holds letters of two bytes.
    QCOMPARE(Position(counter.line, counter.column), m_geo->position(GeoSolution::user, "counter"));
    const CodeModelSymbol &useAll = symbols.at(2);
    QCOMPARE(useAll.displayText, QString("useAll()"));
    QCOMPARE(useAll.type, QString("int"));
    QCOMPARE(useAll.isDefinition, 1);

    // The header's function carries its comment and its parameters follow it.
    const CodeModelSymbols header = index(GeoSolution::header, true, nullptr);
    // Searched by index and not with symbolNamed(), because the entries that follow the function
    // are needed too.
    int at = 0;
    while (at < header.size()
           && (header.at(at).name != "area" || header.at(at).kind != CodeModelKind::Function))
        ++at;
    // Guards the two reads after the function, and also fails when the function was not found, as
    // the index then equals the size.
    QVERIFY(at + 2 < header.size());
    const CodeModelSymbol *area = &header.at(at);
    // The index keeps the comment as written, slashes included, whereas evaluateCursor() gives its
    // text without them.
    QCOMPARE(area->comment, QString("/// Area of a rectangle."));
    QCOMPARE(area->displayText, QString("area(int, int)"));
    QCOMPARE(header.at(at + 1).name, QString("width"));
    QCOMPARE(header.at(at + 1).type, QString("int"));
    QCOMPARE(header.at(at + 2).name, QString("height"));
    QCOMPARE(symbolNamed(header, "sum", CodeModelKind::Function)->isVariadic, 1);
    QCOMPARE(area->isVariadic, 0);
    // Without details there are no parameters and no comments.
    for (const CodeModelSymbol &symbol : index(GeoSolution::header, false, nullptr)) {
        QVERIFY(symbol.kind != CodeModelKind::Parameter);
        QVERIFY(symbol.comment.isEmpty());
    }
}

void tst_ClangCodeModel::diagnosticsCarryFileLineAndText()
{
    CodeModelDiagnostics diagnostics;
    index(GeoSolution::user, false, &diagnostics);
    // The user's source has two flaws put there on purpose: "total == 1;" gives a warning with its
    // note, and undefinedName gives the error. The size is checked before the entries are read by
    // index.
    QVERIFY2(diagnostics.size() == 3, qPrintable(describe(diagnostics)));
    const CodeModelDiagnostic &warning = diagnostics.at(0);
    QCOMPARE(warning.file, m_geo->path(GeoSolution::user));
    QCOMPARE(Position(warning.line, warning.column),
             m_geo->position(GeoSolution::user, "== 1", 0, 0));
    QCOMPARE(warning.message, QString("equality comparison result unused [-Wunused-comparison]"));
    QCOMPARE(warning.severity, int(CodeModelDiagnostic::Warning));
    // A note follows the diagnostic it belongs to.
    const CodeModelDiagnostic &note = diagnostics.at(1);
    QCOMPARE(Position(note.line, note.column), Position(warning.line, warning.column));
    QCOMPARE(note.message, QString("use '=' to turn this equality comparison into an assignment"));
    QCOMPARE(note.severity, int(CodeModelDiagnostic::Note));
    const CodeModelDiagnostic &error = diagnostics.at(2);
    QCOMPARE(error.file, m_geo->path(GeoSolution::user));
    // The error comes last because undefinedName stands one line below the comparison.
    QCOMPARE(Position(error.line, error.column),
             m_geo->position(GeoSolution::user, "undefinedName"));
    QCOMPARE(error.message, QString("use of undeclared identifier 'undefinedName'"));
    QCOMPARE(error.severity, int(CodeModelDiagnostic::Error));
}

void tst_ClangCodeModel::missingIncludePathIsADiagnostic()
{
    // Without the project's include directories the header is not found: the parse reports
    // it and still gives what the file itself declares.
    auto symbols = std::make_shared<CodeModelSymbols>();
    auto diagnostics = std::make_shared<CodeModelDiagnostics>();
    // The source is named relative to the working directory, yet the answers must carry its
    // absolute path. Leaving out the solution's arguments is what takes the include directory
    // away.
    m_model->indexFile({},
                       {"-working-directory=" + m_geo->root(), GeoSolution::user},
                       false,
                       false,
                       false,
                       QString(),
                       symbols,
                       diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    QVERIFY2(!diagnostics->isEmpty(), "no diagnostic");
    const CodeModelDiagnostic &missing = diagnostics->first();
    QCOMPARE(missing.file, m_geo->path(GeoSolution::user));
    // Column 10 is the opening quote of the file name, after the nine characters of "#include" and
    // its blank.
    QCOMPARE(Position(missing.line, missing.column), Position(1, 10));
    QCOMPARE(missing.message, QString("'shapes.h' file not found"));
    QCOMPARE(missing.severity, int(CodeModelDiagnostic::Fatal));
    // The missing header is a fatal diagnostic, but the declarations written in the file itself
    // must still arrive, so that its outline doesn't go empty over one include.
    QVERIFY(symbolNamed(*symbols, "useAll", CodeModelKind::Function));
    QVERIFY(symbolNamed(*symbols, "counter", CodeModelKind::Variable));

    // A file that does not exist gives a diagnostic that says so, and no symbols.
    symbols->clear();
    // Both lists are used again for the next request; clearing them makes sure that what is
    // checked below came from it.
    diagnostics->clear();
    m_model->indexFile({},
                       {"-working-directory=" + m_geo->root(), "src/gone.cpp"},
                       false,
                       false,
                       false,
                       QString(),
                       symbols,
                       diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    QVERIFY(symbols->isEmpty());
    QVERIFY2(!diagnostics->isEmpty(), "a missing file is no silent success");
    QCOMPARE(diagnostics->first().severity, int(CodeModelDiagnostic::Fatal));
}

void tst_ClangCodeModel::completions_data()
{
    // Each line is put into useAll() as if it had just been typed. The prefix is the part of its
    // end that has been typed of the name, and "wanted" and "unwanted" name only some of the
    // offers, so a row doesn't depend on what else is in scope.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withoutPrefix");
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("unwanted");

    // Protected and private members are not offered outside the class.
    QTest::newRow("after a dot") << "    obj."
                                 << "" << true << QStringList{"colour", "sides"}
                                 << QStringList{"grow", "m_size", "area", "counter"};
    QTest::newRow("after an arrow")
            << "    ptr->"
            << "" << true << QStringList{"colour", "sides"} << QStringList{"grow", "m_size"};
    // The class is left out of no check here: "sides" belongs to Shape and not to the namespace,
    // and "counter" is global, so neither may follow "Geo::".
    QTest::newRow("after a scope") << "    Geo::"
                                   << "" << true << QStringList{"Shape", "area", "largest", "sum"}
                                   << QStringList{"sides", "counter"};
    // A prefix keeps the names that contain it, ignoring case.
    QTest::newRow("typed prefix") << "    Geo::Ar"
                                  << "Ar" << false << QStringList{"area", "largest"}
                                  << QStringList{"Shape", "sum"};
    QTest::newRow("text of two bytes before the dot")
            << "    /* größer */ obj."
            << "" << true << QStringList{"colour", "sides"} << QStringList{"counter"};
    QTest::newRow("file scope") << "    cou"
                                << "cou" << false << QStringList{"counter"} << QStringList{"sides"};
}

void tst_ClangCodeModel::completions()
{
    QFETCH(QString, line);
    QFETCH(QString, prefix);
    QFETCH(bool, withoutPrefix);
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, unwanted);

    const CodeModelUnsavedFiles unsaved = userWithLine(line);
    // Completion is asked for where the prefix begins, not where the cursor would be: "
    // Geo::Ar" has 11 characters and a prefix of 2, so the offset is 9 and the column 10. The
    // added line end makes the search find the inserted line; without it "    Geo::" would match
    // the declaration of obj further up.
    const Position at = GeoSolution::positionIn(
            unsaved.first().contents, line + '\n', 0, line.size() - prefix.size());
    auto results = std::make_shared<CodeModelCompletions>();
    QVERIFY(!m_model->isBusy());
    m_model->requestCompletions(m_geo->path(GeoSolution::user),
                                at.first,
                                at.second,
                                unsaved,
                                m_geo->arguments(GeoSolution::user),
                                prefix,
                                withoutPrefix,
                                false,
                                results);
    // Checked right after the request, so that the wait below can't pass merely because the
    // request was never taken up.
    QVERIFY(m_model->completionPending());
    QTRY_VERIFY(!m_model->completionPending());
    const QStringList names = completionNames(*results);
    for (const QString &name : wanted)
        QVERIFY2(names.contains(name), qPrintable(name + " missing from " + names.join(' ')));
    for (const QString &name : unwanted)
        QVERIFY2(!names.contains(name), qPrintable(name + " in " + names.join(' ')));
    // Applies to the rows that offer "area". The signature comes in pieces that join to the detail
    // text, and -1 says that no parameter is current, since this is a name to complete and not a
    // call being typed.
    for (const CodeModelCompletion &completion : qAsConst(*results)) {
        if (completion.name != QLatin1String("area"))
            continue;
        QCOMPARE(completion.kind, int(CodeModelKind::Function));
        QCOMPARE(completion.detail, QString("int area(int width, int height)"));
        QCOMPARE(completion.signatureParts,
                 QStringList({"int ", "area", "(", "int width", ", ", "int height", ")"}));
        QCOMPARE(completion.currentParameter, -1);
    }
}

void tst_ClangCodeModel::signatureOfTheCallBeingTyped()
{
    // After "(" or "," with nothing typed, only the call's candidates come back.
    const QString line = "    Geo::area(3, ";
    const CodeModelUnsavedFiles unsaved = userWithLine(line);
    // The inserted line has 17 characters, so the position is column 18, right after the blank
    // that follows the comma. The line end is not needed in this search because the text occurs
    // only once.
    const Position at = GeoSolution::positionIn(unsaved.first().contents, line, 0, line.size());
    auto results = std::make_shared<CodeModelCompletions>();
    // The prefix is empty and withoutPrefix is false, unlike in the rows after a dot, an arrow or
    // a scope: names are not wanted when nothing has been typed, and the signature alone remains.
    m_model->requestCompletions(m_geo->path(GeoSolution::user),
                                at.first,
                                at.second,
                                unsaved,
                                m_geo->arguments(GeoSolution::user),
                                QString(),
                                false,
                                false,
                                results);
    QTRY_VERIFY(!m_model->completionPending());
    QCOMPARE(results->size(), 1);
    const CodeModelCompletion &candidate = results->first();
    QCOMPARE(candidate.kind, int(CodeModelKind::OverloadCandidate));
    QCOMPARE(candidate.name, QString("area"));
    QCOMPARE(candidate.signatureParts,
             QStringList({"int ", "area", "(", "int width", ", ", "int height", ")"}));
    // The current parameter is an index into signatureParts and not the parameter's number: "int "
    // is 0, "area" 1, "(" 2, "int width" 3, ", " 4 and "int height", the second parameter, 5.
    QCOMPARE(candidate.currentParameter, 5);
}

void tst_ClangCodeModel::definitionAndDeclaration_data()
{
    // A query is made where the text "at" first occurs in the file, and the answer must lie where
    // the target text first occurs in the target file. isDefinition and kind describe the place
    // found, not the place asked about.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("definitionWanted");
    QTest::addColumn<QString>("targetFile"); // empty: no answer
    QTest::addColumn<QString>("targetText");
    QTest::addColumn<bool>("isDefinition");
    QTest::addColumn<int>("kind");

    const QString shapes = GeoSolution::shapes;
    const QString user = GeoSolution::user;
    const QString header = GeoSolution::header;
    QTest::newRow("definition in the same source")
            << shapes << "area(1, 1)" << true << shapes << "area(int width" << true << 8;
    QTest::newRow("declaration of the same use")
            << shapes << "area(1, 1)" << false << header << "area(int width" << false << 8;
    // The other source's parse holds no definition: its declaration is the answer.
    QTest::newRow("definition from another source")
            << user << "area(obj" << true << header << "area(int width" << false << 8;
    // The text runs on to ", ptr" to pick the call on obj; the one on ptr comes later in the same
    // line.
    QTest::newRow("member from another source")
            << user << "sides(), ptr" << true << header << "sides() const" << false << 21;
    QTest::newRow("macro") << user << "SCALE(counter" << true << header << "SCALE(x)" << false
                           << 501;
    // The name asked about is the argument of SCALE(counter), so the query has to see through a
    // macro call as well. The target stands behind the umlauts, where a column counted in bytes
    // would be too large.
    QTest::newRow("variable after text of two bytes")
            << user << "counter)" << false << user << "counter = 3" << true << 9;
    // The place is the empty line above useAll(), where there is nothing to refer to.
    QTest::newRow("nothing there")
            << user << "\n\nint useAll" << true << QString() << QString() << false << 0;
}

void tst_ClangCodeModel::definitionAndDeclaration()
{
    QFETCH(QString, file);
    QFETCH(QString, at);
    QFETCH(bool, definitionWanted);
    QFETCH(QString, targetFile);
    QFETCH(QString, targetText);
    QFETCH(bool, isDefinition);
    QFETCH(int, kind);

    // A text that starts with a line end stands for the empty line after it.
    const Position position = m_geo->position(file, at, 0, at.startsWith('\n') ? 1 : 0);
    // The shared pointer lets the model tell whether someone still waits for the answer, and the
    // optional inside it tells "nothing there" from a cursor that was found.
    auto answer = std::make_shared<std::optional<CodeModelCursor>>();
    m_model->queryCursorReferenced(m_geo->path(file),
                                   position.first,
                                   position.second,
                                   {},
                                   m_geo->arguments(file),
                                   definitionWanted,
                                   answer);
    QTRY_VERIFY(m_model->cursorReferencedReady());
    // Rows without a target expect an empty optional. The spelling is put into the failure message
    // to show what was found instead.
    if (targetFile.isEmpty()) {
        QVERIFY2(!answer->has_value(), qPrintable(answer->value_or(CodeModelCursor()).spelling));
        return;
    }
    QVERIFY(answer->has_value());
    const CodeModelCursor &cursor = answer->value();
    QCOMPARE(cursor.file, m_geo->path(targetFile));
    QCOMPARE(Position(cursor.line, cursor.column), m_geo->position(targetFile, targetText));
    QCOMPARE(cursor.isDefinition, isDefinition);
    QCOMPARE(cursor.kind, kind);
    // The target text begins with the symbol's name, which is cut at the first blank, parenthesis
    // or equals sign: "area(int width" gives "area", "counter = 3" gives "counter".
    QCOMPARE(cursor.spelling, targetText.left(targetText.indexOf(QRegExp("[ (=]"))));
    if (kind == CodeModelKind::Function) {
        // The key is the source browser's: the header's record of the function has it.
        const CodeModelSymbols symbols = index(GeoSolution::header, false, nullptr);
        QCOMPARE(cursor.key, symbolNamed(symbols, "area", kind)->key);
        // The second name is the mangled one: "3Geo" and "4area" are the scope and the function
        // with their lengths, and "ii" stands for the two int parameters.
        QCOMPARE(cursor.secondName, QString("_ZN3Geo4areaEii"));
    }
}

void tst_ClangCodeModel::referencesAcrossTheSources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("uses"); // texts that start at a use, in order
    // Where the cursor query gives the key; empty: the header's record of the name and kind.
    QTest::addColumn<QString>("keyAt");

    // With an empty keyAt the key is taken from an index of the header, while the references are
    // searched in the row's own file. These rows therefore also check that a symbol has the same
    // key in different parses.
    QTest::newRow("declaration in the header")
            << "area" << 8 << GeoSolution::header << QStringList{"area(int width"} << QString();
    QTest::newRow("definition and a call")
            << "area" << 8 << GeoSolution::shapes << QStringList{"area(int width", "area(1, 1)"}
            << QString();
    QTest::newRow("qualified call")
            << "area" << 8 << GeoSolution::user << QStringList{"area(obj"} << QString();
    // The two texts differ in what follows the call, so each finds its own use on the line:
    // "sides(), ptr" the one on obj and "sides())" the one on ptr.
    QTest::newRow("method") << "sides" << 21 << GeoSolution::user
                            << QStringList{"sides(), ptr", "sides())"} << QString();
    QTest::newRow("macro in a source")
            << "SCALE" << 501 << GeoSolution::user << QStringList{"SCALE(counter"} << QString();
    QTest::newRow("macro definition")
            << "SCALE" << 501 << GeoSolution::header << QStringList{"SCALE(x)"} << QString();
    // Symbols local to a function: the uses of the key the cursor query gives.
    QTest::newRow("local variable") << "ptr" << 0 << GeoSolution::user
                                    << QStringList{"ptr = &obj", "ptr->sides()"} << "ptr->sides";
    QTest::newRow("parameter") << "width" << 0 << GeoSolution::shapes
                               << QStringList{"width, int height)", "width * height"}
                               << "width * height";
}

void tst_ClangCodeModel::referencesAcrossTheSources()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QStringList, uses);
    QFETCH(QString, keyAt);

    QString key;
    // The header's index knows nothing of locals and parameters of a function body in another
    // file. For those the key comes from a cursor query on one use, and the kind in the row is not
    // looked at.
    if (keyAt.isEmpty()) {
        const CodeModelSymbols symbols = index(GeoSolution::header, false, nullptr);
        const CodeModelSymbol *symbol = symbolNamed(symbols, name, kind);
        QVERIFY(symbol);
        key = symbol->key;
    } else {
        const Position position = m_geo->position(file, keyAt);
        auto answer = std::make_shared<std::optional<CodeModelCursor>>();
        m_model->queryCursorReferenced(m_geo->path(file),
                                       position.first,
                                       position.second,
                                       {},
                                       m_geo->arguments(file),
                                       false,
                                       answer);
        QTRY_VERIFY(m_model->cursorReferencedReady());
        QVERIFY(answer->has_value());
        QCOMPARE(answer->value().spelling, name);
        key = answer->value().key;
        // An empty key would find no references, so this fails here with a clearer cause than a
        // difference in the lists below.
        QVERIFY(!key.isEmpty());
    }
    auto references = std::make_shared<CodeModelReferences>();
    // The arguments decide which source is parsed and the key which symbol is looked for in it.
    m_model->queryReferences(m_geo->arguments(file), key, references);
    QTRY_VERIFY(m_model->referencesReady());
    QList<Position> found;
    for (const CodeModelReference &reference : qAsConst(*references)) {
        // The parse of the file reads the solution's header too: its declarations and uses
        // are listed with the file's own.
        if (reference.file != m_geo->path(file)) {
            QCOMPARE(reference.file, m_geo->path(GeoSolution::header));
            continue;
        }
        found << Position(reference.line, reference.column);
    }
    // The two lists are compared whole and in order, so a use that is missing, listed twice or out
    // of sequence fails the row.
    QList<Position> expected;
    for (const QString &use : uses)
        expected << m_geo->position(file, use);
    QCOMPARE(found, expected);
}

namespace {

// A library's sources that wrap their exported names in a macro, and one macro that makes a
// name of its own.
const char *macroWrappedSource = "#define LIB_API(name) name\n"
                                 "#define LIB_PREFIXED(name) lib_##name\n"
                                 "int LIB_API(libInit) (int flags);\n"
                                 "int LIB_API(libInit) (int flags)\n"
                                 "{\n"
                                 "    return flags;\n"
                                 "}\n"
                                 "int LIB_PREFIXED(done)(void) { return 0; }\n"
                                 "int useIt(void) { return libInit(1) + lib_done(); }\n";

} // namespace

void tst_ClangCodeModel::namesWrittenInsideAMacroCall_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("atNth");
    QTest::addColumn<bool>("definitionWanted");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("targetNth");

    QTest::newRow("definition of a call")
            << "libInit(1)" << 0 << true << "libInit) (int flags)" << 1;
    QTest::newRow("declaration of a call")
            << "libInit(1)" << 0 << false << "libInit) (int flags)" << 0;
    // The query starts at the declaration, on a name that is only the argument of LIB_API, and
    // must still lead to the definition one line below.
    QTest::newRow("definition from the name in the macro call")
            << "libInit) (int flags)" << 0 << true << "libInit) (int flags)" << 1;
    // A name that only the macro's own text makes is found where the macro is used.
    QTest::newRow("name made by the macro")
            << "lib_done()" << 0 << true << "LIB_PREFIXED(done)" << 0;
}

void tst_ClangCodeModel::namesWrittenInsideAMacroCall()
{
    QFETCH(QString, at);
    QFETCH(int, atNth);
    QFETCH(bool, definitionWanted);
    QFETCH(QString, target);
    QFETCH(int, targetNth);

    // The file lies in the solution's folder but is not part of the project, and it is parsed with
    // its own path as the only argument.
    const QString file = m_geo->path("src/api.c");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(macroWrappedSource);
    // Closed before any request, so that the parser reads the complete text from the disk.
    out.close();
    const QString text = QString::fromLatin1(macroWrappedSource);
    const Position position = GeoSolution::positionIn(text, at, atNth);
    // The expected place is the name as written inside the macro call, (3, 13) or (4, 13), and not
    // the macro's own name at column 5. For lib_done the joined name is written nowhere in its
    // definition, so there the use of the macro at (8, 5) counts.
    auto answer = std::make_shared<std::optional<CodeModelCursor>>();
    m_model->queryCursorReferenced(
            file, position.first, position.second, {}, {file}, definitionWanted, answer);
    QTRY_VERIFY(m_model->cursorReferencedReady());
    QVERIFY(answer->has_value());
    QCOMPARE(answer->value().file, file);
    QCOMPARE(Position(answer->value().line, answer->value().column),
             GeoSolution::positionIn(text, target, targetNth));

    // The rest compares places where "libInit" itself is written, which the row of lib_done
    // doesn't have.
    if (!at.startsWith(QLatin1String("libInit")))
        return;
    // Every use is listed at the name, and the outline places the function there too.
    auto references = std::make_shared<CodeModelReferences>();
    m_model->queryReferences({file}, answer->value().key, references);
    QTRY_VERIFY(m_model->referencesReady());
    QList<Position> found;
    for (const CodeModelReference &reference : qAsConst(*references))
        found << Position(reference.line, reference.column);
    // In order these are the declaration (3, 13), the definition (4, 13) and the call (9, 26).
    const QList<Position> expected{GeoSolution::positionIn(text, "libInit", 0),
                                   GeoSolution::positionIn(text, "libInit", 1),
                                   GeoSolution::positionIn(text, "libInit", 2)};
    QCOMPARE(found, expected);
    auto symbols = std::make_shared<CodeModelSymbols>();
    m_model->indexFile({}, {file}, false, false, false, QString(), symbols, nullptr);
    QTRY_VERIFY(m_model->indexReady());
    // The index records the declaration and the definition; the first match is the declaration,
    // hence the comparison with the first expected place.
    const CodeModelSymbol *function = symbolNamed(*symbols, "libInit", CodeModelKind::Function);
    QVERIFY(function);
    QCOMPARE(Position(function->line, function->column), expected.first());
}

void tst_ClangCodeModel::evaluation_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("text");

    // The answer is the declaration, then a line end, then the comment without its slashes.
    QTest::newRow("function with its comment")
            << "area(obj"
            << "int area(int width, int height)\nArea of a rectangle.";
    // The variable is shown with its storage class and its initial value, but without the comment
    // in front of it.
    QTest::newRow("constant variable") << "counter)"
                                       << "static int counter = 3";
    QTest::newRow("macro") << "SCALE(counter"
                           << "#define SCALE(x) ((x) * 2)";
    // A null string and not an empty one: the test compares that as well.
    QTest::newRow("nothing") << "\n\nint useAll" << QString();
}

void tst_ClangCodeModel::evaluation()
{
    QFETCH(QString, at);
    QFETCH(QString, text);

    const Position position
            = m_geo->position(GeoSolution::user, at, 0, at.startsWith('\n') ? 1 : 0);
    // Starting with a text that no answer contains shows that the model really writes its result,
    // even when that result is nothing.
    auto answer = std::make_shared<QString>(QStringLiteral("stale"));
    m_model->evaluateCursor(m_geo->path(GeoSolution::user),
                            position.first,
                            position.second,
                            {},
                            m_geo->arguments(GeoSolution::user),
                            answer);
    QTRY_VERIFY(m_model->cursorEvaluated());
    QCOMPARE(*answer, text);
    // QString compares null and empty as equal, so the difference needs a check of its own.
    QCOMPARE(answer->isNull(), text.isNull());
}

void tst_ClangCodeModel::skippedRangesOfFilesOutsideTheSolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("includes");
    // An include that is not found has no inclusion to go to.
    QTest::newRow("header with an include that is not found")
            << "lonely.h" << QByteArray("#pragma once\n#include <QList>\nclass A;\n") << 0;
    QTest::newRow("header without includes") << "plain.h" << QByteArray("int f(void);\n") << 0;
    // The system header is found without any arguments, so this row has the one inclusion that
    // counts.
    QTest::newRow("source with a system include")
            << "tool.c" << QByteArray("#include <stddef.h>\nsize_t n;\n") << 1;
}

// A file opened without a solution is parsed with no arguments; the inclusions' walk starts
// with the main file, whose include stack is empty.
void tst_ClangCodeModel::skippedRangesOfFilesOutsideTheSolution()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(int, includes);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // The path is passed on its own as well, so both an empty argument list and one that only
    // repeats the path have to work.
    for (const QStringList &arguments : {QStringList(), QStringList{path}}) {
        // New lists in each round keep the count to the inclusions of that round.
        auto ranges = std::make_shared<CodeModelLineRanges>();
        auto found = std::make_shared<CodeModelNamedLines>();
        auto functions = std::make_shared<CodeModelNamedLines>();
        // The number of line ends serves as the length of the document, beyond which ranges are
        // cut.
        m_model->requestSkippedRanges(
                {}, arguments, path, int(text.count('\n')), ranges, found, functions);
        QTRY_VERIFY(m_model->skippedRangesArrived());
        QCOMPARE(found->size(), includes);
    }
}

void tst_ClangCodeModel::skippedRangesIncludesAndFunctions()
{
    const QString shapes = m_geo->text(GeoSolution::shapes);
    const int lineCount = shapes.count('\n');
    auto ranges = std::make_shared<CodeModelLineRanges>();
    auto includes = std::make_shared<CodeModelNamedLines>();
    auto functions = std::make_shared<CodeModelNamedLines>();
    m_model->requestSkippedRanges({},
                                  m_geo->arguments(GeoSolution::shapes),
                                  m_geo->path(GeoSolution::shapes),
                                  lineCount,
                                  ranges,
                                  includes,
                                  functions);
    QTRY_VERIFY(m_model->skippedRangesArrived());
    // The project defines FAST_AREA: the "#else" branch is left out, and so is "#if 0".
    const int slow = m_geo->position(GeoSolution::shapes, "int slowPath").first;
    const int hidden = m_geo->position(GeoSolution::shapes, "int hidden").first;
    QCOMPARE(ranges->size(), 2);
    QCOMPARE(Position(ranges->at(0).first, ranges->at(0).last), Position(slow, slow));
    QCOMPARE(Position(ranges->at(1).first, ranges->at(1).last), Position(hidden, hidden));
    QCOMPARE(includes->size(), 1);
    QCOMPARE(includes->first().line, 1);
    QCOMPARE(includes->first().name, QString("shapes.h"));
    QStringList names;
    for (const CodeModelNamedLine &function : qAsConst(*functions)) {
        // The names carry their parameter types, as in "area(int, int)", which the source does not
        // contain in that form. They are cut at the parenthesis and searched for; this works as
        // long as the first occurrence of each name is on its definition's line.
        QCOMPARE(
                function.line,
                m_geo->position(GeoSolution::shapes, function.name.left(function.name.indexOf('(')))
                        .first);
        names << function.name;
    }
    // slowPath() and hidden() are missing because the parse never saw their branches.
    QCOMPARE(names,
             QStringList({"area(int, int)",
                          "Shape()",
                          "~Shape()",
                          "sides()",
                          "grow(int)",
                          "fastPath()"}));

    // An edited buffer is what counts, and ranges past the document's end are cut.
    QString edited = shapes;
    // The changed condition swaps the branches, so fastPath() is now the one left out. The number
    // of lines stays the same, so positions looked up in the file on disk still hold for the
    // buffer.
    edited.replace("#if FAST_AREA", "#if !FAST_AREA");
    // Only the ranges are read again after this request, so only they are cleared.
    ranges->clear();
    m_model->requestSkippedRanges({{m_geo->path(GeoSolution::shapes), edited}},
                                  m_geo->arguments(GeoSolution::shapes),
                                  m_geo->path(GeoSolution::shapes),
                                  hidden - 1,
                                  ranges,
                                  includes,
                                  functions);
    QTRY_VERIFY(m_model->skippedRangesArrived());
    const int fast = m_geo->position(GeoSolution::shapes, "int fastPath").first;
    QCOMPARE(ranges->size(), 1);
    QCOMPARE(Position(ranges->at(0).first, ranges->at(0).last), Position(fast, fast));
}

void tst_ClangCodeModel::aLargeGeneratedSource()
{
    // About 2 MB of functions; each is one record, at its own line.
    const int count = 60000;
    const QByteArray source = generatedFunctions(count, "+");
    // The text has 2857780 bytes: 50000 lines of 48, 9000 of 46, 900 of 44, 90 of 42 and 10 of 40.
    QVERIFY(source.size() > 2000000);
    const QString path = m_geo->path("big.c");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();
    auto symbols = std::make_shared<CodeModelSymbols>();
    auto diagnostics = std::make_shared<CodeModelDiagnostics>();
    m_model->indexFile({}, {path}, false, false, true, QString(), symbols, diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    // An empty list of diagnostics shows that the parser took the whole text without complaint, so
    // the count below is not that of a parse that gave up.
    QCOMPARE(diagnostics->size(), 0);
    QCOMPARE(symbols->size(), count);
    QCOMPARE(symbols->last().name, QString("generated%1").arg(count - 1));
    QCOMPARE(symbols->last().line, count);
}

void tst_ClangCodeModel::cancelDuringASlowIndex()
{
    const QByteArray source = generatedFunctions(60000, "*");
    const QString path = m_geo->path("slow.c");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();

    // Counts the answers delivered. It is set before the first request and kept to the end, so it
    // covers both the cancelled request and the one that follows.
    QSignalSpy answered(m_model.get(), &CodeModel::answered);
    auto symbols = std::make_shared<CodeModelSymbols>();
    m_model->indexFile({}, {path}, false, false, false, QString(), symbols, nullptr);
    QVERIFY(m_model->isBusy());
    QVERIFY(!m_model->indexReady());
    // Most likely the worker is parsing by now; either way nothing of it may arrive.
    QThread::msleep(100);
    m_model->cancel();
    // After cancel() no index request is outstanding, so this is true at once, while the worker
    // may still be finishing its parse; isBusy() covers that part and is therefore waited for.
    QVERIFY(m_model->indexReady());
    QTRY_VERIFY(!m_model->isBusy());
    // An answer already queued for this thread would be delivered now, so the two checks below
    // also catch one that comes late.
    QCoreApplication::processEvents();
    QVERIFY(symbols->isEmpty());
    QCOMPARE(answered.count(), 0);

    // The model goes on answering.
    const CodeModelSymbols user = index(GeoSolution::user, false, nullptr);
    QVERIFY(symbolNamed(user, "useAll", CodeModelKind::Function));
    QVERIFY(symbols->isEmpty());
    // The single answer is that of the second request; the cancelled one has still not been
    // counted or written to its list.
    QCOMPARE(answered.count(), 1);
}

void tst_ClangCodeModel::hostileFilesAndPositions()
{
    // A name with blanks, quotes and letters of two bytes, in a folder of the same kind.
    const QString odd = m_geo->path(QString::fromUtf8("odd 'dir' \"ä\"/größe \"x\" y.c"));
    // The folder's name has the same kinds of characters, so it is created here explicitly.
    QVERIFY(QDir().mkpath(QFileInfo(odd).absolutePath()));
    QFile oddFile(odd);
    QVERIFY(oddFile.open(QIODevice::WriteOnly));
    oddFile.write("int größe(void) { return 1; }\nint plain(void) { return größe(); }\n");
    oddFile.close();
    auto symbols = std::make_shared<CodeModelSymbols>();
    m_model->indexFile({}, {odd}, false, false, false, QString(), symbols, nullptr);
    QTRY_VERIFY(m_model->indexReady());
    QCOMPARE(symbols->size(), 2);
    QCOMPARE(symbols->first().file, odd);
    QCOMPARE(symbols->first().name, QString::fromUtf8("größe"));
    // plain() begins after "int " at column 5; its line is not shifted by the wide letters on the
    // line above.
    QCOMPARE(symbols->last().column, 5);

    // Bytes that are no C give diagnostics and nothing else.
    QByteArray noise;
    // 7919 is odd, so the sequence runs through all 256 byte values before it repeats, zero bytes
    // included. The noise is the same in every run, and the largest product, 65535 * 7919, still
    // fits into an int.
    noise.reserve(65536);
    for (int i = 0; i < 65536; ++i)
        noise += char((i * 7919 + 13) % 256);
    const QString binary = m_geo->path("noise.c");
    QFile binaryFile(binary);
    QVERIFY(binaryFile.open(QIODevice::WriteOnly));
    binaryFile.write(noise);
    binaryFile.close();
    symbols->clear();
    auto diagnostics = std::make_shared<CodeModelDiagnostics>();
    m_model->indexFile({}, {binary}, false, true, false, QString(), symbols, diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    QVERIFY(!diagnostics->isEmpty());

    // Positions outside the document, and requests without a file, are answered with nothing.
    const QStringList arguments = m_geo->arguments(GeoSolution::user);
    const QString user = m_geo->path(GeoSolution::user);
    auto results = std::make_shared<CodeModelCompletions>();
    auto cursor = std::make_shared<std::optional<CodeModelCursor>>();
    auto text = std::make_shared<QString>();
    // The four cases are a line past the end, a column past the end of its line, zero, which is
    // below the first valid position, and negative numbers. Each request is awaited before the
    // next is made, and the arguments are those of a source that parses normally, so only the
    // position is at fault.
    for (const Position &position :
         {Position(100000, 1), Position(3, 100000), Position(0, 0), Position(-5, -5)}) {
        m_model->requestCompletions(user,
                                    position.first,
                                    position.second,
                                    {},
                                    arguments,
                                    QString(),
                                    true,
                                    false,
                                    results);
        QTRY_VERIFY(!m_model->completionPending());
        m_model->queryCursorReferenced(
                user, position.first, position.second, {}, arguments, true, cursor);
        QTRY_VERIFY(m_model->cursorReferencedReady());
        QVERIFY(!cursor->has_value());
        m_model->evaluateCursor(user, position.first, position.second, {}, arguments, text);
        QTRY_VERIFY(m_model->cursorEvaluated());
        QVERIFY(text->isNull());
    }
    symbols->clear();
    // With no arguments there is no file to parse; the request must still end, as a caller waiting
    // for it would otherwise hang.
    m_model->indexFile({}, {}, false, false, false, QString(), symbols, diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    QVERIFY(symbols->isEmpty());
    auto references = std::make_shared<CodeModelReferences>();
    // Here the source is valid and the key is empty, which must match no symbol.
    m_model->queryReferences(arguments, QString(), references);
    QTRY_VERIFY(m_model->referencesReady());
    QVERIFY(references->isEmpty());
}

void tst_ClangCodeModel::optionsThatLoadCodeOrWriteFilesAreRefused()
{
    // Project files name the options: opening one must not load a library into the program or
    // write beside the sources.
    const QString directory = m_geo->path("plain");
    // A folder of its own makes it possible to list afterwards what the parse has left behind.
    QVERIFY(QDir().mkpath(directory));
    QFile file(directory + "/plain.c");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int plain(void) { return 0; }\n");
    file.close();
    const QString missing = m_geo->path("missing/plugin.so");
    // The library named here doesn't exist, so an attempt to load it would show up as a
    // diagnostic. The options for dependency files, temporary files and the output would each
    // leave something in the folder. The working directory has to be honoured all the same,
    // because "plain.c" is given relative to it.
    const QStringList arguments{"-working-directory=" + directory,
                                "-fplugin=" + missing,
                                "-Xclang",
                                "-load",
                                "-Xclang",
                                missing,
                                "-MD",
                                "-MF",
                                directory + "/plain.d",
                                "-Wp,-MD," + directory + "/pre.d",
                                "-save-temps=cwd",
                                "plain.c",
                                // The value of a refused option is no source either.
                                "-o",
                                directory + "/plain.o"};
    auto symbols = std::make_shared<CodeModelSymbols>();
    auto diagnostics = std::make_shared<CodeModelDiagnostics>();
    m_model->indexFile({}, arguments, false, false, false, QString(), symbols, diagnostics);
    QTRY_VERIFY(m_model->indexReady());
    QVERIFY2(diagnostics->isEmpty(), qPrintable(describe(*diagnostics)));
    // The one function shows that the real source was still parsed after the refused options and
    // their values were taken out.
    QCOMPARE(symbols->size(), 1);
    // Neither plain.d, pre.d, plain.o nor any temporary file may stand beside the source.
    QCOMPARE(QDir(directory).entryList(QDir::Files), QStringList{"plain.c"});
}

void tst_ClangCodeModel::aNewerRequestReplacesTheEarlierOfItsKind()
{
    auto first = std::make_shared<CodeModelSymbols>();
    auto second = std::make_shared<CodeModelSymbols>();
    auto ranges = std::make_shared<CodeModelLineRanges>();
    // Comes before the two index requests, so that they could push it out if requests of different
    // kinds replaced each other. Passing null for the last two lists asks for the ranges alone.
    m_model->requestSkippedRanges({},
                                  m_geo->arguments(GeoSolution::shapes),
                                  m_geo->path(GeoSolution::shapes),
                                  100,
                                  ranges,
                                  nullptr,
                                  nullptr);
    m_model->indexFile({},
                       m_geo->arguments(GeoSolution::user),
                       false,
                       false,
                       false,
                       QString(),
                       first,
                       nullptr);
    m_model->indexFile({},
                       m_geo->arguments(GeoSolution::header),
                       false,
                       false,
                       false,
                       QString(),
                       second,
                       nullptr);
    QTRY_VERIFY(m_model->indexReady());
    QTRY_VERIFY(m_model->skippedRangesArrived());
    // Waiting until nothing is running, and then emptying the event queue, gives an answer to the
    // first index request every chance to arrive before its list is checked.
    QTRY_VERIFY(!m_model->isBusy());
    QCoreApplication::processEvents();
    // This list is still held by the test, so it is empty because its request was replaced and not
    // because the list was gone.
    QVERIFY(first->isEmpty());
    QVERIFY(symbolNamed(*second, "Shape", CodeModelKind::Class));
    // A request of another kind keeps its own answer.
    QCOMPARE(ranges->size(), 2);
}

void tst_ClangCodeModel::anAnswerWhoseListIsGoneIsDropped()
{
    QSignalSpy answered(m_model.get(), &CodeModel::answered);
    {
        // The test's only owners of both lists end with this block, most likely while the parse is
        // still running. The model must not keep the lists alive or write to them afterwards.
        auto symbols = std::make_shared<CodeModelSymbols>();
        auto diagnostics = std::make_shared<CodeModelDiagnostics>();
        m_model->indexFile({},
                           m_geo->arguments(GeoSolution::user),
                           true,
                           true,
                           false,
                           QString(),
                           symbols,
                           diagnostics);
    }
    // The request still counts as finished and still signals once; only its contents are dropped,
    // so nobody waits for it forever.
    QTRY_VERIFY(m_model->indexReady());
    QCOMPARE(answered.count(), 1);
    // The kept parse serves the next request on the file.
    auto answer = std::make_shared<std::optional<CodeModelCursor>>();
    const Position at = m_geo->position(GeoSolution::user, "counter)");
    m_model->queryCursorReferenced(m_geo->path(GeoSolution::user),
                                   at.first,
                                   at.second,
                                   {},
                                   m_geo->arguments(GeoSolution::user),
                                   true,
                                   answer);
    QTRY_VERIFY(m_model->cursorReferencedReady());
    QVERIFY(answer->has_value());
    QCOMPARE(answer->value().spelling, QString("counter"));
}

namespace {

// Whether a thread of this process bears the code model's name.
bool codeModelThreadRuns()
{
    // Linux lists each thread of the process as a folder here, and the file comm in it holds the
    // thread's name followed by a line end, which is why the text is trimmed.
    const QStringList tasks
            = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and this read. Its file then can't be opened, and
        // the entry is passed over.
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "code model")
            return true;
    }
    return false;
}

} // namespace

// The program holds the model until its first paint: a request then waits, with no thread (and
// no library) started for it, and is answered once the model is let go.
void tst_ClangCodeModel::aHeldModelStartsNothingUntilLetGo()
{
    // The worker of an earlier model may still be on its way out after it was joined.
    QTRY_VERIFY(!codeModelThreadRuns());
    // Set before the first request; the model made in init() has not started its thread by itself,
    // as the check above shows.
    m_model->setHeld(true);
    // The empty line above useAll() has nothing to evaluate, so the answer is null and can be told
    // from the "stale" the string starts with.
    const Position position
            = m_geo->position(GeoSolution::user, QStringLiteral("\n\nint useAll"), 0, 1);
    auto answer = std::make_shared<QString>(QStringLiteral("stale"));
    m_model->evaluateCursor(m_geo->path(GeoSolution::user),
                            position.first,
                            position.second,
                            {},
                            m_geo->arguments(GeoSolution::user),
                            answer);
    // Gives the model a turn of the event loop in which it could wrongly start its worker; the two
    // checks below are only worth something after that.
    QCoreApplication::processEvents();
    QVERIFY(!codeModelThreadRuns());
    QVERIFY(!m_model->cursorEvaluated());
    m_model->setHeld(false);
    // Letting go is enough to start the worker: the waiting request is not made a second time.
    QTRY_VERIFY(codeModelThreadRuns());
    QTRY_VERIFY(m_model->cursorEvaluated());
    QVERIFY(answer->isNull());
}

// The model needs an event loop to deliver its answers but no display, so the test runs on a
// QCoreApplication.
QTEST_GUILESS_MAIN(tst_ClangCodeModel)
#include "tst_clangcodemodel.moc"
