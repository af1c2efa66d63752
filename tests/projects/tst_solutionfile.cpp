/*
 * Checks how a solution file becomes a tree of ProjectElement objects and is written back,
 * together with what surrounds it: imports and includes, load commands, environment variables,
 * dynamic folders and packaging. A typical test writes a small file into a temporary folder, loads
 * it through a StandardProjectSystem, then examines the tree, saves it and compares the bytes. A
 * load that is refused throws SolutionLoadError, and the checks that follow make sure the system
 * keeps no trace of it. Questions about consent go to a callback set in init(), which counts and
 * records them and gives the answer the test has chosen. init() and cleanup() also reset the state
 * that outlives a single system.
 */
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "projecttree.h"
#include "recordingprogress.h"
#include "testregistry.h"

#include "foundation/archive/packagearchive.h"
#include "foundation/hexception.h"
#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "foundation/service.h"
#include "foundation/xml/qxmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlppservices.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/solutionfile.h"
#include "projects/solutionloaderror.h"
#include "projects/standardprojectsystem.h"
#include "properties/stringlistcoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectTree;

namespace {

const QByteArray doctype = "<!DOCTYPE Pelvane_Project_File>\n";

// xmllint's verdict on a written file: empty when it is well-formed XML.
QString xmllintErrors(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // Also taken when the program could not be started, so a missing xmllint shows up as a text
    // and not as a pass.
    if (!lint.waitForFinished(childDeadlineMs))
        return QStringLiteral("xmllint did not finish");
    // The exit code is added to the errors, so the result is never empty for a failed run, even
    // one that printed nothing.
    return lint.exitCode() == 0 ? QString()
                                : QString::fromUtf8(lint.readAllStandardError()) + "(exit "
                                          + QString::number(lint.exitCode()) + ")";
}

// The preprocessor's macros and define lists as the environment's start-up provides them.
class MacroXmlPPServices : public XmlPPServices
{
public:
    QString expandMacros(const QString &text, const Variables &variables) const override
    {
        return MacroExpander::instance()->expand(text, variables, false, false);
    }
    QStringList decodeStringList(const QString &text, bool keepEmpty) const override
    {
        // Without the leading :: the call would find this method itself, which takes the same
        // arguments, and recurse without end.
        return ::decodeStringList(text, keepEmpty);
    }
};

} // namespace

// The members are the state shared by the tests: folder, project system and consent answer are
// made anew for each run, while the helpers write into the folder and load from it. Trees returned
// by load() belong to the test and are gone before cleanup() drops the system.
class tst_SolutionFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splitCommandLine_data();
    void splitCommandLine();
    void roundTripKeepsTextAndLayout();
    void byteOrderMarkIsSkipped();
    void readErrors_data();
    void readErrors();
    void importsThatLoopAreRefused_data();
    void importsThatLoopAreRefused();
    void includesThatBringNothingAreRefused_data();
    void includesThatBringNothingAreRefused();
    void sameFileImportedTwice();
    void importsAreReadOnlyWhenMarked();
    void readOnlyImportsAreNeverWritten_data();
    void readOnlyImportsAreNeverWritten();
    void savingKeepsWhatTheWriterDoesNotKnow();
    void missingVersionIsNotAModification();
    void loadCommandsRunOnlyAfterConsent();
    void loadCommandConsentIsAskedInABox();
    void loadCommandFailures_data();
    void loadCommandFailures();
    void environmentStaysWithTheSolution();
    void loadCommandQuestionShowsWhatTheCommandsRunWith();
    void importsKeepTheirEnvironmentToThemselves();
    void environmentThatLoadsCodeNeedsConsent();
    void changesLoadedCode_data();
    void changesLoadedCode();
    void aSolutionSavedOverALinkLeavesItsTarget();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void writingDropsEmptyNamesAndFoundFiles();
    void loadImportStoresRelativeOrMacroNames();
    void packagingKeepsMembersInsideTheFolder();
    void packagingRefusesNamesTheArchiveCannotHold();
    void openRunsTheStepsInOrder();
    void aDynamicFolderCutShortIsNamedWhenTheSolutionOpens();
    void openRefusesAnotherTarget();
    void fileSettingsInDynamicFoldersAreKept();
    void folderSettingsInDynamicFoldersAreKept();
    void deepSolutionOpensSavesAndReopens();
    void oversizedOrOddFilesAreRefused();
    void bytesThatAreNotUtf8AreNeverRewritten();

private:
    QString write(const QString &name, const QByteArray &content);
    std::unique_ptr<ProjectElement> load(const QString &name,
                                         ProjectLoadProgressInterface *progress = nullptr);
    // The load error's file name and message, or empty texts when the load succeeded.
    QPair<QString, QString> loadError(const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // Counts the questions asked, so a test can tell a remembered answer from a new question: the
    // count stays the same when the answer is remembered.
    int m_consentQuestions = 0;
    QList<SolutionConsentQuestion> m_questions;
    // The answer the callback gives to the next question; a test sets it before the load that
    // asks.
    bool m_consent = true;
};

// Runs before each test and each data row, so no consent, question or file is left from the one
// before.
void tst_SolutionFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    m_consentQuestions = 0;
    m_consent = true;
    m_questions.clear();
    // Answers are remembered outside the project system, so a new system alone would not forget
    // them.
    forgetSolutionConsents();
    // The callback holds this object and answers at once. With no callback set, the question goes
    // to a message box, which would wait for a click.
    setSolutionConsent([this](const SolutionConsentQuestion &question) {
        ++m_consentQuestions;
        m_questions << question;
        return m_consent;
    });
}

void tst_SolutionFile::cleanup()
{
    // Reset here as well as in the test that lowers it: the limit is static, and a failing check
    // leaves that test before its own reset.
    ProjectSystem::dynamicFolderEntryLimit = 50000;
    setSolutionConsent(nullptr);
    // The system goes before the folder its files lie in.
    m_system.reset();
    m_dir.reset();
}

// Returns the full path, and takes names with folders in them such as "other/b.qvProject".
QString tst_SolutionFile::write(const QString &name, const QByteArray &content)
{
    return writeFile(m_dir->filePath(name), content);
}

// The caller owns the tree, and the system does not treat it as its open solution. Tests that need
// that pass the result to setSolution() or go through openSolution().
std::unique_ptr<ProjectElement> tst_SolutionFile::load(const QString &name,
                                                       ProjectLoadProgressInterface *progress)
{
    return m_system->loadSolution(QString(), m_dir->filePath(name), nullptr, progress);
}

QPair<QString, QString> tst_SolutionFile::loadError(const QString &name)
{
    try {
        // The tree is dropped at once, as the caller is interested in the error alone.
        load(name);
    } catch (const SolutionLoadError &error) {
        return qMakePair(error.fileName, error.text);
    }
    return {};
}

void tst_SolutionFile::splitCommandLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    // Quotes keep the blank inside "my file.o" and are removed; a backslash before a quote makes
    // the quote an ordinary character.
    QTest::newRow("quoted blank and escaped quote")
            << R"(cc -o "my file.o" a\"b)" << QStringList{"cc", "-o", "my file.o", "a\"b"};
    QTest::newRow("runs of blanks") << "  a   b  " << QStringList{"a", "b"};
    QTest::newRow("lone backslash kept") << R"(dir\sub x\)" << QStringList{R"(dir\sub)", "x\\"};
    // A command can't be given an empty argument this way, because a pair of quotes with nothing
    // between them adds none.
    QTest::newRow("empty quotes make nothing") << R"(a "" b)" << QStringList{"a", "b"};
    // Quotes switch blanks on and off within a word and don't end it: a, "b c" without its quotes,
    // and d become the single argument "ab cd".
    QTest::newRow("quote joins words") << R"(a"b c"d)" << QStringList{"ab cd"};
    QTest::newRow("tab is no separator") << "a\tb" << QStringList{"a\tb"};
    QTest::newRow("unclosed quote") << R"(a "b c)" << QStringList{"a", "b c"};
    QTest::newRow("empty") << "" << QStringList();
}

void tst_SolutionFile::splitCommandLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QCOMPARE(::splitCommandLine(text), arguments);
}

