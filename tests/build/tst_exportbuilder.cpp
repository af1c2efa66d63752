/*
 * Checks that what ExportBuilder writes, as a makefile or as a shell command list, means the same
 * to make and to the shell as the argument lists it was given. Some tests compare the written
 * lines with expected text; others hand them to make or /bin/sh and look at the exit code, the
 * printed output and the files that result. QtTest calls init before and cleanup after each test
 * function and data row, so every run has a new directory, project system and solution. A test
 * that exports a project calls makeProject first, fills in sources and properties, and then lets
 * StandardProjectSystem drive the builder.
 */
#include "../projects/projecttree.h"
#include "testregistry.h"

#include "build/exportbuilder.h"
#include "foundation/directories.h"
#include "foundation/process.h"
#include "projects/idler.h"
#include "projects/standardprojectsystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// Export flags as the main window passes them: force, without cleaning.
const int exportFlags = 0xA;

// The arguments that the shell gives printf when it runs the written words.
QStringList shellArguments(const QString &words)
{
    // printf repeats its format for every argument, so each argument comes back as one line of
    // output. This holds only for words without line breaks, since such a word would come back as
    // two entries.
    QStringList output;
    const int code
            = runProcess({"/bin/sh", "-c", "printf '%s\\n' " + words}, true, QString(), &output);
    // The marker makes a shell syntax error show up as a failed comparison instead of as a shorter
    // list.
    return code == 0 ? output : QStringList({"(failed)"});
}

// QSaveFile writes to a temporary file that takes the real name only in commit, so a makefile or
// script is never seen half written. A failed write is remembered and makes commit return false,
// which is why the result of write is not looked at. The last line gets a line break too.
bool writeText(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join('\n') + '\n').toUtf8());
    return file.commit();
}

// Runs make with the given directory as its working directory, where relative names in a makefile
// are looked up. The exit code is returned as it is: with -q, 0 means that everything is up to
// date and 1 that something is due.
int make(const QString &directory,
         const QStringList &arguments,
         QStringList *output = nullptr,
         QStringList *errors = nullptr)
{
    return runProcess(QStringList{"make"} + arguments, true, directory, output, errors);
}

} // namespace

// QtTest finds the tests through the private slots. The two slots ending in _data fill the tables
// for the slots of the same name, which then run once per row.
class tst_ExportBuilder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandListChangesDirectoryOnlyWhenItChanges();
    void wordsReachTheShellUnchanged_data();
    void wordsReachTheShellUnchanged();
    void makefileRecipesDoubleDollars();
    void lineBreaksAreRefused();
    void rulesAreWrittenOncePerGroup();
    void makeNames_data();
    void makeNames();
    void exportedMakefileBuildsWithMake();
    void exportedCommandListBuildsWithTheShell();
    void libraryExportKeepsTheLibrary();
    void unnamableFilesAreLeftOutWithAnError();
    void helperToolsRunFromTheInstallation();

private:
    void makeProject(const QString &directoryName);

    // Replaced by the next init rather than released in cleanup, so the directory outlives the
    // project system that refers to paths in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // These are plain pointers into the tree that m_system was given. They must not be used after
    // cleanup, and m_project means something only once makeProject has run in the same test.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    QString m_projectDir;
};

void tst_ExportBuilder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    // The plain pointer is taken before the move below, which leaves the local unique_ptr null.
    m_solution = solution.get();
    m_solution->setProperty("Name", "Sol");
    // No file is written under this path. It gives the solution a place, so that the relative
    // project directories set in makeProject lie inside the temporary directory.
    m_solution->setLoadedFrom(Path(m_dir->filePath("sol.qvProject")));
    m_system->setSolution(std::move(solution));
}

void tst_ExportBuilder::cleanup()
{
    m_system.reset();
}

// The project is always called "hello", whatever its directory is called, so the outputs are
// Debug/hello or Debug/hello.a while the directory name can hold awkward characters. The property
// takes the name relative to the solution, and m_projectDir holds the absolute path. A failing
// QVERIFY leaves only this helper, not the test that called it.
void tst_ExportBuilder::makeProject(const QString &directoryName)
{
    m_project = add(m_solution, "project", "hello");
    set(m_project, "Common", "project_directory", directoryName);
    m_projectDir = m_dir->filePath(directoryName);
    QVERIFY(QDir().mkpath(m_projectDir));
}

