/*
 * Runs whole builds through BuildDriver with the real compiler and checks three things: the result
 * code, the files on disk and the rows in the BuildLog. For each run init creates a fixture with a
 * library and a program, a log, an idler and three builders, and build hands them to the driver.
 * The codes seen here are 1 when something was built or cleaned, 0 when nothing was due and 2 when
 * the build failed. Builds within one test share the log, so it has to be cleared before rows are
 * counted for a later build alone.
 */
#include "buildtesttools.h"
#include "editcore/punctuationprovider.h"
#include "testregistry.h"

#include "build/ambrelbuilder.h"
#include "build/ambrelidler.h"
#include "build/builddriver.h"
#include "foundation/process.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/gccdiagnosticparser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

using namespace BuildTestTools;

// A two-project solution built for real by gcc through the driver: a library and a program
// that uses it, in a directory whose name is not Latin-1.
class tst_GccSolution : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsLinksAndStaysUpToDate_data();
    void buildsLinksAndStaysUpToDate();
    void compileErrorBecomesALocatedDiagnostic();
    void namesWithMakeEscapesStayUpToDate();
    void keepGoingRunsEachStepOnce_data();
    void keepGoingRunsEachStepOnce();
    void everyProjectHasItsBlockInDependencyOrder_data();
    void everyProjectHasItsBlockInDependencyOrder();

private:
    // Starts one build of the shared solution and returns the driver's result code.
    int build(int builderCount, int flags = 0);

    // The builders hold plain pointers to the log and the idler, and the idler one to the log. The
    // order of these members lets them be destroyed from the last to the first.
    std::unique_ptr<SolutionFixture> m_fixture;
    std::unique_ptr<BuildLog> m_log;
    std::unique_ptr<AmbrelIdler> m_idler;
    std::vector<std::unique_ptr<AmbrelBuilder>> m_builders;
    // Both projects belong to the fixture's solution and are gone when m_fixture is reset.
    ProjectElement *m_library = nullptr;
    ProjectElement *m_program = nullptr;
    QString m_programPath;
};

void tst_GccSolution::init()
{
    // The texts below are written with plain quotes; the program's own are typographic.
    PunctuationProvider::instance().setTypographic(false);
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is not installed");
    m_fixture = std::make_unique<SolutionFixture>();
    QVERIFY(m_fixture->dir.isValid());
    m_library = m_fixture->addProject("mathlib", "Library");
    m_fixture->addSource(m_library, "add.c", "int add(int a, int b) { return a + b; }\n");
    m_fixture->addSource(m_library, "mul.c", "int mul(int a, int b)\n{\n    return a * b;\n}\n");
    const QString programName = QString::fromUtf8("calc-ζήτα");
    // The third argument names the project that this one depends on.
    m_program = m_fixture->addProject(programName, "Executable", "mathlib");
    m_fixture->addSource(m_program,
                         "main.c",
                         "#include <stdio.h>\n"
                         "int add(int, int);\nint mul(int, int);\n"
                         "int main(void) { printf(\"%d %d\\n\", add(3, 4), mul(3, 4)); "
                         "return 0; }\n");
    m_programPath = m_fixture->path(programName + "/Debug/" + programName);
    m_log = std::make_unique<BuildLog>();
    m_idler = std::make_unique<AmbrelIdler>(m_log.get());
    m_builders.clear();
    // Three is the greatest number that a data row asks for. Each builder gets its own parser,
    // while all of them report to the same log and idler.
    for (int i = 0; i < 3; ++i)
        m_builders.push_back(std::make_unique<AmbrelBuilder>(
                i + 1, std::make_unique<GccDiagnosticParser>(), m_log.get(), m_idler.get(), 0));
}

// Puts the global punctuation setting back for other code in the process, then releases the
// objects in the reverse order of use: the builders go before the idler and the log they point to.
void tst_GccSolution::cleanup()
{
    PunctuationProvider::instance().setTypographic(true);
    m_builders.clear();
    m_idler.reset();
    m_log.reset();
    m_fixture.reset();
}