// Loads a file with difficult text, saves it as a copy and checks the copy's layout, then loads
// the copy and saves it once more. The second save must give the same bytes, so the written form
// is stable.
void tst_SolutionFile::roundTripKeepsTextAndLayout()
{
    // The last character takes four bytes in UTF-8, so the text covers sequences of two, three and
    // four bytes.
    const QString unicode = QString::fromUtf8("Ünïcødé Ωμέγα 漢字 \xF0\x9F\x98\x80");
    const QString path = write(
            "s.qvProject",
            doctype + "<solution Name='S' version='2' target='"
                    + QByteArray::number(productFamilyCode())
                    + "'>\n"
                      " <configuration Name='Common' description='"
                    + unicode.toUtf8()
                    + "' quoted='a &quot;b&quot; &amp; &lt;c&gt;'/>\n"
                      " <project Name='App' a_long_attribute_name='a long value that needs room'"
                      " another_attribute='another value to pass the width'>\n"
                      "  <file file_name='main.c'/>\n"
                      "  <folder Name='Docs'><file file_name='&#xc3;&#xa9;t&#xc3;&#xa9;.txt'/>"
                      "</folder>\n"
                      " </project>\n"
                      "</solution>\n");
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    ProjectElement *common = solution->configuration("Common");
    QVERIFY(common);
    QCOMPARE(common->property("description"), unicode);
    QCOMPARE(common->property("quoted"), QString("a \"b\" & <c>"));
    QVERIFY(!ProjectSystem::isModified(solution.get(), true));

    const QString copy = m_dir->filePath("copy.qvProject");
    // The path a solution was loaded from is also where it is saved, so changing it sends the save
    // to the copy and leaves the first file alone.
    solution->setLoadedFrom(Path(copy));
    QSignalSpy saved(m_system.get(), &ProjectSystem::fileSaved);
    QVERIFY(m_system->saveProjectFile(solution.get()));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).value<Path>(), Path(copy));
    // The element takes over the time of the file just written, so that time matches the disk
    // after a save.
    QCOMPARE(solution->fileTime(), QFileInfo(copy).lastModified());

    const QByteArray written = readBytes(copy);
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.value(0), QByteArray("<!DOCTYPE Pelvane_Project_File>"));
    QVERIFY2(!written.contains("<?xml"), written.constData());
    QVERIFY2(lines.value(1).startsWith("<solution"), written.constData());
    // A line may exceed 75 characters only when it holds no place to break, that is no closing
    // quote followed by a blank. The description is such a case, as six characters are written for
    // each byte outside ASCII.
    for (const QByteArray &line : lines)
        QVERIFY2(line.size() <= 75 || !line.contains("\" "), line.constData());
    // The project's attributes do not fit on one line: each gets its own, one level deeper.
    QVERIFY2(written.contains("  <project\n    Name=\"App\"\n"), written.constData());
    QVERIFY2(written.contains("<file file_name=\"main.c\" />"), written.constData());
    // Every byte outside printable ASCII is a character reference of its own.
    QVERIFY2(written.contains("&#xc3;&#x9c;n"), written.constData());
    QCOMPARE(xmllintErrors(copy), QString());

    std::unique_ptr<ProjectElement> again
            = m_system->loadSolution(QString(), copy, nullptr, nullptr);
    QCOMPARE(again->configuration("Common")->property("description"), unicode);
    QCOMPARE(again->configuration("Common")->property("quoted"), QString("a \"b\" & <c>"));
    // Turns found or not found into a text, so a failure prints the name that is missing.
    QCOMPARE(m_system->findElementByName(again.get(), QString::fromUtf8("été.txt"))
                     ? QString::fromUtf8("été.txt")
                     : QString(),
             QString::fromUtf8("été.txt"));
    // Saving what was read writes the same bytes.
    again->setLoadedFrom(Path(m_dir->filePath("copy2.qvProject")));
    QVERIFY(m_system->saveProjectFile(again.get()));
    QCOMPARE(readBytes(m_dir->filePath("copy2.qvProject")), written);
}

void tst_SolutionFile::byteOrderMarkIsSkipped()
{
    // The three bytes of the mark come before the document type, which the reader must still
    // recognise behind them.
    write("bom.qvProject", "\xEF\xBB\xBF" + doctype + "<solution Name='B' version='2'/>");
    QCOMPARE(load("bom.qvProject")->property("Name"), QString("B"));
}

// An empty message means that the wording is left open: the test then asks just for some text,
// together with the kind.
void tst_SolutionFile::readErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::newRow("other document type")
            << QByteArray("<!DOCTYPE Other>\n<solution/>") << " not a solution file" << 0;
    QTest::newRow("no document type") << QByteArray("<solution/>") << " not a solution file" << 0;
    QTest::newRow("no root element")
            << QByteArray(doctype) << " is a malformed solution file (bad XML)" << 0;
    QTest::newRow("root is no solution") << QByteArray(doctype + "<project Name='P'/>")
                                         << " is a malformed solution file (bad XML)" << 0;
    QTest::newRow("unclosed element") << QByteArray(doctype + "<solution>\n<project>") << "" << 1;
    // The length must be given because the text contains a NUL: 11 bytes for <solution/>, one for
    // the NUL and 4 for <x/> make 16. Without it the array would end after the first element and
    // the file would be a good one.
    QTest::newRow("embedded NUL") << QByteArray(doctype + QByteArray("<solution/>\0<x/>", 16)) << ""
                                  << 1;
    // A kilobyte that would put millions of elements: each fragment puts the one before twice.
    QByteArray fragments = "<xmldef name='f0'><folder/><folder/></xmldef>";
    for (int level = 1; level <= 24; ++level) {
        // The second arg() fills both places marked %2, so level 1 puts f0 twice, level 2 puts f1
        // twice, and so on.
        fragments += QStringLiteral("<xmldef name='f%1'><xmlput name='f%2'/><xmlput name='f%2'/>"
                                    "</xmldef>")
                             .arg(level)
                             .arg(level - 1)
                             .toLatin1();
    }
    QTest::newRow("fragments that multiply")
            << QByteArray(doctype + "<solution>" + fragments + "<xmlput name='f24'/></solution>")
            << "XmlPP::processConditionals(): the output of includes, loops, fragments and macros "
               "exceeds 200000 elements"
            << 0;
}

void tst_SolutionFile::readErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(int, kind);
    const QString path = write("bad.qvProject", content);
    RecordingProgress progress;
    try {
        load("bad.qvProject", &progress);
        // QFAIL leaves the function, so getting here means that nothing was thrown. The other
        // tests that expect an error use it in the same way.
        QFAIL("the file was accepted");
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.fileName, path);
        QCOMPARE(error.kind, kind);
        if (!message.isEmpty())
            QCOMPARE(error.text, message);
        else
            QVERIFY(!error.text.isEmpty());
    }
    // Counts groups begun and not ended: an error thrown in the middle of a load must still close
    // the ones it had opened.
    QCOMPARE(progress.open, 0);
    // The chain lists the files being read and serves to detect loops, so a refused load must
    // leave it empty for the next one.
    QVERIFY(m_system->loadChain.isEmpty());

    QCOMPARE(loadError("missing.qvProject"),
             qMakePair(m_dir->filePath("missing.qvProject"), QString(" does not exist")));
}

// Entry i is the import written into file i of the list in the test: a.qvProject,
// other/b.qvProject, c.qvProject. Imports are relative to the file that holds them, hence
// "../a.qvProject" inside other/b.qvProject, while the cycle names the files as seen from the
// folder of the first.
void tst_SolutionFile::importsThatLoopAreRefused_data()
{
    // What each file imports, and the cycle the refusal names.
    QTest::addColumn<QStringList>("imports");
    QTest::addColumn<QString>("cycle");
    QTest::newRow("itself") << QStringList{"a.qvProject"}
                            << QString::fromUtf8("(a.qvProject \u2192 a.qvProject)");
    QTest::newRow("each other")
            << QStringList{"other/b.qvProject", "../a.qvProject"}
            << QString::fromUtf8("(a.qvProject \u2192 other/b.qvProject \u2192 a.qvProject)");
    QTest::newRow("three files, one in another folder")
            << QStringList{"other/b.qvProject", "../c.qvProject", "a.qvProject"}
            << QString::fromUtf8("(a.qvProject \u2192 other/b.qvProject \u2192 c.qvProject "
                                 "\u2192 a.qvProject)");
}

void tst_SolutionFile::importsThatLoopAreRefused()
{
    QFETCH(QStringList, imports);
    QFETCH(QString, cycle);
    const QStringList files{"a.qvProject", "other/b.qvProject", "c.qvProject"};
    // Writes as many files as the row has imports, so the row "itself" makes a single file and the
    // last row three.
    for (int i = 0; i < imports.size(); ++i) {
        write(files.at(i),
              doctype + "<solution Name='S" + QByteArray::number(i) + "'><import file_name='"
                      + imports.at(i).toUtf8() + "'/></solution>");
    }
    RecordingProgress progress;
    try {
        load("a.qvProject", &progress);
        QFAIL("the loop was read");
    } catch (const SolutionLoadError &error) {
        // The error names the file that would be read a second time, which is a.qvProject in each
        // row, whichever file holds the import that closes the loop.
        QCOMPARE(error.fileName, m_dir->filePath("a.qvProject"));
        QCOMPARE(error.text,
                 QStringLiteral(" solution already loaded: it imports itself ") + cycle);
    }
    QCOMPARE(progress.open, 0);
    QVERIFY(m_system->loadChain.isEmpty());
    // Projects that wait for a template are collected during the load; a refused one must not
    // leave pointers to elements that are gone.
    QVERIFY(m_system->templatedProjects.isEmpty());
}

void tst_SolutionFile::includesThatBringNothingAreRefused_data()
{
    // The file the solution's include names, how it is made, the file that holds the failing
    // include and its line there (counted from 1), and what the message says of it.
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    // Starts with the quote that closes the file name in the message, so the check also covers how
    // the name ends.
    const QString notSolution = QStringLiteral("' is not a solution file");
    QTest::newRow("a text file") << "passwd"
                                 << "text"
                                 << "s.qvProject" << 4 << notSolution + ": it holds no XML element";
    QTest::newRow("a binary file") << "program"
                                   << "binary"
                                   << "s.qvProject" << 4 << notSolution;
    QTest::newRow("a folder") << "folder"
                              << "folder"
                              << "s.qvProject" << 4 << notSolution + ": couldn't read";
    QTest::newRow("a missing file") << "none.xml"
                                    << "none"
                                    << "s.qvProject" << 4 << "' does not exist";
    QTest::newRow("a huge file") << "huge.xml"
                                 << "huge"
                                 << "s.qvProject" << 4 << "exceeds the limit of 33554432 bytes";
    QTest::newRow("broken XML") << "broken.xml"
                                << "broken"
                                << "s.qvProject" << 4 << notSolution + ": tagName mismatch";
    // The fixture "none" writes nothing extra. For this row that is right, since the file named is
    // the solution the test writes anyway.
    QTest::newRow("the solution itself")
            << "s.qvProject"
            << "none"
            << "s.qvProject" << 4
            << QString::fromUtf8("' includes itself (s.qvProject \u2192 s.qvProject)");
    QTest::newRow("three files in a cycle")
            << "one.xml"
            << "cycle"
            << "three.xml" << 2
            << QString::fromUtf8("' includes itself (one.xml \u2192 two.xml \u2192 three.xml "
                                 "\u2192 one.xml)");
    QTest::newRow("a file that includes itself")
            << "self.xml"
            << "self"
            << "self.xml" << 2 << QString::fromUtf8("' includes itself (self.xml \u2192 self.xml)");
    QTest::newRow("a good file that includes a bad one") << "good.xml"
                                                         << "nested"
                                                         << "good.xml" << 3 << notSolution;
    QTest::newRow("an imported solution's include")
            << "sub/lib.qvProject"
            << "imported"
            << "sub/lib.qvProject" << 3 << "' does not exist";
}