void tst_ExportBuilder::commandListChangesDirectoryOnlyWhenItChanges()
{
    ExportBuilder builder(nullptr, ExportBuilder::CommandList);
    builder.beginGroup(nullptr, "Compiling", "Debug", 0);
    // The last argument is the file that the command makes. Its directory is created by a line of
    // its own before the command.
    builder.runCommand("/src", {"gcc", "-c", "a.c"}, "/src/obj dir/a.o");
    // The directory is still /src, so no second cd is expected. startCommand writes its line just
    // as runCommand does.
    builder.startCommand("/src", {"gcc", "-c", "b.c"}, QString());
    builder.runCommand("/other dir", {"ar", "rcs", "x.a"}, QString());
    builder.error("no tool chain");
    builder.warning("ignored");
    builder.endGroup(nullptr, "Debug");
    // The first command accounts for three lines (cd, mkdir, gcc), the second for one, the third
    // for two and the error for one. The group calls and the warning add nothing.
    QCOMPARE(builder.lines(),
             QStringList({"cd /src",
                          "mkdir -p '/src/obj dir'",
                          "gcc -c a.c",
                          "gcc -c b.c",
                          "cd '/other dir'",
                          "ar rcs x.a",
                          "# ERROR occurred no tool chain"}));
    // No process runs during an export, so a command counts as finished at once and an output
    // counts as made although nothing has made it. A build would otherwise stop at its first step.
    QVERIFY(builder.commandFinished(nullptr, "Debug"));
    QVERIFY(builder.verifyOutput("/src/obj dir/a.o"));
}

// Each row pairs a word with the form expected in a script. Within single quotes the shell leaves
// all characters as they are except the single quote itself, so one pair of quotes serves for
// blanks, dollars, backquotes and operators alike.
void tst_ExportBuilder::wordsReachTheShellUnchanged_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "-DX=1"
                           << "-DX=1";
    QTest::newRow("blank") << "two words"
                           << "'two words'";
    QTest::newRow("double quotes") << "say \"hi\" now"
                                   << "'say \"hi\" now'";
    // A single quote cannot stand inside single quotes. The word is closed, an escaped quote
    // follows and the quotes open again: it's becomes 'it', then \', then 's'.
    QTest::newRow("single quote") << "it's"
                                  << "'it'\\''s'";
    QTest::newRow("dollar") << "$(HOME)$x"
                            << "'$(HOME)$x'";
    QTest::newRow("semicolon") << "a; rm -rf b"
                               << "'a; rm -rf b'";
    QTest::newRow("backquote") << "`id` && x || y | z > w"
                               << "'`id` && x || y | z > w'";
    QTest::newRow("backslash") << "ends\\"
                               << "'ends\\'";
    QTest::newRow("hash and tilde") << "~/#x*"
                                    << "'~/#x*'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("non-ASCII") << QString::fromUtf8("caf\xc3\xa9")
                               << QString::fromUtf8("'caf\xc3\xa9'");
}

void tst_ExportBuilder::wordsReachTheShellUnchanged()
{
    QFETCH(QString, word);
    QFETCH(QString, written);
    QCOMPARE(ExportBuilder::shellWord(word), written);
    // The neighbours x and y show that the word neither splits nor runs into what stands beside
    // it. Without its quotes, "two words" would give four arguments here instead of three.
    QCOMPARE(shellArguments("x " + written + " y"), QStringList({"x", word, "y"}));
}