int tst_GccSolution::build(int builderCount, int flags)
{
    QList<Builder *> builders;
    // The whole list is passed whatever the count; builderCount tells the driver how many to use.
    for (const auto &builder : m_builders)
        builders << builder.get();
    BuildDriver driver(m_fixture->system.get());
    return driver.build(m_fixture->solution,
                        "Debug",
                        builderCount,
                        builders,
                        m_idler.get(),
                        flags,
                        true,
                        false);
}

void tst_GccSolution::buildsLinksAndStaysUpToDate_data()
{
    QTest::addColumn<int>("builders");
    QTest::addColumn<int>("flags");
    QTest::newRow("one builder") << 1 << 0;
    QTest::newRow("three builders") << 3 << 0;
    // The flag 0x1000 is the one that the row's name describes; the results must be the same as
    // without it.
    QTest::newRow("projects as one step") << 3 << 0x1000;
}

void tst_GccSolution::buildsLinksAndStaysUpToDate()
{
    QFETCH(int, builders);
    QFETCH(int, flags);
    QCOMPARE(build(builders, flags), 1);
    QStringList output;
    QCOMPARE(runProcess({m_programPath}, true, QString(), &output), 0);
    // add(3, 4) is 7 and mul(3, 4) is 12, so both members of the library were linked.
    QCOMPARE(output, QStringList({"7 12"}));
    QVERIFY(findRow(*m_log, "Building 'mathlib'")->isCompleted());
    // Two compilations and the archiving make three steps.
    QCOMPARE(findRow(*m_log, "Building 'mathlib'")->stepsDone(), 3);
    QVERIFY(findRow(*m_log, "Archiving mathlib.a"));

    // Nothing is due the second time; a rebuild builds everything again.
    QCOMPARE(build(builders, flags), 0);
    QCOMPARE(build(builders, flags | 0x1), 1);
    QCOMPARE(runProcess({m_programPath}, true), 0);
    // A clean removes the outputs.
    QCOMPARE(build(builders, flags | 0x5), 1);
    QVERIFY(!QFileInfo::exists(m_programPath));
}

void tst_GccSolution::compileErrorBecomesALocatedDiagnostic()
{
    ProjectTree::writeFile(m_fixture->path("mathlib/mul.c"),
                           "int mul(int a, int b)\n{\n    return a * c;\n}\n");
    QCOMPARE(build(3), 2);
    QVERIFY(!QFileInfo::exists(m_programPath));
    const QString object = m_fixture->path("mathlib/Debug/obj/mul.c.o");
    QVERIFY(!QFileInfo::exists(object));
    int found = -1;
    // Looks for a bookmark of severity 4, which an error has here, in the broken file. If there
    // are several the last one wins, and -1 means that none was found; then the log's rows are
    // printed.
    for (int i = 0; i < m_log->locatedCount(); ++i) {
        const Bookmark &bookmark = m_log->locatedBookmark(i);
        if (bookmark.severity == 4 && bookmark.location.endsWith("mathlib/mul.c"))
            found = i;
    }
    QVERIFY2(found >= 0, qPrintable(rowTexts(*m_log).join('\n')));
    QCOMPARE(m_log->locatedBookmark(found).line, 3);
    // The location must not depend on the directory in which the compiler ran.
    QVERIFY(QFileInfo(m_log->locatedBookmark(found).location).isAbsolute());
    // The compile errors failed the build: the project's row says Failed, not Terminated.
    QCOMPARE(findRow(*m_log, "Building 'mathlib'")->statusText(), QString("Failed"));
    // The program needs the failed library, so its block was never begun.
    QVERIFY(!findRow(*m_log, QString::fromUtf8("Building 'calc-ζήτα'")));
}