// Makes the named file as the fixture says, writes a solution that pulls it in, and expects the
// load to stop. Carrying on without the content would lose it at the next save.
void tst_SolutionFile::includesThatBringNothingAreRefused()
{
    QFETCH(QString, named);
    QFETCH(QString, fixture);
    QFETCH(QString, holder);
    QFETCH(int, line);
    QFETCH(QString, says);
    const QString path = m_dir->filePath(named);
    if (fixture == "text") {
        write(named, "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/bin/false\n");
    } else if (fixture == "binary") {
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the escape \x7f. The length is given explicitly with it: 1 + 3 + 3 bytes.
        QByteArray bytes("\x7f"
                         "ELF\x02\x01\x01",
                         7);
        // Steps of 7 pass through all 256 byte values before repeating, so the data holds NUL
        // bytes as well as "<", which has the code 60 and comes first.
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 7 + 60) % 256);
        write(named, bytes);
    } else if (fixture == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(named));
    } else if (fixture == "huge") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts with a complete element, so the file is refused for its size and not for its
        // content.
        QVERIFY(file.write("<folder Name='F'/>") > 0);
        QVERIFY(file.resize(XMLDocument::maximumFileSize + 1)); // sparse: no disk is used
    } else if (fixture == "broken") {
        write(named, "<folder Name='F'>\n<file></folder>\n");
    } else if (fixture == "cycle") {
        write("one.xml", "<folder Name='1'>\n<include filename='two.xml'/></folder>");
        write("two.xml", "<folder Name='2'>\n<include filename='three.xml'/></folder>");
        write("three.xml", "<folder Name='3'>\n<include filename='one.xml'/></folder>");
    } else if (fixture == "self") {
        write(named, "<folder Name='S'>\n<include filename='self.xml'/></folder>");
    } else if (fixture == "nested") {
        write(named,
              "<folder Name='G'>\n<file file_name='a.c'/>\n<include filename='bad'/>"
              "</folder>");
        write("bad", "no elements here");
    } else if (fixture == "imported") {
        // gone.xml is not created, so the include in the imported solution names nothing.
        write(named, doctype + "<solution Name='Lib'>\n<include filename='gone.xml'/></solution>");
    }
    // The same four lines serve all fixtures, with an import in place of the include for
    // "imported", so the line numbers in the rows hold for both.
    const QString solution = write(
            "s.qvProject",
            doctype + "<solution Name='S'>\n<project Name='P'>\n"
                    + (fixture == "imported" ? "<import file_name='" : "<include filename='")
                    + named.toUtf8() + "'/>\n" + "</project></solution>\n");
    RecordingProgress progress;
    try {
        load("s.qvProject", &progress);
        QFAIL("the solution was read without what its include names");
    } catch (const SolutionLoadError &error) {
        // Shown at the include that failed: the explorer opens that file at that line.
        QCOMPARE(error.kind, int(SolutionLoadError::MessageWithPosition));
        QCOMPARE(error.fileName, holder == "s.qvProject" ? solution : m_dir->filePath(holder));
        QCOMPARE(error.line, line);
        QVERIFY2(error.text.startsWith("the included file '"), qPrintable(error.text));
        QVERIFY2(error.text.contains(says), qPrintable(error.text));
    }
    QCOMPARE(progress.open, 0);
    QVERIFY(m_system->loadChain.isEmpty());
}

// Both places get a tree of their own from the same file. If both could be changed, saving one
// would overwrite the changes of the other.
void tst_SolutionFile::sameFileImportedTwice()
{
    write("lib.qvProject", doctype + "<solution Name='Lib'><project Name='L'/></solution>");
    write("s.qvProject",
          doctype
                  + "<solution Name='S'><import file_name='lib.qvProject'/>"
                    "<folder Name='F'><import file_name='lib.qvProject'/></folder></solution>");
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    const QList<ProjectElement *> children = solution->children();
    QCOMPARE(children.size(), 2);
    ProjectElement *first = children.at(0);
    // value(0) gives null for an empty list, so a missing import fails the check below and does
    // not crash.
    ProjectElement *second = children.at(1)->children().value(0);
    QVERIFY(first && second && first != second);
    QVERIFY(first->isImported() && second->isImported());
    QCOMPARE(first->fileName(), QString("lib.qvProject"));
    // Only one copy can be saved, so only that one may be changed.
    QVERIFY(first->canModify());
    QVERIFY(!second->canModify());
    // The project inside the second copy is refused as well: whether an element may be changed
    // depends on the solution around it, not just on the element.
    QVERIFY(!ProjectSystem::isModifiable(second->children().value(0)));
}

void tst_SolutionFile::importsAreReadOnlyWhenMarked()
{
    write("ro.qvProject",
          doctype + "<solution Name='RO' version='2'><project Name='P'/></solution>");
    write("rw.qvProject", doctype + "<solution Name='RW' version='2'/>");
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2'><import file_name='ro.qvProject' "
                    "can_modify_solution='No'/><import file_name='rw.qvProject'/></solution>");
    // A file of the same name in the folder we run in is not the one linked.
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("ro.qvProject"), doctype + "<solution Name='Decoy'/>");
    const QString current = QDir::currentPath();
    // The decoy of the same name lies in the current folder, so a link resolved against that
    // folder would load "Decoy". The old folder is restored right after the load, before a check
    // can leave the function.
    QDir::setCurrent(elsewhere.path());
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    QDir::setCurrent(current);
    ProjectElement *readOnly = solution->children().at(0);
    QCOMPARE(readOnly->property("Name"), QString("RO"));
    ProjectElement *writable = solution->children().at(1);
    // can_modify_solution='No' on the link decides this, not the file; the import without the
    // attribute can be changed.
    QVERIFY(!readOnly->canModify());
    QVERIFY(writable->canModify());
    QVERIFY(!ProjectSystem::isModified(solution.get(), true));
    QCOMPARE(readOnly->resolvedPath(), Path(m_dir->filePath("ro.qvProject")));

    // Written back as links only; the read-only one says so.
    QVERIFY(m_system->saveProjectFile(solution.get()));
    const QByteArray written = readBytes(m_dir->filePath("s.qvProject"));
    QVERIFY2(written.contains("<import file_name=\"ro.qvProject\" can_modify_solution=\"No\" />"),
             written.constData());
    QVERIFY2(written.contains("<import file_name=\"rw.qvProject\" />"), written.constData());
    QVERIFY2(!written.contains("Name=\"P\""), written.constData());
    // An imported solution saved to its own file carries no link name.
    writable->setProperty("Name", "RW2");
    QVERIFY(m_system->saveProjectFile(writable));
    QVERIFY(!readBytes(m_dir->filePath("rw.qvProject")).contains("file_name"));
    QCOMPARE(writable->fileName(), QString("rw.qvProject"));
    QVERIFY(writable->isImported());
}

void tst_SolutionFile::readOnlyImportsAreNeverWritten_data()
{
    // Whether the import's file may be written on disk; the program must not write it either
    // way.
    QTest::addColumn<bool>("writableOnDisk");
    QTest::newRow("writable file") << true;
    QTest::newRow("file made read-only on disk") << false;
}

// Checks that the mark on the link protects the file in every way of saving that could reach it,
// and that a copy under another name is still possible.
void tst_SolutionFile::readOnlyImportsAreNeverWritten()
{
    QFETCH(bool, writableOnDisk);
    const QByteArray shared = doctype
                              + "<solution Name='Shared' version='2'>\n"
                                "<project Name='Lib'><file file_name='lib.c'/></project>\n"
                                "<solution Name='Inner' version='2'/>\n"
                                "</solution>\n";
    const QString sharedPath = write("Shared.qvProject", shared);
    write("inner.qvProject", doctype + "<solution Name='Deep' version='2'/>");
    write("Main.qvProject",
          doctype
                  + "<solution Name='Main' version='2'><import file_name='Shared.qvProject' "
                    "can_modify_solution='No'/></solution>");
    if (!writableOnDisk)
        QVERIFY(QFile::setPermissions(sharedPath, QFile::ReadOwner));
    std::unique_ptr<ProjectElement> main = load("Main.qvProject");
    ProjectElement *imported = main->children().at(0);
    ProjectElement *lib = imported->children().at(0);
    QVERIFY(ProjectSystem::isReadOnlyImport(imported));
    QVERIFY(!ProjectSystem::isModifiable(lib));
    // A solution nested in the read-only import is protected too, since the protection covers the
    // whole tree below the link.
    QVERIFY(!ProjectSystem::isModifiable(imported->children().at(1)));

    // Whatever changed it in memory, neither its save nor saving it over its own file as
    // another name writes it.
    m_system->addFile(lib, "../extra.c");
    m_system->addFolder(lib, "Docs", QString());
    QVERIFY(!m_system->saveProjectFile(imported));
    // The path given is the import's own file, so this would be the forbidden save under another
    // name for it.
    QVERIFY(!m_system->saveProjectFileAs(imported, sharedPath));
    QCOMPARE(readBytes(sharedPath), shared);
    QCOMPARE(imported->resolvedPath(), Path(sharedPath));
    // Saved as another file, it is a copy that may be written.
    const QString copy = m_dir->filePath("Copy.qvProject");
    // The copy contains the folder added above, while the element stays tied to its own file,
    // whose bytes are still the ones written at the start.
    QVERIFY(m_system->saveProjectFileAs(imported, copy));
    QVERIFY(readBytes(copy).contains("<folder Name=\"Docs\" />"));
    QCOMPARE(imported->resolvedPath(), Path(sharedPath));
    QCOMPARE(readBytes(sharedPath), shared);
    QFile::setPermissions(sharedPath, QFile::ReadOwner | QFile::WriteOwner);
}

