/*
 * Checks the argument list that the code model builds for parsing one file, by comparing it with
 * lists written out by hand. Each test gets a fresh GeoSolution from init(), may change properties
 * of the "Geo" project, then asks for the arguments of a source, a header or a file outside the
 * solution. Expected paths are built from the fixture's root, so the tests do not depend on where
 * it lies. Most comparisons are sensitive to order as well as content.
 */
#include "geosolution.h"
#include "testregistry.h"

#include "clangcodemodel/codemodelarguments.h"
#include "projects/projectelement.h"

#include <QTest>

class tst_CodeModelArguments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sourceOfTheSolution();
    void headerOfACplusplusProject();
    void onlyOptionsThatBearOnParsing();
    void crossToolChainNamesItsTarget();
    void fileOutsideTheSolution();

private:
    // Rebuilt for each test, so a property set in one cannot leak into the next.
    std::unique_ptr<GeoSolution> m_geo;
};

void tst_CodeModelArguments::init()
{
    m_geo = std::make_unique<GeoSolution>();
    // A failure here makes Qt Test skip the test function, which would otherwise run on an
    // incomplete solution.
    QVERIFY(m_geo->make());
}

void tst_CodeModelArguments::cleanup()
{
    m_geo.reset();
}

void tst_CodeModelArguments::sourceOfTheSolution()
{
    const QString root = m_geo->root();
    QCOMPARE(m_geo->arguments(GeoSolution::shapes),
             QStringList({"-std=gnu++17",
                          "-DFAST_AREA=1",
                          "-I" + root + "/include",
                          "-working-directory=" + root,
                          m_geo->path(GeoSolution::shapes)}));
}

void tst_CodeModelArguments::headerOfACplusplusProject()
{
    const QStringList arguments = m_geo->arguments(GeoSolution::header);
    // Only the first four arguments and the last are pinned; what lies between may change without
    // failing this test.
    QCOMPARE(arguments.mid(0, 4),
             QStringList({"-Wno-pragma-once-outside-header", "-x", "c++-header", "-std=gnu++17"}));
    QCOMPARE(arguments.last(), m_geo->path(GeoSolution::header));
}

void tst_CodeModelArguments::onlyOptionsThatBearOnParsing()
{
    ProjectElement *project = m_geo->system().findProject(m_geo->system().solution(), "Geo");
    QVERIFY(project);
    // Options for optimising, debugging, linking, compiling, plugins and the preprocessor
    // pass-through are expected to vanish. The pair "-include;$(ProjectDir)/pre.h" must survive as
    // two adjacent arguments with the macro expanded to the root.
    m_geo->system().setPropertyText(project,
                                    "c_additional_options",
                                    "Common",
                                    "-O2;-std=c++14;-g;-Wl,--gc-sections;-include;$(ProjectDir)/"
                                    "pre.h;-fno-rtti;-Wshadow;-c;-DEXTRA;"
                                    "-fplugin=$(ProjectDir)/evil.so;-Wp,-MD,deps.d");
    const QString root = m_geo->root();
    // The project names its standard, so none is added.
    QCOMPARE(m_geo->arguments(GeoSolution::shapes),
             QStringList({"-DFAST_AREA=1",
                          "-I" + root + "/include",
                          "-std=c++14",
                          "-include",
                          root + "/pre.h",
                          "-fno-rtti",
                          "-Wshadow",
                          "-DEXTRA",
                          "-working-directory=" + root,
                          m_geo->path(GeoSolution::shapes)}));
}

void tst_CodeModelArguments::crossToolChainNamesItsTarget()
{
    ProjectElement *project = m_geo->system().findProject(m_geo->system().solution(), "Geo");
    m_geo->system().setPropertyText(project, "gcc_tool_chain", "Common", "arm-none-eabi");
    const QStringList arguments = m_geo->arguments(GeoSolution::shapes);
    // value(0) yields an empty string for an empty list, so the comparison fails cleanly instead
    // of asserting.
    QCOMPARE(arguments.value(0), QString("--target=arm-none-eabi"));
}

void tst_CodeModelArguments::fileOutsideTheSolution()
{
    const QString stray = m_geo->path("elsewhere/stray.cpp");
    // With no fallback project, a file that belongs to none gets an empty list, not even its own
    // path.
    QCOMPARE(codeModelFileArguments(m_geo->system(), stray, "Debug", nullptr), QStringList());
    // The main window falls back on the active project: its options, its directory.
    ProjectElement *project = m_geo->system().findProject(m_geo->system().solution(), "Geo");
    const QStringList arguments = codeModelFileArguments(m_geo->system(), stray, "Debug", project);
    QVERIFY2(arguments.contains("-I" + m_geo->root() + "/include"),
             qPrintable(arguments.join(' ')));
    QCOMPARE(arguments.mid(arguments.size() - 2),
             QStringList({"-working-directory=" + m_geo->root(), stray}));
}

QTEST_GUILESS_MAIN(tst_CodeModelArguments)
#include "tst_codemodelarguments.moc"
