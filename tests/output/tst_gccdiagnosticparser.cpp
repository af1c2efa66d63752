// The gcc parser reads what gcc 12 really writes: a small project with an error, a warning,
// a note, an include chain, a fatal error and a link error is compiled at test time, with
// and without colour, and both captures must give the same located diagnostics.

#include "../support/testfiles.h"
#include "editcore/linetracker.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "output/outputlog.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The part of a Bookmark the tests compare. A line or column of -1 means the output gave none. In
// the expected values severity 2 is a note, 3 a warning, 4 an error and 5 a fatal error, while 0
// marks a plain row.
struct Diagnostic
{
    QString location;
    int line = -1;
    int column = -1;
    int severity = 0;
    QString title;

    bool operator==(const Diagnostic &other) const
    {
        return location == other.location && line == other.line && column == other.column
               && severity == other.severity && title == other.title;
    }
};

// QTest finds this overload through the argument's namespace and prints its text when a QCOMPARE
// of two Diagnostics fails. The returned array is allocated on the heap, and the caller has to
// delete it.
char *toString(const Diagnostic &d)
{
    return QTest::toString(QStringLiteral("%1:%2:%3 [%4] %5")
                                   .arg(d.location)
                                   .arg(d.line)
                                   .arg(d.column)
                                   .arg(d.severity)
                                   .arg(d.title));
}

// Feeds the output to a single parser line by line, in order, asking skip() before parse() so that
// source excerpts and blank lines never reach parse(). Lines that parse() rejects are dropped, so
// the result holds just the accepted ones. Relative file names come back joined to
// workingDirectory.
QVector<Diagnostic> parseAll(const QString &output, const QString &workingDirectory = QString())
{
    GccDiagnosticParser parser;
    parser.setWorkingDirectory(workingDirectory);
    QVector<Diagnostic> result;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (parser.skip(line))
            continue;
        // A new Bookmark for each line keeps values of an earlier match out of the next one.
        Bookmark b;
        if (parser.parse(line, b, true))
            result.append(Diagnostic{b.location, b.line, b.column, b.severity, b.title});
    }
    return result;
}

} // namespace

// initTestCase() writes the sources once, and the tests on real output compile or link them
// through run(). The line-form, skip and hostile-line tests use fixed strings instead, which pins
// down forms that the small project does not produce, such as those of clang.
class tst_GccDiagnosticParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsRealCompilerOutput_data();
    void readsRealCompilerOutput();
    void readsRealLinkerOutput();
    void buildLogLocatesParsedDiagnostics();
    void readsLineForms_data();
    void readsLineForms();
    void skipsExcerptsAndBlankLines_data();
    void skipsExcerptsAndBlankLines();
    void survivesHostileLines();

private:
    QString run(const QStringList &arguments, const QString &program = QStringLiteral("gcc"));

    // Holds the sources and whatever gcc writes; the directory is removed together with the test
    // object.
    QTemporaryDir m_dir;
    // Serves only to find out whether gcc is installed; run() starts the program by its name.
    QString m_gcc;
};

// QTest calls this before the test functions. The positions expected later depend on the exact
// text written here, so a change to a source string means recounting its lines and columns.
void tst_GccDiagnosticParser::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    // A skip at this point skips every test of the class, including those that need no compiler.
    if (m_gcc.isEmpty())
        QSKIP("gcc is not installed");
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("inc")));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("inc/helper.h")),
                       "static inline int helper(void) { return undefined_name; }\n"));
    // This extra level gives an include chain of two lines: helper.h is included from outer.h,
    // which is included from main.c.
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("inc/outer.h")), "#include \"helper.h\"\n"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("main.c")),
                       "#include \"inc/outer.h\"\n"
                       "int main(void)\n"
                       "{\n"
                       "    int unused = 3;\n"
                       "    return 0;\n"
                       "}\n"));
    // gcc points at the opening angle bracket, the tenth character of the line.
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("fatal.c")), "#include <no_such_header.h>\n"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("link.c")),
                       "int missing(void);\n"
                       "int absent(void);\n"
                       "int main(void)\n"
                       "{\n"
                       "    return missing() + absent();\n"
                       "}\n"));
}