// A save must not lose what the program has no meaning for: unknown elements and attributes,
// attributes of a link, and macros in an import where nothing was edited. The files are edited and
// saved, then read and saved again to see that they settle.
void tst_SolutionFile::savingKeepsWhatTheWriterDoesNotKnow()
{
    // The preprocessor as the environment runs it, for the import's macros.
    MacroXmlPPServices services;
    const Service<XmlPPServices>::Registration registration(&services);
    const QString sharedPath = write("shared/Shared.qvProject",
                                     doctype
                                             + "<solution Name='Shared' version='2'>\n"
                                               "<project Name='Drv $(Variant)'>"
                                               "<file file_name='$(DriverDir)/can.c'/>"
                                               "<file file_name='$(DriverDir)/old.c'/></project>\n"
                                               "</solution>\n");
    // The link passes DriverDir and Variant to the import, so "Drv $(Variant)" reads as "Drv can"
    // and the first file as "drivers/can.c". The attribute note has no meaning to the program and
    // must still come back.
    const QString mainPath
            = write("Main.qvProject",
                    doctype
                            + "<solution Name='Main' version='2' target='7'>\n"
                              "<import file_name='shared/Shared.qvProject' "
                              "macros='DriverDir=drivers;Variant=can' note='kept'/>\n"
                              "<widget colour='blue' Name='W'><gadget size='2'/></widget>\n"
                              "<include filename='part.xml' macros='N=1' expand_macros='yes'/>\n"
                              "</solution>\n");
    write("part.xml", "<folder Name='F$(N)'/>");
    std::unique_ptr<ProjectElement> main = load("Main.qvProject");
    ProjectElement *shared = main->children().at(0);
    ProjectElement *driver = shared->children().at(0);
    QCOMPARE(driver->displayName(), QString("Drv can"));
    QCOMPARE(driver->children().at(0)->fileName(), QString("drivers/can.c"));
    // An edit to the modifiable import, then to the solution that links it.
    m_system->addFolder(driver, "Docs", QString());
    // The second file's name is set to a plain text, so this one value is written as set, while
    // the first file keeps its macro.
    driver->children().at(1)->setProperty("file_name", "drivers/new.c");
    m_system->addFolder(main.get(), "Notes", QString());
    // Main and import are saved one by one because saving a solution writes just a link for the
    // import, not its content.
    QVERIFY(m_system->saveProjectFile(main.get()));
    QVERIFY(m_system->saveProjectFile(shared));
    const QByteArray written = readBytes(mainPath);
    // Too long for one line, the link has an attribute a line.
    QVERIFY2(written.contains("<import\n    file_name=\"shared/Shared.qvProject\"\n"
                              "    macros=\"DriverDir=drivers;Variant=can\"\n    note=\"kept\" />"),
             written.constData());
    // The attributes may change their order: Name is written first, though the source had colour
    // before it.
    QVERIFY2(written.contains("<widget Name=\"W\" colour=\"blue\">"), written.constData());
    QVERIFY2(written.contains("<gadget size=\"2\" />"), written.constData());
    // What an include brought in is written in its place as it was expanded there.
    QVERIFY2(written.contains("<folder Name=\"F1\" />"), written.constData());
    QCOMPARE(xmllintErrors(mainPath), QString());
    // The import's file keeps its macros where nothing changed them.
    const QByteArray sharedText = readBytes(sharedPath);
    // The tree holds the expanded name, but the file gets the text it had, because the value was
    // not changed since it was read.
    QVERIFY2(sharedText.contains("<project Name=\"Drv $(Variant)\">"), sharedText.constData());
    QVERIFY2(sharedText.contains("<file file_name=\"$(DriverDir)/can.c\" />"),
             sharedText.constData());
    QVERIFY2(sharedText.contains("<file file_name=\"drivers/new.c\" />"), sharedText.constData());
    QVERIFY2(sharedText.contains("<folder Name=\"Docs\" />"), sharedText.constData());

    // Read again and saved unchanged, both files stay as they are.
    main = load("Main.qvProject");
    // The three are file_name, macros and note.
    QCOMPARE(main->children().at(0)->linkAttributes().size(), 3);
    QCOMPARE(main->children().at(0)->children().at(0)->displayName(), QString("Drv can"));
    QVERIFY(m_system->saveProjectFile(main.get()));
    QVERIFY(m_system->saveProjectFile(main->children().at(0)));
    // The first save turned the include into its content, and from then on the file is stable:
    // another load and save gives the same bytes.
    QCOMPARE(readBytes(mainPath), written);
    QCOMPARE(readBytes(sharedPath), sharedText);
}

// Filling in a version on loading must not make the solution look changed, or merely opening an
// old file would lead to a question about saving it.
void tst_SolutionFile::missingVersionIsNotAModification()
{
    write("old.qvProject", doctype + "<solution Name='Old'><project Name='P'/></solution>");
    // Puts an entry into the history first, so the check below shows that loading empties it.
    m_system->changeHistory.append(PropertyChange());
    std::unique_ptr<ProjectElement> solution = load("old.qvProject");
    QCOMPARE(solution->property("version"), QString("2"));
    QVERIFY(!ProjectSystem::isModified(solution.get(), true));
    QVERIFY(m_system->changeHistory.isEmpty());
    // The target is not filled in on loading but on saving, which also leaves the solution
    // unmodified.
    QVERIFY(!solution->hasProperty("target"));
    QVERIFY(m_system->saveProjectFile(solution.get()));
    QCOMPARE(solution->property("target"), QString::number(productFamilyCode()));
    QVERIFY(!solution->isModified());
}

void tst_SolutionFile::loadCommandsRunOnlyAfterConsent()
{
    // The text reads: touch first && && touch "second file". The empty command between the two &&
    // is skipped, and the quotes make one file name with a blank in it.
    const QByteArray content = doctype
                               + "<solution Name='S' version='2' load_command="
                                 "'touch first &amp;&amp; &amp;&amp; touch \"second file\"'/>";
    write("s.qvProject", content);
    m_consent = false;
    RecordingProgress progress;
    std::unique_ptr<ProjectElement> solution = load("s.qvProject", &progress);
    // A refusal stops the commands, not the load: the solution opens, the progress output gets a
    // line about it, and no file is made.
    QVERIFY(solution);
    QCOMPARE(m_consentQuestions, 1);
    QVERIFY(!QFile::exists(m_dir->filePath("first")));
    QVERIFY(!progress.lines.isEmpty());
    QCOMPARE(progress.open, 0);
    // The answer holds for the same file.
    load("s.qvProject");
    QCOMPARE(m_consentQuestions, 1);

    // A changed file is asked about again; agreed, both commands run in its folder.
    write("s.qvProject", content + "\n");
    m_consent = true;
    // Drops the groups of the refused load, so the ones found below come from this load.
    progress.groups.clear();
    load("s.qvProject", &progress);
    QCOMPARE(m_consentQuestions, 2);
    QVERIFY(QFile::exists(m_dir->filePath("first")));
    QVERIFY(QFile::exists(m_dir->filePath("second file")));
    QVERIFY(progress.groups.contains("Executing load commands"));
    QVERIFY(progress.groups.contains("touch first"));
    QCOMPARE(progress.open, 0);
    // Agreement is remembered just like a refusal: the count stays at 2.
    load("s.qvProject");
    QCOMPARE(m_consentQuestions, 2);
}

// The same question without a callback, so that it reaches the message box, answered once with No
// and once with Yes.
void tst_SolutionFile::loadCommandConsentIsAskedInABox()
{
    setSolutionConsent(nullptr);
    write("s.qvProject",
          doctype + "<solution Name='S' version='2' load_command='touch ran&lt;b&gt;'/>");
    {
        BoxAnswerer answerer({"&No"});
        QVERIFY(load("s.qvProject"));
        QCOMPARE(answerer.headings, QStringList{"Run solution load commands?"});
        QVERIFY2(answerer.messages.value(0).contains("touch ran&lt;b&gt;"),
                 qPrintable(answerer.messages.value(0)));
    }
    QVERIFY(!QFile::exists(m_dir->filePath("ran<b>")));
    // The file has not changed, so without this the refusal would be remembered and the second box
    // would not appear.
    forgetSolutionConsents();
    {
        BoxAnswerer answerer({"&Yes"});
        QVERIFY(load("s.qvProject"));
        QCOMPARE(answerer.headings.size(), 1);
    }
    // A file with this very name shows that the command is run directly and not by a shell, which
    // would have taken "<" and ">" for redirections.
    QVERIFY(QFile::exists(m_dir->filePath("ran<b>")));
}

void tst_SolutionFile::loadCommandFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << "no-such-program-here x"
                               << "solution load command \"no-such-program-here\" not found";
    // The first command succeeds and the second returns 3, which appears in the message; what
    // comes after the closing bracket is a blank and the command's output, here empty.
    QTest::newRow("failed") << "true &amp;&amp; sh -c \"exit 3\""
                            << "solution load command failed (3) ";
}

void tst_SolutionFile::loadCommandFailures()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    // The project names a template, so it could be noted for later work during the load; the last
    // check makes sure that a failed load forgets it.
    const QString path = write("s.qvProject",
                               doctype + "<solution Name='S' load_command='" + command.toUtf8()
                                       + "'><project Name='P' template_name='t'/></solution>");
    RecordingProgress progress;
    try {
        load("s.qvProject", &progress);
        QFAIL("the load went on");
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.fileName, path);
        QCOMPARE(error.text, message);
        QCOMPARE(error.kind, 0);
    }
    QCOMPARE(progress.open, 0);
    QVERIFY(m_system->templatedProjects.isEmpty());
}