void tst_GccSolution::namesWithMakeEscapesStayUpToDate()
{
    // gcc's dependency file writes '$' as "$$", a blank as "\ ", '#' as "\#" and doubles the
    // backslashes before a blank; read otherwise, a name is missing and always out of date.
    const QStringList headers{
            "dol$ar.h", "two$$.h", "sp ace.h", "ha#sh.h", "back\\ slash.h", "plain\\x.h"};
    QByteArray includes;
    for (const QString &header : headers) {
        ProjectTree::writeFile(m_fixture->path("mathlib/" + header), "\n");
        includes += "#include \"" + header.toUtf8() + "\"\n";
    }
    // The source name has a dollar too, so the object's name before the colon is escaped as well
    // as the prerequisites after it.
    m_fixture->addSource(
            m_library, "sub$tract.c", includes + "int sub(int a, int b) { return a - b; }\n");
    QCOMPARE(build(1), 1);
    // Otherwise the Compiling rows of the first build would be found in the check below.
    m_log->clear();
    QCOMPARE(build(1), 0);
    QVERIFY2(!rowTexts(*m_log).join('\n').contains("Compiling"),
             qPrintable(rowTexts(*m_log).join('\n')));

    // A changed header is still seen.
    const QString object = m_fixture->path("mathlib/Debug/obj/sub$tract.c.o");
    QFile header(m_fixture->path("mathlib/ha#sh.h"));
    QVERIFY(header.open(QIODevice::ReadWrite));
    // The time is set from the object's and not from the clock, so the header is newer by five
    // seconds however long the build took.
    QVERIFY(header.setFileTime(QFileInfo(object).lastModified().addSecs(5),
                               QFileDevice::FileModificationTime));
    header.close();
    m_log->clear();
    QCOMPARE(build(1), 1);
    QVERIFY(findRow(*m_log, "Compiling sub$tract.c"));
    // Only the source that includes the header is compiled again.
    QVERIFY(!findRow(*m_log, "Compiling add.c"));
}

void tst_GccSolution::keepGoingRunsEachStepOnce_data()
{
    QTest::addColumn<int>("builders");
    QTest::newRow("one builder") << 1;
    QTest::newRow("two builders") << 2;
    QTest::newRow("three builders") << 3;
}

// With 0x80 a failed step must not stop steps that do not need its result, nor may any step be run
// twice, whatever the number of builders.
void tst_GccSolution::keepGoingRunsEachStepOnce()
{
    QFETCH(int, builders);
    ProjectTree::writeFile(m_fixture->path("mathlib/mul.c"),
                           "int mul(int a, int b)\n{\n    return a * c;\n}\n");
    // A third source gives the library another file to compile besides the failing one.
    m_fixture->addSource(m_library, "sub.c", "int sub(int a, int b) { return a - b; }\n");
    // Still a failed build; every file is compiled once, and what needs the failed file is
    // not made.
    QCOMPARE(build(builders, 0x80), 2);
    const QStringList rows = rowTexts(*m_log);
    const QString log = rows.join('\n');
    // The mistake gives exactly one error each time mul.c is compiled, so a second attempt would
    // make the count 2.
    int errors = 0;
    for (int i = 0; i < m_log->locatedCount(); ++i) {
        if (m_log->locatedBookmark(i).severity == 4)
            ++errors;
    }
    QVERIFY2(errors == 1, qPrintable(log));
    // The blanks allowed at the start cover the indentation of rows inside a block.
    QCOMPARE(rows.filter(QRegularExpression("^ *Compiling mul\\.c$")).size(), 1);
    QVERIFY2(QFileInfo::exists(m_fixture->path("mathlib/Debug/obj/add.c.o")), qPrintable(log));
    QVERIFY2(QFileInfo::exists(m_fixture->path("mathlib/Debug/obj/sub.c.o")), qPrintable(log));
    const QString programName = m_program->displayName();
    // The program's own source is compiled even though its library failed; only the link has to be
    // left out.
    QVERIFY2(QFileInfo::exists(m_fixture->path(programName + "/Debug/obj/main.c.o")),
             qPrintable(log));
    QVERIFY(!QFileInfo::exists(m_fixture->path("mathlib/Debug/mathlib.a")));
    QVERIFY(!QFileInfo::exists(m_programPath));
    QVERIFY(findRow(*m_log,
                    "Build failed - continuing because 'keep going on error' has been enabled"));
    // This message would show that an archive or link step had been started without mul.c.o or
    // mathlib.a.
    QVERIFY2(!log.contains("No such file"), qPrintable(log));
}