void tst_ExportBuilder::makefileRecipesDoubleDollars()
{
    ExportBuilder builder(nullptr, ExportBuilder::Makefile);
    // After the script that follows -c, sh takes the next argument as $0 and the one after it as
    // $1. The script therefore prints the last two entries, which hold a dollar, both kinds of
    // quotes, a semicolon and a hash.
    const QStringList arguments{
            "/bin/sh", "-c", "printf '%s\\n' \"$0\" \"$1\"", "a $HOME \"q\" 'b'", "c;d#e"};
    builder.runCommand("/somewhere", arguments, QString());
    // A first word with an equals sign would be read by the shell as an assignment to A, so it has
    // to be quoted. As an argument, -DX=1 needs no quotes.
    builder.runCommand("/elsewhere", {"A=b", "x"}, QString());
    // Two commands with different directories still give two lines: a makefile recipe gets no cd.
    QCOMPARE(builder.lines().size(), 2);
    const QString line = builder.lines().first();
    QVERIFY(line.startsWith('\t'));
    // make turns $$ into a single $ before the shell sees the recipe. A lone $H would be taken as
    // a make variable, and "OME" would be left over.
    QVERIFY(line.contains("$$HOME"));
    QVERIFY(!line.contains("cd "));
    QCOMPARE(builder.lines().at(1), QString("\t'A=b' x"));

    // make runs the recipe: the program receives each argument as it was given.
    QTemporaryDir dir;
    // Only the first recipe goes into the file, as the second names a program that does not exist.
    QVERIFY(writeText(dir.filePath("m.mak"), QStringList{"all:"} + builder.lines().mid(0, 1)));
    QStringList output;
    QCOMPARE(make(dir.path(), {"-s", "-f", "m.mak"}, &output), 0);
    QCOMPARE(output, arguments.mid(3));
}

void tst_ExportBuilder::lineBreaksAreRefused()
{
    // The same refusals must hold for both kinds of output.
    for (const int mode : {0, 1}) {
        ExportBuilder builder(nullptr, mode);
        builder.runCommand("/d", {"gcc", "-DX=1\necho injected"}, QString());
        builder.runCommand("/d\nx", {"gcc\r"}, QString());
        // One line for each refused command means that nothing else was written for it, not even a
        // cd to its directory.
        QCOMPARE(builder.lines().size(), 2);
        for (const QString &line : builder.lines()) {
            QVERIFY2(line.startsWith("# ERROR occurred "), qPrintable(line));
            QVERIFY(!line.contains('\n') && !line.contains('\r'));
        }
        QVERIFY(builder.lines().first().contains("line break"));
        // An error text cannot reach the next line, not even through a last backslash.
        builder.error("x: $(shell id)\nall:\\");
        // The line break becomes a blank, and a blank is put after the last backslash so that it
        // no longer continues the comment onto the next line. The call to shell can stay as it is,
        // because make does not expand comments.
        QCOMPARE(builder.lines().last(), QString("# ERROR occurred x: $(shell id) all:\\ "));
    }
}

// Follows the line count through a series of groups to show when a rule is written and when it is
// left out. No command is run, so the lines hold only includes, rules and the blank lines between
// them.
void tst_ExportBuilder::rulesAreWrittenOncePerGroup()
{
    makeProject("with blank");
    ProjectElement *file = add(m_project, "file", QString(), "a b.c");
    ProjectElement *other = add(m_project, "file", QString(), "c.c");
    ExportBuilder builder(nullptr, ExportBuilder::Makefile);
    builder.beginGroup(file, "Compiling", "Debug", 0);
    // A second begin without an end between them writes the rule again. It is endGroup that marks
    // the group as done.
    builder.beginGroup(file, "Compiling", "Debug", 0);
    const QString object = m_projectDir + "/Debug/obj/a b.c.o";
    // The second argument of makeName tells whether the name stands before the colon, as a target,
    // or after it.
    const QString rule = ExportBuilder::makeName(object, true) + ':'
                         + ExportBuilder::makeName(m_projectDir + "/a b.c", false);
    // Each begin gives two lines: the include of the dependency file that lies beside the object,
    // and the rule from object to source. The leading dash lets make go on while that file does
    // not exist yet, as before a first build.
    QCOMPARE(
            builder.lines(),
            QStringList(
                    {"-include " + QString(m_projectDir + "/Debug/obj/a b.c.d").replace(' ', "\\ "),
                     rule,
                     "-include " + QString(m_projectDir + "/Debug/obj/a b.c.d").replace(' ', "\\ "),
                     rule}));
    QVERIFY(rule.startsWith(QString(object).replace(' ', "\\ ") + ':'));
    builder.endGroup(file, "Debug");
    builder.beginGroup(file, "Compiling", "Debug", 0);
    // The group was ended above, so beginning it again adds nothing and the count stays at 4.
    QCOMPARE(builder.lines().size(), 4);
    builder.beginGroup(other, "Compiling", "Debug", 0);
    // The new file adds three lines: a blank one at index 4, then its include and its rule.
    QCOMPARE(builder.lines().size(), 7);
    QCOMPARE(builder.lines().at(4), QString());

    // A project's rule names its objects, each on a continued line.
    builder.endGroup(other, "Debug");
    builder.beginGroup(m_project, "Linking", "Debug", 0);
    // Index 7 is past the second file's rule, and the project's rule starts at 8. Only the last
    // object has no backslash, since one there would pull the next line into the list.
    QCOMPARE(builder.lines().mid(8),
             QStringList({QString(m_projectDir + "/Debug/hello:\\").replace(' ', "\\ "),
                          "  " + QString(object).replace(' ', "\\ ") + '\\',
                          "  " + QString(m_projectDir + "/Debug/obj/c.c.o").replace(' ', "\\ ")}));
    // makefile puts the goal "all" in front with the output of the project. Its entry ends in a
    // backslash, and the empty line after it closes the list.
    QCOMPARE(builder.makefile().mid(0, 3),
             QStringList({"all: \\",
                          "  " + QString(m_projectDir + "/Debug/hello").replace(' ', "\\ ") + '\\',
                          QString()}));
}