// Two sets of variables are kept apart: load_command_environment is for the load commands,
// environment_variables for the solution. Neither may end up in the environment of the program
// itself, where it would reach the next solution.
void tst_SolutionFile::environmentStaysWithTheSolution()
{
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2' load_command_environment='SLN_LOAD_VAR=seen' "
                    "load_command='sh -c \"echo $SLN_LOAD_VAR > env.txt\"'>"
                    "<configuration Name='Common' environment_variables='SLN_A=1;SLN_B'/>"
                    "</solution>");
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    QCOMPARE(readBytes(m_dir->filePath("env.txt")), QByteArray("seen\n"));
    // An entry without "=" gets its own name as its value, so SLN_B becomes SLN_B=SLN_B.
    QCOMPARE(m_system->solutionEnvironment, QStringList({"SLN_A=1", "SLN_B=SLN_B"}));
    QVERIFY(qgetenv("SLN_LOAD_VAR").isNull());
    QVERIFY(qgetenv("SLN_A").isNull());
    QVERIFY(qgetenv("SLN_B").isNull());
}

void tst_SolutionFile::loadCommandQuestionShowsWhatTheCommandsRunWith()
{
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2' load_command='true' "
                    "load_command_environment='LD_PRELOAD=./evil.so;;MODE=fast'/>");
    m_consent = false;
    QVERIFY(load("s.qvProject"));
    QCOMPARE(m_questions.size(), 1);
    const SolutionConsentQuestion &question = m_questions.first();
    // The question carries what is needed to judge the commands: the commands, the folder they run
    // in and their variables. A harmless command such as true can do something quite different
    // with a preloaded library.
    QCOMPARE(question.kind, SolutionConsentQuestion::LoadCommands);
    QCOMPARE(question.commands, QStringList{"true"});
    QCOMPARE(question.workingDirectory, m_dir->path());
    QCOMPARE(question.environment, QStringList({"LD_PRELOAD=./evil.so", "MODE=fast"}));

    // The message box shows the variables too.
    setSolutionConsent(nullptr);
    // The refusal above is remembered for this file, so it has to be forgotten before the box can
    // ask again.
    forgetSolutionConsents();
    BoxAnswerer answerer({"&No"});
    QVERIFY(load("s.qvProject"));
    QVERIFY2(answerer.messages.value(0).contains("LD_PRELOAD=./evil.so"),
             qPrintable(answerer.messages.value(0)));
    QVERIFY(answerer.messages.value(0).contains(m_dir->path()));
}

void tst_SolutionFile::importsKeepTheirEnvironmentToThemselves()
{
    // The first import's variables are for the builds; the second import's load command does
    // not run with them.
    write("a.qvProject",
          doctype
                  + "<solution Name='A' version='2'>"
                    "<configuration Name='Common' environment_variables='FROM_A=1'/></solution>");
    // The command writes the environment it was given to a file, which shows what reached it.
    write("b.qvProject",
          doctype
                  + "<solution Name='B' version='2' load_command_environment='FROM_B=2' "
                    "load_command='sh -c \"env > env.txt\"'/>");
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2'><import file_name='a.qvProject'/>"
                    "<import file_name='b.qvProject'/></solution>");
    QVERIFY(load("s.qvProject"));
    const QByteArray environment = readBytes(m_dir->filePath("env.txt"));
    // The variable may be on the first line, with no line break before it, so both places are
    // accepted; the line breaks rule out a longer name that ends the same way.
    QVERIFY(environment.contains("\nFROM_B=2\n") || environment.startsWith("FROM_B=2\n"));
    QVERIFY2(!environment.contains("FROM_A"), environment.constData());
    // The variables of the first import are not lost: they are in the list kept for the solution.
    QVERIFY(m_system->solutionEnvironment.contains("FROM_A=1"));
}

// Variables that decide which code gets loaded are held back until the user agrees, while others
// such as CFLAGS are used without a question. PATH is among the former here because its entry
// "tools" is relative.
void tst_SolutionFile::environmentThatLoadsCodeNeedsConsent()
{
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2'><configuration Name='Common' "
                    "environment_variables='CFLAGS=-O2;LD_PRELOAD=./evil.so;"
                    "PATH=tools:/usr/bin'/></solution>");
    m_consent = false;
    RecordingProgress progress;
    QVERIFY(load("s.qvProject", &progress));
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.first().kind, SolutionConsentQuestion::Environment);
    QCOMPARE(m_questions.first().environment,
             QStringList({"LD_PRELOAD=./evil.so", "PATH=tools:/usr/bin"}));
    // A refusal leaves out the two variables asked about, and the progress output names them, so
    // the difference to the file can be seen.
    QCOMPARE(m_system->solutionEnvironment, QStringList{"CFLAGS=-O2"});
    QVERIFY2(progress.lines.join('\n').contains("LD_PRELOAD=./evil.so"),
             qPrintable(progress.lines.join('\n')));

    // Allowed, they are used; the answer holds for the unchanged file.
    m_system->solutionEnvironment.clear();
    forgetSolutionConsents();
    m_consent = true;
    QVERIFY(load("s.qvProject"));
    QCOMPARE(m_system->solutionEnvironment,
             QStringList({"CFLAGS=-O2", "LD_PRELOAD=./evil.so", "PATH=tools:/usr/bin"}));
    QVERIFY(load("s.qvProject"));
    // One question was refused and one agreed to; the third load of the unchanged file asked
    // nothing.
    QCOMPARE(m_questions.size(), 2);
}

// "@" stands for the solution's folder, which does not exist yet when the rows are built.
void tst_SolutionFile::changesLoadedCode_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("loadsCode");
    QTest::newRow("preload") << "LD_PRELOAD=/usr/lib/x.so" << true;
    QTest::newRow("library path") << "LD_LIBRARY_PATH=/opt/lib" << true;
    QTest::newRow("python path") << "PYTHONPATH=/opt/py" << true;
    QTest::newRow("shell start-up") << "BASH_ENV=/tmp/x" << true;
    QTest::newRow("compiler programs") << "GCC_EXEC_PREFIX=/opt/gcc/" << true;
    QTest::newRow("relative path entry") << "PATH=/usr/bin:bin" << true;
    // An empty entry in PATH means the current folder, so two colons in a row count like a
    // relative entry.
    QTest::newRow("empty path entry") << "PATH=/usr/bin::/bin" << true;
    QTest::newRow("path in the solution") << "PATH=@/tools/bin:/usr/bin" << true;
    QTest::newRow("the solution folder") << "PATH=@" << true;
    QTest::newRow("system path") << "PATH=/usr/local/bin:/usr/bin:/bin" << false;
    // The folder's path is the beginning of this text but not the folder itself: "/dir-other" is
    // not inside "/dir", so comparing the leading characters is not enough.
    QTest::newRow("a neighbour's folder") << "PATH=@-other/bin" << false;
    QTest::newRow("plain variable") << "CFLAGS=-O2" << false;
    // The name has to match from its beginning; containing LD_PRELOAD does not count.
    QTest::newRow("similar name") << "MY_LD_PRELOAD=x" << false;
}

void tst_SolutionFile::changesLoadedCode()
{
    QFETCH(QString, entry);
    QFETCH(bool, loadsCode);
    entry.replace('@', m_dir->path());
    QCOMPARE(::changesLoadedCode(entry, m_dir->path()), loadsCode);
}

// A solution that arrived as a link to a file outside its folder is saved to a file of its
// own beside the project: the file the link named is left as it was.
void tst_SolutionFile::aSolutionSavedOverALinkLeavesItsTarget()
{
    const QByteArray text
            = doctype + "<solution Name='S' version='2'><project Name='P'/></solution>";
    const QString outside = write("elsewhere/own.qvProject", text);
    const QString path = m_dir->filePath("s.qvProject");
    QCOMPARE(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()),
             0);
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    QVERIFY(solution);
    add(solution.get(), "project", QStringLiteral("Added"));
    // Saving puts a new file in the place of the link. Writing through the link would have changed
    // the file outside, so both are checked: the old bytes there and a regular file here.
    QVERIFY(m_system->saveProjectFile(solution.get()));
    QCOMPARE(readBytes(outside), text);
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(readBytes(path).contains("Added"));
}

void tst_SolutionFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << true;
    QTest::newRow("read-only folder") << false;
}

// Makes the save fail in two ways and expects the same in both: the old file unchanged, nothing
// left beside it, and the solution still marked as modified so that it can be saved again.
void tst_SolutionFile::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, diskFull);
    // Enough to hold the old file, too little for the new one.
    QByteArray old = doctype + "<solution Name='S' version='2'>";
    for (int i = 0; i < 50; ++i)
        old += "<project Name='P" + QByteArray::number(i) + "'/>";
    old += "</solution>";
    const QString path = write("folder/s.qvProject", old);
    std::unique_ptr<ProjectElement> solution = load("folder/s.qvProject");
    // The tree now has 250 projects against 50 in the old file, so the new text is sure to exceed
    // the limit set below.
    for (int i = 0; i < 200; ++i)
        add(solution.get(), "project", QStringLiteral("Added%1").arg(i));

    // Starts as true, so the test can pass only if the save itself reports a failure.
    bool saved = true;
    if (diskFull) {
        // A file size limit fails the write the way a full disk does.
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limited = before;
        // Lowers the soft limit alone; the hard limit stays, so the old value can be set again
        // afterwards.
        limited.rlim_cur = rlim_t(old.size());
        // By default the signal for exceeding the limit ends the process. Ignored, it leaves the
        // write to fail with an error, which is what the save has to handle.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        saved = m_system->saveProjectFile(solution.get());
        // The limit applies to the whole process, and so to the log and later tests too. It is
        // lifted before the signal gets its old handling back, and before any check of the result.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    } else {
        const QString folder = m_dir->filePath("folder");
        // Others need to get through the outer folder, so that the save fails at the inner one,
        // which nobody may write to.
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ExeOther
                                      | QFile::ReadOther | QFile::WriteOwner);
        QFile::setPermissions(
                folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // Root passes every permission check: write as nobody instead.
        const bool asNobody = geteuid() == 0;
        if (asNobody)
            setfsuid(65534);
        saved = m_system->saveProjectFile(solution.get());
        if (asNobody)
            setfsuid(0);
        // Gives the owner the right to write again, without which the temporary folder could not
        // be emptied at the end.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(!saved);
    QCOMPARE(readBytes(path), old);
    // A single entry means that no temporary or partly written file was left behind.
    QCOMPARE(QDir(m_dir->filePath("folder")).entryList(QDir::Files), QStringList{"s.qvProject"});
    QVERIFY(ProjectSystem::isModified(solution.get(), false));
}