void tst_GccSolution::everyProjectHasItsBlockInDependencyOrder_data()
{
    QTest::addColumn<int>("builders");
    QTest::addColumn<bool>("dependency");
    QTest::newRow("one builder, the program needs the library") << 1 << true;
    QTest::newRow("three builders, the program needs the library") << 3 << true;
    QTest::newRow("one builder, no dependency") << 1 << false;
    QTest::newRow("three builders, no dependency") << 3 << false;
}

// The program comes first in the solution, as when the library is added to it later: the
// library still builds first when the program needs it, and each project shows in a block of
// its own, completed, with its archive or its program made.
void tst_GccSolution::everyProjectHasItsBlockInDependencyOrder()
{
    QFETCH(int, builders);
    QFETCH(bool, dependency);
    // A solution of its own in place of the shared one.
    m_fixture.reset();
    m_fixture = std::make_unique<SolutionFixture>();
    SolutionFixture &fixture = *m_fixture;
    // The dependency is given by name, at a time when no project called mylib exists in the
    // solution yet.
    ProjectElement *program
            = fixture.addProject("prog", "Executable", dependency ? "mylib" : QString());
    // twice(0) is 0, so the program exits with 0 in both variants.
    fixture.addSource(program,
                      "main.c",
                      dependency ? "int twice(int);\nint main(void) { return twice(0); }\n"
                                 : "int main(void) { return 0; }\n");
    ProjectElement *library = fixture.addProject("mylib", "Library");
    fixture.addSource(library, "twice.c", "int twice(int x) { return 2 * x; }\n");
    fixture.addSource(library, "half.c", "int half(int x) { return x / 2; }\n");
    QList<Builder *> list;
    for (const auto &builder : m_builders)
        list << builder.get();
    // The driver is called directly with the list and count that this test sets up, and result 1
    // means that the build succeeded.
    BuildDriver driver(fixture.system.get());
    QCOMPARE(driver.build(fixture.solution, "Debug", builders, list, m_idler.get(), 0, true, false),
             1);
    const QStringList rows = rowTexts(*m_log);
    BuildLogItem *libraryBlock = findRow(*m_log, "Building 'mylib'");
    BuildLogItem *programBlock = findRow(*m_log, "Building 'prog'");
    QVERIFY2(libraryBlock && programBlock, qPrintable(rows.join('\n')));
    QVERIFY2(libraryBlock->isCompleted(), qPrintable(rows.join('\n')));
    QVERIFY2(programBlock->isCompleted(), qPrintable(rows.join('\n')));
    // The library takes two compilations and the archiving, the program one compilation and the
    // link.
    QCOMPARE(libraryBlock->stepsDone(), 3);
    QCOMPARE(programBlock->stepsDone(), 2);
    QVERIFY2(findRow(*m_log, "Archiving mylib.a"), qPrintable(rows.join('\n')));
    QVERIFY(QFileInfo::exists(fixture.path("mylib/Debug/mylib.a")));
    QVERIFY(QFileInfo::exists(fixture.path("prog/Debug/prog")));
    // Without a dependency either block may come first, so the order is checked only when there is
    // one.
    if (dependency) {
        // A search in the list with a regular expression has to match the whole row, hence the
        // ".*" for text after the name. Both rows were found above, so neither index can be -1.
        QVERIFY2(rows.indexOf(QRegularExpression("^Building 'mylib'.*"))
                         < rows.indexOf(QRegularExpression("^Building 'prog'.*")),
                 qPrintable(rows.join('\n')));
    }
    QCOMPARE(runProcess({fixture.path("prog/Debug/prog")}, true), 0);
}

// This main creates the application object that the tests run under, and the moc output follows
// because the class is defined in this source file.
QTEST_MAIN(tst_GccSolution)
#include "tst_gccsolution.moc"