// Runs the program in the temporary directory, so relative names in its output refer to m_dir. The
// exit code is not looked at, since most of these runs are meant to fail. A program that cannot be
// started or exceeds the deadline gives an empty string, which then fails the comparisons of the
// caller.
QString tst_GccDiagnosticParser::run(const QStringList &arguments, const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The expected titles are English with plain ASCII quotes; another locale could translate them
    // or change the quotes.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // A setting inherited from the user could change the colours or, when empty, turn them off
    // even with -fdiagnostics-color=always.
    environment.remove(QStringLiteral("GCC_COLORS"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    // gcc writes its diagnostics to standard error, and readAll() returns them only because the
    // channels are merged.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs))
        return QString();
    return QString::fromUtf8(process.readAll());
}

void tst_GccDiagnosticParser::readsRealCompilerOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << QStringList{QStringLiteral("-fdiagnostics-color=never")};
    QTest::newRow("colour") << QStringList{QStringLiteral("-fdiagnostics-color=always")};
}

void tst_GccDiagnosticParser::readsRealCompilerOutput()
{
    QFETCH(QStringList, options);
    const QString output = run(QStringList{QStringLiteral("-Wall"), QStringLiteral("-c")} + options
                               + QStringList{QStringLiteral("main.c"), QStringLiteral("fatal.c")});
    // Without this check the colour row could pass on uncoloured text and test the same thing as
    // the plain row.
    if (options.first().endsWith(QLatin1String("always")))
        QVERIFY2(output.contains(QChar(0x1b)), qPrintable(output));

    const QString dir = m_dir.path();
    // One list serves both rows, in the order gcc writes: main.c first, then fatal.c. Include
    // lines carry no column, so theirs is -1, and the comma or colon that ends them is not part of
    // the title. The "In function" line gives no entry.
    const QVector<Diagnostic> expected{
            {dir + "/inc/outer.h", 1, -1, 2, "In file included from inc/outer.h:1"},
            {dir + "/main.c", 1, -1, 2, "included from main.c:1"},
            {dir + "/inc/helper.h",
             1,
             41,
             4,
             "'undefined_name' undeclared (first use in this function)"},
            {dir + "/inc/helper.h",
             1,
             41,
             2,
             "each undeclared identifier is reported only once for each function it "
             "appears in"},
            {dir + "/main.c", 4, 9, 3, "unused variable 'unused' [-Wunused-variable]"},
            {dir + "/fatal.c", 1, 10, 5, "no_such_header.h: No such file or directory"},
    };
    QCOMPARE(parseAll(output, dir), expected);
}

void tst_GccDiagnosticParser::readsRealLinkerOutput()
{
    const QString output = run({QStringLiteral("-g"),
                                QStringLiteral("link.c"),
                                QStringLiteral("-o"),
                                m_dir.filePath(QStringLiteral("link"))});
    QVector<Diagnostic> found = parseAll(output, m_dir.path());
    // First the object and function the references are made in, kept as a plain row.
    QVERIFY2(found.size() == 4, qPrintable(output));
    // Taking the context row out leaves the two references at 0 and 1 and the closing error at 2.
    // Its object file has a temporary name, so only the end of the title can be compared.
    const Diagnostic context = found.takeFirst();
    QCOMPARE(context.severity, 0);
    QVERIFY2(context.title.endsWith(QLatin1String(".o: in function `main':")),
             qPrintable(context.title));
    // The linker names itself in front of every undefined reference after the first.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(found.at(i).severity, 4);
        QVERIFY(found.at(i).location.endsWith(QLatin1String("link.c")));
        QCOMPARE(found.at(i).line, 5);
    }
    QCOMPARE(found.at(0).title, QStringLiteral("undefined reference to `missing'"));
    QCOMPARE(found.at(1).title, QStringLiteral("undefined reference to `absent'"));
    QCOMPARE(found.at(2), (Diagnostic{QString(), -1, -1, 4, "ld returned 1 exit status"}));
}