void tst_SolutionFile::writingDropsEmptyNamesAndFoundFiles()
{
    write("src/a.c", "int a;");
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2' target='1'><project Name='P'>"
                    "<folder Name='' file_name='x'/>"
                    "<folder Name='Dyn' path='src'><configuration Name='Common' x='1'/></folder>"
                    "</project></solution>");
    std::unique_ptr<ProjectElement> solution = load("s.qvProject");
    // Loading registers the dynamic folder but does not fill it, so the test adds the file that a
    // fill would find.
    QCOMPARE(m_system->dynamicFolders.size(), 1);
    ProjectElement *dynamic = m_system->dynamicFolders.first();
    add(dynamic, "file", QString(), "a.c");
    ProjectElement *unnamed = solution->children().at(0)->children().at(0);

    const QString copy = m_dir->filePath("copy.qvProject");
    solution->setLoadedFrom(Path(copy));
    QXMLDocument document;
    // Builds the XML tree without writing a file, which shows that preparing the output already
    // changes the elements: the unnamed folder loses its attributes and becomes modified. The
    // result belongs to the test and goes before the document it was made with.
    std::unique_ptr<XMLElement> written(m_system->writeElementTree(&document, solution.get()));
    QVERIFY(unnamed->isModified());
    QVERIFY(!unnamed->hasProperty("Name"));
    QVERIFY(!unnamed->hasProperty("file_name"));
    QVERIFY(m_system->saveProjectFile(solution.get()));
    const QByteArray text = readBytes(copy);
    // An element without attributes has no blank before the slash, while the ones with attributes
    // end in " />".
    QVERIFY2(text.contains("<folder/>"), text.constData());
    // The folder's own settings are kept, but not the file found in it: its files come from the
    // disk at the next fill, and writing them would fix a list that is meant to follow the folder.
    QVERIFY2(text.contains("<folder Name=\"Dyn\" path=\"src\">\n"
                           "      <configuration Name=\"Common\" x=\"1\" />\n"
                           "    </folder>"),
             text.constData());
    QVERIFY2(!text.contains("a.c"), text.constData());
    QCOMPARE(xmllintErrors(copy), QString());
}

// Links solutions into one that is already open. A full path below its folder is stored relative
// to it, a name with a macro is stored as given, and a name that is already linked gives back the
// existing child.
void tst_SolutionFile::loadImportStoresRelativeOrMacroNames()
{
    write("s.qvProject", doctype + "<solution Name='S' version='2'/>");
    write("sub/lib.qvProject",
          doctype + "<solution Name='Lib' version='2'><project Name='L'/></solution>");
    write("other/m.qvProject", doctype + "<solution Name='M' version='2'/>");
    m_system->setSolution(load("s.qvProject"));
    ProjectElement *solution = m_system->solution();

    ProjectElement *lib = m_system->loadImport(solution, m_dir->filePath("sub/lib.qvProject"));
    QVERIFY(lib);
    QCOMPARE(lib->fileName(), QString("sub/lib.qvProject"));
    QVERIFY(lib->isImported() && lib->canModify() && !lib->isModified());
    // The new link is a change to the solution that holds it; the linked solution was just read
    // and is unchanged.
    QVERIFY(solution->isModified());
    // The solution's name in brackets says which solution the project is looked for in, here L in
    // Lib.
    QCOMPARE(m_system->findProject(solution, "L(Lib)")->displayName(), QString("L"));
    QVERIFY(m_system->loadChain.isEmpty());

    // Linked again under the same name: the existing child, nothing read.
    QFile::remove(m_dir->filePath("sub/lib.qvProject"));
    QCOMPARE(m_system->loadImport(solution, "sub/lib.qvProject"), lib);

    MacroExpander::instance()->setGlobalMacro("SlnTestDir", m_dir->path());
    ProjectElement *linked = m_system->loadImport(solution, "$(SlnTestDir)/other/m.qvProject");
    // Cleared before the checks, because the expander is shared by the whole program.
    MacroExpander::instance()->setGlobalMacro("SlnTestDir", QString());
    QCOMPARE(linked->fileName(), QString("$(SlnTestDir)/other/m.qvProject"));
    QCOMPARE(solution->children().size(), 2);

    // A link to the file that links it is refused.
    try {
        // Nothing is being loaded at this moment, so the loop has to be found from where lib
        // stands in the tree: s links sub/lib, which would link s.
        m_system->loadImport(lib, m_dir->filePath("s.qvProject"));
        QFAIL("a solution linked itself");
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.text,
                 QString::fromUtf8(" solution already loaded: it imports itself (s.qvProject "
                                   "\u2192 sub/lib.qvProject \u2192 s.qvProject)"));
    }
    QVERIFY(m_system->loadChain.isEmpty());
}

// Packs a solution whose projects name files inside the folder, outside it, behind an unknown
// macro and missing ones, then tries to unpack a member whose name climbs out of the target
// folder.
void tst_SolutionFile::packagingKeepsMembersInsideTheFolder()
{
    write("app/main.c", "int main;");
    write("lib/lib.c", "int lib;");
    // Lies beside the temporary folder, so it is not deleted with it. The folder's unique name is
    // part of the file name, which keeps runs at the same time apart.
    writeFile(m_dir->filePath("../outside-" + QFileInfo(m_dir->path()).fileName() + ".c"), "x");
    const QString outside
            = m_dir->filePath("../outside-" + QFileInfo(m_dir->path()).fileName() + ".c");
    write("lib/lib.qvProject",
          doctype
                  + "<solution Name='Lib' version='2'><project Name='L'>"
                    "<file file_name='lib.c'/></project></solution>");
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2'><project Name='App' project_dir='app'>"
                    "<configuration Name='Common' project_directory='app'/>"
                    "<file file_name='main.c'/><file file_name='$(Nothing)/x.c'/>"
                    "<file file_name='"
                  + outside.toUtf8()
                  + "'/><file file_name='missing.c'/></project>"
                    "<import file_name='lib/lib.qvProject'/></solution>");
    m_system->setSolution(load("s.qvProject"));
    const QString archivePath = m_dir->filePath("s.qvArchive");
    m_system->packageSolution(m_system->solution(), archivePath, m_dir->filePath("app/main.c"));
    QFile::remove(outside);

    PackageArchive archive(archivePath);
    QStringList names;
    for (PackageArchiveFile *file : archive.files())
        names << file->name();
    names.sort();
    // The solution file and the import's file are packed with the sources. The outside file, the
    // unknown macro and the missing file are left out without stopping the packaging, and main.c
    // appears once although it was also passed by name.
    QCOMPARE(names, QStringList({"app/main.c", "lib/lib.c", "lib/lib.qvProject", "s.qvProject"}));

    // A hostile member name never leaves the folder it is extracted into.
    PackageArchive hostile;
    hostile.addFile(m_dir->filePath("app/main.c"), "../../evil.c");
    hostile.save(m_dir->filePath("hostile.qvArchive"));
    PackageArchive reopened(m_dir->filePath("hostile.qvArchive"));
    // Two levels deep, so that "../../evil.c" would land directly in the temporary folder, where
    // the last check looks for it.
    QDir().mkpath(m_dir->filePath("x/y"));
    QVERIFY_EXCEPTION_THROWN(
            reopened.extractFileInto(reopened.files().first(), m_dir->filePath("x/y"), true),
            HException);
    QVERIFY(!QFile::exists(m_dir->filePath("evil.c")));
}

void tst_SolutionFile::packagingRefusesNamesTheArchiveCannotHold()
{
    // Archive member names are Latin-1: these two would both be stored as "??.c", and one
    // would be lost on extraction. Latin-1 names are kept as they are.
    write(QString::fromUtf8("app/caf\xc3\xa9.c"), "int cafe;");
    write(QString::fromUtf8("app/\xe7\x94\xb5\xe6\x9c\xba.c"), "int a;");
    write(QString::fromUtf8("app/\xe9\xa9\xac\xe8\xbe\xbe.c"), "int b;");
    write("s.qvProject",
          doctype
                  + "<solution Name='S' version='2'><project Name='App'>"
                    "<configuration Name='Common' project_directory='app'/>"
                    "<file file_name='caf&#xc3;&#xa9;.c'/>"
                    "<file file_name='&#xe7;&#x94;&#xb5;&#xe6;&#x9c;&#xba;.c'/>"
                    "<file file_name='&#xe9;&#xa9;&#xac;&#xe8;&#xbe;&#xbe;.c'/>"
                    "</project></solution>");
    m_system->setSolution(load("s.qvProject"));
    const QString archivePath = m_dir->filePath("s.qvArchive");
    try {
        m_system->packageSolution(m_system->solution(), archivePath, QString());
        QFAIL("the solution was packaged");
    } catch (const HException &error) {
        const QString message = QString::fromUtf8(error.message);
        // The message names the file that can't be stored, so the user knows which one to rename.
        QVERIFY2(message.contains(QString::fromUtf8("app/\xe7\x94\xb5\xe6\x9c\xba.c")),
                 qPrintable(message));
    }
    // The refusal leaves no archive behind, not even one holding the files whose names would fit.
    QVERIFY(!QFile::exists(archivePath));

    ProjectElement *project = m_system->solution()->children().first();
    for (ProjectElement *file : project->children()) {
        if (file->isFile() && !file->fileName().startsWith("caf")) {
            // Taking the file out of the tree does not free it, so it is deleted separately.
            project->detachChild(file);
            delete file;
        }
    }
    // The same call to the same path succeeds once the two names are gone, so they were the sole
    // reason for the refusal.
    m_system->packageSolution(m_system->solution(), archivePath, QString());
    PackageArchive archive(archivePath);
    QVERIFY(archive.findFile(QString::fromUtf8("app/caf\xc3\xa9.c")));
}