// The column "target" picks the side of the colon for which the name is written. A null string in
// "written" means that make has no way to name the file, so makeName must refuse it.
void tst_ExportBuilder::makeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("target");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "/a/b.o" << true << "/a/b.o";
    QTest::newRow("blank") << "/a b/c d.o" << true << "/a\\ b/c\\ d.o";
    // The hash would start a comment and the colon would end the target, so both take a backslash;
    // a dollar is doubled instead.
    QTest::newRow("hash, colon, dollar") << "/a#b:c$d" << false << "/a\\#b\\:c$$d";
    // Escaping the opening bracket is enough, as a closing one alone is no wildcard.
    QTest::newRow("wildcards") << "/a*b?c[d]" << false << "/a\\*b\\?c\\[d]";
    QTest::newRow("quotes and parentheses") << "/a'b\"c(d)e" << false << "/a'b\"c(d)e";
    // A name ending in ')' would name a member of an archive.
    QTest::newRow("archive member") << "/a(b)" << false << QString();
    // In a target a percent sign would make a pattern rule, so it is escaped there. The next row
    // keeps it plain as a prerequisite.
    QTest::newRow("percent in target") << "/a%b" << true << "/a\\%b";
    QTest::newRow("percent in prerequisite") << "/a%b" << false << "/a%b";
    QTest::newRow("plain backslash") << "/a\\b" << false << "/a\\b";
    // make expands a tilde at the start of a name to a home directory; with ./ in front it is an
    // ordinary character.
    QTest::newRow("tilde") << "~x" << false << "./~x";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("semicolon") << "/a;b" << false << QString();
    QTest::newRow("bar") << "/a|b" << false << QString();
    QTest::newRow("equals") << "/a=b" << true << QString();
    QTest::newRow("tab") << "/a\tb" << false << QString();
    QTest::newRow("line break") << "/a\nb" << false << QString();
    // A backslash before an ordinary character stays as it is, but before a blank it would be read
    // as an escape, so that name is refused.
    QTest::newRow("escaping backslash") << "/a\\ b" << false << QString();
    QTest::newRow("last backslash") << "/a\\" << false << QString();
}

void tst_ExportBuilder::makeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, target);
    QFETCH(QString, written);
    const QString made = ExportBuilder::makeName(name, target);
    QCOMPARE(made, written);
    // QString treats a null and an empty string as equal, so the comparison above cannot tell a
    // refused name from an empty one.
    QCOMPARE(made.isNull(), written.isNull());
    if (written.isNull() || name.isEmpty())
        return;
    // make reads the name back: a rule for it makes exactly that file.
    QTemporaryDir dir;
    const QString file = name.startsWith('/') ? name.mid(1) : name;
    // touch does not create directories, so the parent has to be there already.
    QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
    const QString relative = name.startsWith('/') ? made.mid(1) : made;
    // The file is named in three ways: as a prerequisite of all, as a target and as a shell word
    // in the recipe. The recipe is read by make first and then by the shell, so the dollars are
    // doubled after the shell quoting. A row about targets uses the form under test for the target
    // line.
    QVERIFY(writeText(dir.filePath("m.mak"),
                      {"all: " + ExportBuilder::makeName(file, false),
                       (target ? relative : ExportBuilder::makeName(file, true)) + ':',
                       "\ttouch -- " + ExportBuilder::shellWord(file).replace('$', "$$")}));
    QStringList errors;
    QCOMPARE(make(dir.path(), {"-s", "-f", "m.mak"}, nullptr, &errors), 0);
    QVERIFY2(QFileInfo::exists(dir.filePath(file)), qPrintable(errors.join('\n')));
    // With -q make runs nothing and returns 0 only if it finds the file under the name it read. A
    // misread name would still be due.
    QCOMPARE(make(dir.path(), {"-q", "-f", "m.mak"}), 0);
}