// Sends the coloured output of main.c through a BuildLog. The five children are the error in
// helper.h, the unused variable warning and three notes: two from the include chain and one about
// undeclared identifiers.
void tst_GccDiagnosticParser::buildLogLocatesParsedDiagnostics()
{
    const QString output = run({QStringLiteral("-Wall"),
                                QStringLiteral("-fdiagnostics-color=always"),
                                QStringLiteral("-c"),
                                QStringLiteral("main.c")});
    BuildLog log;
    auto parser = std::make_unique<GccDiagnosticParser>();
    // The directory has to be set before the move below, which leaves this pointer empty.
    parser->setWorkingDirectory(m_dir.path());
    log.setParser(std::move(parser));
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling main.c"), 0);
    // The split keeps an empty piece after the last newline, and it is passed to the log and
    // counted like the other lines.
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        log.processOutput(line, true);
    log.endGroup();

    QCOMPARE(group->childCount(), 5);
    QCOMPARE(group->errorCount(), 1);
    QCOMPARE(group->warningCount(), 1);
    QCOMPARE(group->noteCount(), 3);
    QCOMPARE(log.locatedCount(), 5);
    // Every line reaches the plain text, colour and all, after the group's own line.
    QCOMPARE(log.textView()->lineCount(), 1 + lines.size() + 1);
    QCOMPARE(log.textView()->lineText(1), lines.at(0));
    // Stepping starts with the most severe diagnostic.
    QSignalSpy located(&log, &BuildLog::locateBookmark);
    // The spy must exist before this call to record the signal. Two include notes come earlier in
    // the output, yet the error of severity 4 is located first.
    log.locateNext();
    QCOMPARE(located.size(), 1);
    const Bookmark first = located.at(0).at(0).value<Bookmark>();
    QCOMPARE(first.location, m_dir.filePath(QStringLiteral("inc/helper.h")));
    QCOMPARE(first.line, 1);
    QCOMPARE(first.column, 41);
    QCOMPARE(first.category, QStringLiteral("Build Results"));
    // outer.h, main.c and helper.h.
    QCOMPARE(log.lineTracker()->trackers().size(), 3);
}

// Each row is one line and the bookmark expected from it with /w as working directory. Relative
// names gain that prefix, absolute ones stay as they are. Where parsed is false, the remaining
// columns are only placeholders.
void tst_GccDiagnosticParser::readsLineForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("title");

    QTest::newRow("clang error") << "src/a.cpp:12:5: error: use of undeclared identifier 'x'"
                                 << true << "/w/src/a.cpp" << 12 << 5 << 4
                                 << "use of undeclared identifier 'x'";
    QTest::newRow("no column") << "a.c:7: warning: text" << true << "/w/a.c" << 7 << -1 << 3
                               << "text";
    QTest::newRow("absolute path") << "/usr/include/stdio.h:3:1: note: here" << true
                                   << "/usr/include/stdio.h" << 3 << 1 << 2 << "here";
    QTest::newRow("clang remark") << "a.c:1:1: remark: r" << true << "/w/a.c" << 1 << 1 << 2 << "r";
    // This line has a position but no word such as error or note. The phrase itself makes it a
    // note, while the unknown text in the last row is rejected.
    QTest::newRow("template context") << "t.cpp:2:19:   required from here" << true << "/w/t.cpp"
                                      << 2 << 19 << 2 << "required from here";
    QTest::newRow("macro context") << "m.c:4:3: in expansion of macro 'M'" << true << "/w/m.c" << 4
                                   << 3 << 2 << "in expansion of macro 'M'";
    QTest::newRow("object without lines")
            << "main.c:(.text+0x1a): undefined reference to `f'" << true << "/w/main.c" << -1 << -1
            << 4 << "undefined reference to `f'";
    // The linker's own name is dropped, so the location is main.c and not /usr/bin/ld. The next
    // row does the same with ld.bfd and a real line number.
    QTest::newRow("named by the linker")
            << "/usr/bin/ld: main.c:(.text+0x14): undefined reference to `g'" << true << "/w/main.c"
            << -1 << -1 << 4 << "undefined reference to `g'";
    QTest::newRow("located, named by the linker")
            << "ld.bfd: link.c:7: undefined reference to `h'" << true << "/w/link.c" << 7 << -1 << 4
            << "undefined reference to `h'";
    // The name in front is a program, not a source file, so the location stays empty instead of
    // becoming /w/gcc.
    QTest::newRow("driver") << "gcc: fatal error: no input files" << true << "" << -1 << -1 << 5
                            << "no input files";
    QTest::newRow("cc1 warning") << "cc1: warning: option ignored" << true << "" << -1 << -1 << 3
                                 << "option ignored";
    // Counts as an error although the line does not contain the word.
    QTest::newRow("missing library")
            << "/usr/bin/ld: cannot find -lnope: No such file or directory" << true << "" << -1
            << -1 << 4 << "cannot find -lnope: No such file or directory";
    // The colon after the drive letter must not end the file name, and the path counts as
    // absolute, so /w is not added.
    QTest::newRow("drive letter") << "C:/p/a.c:2:3: error: e" << true << "C:/p/a.c" << 2 << 3 << 4
                                  << "e";
    QTest::newRow("carriage return")
            << "a.c:2:3: error: e\r" << true << "/w/a.c" << 2 << 3 << 4 << "e";
    QTest::newRow("function context")
            << "main.c: In function 'main':" << false << "" << 0 << 0 << 0 << "";
    // The linker's context names the object that brings the duplicate or the reference: a
    // row of its own, leading nowhere.
    QTest::newRow("linker context") << "/usr/bin/ld: /tmp/x.o: in function `main':" << true << ""
                                    << -1 << -1 << 0 << "/tmp/x.o: in function `main':";
    QTest::newRow("linker context, bare") << "obj/shell.c.o: in function `main':" << true << ""
                                          << -1 << -1 << 0 << "obj/shell.c.o: in function `main':";
    QTest::newRow("linker context, archive member")
            << "/usr/bin/ld: lib/libx.a(a.o): in function `f':" << true << "" << -1 << -1 << 0
            << "lib/libx.a(a.o): in function `f':";
    QTest::newRow("command line") << "gcc -c -Wall main.c -o main.o" << false << "" << 0 << 0 << 0
                                  << "";
    // Makefile:4 looks like a position, but it stands inside the message and must not be taken for
    // one.
    QTest::newRow("make") << "make: *** [Makefile:4: all] Error 1" << false << "" << 0 << 0 << 0
                          << "";
    QTest::newRow("located text without kind")
            << "a.c:3:4: something else" << false << "" << 0 << 0 << 0 << "";
}