// Opening is more than loading: the tree is read, the projects are mapped and the dynamic folders
// filled. The order is read off the progress groups, since filling needs the projects that were
// mapped before.
void tst_SolutionFile::openRunsTheStepsInOrder()
{
    write("src/a.c", "int a;");
    const QString path = write("s.qvProject",
                               doctype
                                       + "<solution Name='S' version='2'><project Name='P'>"
                                         "<folder Name='Dyn' path='src'/></project></solution>");
    QSignalSpy loaded(m_system.get(), &ProjectSystem::solutionLoaded);
    RecordingProgress progress;
    m_system->openSolution(path, nullptr, nullptr, &progress, true);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(progress.open, 0);
    QCOMPARE(progress.groups,
             QStringList({"Loading solution s.qvProject",
                          "Mapping project information",
                          "Mapping project P",
                          "Populating dynamic folders",
                          "Populating folder \"Dyn\" in project \"P\""}));
    QCOMPARE(m_system->solutionFilePath, path);
    QCOMPARE(m_system->projectNames(), QStringList{"P"});
    ProjectElement *folder
            = m_system->findFolder(m_system->findProject(m_system->solution(), "P"), "Dyn");
    QCOMPARE(folder->children().size(), 1);
    // Filling the folder added an element, but that is no change by the user, so the solution must
    // not ask to be saved.
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
}

void tst_SolutionFile::aDynamicFolderCutShortIsNamedWhenTheSolutionOpens()
{
    // Twelve files against a limit of five, so the fill has to stop early.
    for (int i = 0; i < 12; ++i)
        write(QString("src/f%1.c").arg(i), "int a;");
    const QString path = write("s.qvProject",
                               doctype
                                       + "<solution Name='S' version='2'><project Name='P'>"
                                         "<folder Name='Dyn' path='src'/></project></solution>");
    ProjectSystem::dynamicFolderEntryLimit = 5;
    RecordingProgress progress;
    m_system->openSolution(path, nullptr, nullptr, &progress, true);
    ProjectElement *folder
            = m_system->findFolder(m_system->findProject(m_system->solution(), "P"), "Dyn");
    QCOMPARE(folder->children().size(), 5);
    // Exactly one line is expected: the folder is reported once, and not for each file left out.
    QCOMPARE(progress.lines.size(), 1);
    QVERIFY2(progress.lines.first().startsWith(
                     "The dynamic folder \"Dyn\" was filled only in part: a fill stops after 5 "
                     "files and folders or 1000000 directory entries."),
             qPrintable(progress.lines.first()));
    // The line shown on opening is the one the system gives for the folder on request, so both
    // places say the same.
    QCOMPARE(progress.lines.first(), m_system->dynamicFolderLimitMessage(folder));
    ProjectSystem::dynamicFolderEntryLimit = 50000;
}

// A file that a dynamic folder shows keeps what the user set on it (Exclude From Build
// above all): the change is a modification, it is saved, it comes back with the file on the
// next open and through a new fill of the folder, and it goes with the file.
void tst_SolutionFile::fileSettingsInDynamicFoldersAreKept()
{
    for (const char *name : {"src/main.c", "src/second.c", "src/sub/third.c"})
        write(name, "int main(void) { return 0; }\n");
    const QString path = write("s.qvProject",
                               doctype
                                       + "<solution Name='S' version='2'><project Name='P'>"
                                         "<folder Name='Dyn' path='src' recurse='Yes'/>"
                                         "</project></solution>");
    // Opens the solution again and maps each file name to its setting. The map sorts by name,
    // which fixes the order of values(); a file that appears twice, once as saved and once as
    // found, would read "twice" and fail the comparison.
    const auto open = [&]() -> QMap<QString, QString> {
        m_system->openSolution(path, nullptr, nullptr, nullptr, true);
        // Each file once, with its Exclude From Build in Debug.
        QMap<QString, QString> excluded;
        ProjectElement *folder
                = m_system->findFolder(m_system->findProject(m_system->solution(), "P"), "Dyn");
        for (ProjectElement *file : ProjectSystem::fileElements(folder)) {
            if (excluded.contains(file->fileName()))
                excluded[file->fileName()] = "twice";
            else
                excluded[file->fileName()]
                        = m_system->propertyValue(file, m_system->excludeFromBuildClass, "Debug");
        }
        return excluded;
    };
    // Looks the file up anew on each call, because opening the solution or filling the folder
    // again replaces the elements and old pointers would be invalid. A file that is not shown
    // gives null.
    const auto file = [&](const QString &name) {
        ProjectElement *project = m_system->findProject(m_system->solution(), "P");
        for (ProjectElement *element : ProjectSystem::fileElements(project)) {
            if (element->fileName() == name)
                return element;
        }
        // The cast gives both returns the same type, which the lambda needs to work out its own.
        return static_cast<ProjectElement *>(nullptr);
    };

    QCOMPARE(open().values(), QStringList({"No", "No", "No"}));
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
    m_system->setProperty(file("src/second.c"), m_system->excludeFromBuildClass, "Debug", "Yes");
    m_system->setProperty(file("src/sub/third.c"), m_system->excludeFromBuildClass, "Debug", "Yes");
    // The files belong to a folder that is filled from disk, and still a setting on one of them
    // counts as a change to the solution.
    QVERIFY(ProjectSystem::isModified(m_system->solution(), true));
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));

    QMap<QString, QString> expected{
            {"src/main.c", "No"}, {"src/second.c", "Yes"}, {"src/sub/third.c", "Yes"}};
    QCOMPARE(open(), expected);
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
    // Saved again unchanged, the file reads back the same.
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QCOMPARE(open(), expected);

    // A new fill of the folder (its settings edited) keeps them too.
    ProjectElement *folder
            = m_system->findFolder(m_system->findProject(m_system->solution(), "P"), "Dyn");
    // The last argument leaves main.c out of the folder, so this fill drops one file and keeps the
    // settings of the others.
    m_system->setDynamicFolder(folder, "src", QString(), true, "main.c");
    QCOMPARE(
            m_system->propertyValue(file("src/second.c"), m_system->excludeFromBuildClass, "Debug"),
            QString("Yes"));
    QVERIFY(!file("src/main.c"));

    // Put back in the build, the file leaves nothing behind; a file gone takes its settings.
    m_system->removeProperty(file("src/second.c"), m_system->excludeFromBuildClass, "Debug");
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    // Deleted on disk after the save, so the solution file still has its setting when it is opened
    // next; the save after that must drop it.
    QVERIFY(QFile::remove(m_dir->filePath("src/sub/third.c")));
    // main.c is missing because the pattern set above was saved with the folder, and third.c
    // because it is gone.
    const QMap<QString, QString> rest{{"src/second.c", "No"}};
    QCOMPARE(open(), rest);
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Neither the file put back in the build nor the deleted one may leave an entry, so the name
    // of the setting no longer occurs in the file.
    QVERIFY(!saved.readAll().contains("build_exclude_from_build"));
}

// A subfolder that a dynamic folder shows keeps what the user set on it, as a file does: left
// out of the build, its files are, except in a folder below it put back; the settings are
// saved, come back on the next open and through a new fill, and go with the directory.
void tst_SolutionFile::folderSettingsInDynamicFoldersAreKept()
{
    for (const char *name : {"src/main.c", "src/sub/third.c", "src/sub/deeper/fourth.c"})
        write(name, "int main(void) { return 0; }\n");
    const QString path = write("s.qvProject",
                               doctype
                                       + "<solution Name='S' version='2'><project Name='P'>"
                                         "<folder Name='Dyn' path='src' recurse='Yes'/>"
                                         "</project></solution>");
    // Walks down from the project one folder at a time. Once a step finds nothing, the remaining
    // ones keep the null, so a folder that has gone gives null and not a crash.
    const auto folder = [&](const QString &names) {
        ProjectElement *found = m_system->findProject(m_system->solution(), "P");
        for (const QString &name : QString("Dyn/" + names).split('/'))
            found = found ? m_system->findFolder(found, name) : nullptr;
        return found;
    };
    // The files the Debug build compiles, and each folder's outline once.
    const auto open = [&] {
        m_system->openSolution(path, nullptr, nullptr, nullptr, true);
        QStringList compiled;
        ProjectElement *project = m_system->findProject(m_system->solution(), "P");
        for (ProjectElement *file : m_system->compiledFiles(project, "Debug"))
            compiled << file->fileName();
        compiled.sort();
        return compiled;
    };
    const QStringList all{"src/main.c", "src/sub/deeper/fourth.c", "src/sub/third.c"};

    QCOMPARE(open(), all);
    // Set for Common, the value reaches the Debug build too and takes out what lies in sub. The
    // value set for Debug on sub/deeper is closer to fourth.c and puts it back, so just third.c
    // drops out.
    m_system->setProperty(folder("sub"), m_system->excludeFromBuildClass, "Common", "Yes");
    m_system->setProperty(folder("sub/deeper"), m_system->excludeFromBuildClass, "Debug", "No");
    QVERIFY(ProjectSystem::isModified(m_system->solution(), true));
    const QStringList some{"src/main.c", "src/sub/deeper/fourth.c"};
    // The effect is there before anything is saved; after the save, the same two files must follow
    // from what the file holds.
    QCOMPARE(m_system->compiledFiles(m_system->findProject(m_system->solution(), "P"), "Debug")
                     .size(),
             2);
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));

    QCOMPARE(open(), some);
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
    QCOMPARE(
            m_system->elementPropertyText(folder("sub"), m_system->excludeFromBuildClass, "Common"),
            QString("Yes"));
    // Each folder once, filled.
    QCOMPARE(ProjectSystem::fileElements(folder("sub")).size(), 2);
    QCOMPARE(folder("sub")->parentElement()->children().size(), 2);
    // Saved again unchanged, the file reads back the same.
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    const QByteArray saved = readBytes(path);
    QCOMPARE(open(), some);
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    // The saved settings come back in the same form and order, so a save without a change leaves
    // the file's bytes alone.
    QCOMPARE(readBytes(path), saved);

    // A new fill of the folder (its settings edited) keeps them too.
    m_system->setDynamicFolder(folder(""), "src", QString(), true, QString());
    QCOMPARE(m_system->compiledFiles(m_system->findProject(m_system->solution(), "P"), "Debug")
                     .size(),
             2);
    QCOMPARE(m_system->elementPropertyText(
                     folder("sub/deeper"), m_system->excludeFromBuildClass, "Debug"),
             QString("No"));

    // A directory gone takes its settings; put back in the build, the folder leaves nothing
    // behind.
    QVERIFY(QDir(m_dir->filePath("src/sub/deeper")).removeRecursively());
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    // third.c is still out, because the setting on sub remains when the folder below it
    // disappears.
    QCOMPARE(open(), QStringList{"src/main.c"});
    QVERIFY(!folder("sub/deeper"));
    m_system->removeProperty(folder("sub"), m_system->excludeFromBuildClass, "Common");
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QCOMPARE(open(), QStringList({"src/main.c", "src/sub/third.c"}));
    QVERIFY(!readBytes(path).contains("build_exclude_from_build"));
    // The folder was in the file just to carry its setting; with that removed, it comes from the
    // disk alone again.
    QVERIFY(!readBytes(path).contains("Name=\"sub\""));
}