// Takes one project the whole way: export, dry run, build, run, up-to-date check, changed header
// and a second export. The directory, header path and definitions hold characters that are special
// to make or to the shell.
void tst_ExportBuilder::exportedMakefileBuildsWithMake()
{
    if (QStandardPaths::findExecutable("make").isEmpty()
        || QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("make and gcc are needed");
    const QString odd = "odd dir 'q' \"d\" $x #h";
    makeProject(odd);
    QVERIFY(!writeFile(m_projectDir + "/inc dir 'i' $y #z/greet.h", "#define GREETING \"hi\"\n")
                     .isEmpty());
    // The program prints the header's text and both definitions with bars between them, so one
    // line of output shows whether each came through intact.
    QVERIFY(!writeFile(m_projectDir + "/main file.c",
                       "#include <stdio.h>\n#include \"greet.h\"\n"
                       "int main(void) { printf(\"%s|%s|%s\\n\", GREETING, TEXT, OTHER);"
                       " return 0; }\n")
                     .isEmpty());
    add(m_project, "file", QString(), "main file.c");
    set(m_project, "Common", "c_user_include_directories", "$(ProjectDir)/inc dir 'i' $y #z");
    set(m_project,
        "Common",
        "c_preprocessor_definitions",
        "TEXT=\"a\\; b $HOME 'c' `d`\";OTHER=\"#x\"");

    ExportBuilder builder(nullptr, ExportBuilder::Makefile);
    Idler idler;
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, &idler, exportFlags), 1);
    QVERIFY(!m_system->buildFailed);
    // The export ran nothing.
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug"));
    const QStringList text = builder.makefile();
    QCOMPARE(text.first(), QString("all: \\"));
    const QString makefile = m_projectDir + "/hello.mak";
    QVERIFY(writeText(makefile, text));

    QStringList output;
    QStringList errors;
    // With -n make prints the commands without running them. The two gcc lines are the compilation
    // of the one source and the link.
    QCOMPARE(make(m_projectDir, {"-n", "-f", "hello.mak"}, &output, &errors), 0);
    // No dependency file exists yet, so this also shows that its absence is passed over in
    // silence.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(output.filter(QRegularExpression("^gcc ")).size(), 2);
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug"));

    errors.clear();
    QCOMPARE(make(m_projectDir, {"-s", "-f", "hello.mak"}, &output, &errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    output.clear();
    QCOMPARE(runProcess({m_projectDir + "/Debug/hello"}, true, QString(), &output), 0);
    // An unescaped semicolon separates definitions, while "\;" puts a semicolon into one. The
    // property therefore gives two: TEXT with "a; b $HOME 'c' `d`" and OTHER with "#x".
    QCOMPARE(output, QStringList({"hi|a; b $HOME 'c' `d`|#x"}));

    // Up to date; a changed header, known from the compiler's dependency file, is not.
    errors.clear();
    QCOMPARE(make(m_projectDir, {"-q", "-f", "hello.mak"}, nullptr, &errors), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QFile header(m_projectDir + "/inc dir 'i' $y #z/greet.h");
    // setFileTime works only on an open file. Five seconds ahead makes the header newer than the
    // object even where file times are coarse.
    QVERIFY(header.open(QIODevice::ReadWrite));
    QVERIFY(header.setFileTime(QDateTime::currentDateTime().addSecs(5),
                               QFileDevice::FileModificationTime));
    header.close();
    QCOMPARE(make(m_projectDir, {"-q", "-f", "hello.mak"}), 1);
    // An export of a built project still writes every command.
    ExportBuilder again(nullptr, ExportBuilder::Makefile);
    QCOMPARE(m_system->buildElement(m_project, "Debug", &again, nullptr, exportFlags), 1);
    // The first export was made before anything was built, so equal texts show that the state of
    // the outputs does not decide what is exported.
    QCOMPARE(again.makefile(), text);
    // From another directory as well.
    QCOMPARE(make(m_dir->path(), {"-s", "-f", makefile}, nullptr, &errors), 0);
}

// The same round trip for a command list: the lines are run as a script, and the program that
// results has to print its definition unchanged.
void tst_ExportBuilder::exportedCommandListBuildsWithTheShell()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty())
        QSKIP("gcc is needed");
    makeProject("list 'q' $x; y");
    QVERIFY(!writeFile(m_projectDir + "/m.c",
                       "#include <stdio.h>\nint main(void) { puts(TEXT); return 0; }\n")
                     .isEmpty());
    add(m_project, "file", QString(), "m.c");
    set(m_project, "Common", "c_preprocessor_definitions", "TEXT=\"`echo x` $HOME x\\;y\"");
    ExportBuilder builder(nullptr, ExportBuilder::CommandList);
    QCOMPARE(m_system->buildElement(m_project, "Release", &builder, nullptr, exportFlags), 1);
    QCOMPARE(builder.lines().first(), "cd " + ExportBuilder::shellWord(m_projectDir));
    // Compiling and linking use the same directory, so the cd appears once only.
    QCOMPARE(builder.lines().count(builder.lines().first()), 1);
    QVERIFY(writeText(m_dir->filePath("build.sh"), builder.lines()));
    QStringList errors;
    // With -e the shell stops at the first command that fails, so exit code 0 covers all lines and
    // not just the last. It starts in another directory, which leaves the change of directory to
    // the script.
    QCOMPARE(runProcess({"/bin/sh", "-e", m_dir->filePath("build.sh")},
                        true,
                        m_dir->path(),
                        nullptr,
                        &errors),
             0);
    QStringList output;
    QCOMPARE(runProcess({m_projectDir + "/Release/hello"}, true, QString(), &output), 0);
    // Backquotes and $HOME arrive unexpanded, and the "\;" of the property has become a plain
    // semicolon.
    QCOMPARE(output, QStringList({"`echo x` $HOME x;y"}));
}