void tst_GccDiagnosticParser::readsLineForms()
{
    QFETCH(QString, line);
    QFETCH(bool, parsed);
    GccDiagnosticParser parser;
    parser.setWorkingDirectory(QStringLiteral("/w"));
    Bookmark b;
    QCOMPARE(parser.parse(line, b, true), parsed);
    // A rejected line has no bookmark to compare, so the placeholder columns are never read.
    if (!parsed)
        return;
    QFETCH(QString, location);
    QFETCH(int, lineNumber);
    QFETCH(int, column);
    QFETCH(int, severity);
    QFETCH(QString, title);
    QCOMPARE(b.location, location);
    QCOMPARE(b.line, lineNumber);
    QCOMPARE(b.column, column);
    QCOMPARE(b.severity, severity);
    QCOMPARE(b.title, title);
}

// An excerpt is known by the gutter before its bar: spaces with or without a line number. A bar
// inside a message, as in the last row, must not hide the diagnostic.
void tst_GccDiagnosticParser::skipsExcerptsAndBlankLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("excerpt") << "    5 |     return missing_value" << true;
    QTest::newRow("caret") << "      |            ^~~~~~~~~~~~~" << true;
    QTest::newRow("coloured caret") << "      | \x1b[01;31m\x1b[K^\x1b[m\x1b[K" << true;
    QTest::newRow("blank") << "   " << true;
    QTest::newRow("diagnostic") << "a.c:1:2: error: e" << false;
    QTest::newRow("pipe in message") << "a.c:1:2: error: a | b" << false;
}

void tst_GccDiagnosticParser::skipsExcerptsAndBlankLines()
{
    QFETCH(QString, line);
    QFETCH(bool, skipped);
    GccDiagnosticParser parser;
    QCOMPARE(parser.skip(line), skipped);
}

// Very long or odd lines must neither hang the parser nor be altered by it. With no working
// directory set, the locations come back without a prefix.
void tst_GccDiagnosticParser::survivesHostileLines()
{
    GccDiagnosticParser parser;
    Bookmark b;
    const QString colons = QString(200000, QLatin1Char(':')) + QStringLiteral("1:2: error: x");
    QVERIFY(!parser.skip(colons));
    QVERIFY(!parser.parse(colons, b, true));
    const QString longName = QString(200000, QLatin1Char('a')) + QStringLiteral(".c:1:2: error: x");
    QVERIFY(parser.parse(longName, b, true));
    // 200000 letters and the two characters of ".c", so nothing was cut off.
    QCOMPARE(b.location.size(), 200002);
    // A line number beyond int is no line rather than a wrapped one.
    QVERIFY(parser.parse(QStringLiteral("a.c:99999999999999999999:1: error: big"), b, true));
    QCOMPARE(b.line, -1);
    QVERIFY(!parser.parse(QString(QChar(0x1b)), b, false));
    QVERIFY(!parser.parse(QString(), b, true));
    // Odd characters in names and texts pass through unchanged.
    QString odd = QStringLiteral("d\u00e9j\u00e0 vu.c:1:1: error: \ufffd");
    // Puts a null character in place of the second letter. QString stores its length, so the name
    // must still reach up to the first colon.
    odd[1] = QChar(0);
    QVERIFY(parser.parse(odd, b, true));
    QCOMPARE(b.location, odd.left(odd.indexOf(QLatin1Char(':'))));
    QCOMPARE(b.title, QString(QChar(0xfffd)));
}

QTEST_MAIN(tst_GccDiagnosticParser)
#include "tst_gccdiagnosticparser.moc"