// The last argument decides whether the target is checked: with true a solution for another
// product is refused, with false the same file opens.
void tst_SolutionFile::openRefusesAnotherTarget()
{
    const QString path = write("s.qvProject",
                               doctype + "<solution Name='S' version='2' target='"
                                       + QByteArray::number(productFamilyCode() + 1) + "'/>");
    try {
        m_system->openSolution(path, nullptr, nullptr, nullptr, true);
        QFAIL("opened");
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.fileName, path);
        QVERIFY2(error.text.startsWith("invalid solution target ("), qPrintable(error.text));
    }
    // The refusal must not leave a half-opened solution in the system.
    QVERIFY(!m_system->hasSolution());
    m_system->openSolution(path, nullptr, nullptr, nullptr, false);
    QVERIFY(m_system->hasSolution());
}

// The tests with message boxes need the application object this macro creates for the widgets,
// unlike a test that runs without a GUI.
QTEST_MAIN(tst_SolutionFile)
void tst_SolutionFile::deepSolutionOpensSavesAndReopens()
{
    // Far deeper than any recursion over the program's stack could walk.
    const int depth = 100000;
    const QString path = write(
            "deep.qvProject",
            doctype + "<solution Name='S' version='2'><project Name='P'>"
                    + QByteArray("<folder Name='f'>").repeated(depth) + "<file file_name='deep.c'/>"
                    + QByteArray("</folder>").repeated(depth) + "</project></solution>");
    // Follows the first child down in a loop and counts the steps. It is no recursion itself, as
    // that would run out of stack at this depth before the code under test did.
    const auto innermost = [](ProjectElement *element, int *levels) {
        *levels = 0;
        while (!element->children().isEmpty()) {
            element = element->children().constFirst();
            ++*levels;
        }
        return element;
    };
    m_system->openSolution(path, nullptr, nullptr, nullptr, false);
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
    int levels = 0;
    ProjectElement *file = innermost(m_system->solution(), &levels);
    // One step to the project, 100000 through the folders and one to the file.
    QCOMPARE(levels, depth + 2);
    QVERIFY(file->isFile());
    QCOMPARE(file->fileName(), QString("deep.c"));
    file->setProperty(QStringLiteral("changed"), QStringLiteral("yes"));
    file->setModified(true);
    // The change sits at the very bottom, so finding it from the solution means that the whole
    // depth was searched.
    QVERIFY(ProjectSystem::isModified(m_system->solution(), true));
    QVERIFY(m_system->saveProjectFile(m_system->solution()));
    QVERIFY(!ProjectSystem::isModified(m_system->solution(), true));
    m_system->closeSolution();
    // Indented no deeper than the writer's deepest level, the file grows with its elements.
    QVERIFY(QFileInfo(path).size() < 200 * depth);

    m_system->openSolution(path, nullptr, nullptr, nullptr, false);
    file = innermost(m_system->solution(), &levels);
    QCOMPARE(levels, depth + 2);
    QCOMPARE(file->property(QStringLiteral("changed")), QString("yes"));

    // What the project system does with a tree walks it without recursion too.
    ProjectElement *solution = m_system->solution();
    ProjectElement *project = solution->children().constFirst();
    // Resolving comes first, as the path read on the next line is its result.
    file->resolvePath(QStringLiteral("Common"));
    const Path filePath = file->resolvedPath();
    QCOMPARE(ProjectSystem::fileElements(project), QList<ProjectElement *>{file});
    QCOMPARE(ProjectSystem::countFiles(project), 1);
    QCOMPARE(ProjectSystem::countProjects(solution), 1);
    QVERIFY(m_system->containsFile(project, QStringLiteral("Common"), filePath));
    QCOMPARE(m_system->findElementByPath(solution, QStringLiteral("Common"), filePath), file);
    QStringList paths;
    m_system->collectFilePaths(paths, project, QStringLiteral("Common"), false);
    QCOMPARE(paths, QStringList{filePath.absFilePath()});
    std::unique_ptr<ProjectElement> copy = m_system->cloneElement(project);
    QCOMPARE(innermost(copy.get(), &levels)->fileName(), QString("deep.c"));
    // One less than from the solution, because the count starts at the project.
    QCOMPARE(levels, depth + 1);
    // Freeing the copy is a check as well: destructors that called each other down the tree would
    // run out of stack here.
    copy.reset();
    QSignalSpy changed(m_system.get(), &ProjectSystem::projectChanged);
    m_system->invalidatePaths(project);
    // The project, its folders and the file are 100002 elements, and one signal fewer than that is
    // expected.
    QCOMPARE(changed.count(), depth + 1);
    QVERIFY(solution->renameConfiguration(QStringLiteral("Debug"), QStringLiteral("Checked")));
    m_system->removeConfiguration(solution, QStringLiteral("Checked"));
}

void tst_SolutionFile::oversizedOrOddFilesAreRefused()
{
    const QString path = m_dir->filePath("large.qvProject");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(doctype + "<solution>") > 0);
        QVERIFY(file.resize(XMLDocument::maximumFileSize + 1)); // sparse: no disk is used
    }
    QCOMPARE(loadError("large.qvProject"),
             qMakePair(path,
                       QStringLiteral(" holds 33554433 bytes, which exceeds the limit of 33554432 "
                                      "bytes")));
    // Opening a FIFO for reading waits for a writer, so the load has to notice what it is
    // beforehand; returning with an error at all is part of the check.
    const QString fifo = m_dir->filePath("fifo.qvProject");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(loadError("fifo.qvProject"), qMakePair(fifo, QStringLiteral(" cannot access")));
}

// The text in a solution is UTF-8 whether it comes as plain bytes or as references. A byte that
// does not fit is an error, because guessing would change the name at the next save; a declared
// encoding is converted instead.
void tst_SolutionFile::bytesThatAreNotUtf8AreNeverRewritten()
{
    // Without a declaration the file is UTF-8: a Latin-1 byte is an error at its place.
    const QString path = write("latin.qvProject",
                               doctype
                                       + "<solution Name='S'>\n  <project Name='Caf\xe9'/>\n"
                                         "</solution>");
    try {
        load("latin.qvProject");
        QFAIL("the file was accepted");
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.fileName, path);
        QCOMPARE(error.kind, int(SolutionLoadError::MessageWithPosition));
        QCOMPARE(error.text,
                 QString("byte 0xE9 is not UTF-8 (a file in another encoding names it in its XML "
                         "declaration)"));
        QCOMPARE(error.line, 2);
        // Lines count from 1, but the column is the number of characters before the bad byte: two
        // blanks, "<project", a blank, "Name='" and "Caf" make 20.
        QCOMPARE(error.column, 20);
    }
    // Nor may a character reference make such a byte.
    write("reference.qvProject",
          doctype + "<solution Name='S'>\n<project Name='Caf&#xe9;'/></solution>");
    QCOMPARE(loadError("reference.qvProject").second, QString("the value of Name is not UTF-8"));

    // With its encoding declared, the file reads as what it says, and is saved as the same text.
    const QString declared = write(
            "declared.qvProject",
            "<?xml version='1.0' encoding='ISO-8859-1'?>\n" + doctype
                    + "<solution Name='S' version='2'><project Name='Caf\xe9'/></solution>");
    std::unique_ptr<ProjectElement> solution = load("declared.qvProject");
    ProjectElement *project = solution->children().constFirst();
    QCOMPARE(project->property(QStringLiteral("Name")), QString::fromUtf8("Caf\xc3\xa9"));
    QVERIFY(m_system->saveProjectFile(solution.get()));
    // The save writes the two UTF-8 bytes as references, which are plain ASCII, so the next load
    // gives the same name.
    QVERIFY(readBytes(declared).contains("Name=\"Caf&#xc3;&#xa9;\""));
    solution = load("declared.qvProject");
    QCOMPARE(solution->children().constFirst()->property(QStringLiteral("Name")),
             QString::fromUtf8("Caf\xc3\xa9"));
}

#include "tst_solutionfile.moc"