void tst_ExportBuilder::libraryExportKeepsTheLibrary()
{
    makeProject("lib");
    set(m_project, "Common", "project_type", "Library");
    QVERIFY(!writeFile(m_projectDir + "/one.c", "int one(void) { return 1; }\n").isEmpty());
    add(m_project, "file", QString(), "one.c");
    // An archive header without members stands in for the library of an earlier build. The export
    // must neither delete nor replace it.
    const QString library = writeFile(m_projectDir + "/Debug/hello.a", "!<arch>\n");
    QVERIFY(!library.isEmpty());
    ExportBuilder builder(nullptr, ExportBuilder::Makefile);
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, nullptr, exportFlags), 1);
    QVERIFY(QFileInfo::exists(library));
    // The exported rule makes the archive afresh.
    const int rule = builder.lines().indexOf(ExportBuilder::makeName(library, true) + ":\\");
    QVERIFY(rule > 0);
    const QStringList recipe = builder.lines().mid(rule + 2);
    QCOMPARE(recipe.size(), 3);
    // The old archive is removed first because ar with r replaces and adds members but leaves
    // others in place; a source dropped from the project would stay in the library.
    QVERIFY(recipe.at(0).contains(QRegularExpression("^\t\\S*rm -f ")));
    QVERIFY(recipe.at(1).startsWith("\tmkdir -p "));
    QVERIFY(recipe.at(2).startsWith("\tar rcs "));
    // The checks on the text need no make, so only the rest is left out without it.
    if (QStandardPaths::findExecutable("make").isEmpty())
        return;
    QVERIFY(writeText(m_projectDir + "/hello.mak", builder.makefile()));
    QCOMPARE(make(m_projectDir, {"-s", "-f", "hello.mak"}), 0);
    QStringList members;
    QCOMPARE(runProcess({"ar", "t", library}, true, QString(), &members), 0);
    QCOMPARE(members, QStringList({"one.c.o"}));

    // An executable that links the library names it in its rule, so that parallel make
    // archives the library first.
    ProjectElement *app = add(m_solution, "project", "app");
    set(app, "Common", "project_directory", "app");
    set(app, "Common", "project_dependencies", "hello");
    QVERIFY(!writeFile(m_dir->filePath("app/main.c"),
                       "int one(void);\nint main(void) { return one() + 6; }\n")
                     .isEmpty());
    add(app, "file", QString(), "main.c");
    // The second project and its dependency on "hello" were added after the first builds, so the
    // indexes are renewed before the next one.
    m_system->rebuildIndexes();
    // With the library gone, the link can succeed only if make archives it again first.
    QVERIFY(QFile::remove(library));
    // One builder takes both projects, so their rules end up in a single makefile and both outputs
    // are listed under all.
    ExportBuilder both(nullptr, ExportBuilder::Makefile);
    for (ProjectElement *project : {m_project, app})
        QCOMPARE(m_system->buildElement(project, "Debug", &both, nullptr, exportFlags), 1);
    const QString application = m_dir->filePath("app/Debug/app");
    QCOMPARE(both.makefile().mid(0, 3),
             QStringList({"all: \\",
                          "  " + ExportBuilder::makeName(library, false) + '\\',
                          "  " + ExportBuilder::makeName(application, false) + '\\'}));
    const int appRule = both.lines().indexOf(ExportBuilder::makeName(application, true) + ":\\");
    QVERIFY(appRule > 0);
    // The line after the target holds the object of main.c; the library follows as the last
    // prerequisite.
    QCOMPARE(both.lines().at(appRule + 2), "  " + ExportBuilder::makeName(library, false));
    QVERIFY(writeText(m_dir->filePath("both.mak"), both.makefile()));
    QCOMPARE(make(m_dir->path(), {"-s", "-j4", "-f", "both.mak"}), 0);
    // one() gives 1 and main adds 6, so exit code 7 shows that the library was really linked.
    QCOMPARE(runProcess({application}, true), 7);
}

// A bare command name is looked up in the bin directory of the installation. If it is there, its
// full path is written; otherwise the name stays as it is.
void tst_ExportBuilder::helperToolsRunFromTheInstallation()
{
    QTemporaryDir install;
    QVERIFY(QDir().mkpath(install.filePath("bin")));
    const QString tool = writeFile(install.filePath("bin/xmlcp"), "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));
    setApplicationPaths(install.filePath("bin/program"), 1);
    ExportBuilder builder(nullptr, ExportBuilder::CommandList);
    builder.runCommand("/d", {"xmlcp", "a", "b"}, QString());
    // A helper the installation lacks is the system's tool of that name.
    builder.runCommand("/d", {"rm", "-f", "x"}, QString());
    // A name that already has a directory part is not looked up.
    builder.runCommand("/d", {"bin/xmlcp", "c"}, QString());
    // The first line is the cd and is skipped. The expected path is canonical, since the temporary
    // directory may be reached through a symbolic link.
    QCOMPARE(builder.lines().mid(1),
             QStringList(
                     {ExportBuilder::shellWord(QDir(install.path()).canonicalPath() + "/bin/xmlcp")
                              + " a b",
                      "rm -f x",
                      "bin/xmlcp c"}));
}

void tst_ExportBuilder::unnamableFilesAreLeftOutWithAnError()
{
    makeProject("p");
    add(m_project, "file", QString(), "a;b.c");
    QVERIFY(!writeFile(m_projectDir + "/a;b.c", "int x;\n").isEmpty());
    ExportBuilder builder(nullptr, ExportBuilder::Makefile);
    m_system->buildElement(m_project, "Debug", &builder, nullptr, exportFlags);
    const QStringList errors = builder.lines().filter("# ERROR occurred make cannot name");
    // The object's rule and the project's rule that names it.
    QCOMPARE(errors.size(), 2);
    // The two lines with this name are the two errors, so no include or rule names the file in any
    // other form.
    QVERIFY(builder.lines().filter("a;b").size() == 2);
    // Without a rule there must be no recipe either: a line that starts with a tab would be
    // attached to the rule before it or be a syntax error.
    QVERIFY(builder.lines().filter(QRegularExpression("^\t")).isEmpty());
    // The project's output is not listed under all, so make still accepts the file and has nothing
    // to do.
    QVERIFY(builder.makefile().at(1).isEmpty());
    if (QStandardPaths::findExecutable("make").isEmpty())
        return;
    QVERIFY(writeText(m_projectDir + "/p.mak", builder.makefile()));
    QCOMPARE(make(m_projectDir, {"-n", "-f", "p.mak"}), 0);
}

// The tests need no windows, so this main creates only a core application. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ExportBuilder)
#include "tst_exportbuilder.moc"
